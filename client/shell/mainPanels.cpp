// The floating panels of the main window: the parent view, the challenge reminder, the
// announcement panel, the registrations, the sign-in and the transient notice.
#include "client/shell/mainPanels.h"

#include <QCheckBox>
#include <QColor>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

#include "client/net/mirrors.h"
#include "client/shell/announcementView.h"
#include "client/shell/main.h"
#include "client/shell/notYetPage.h"
#include "common/handshake.h"
#include "common/rowFields.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/pageOpener.h"
#include "platform/ui/windowPlacement.h"

namespace {

// Pixel heights of the parent panel, 32 more for each button shown: 73 for the two labels alone,
// 105 with one button, 137 with both. BuildParentPanel makes the panel at 73 by a literal of its
// own, so the two must change together.
constexpr int32_t ParentPanelLow = 73;
constexpr int32_t ParentPanelOneButton = 105;
constexpr int32_t ParentPanelTwoButtons = 137;

} // namespace

// Folds the rows into one view, in order, so a later row can overwrite the text and height set by
// an earlier one. Text and Height are the panel's present values and survive when no row sets
// them. For example the single row "3`u7" gives the text "您的孩子目前在:", one click captioned with the
// mirror's label, a height of 105 and Shown true.
TParentView ParentViewOfLines(const QStringList& Lines, const QString& Text, int32_t Height)
{
    TParentView view;
    view.Text = Text;
    view.Height = Height;
    const QString inClass = QStringLiteral("您的孩子目前在语音教室听课");
    for (const QString& line : Lines) {
        TRowFields fields(line, u'`', true);
        int32_t status = 0;
        // A row that does not start with a number ends the whole reading, not just its own row;
        // what the earlier rows gave is still returned.
        if (!fields.NextInt(status))
            return view;
        // Unlike the other known rows, this one leaves Shown alone, so by itself it changes the
        // text without bringing the panel up.
        if (status == -3) {
            view.Height = ParentPanelLow;
            view.Text = QStringLiteral("非法的家长账号");
            continue;
        }
        if (status == -2) {
            view.Height = ParentPanelLow;
            view.Text = QStringLiteral("您的孩子目前不在线");
            view.Shown = true;
            continue;
        }
        if (status == -1) {
            view.Text = inClass;
            view.Shown = true;
            // The height follows the clicks gathered so far. A row added after this one sets the
            // height again below, so the result fits the buttons whichever comes first.
            view.Height = view.Clicks.empty()       ? ParentPanelLow
                          : view.Clicks.size() == 1 ? ParentPanelOneButton
                                                    : ParentPanelTwoButtons;
            continue;
        }
        // Only 0 (a game to watch) and 2, 3 and 5 (a mirror to go to) make a click; other numbers
        // are skipped and the reading goes on.
        if (status != 0 && status != 2 && status != 3 && status != 5)
            continue;
        TclickInfo click;
        click.clicktype = status;
        click.childuserid = fields.Next();
        // A game row holds, after the status and the child's id, an unused field, then address,
        // port, name, game id and lunci. The unused field must still be taken, or each later value
        // would land one place early.
        if (status == 0) {
            fields.Next(); // not used
            click.ip = fields.Next();
            click.port = fields.Next();
            click.clickname = fields.Next();
            // A game row with an unreadable number returns before the click is added, so no button
            // ever stands for a half-read game.
            if (!fields.NextInt(click.gameid) || !fields.NextInt(click.lunci))
                return view;
        } else {
            // The classroom text outranks the plain one: once a -1 row has set it, a mirror row
            // adds its button but keeps the sentence.
            if (view.Text != inClass)
                view.Text = QStringLiteral("您的孩子目前在:");
            // The lookup is used without a null test, so the mirror table must know each status
            // that the test above lets through. Keep the two in step when a status is added.
            click.clickname = MirrorOfUserStatus(status)->Label.toString();
        }
        // The panel has two buttons, so further clicks are dropped, though their rows still mark
        // the view as shown.
        if (view.Clicks.size() < 2) {
            view.Clicks.push_back(click);
            view.Height = view.Clicks.size() == 1 ? ParentPanelOneButton : ParentPanelTwoButtons;
        }
        view.Shown = true;
    }
    return view;
}

// Length counts the characters of the trimmed text. The limits are exclusive: 49 gives 150, 50
// gives 200, 199 gives 300 and 200 gives 400.
int32_t WenziPanelHeight(qsizetype Length)
{
    if (Length < 50)
        return 150;
    if (Length < 100)
        return 200;
    if (Length < 200)
        return 300;
    return 400;
}

// Code is an index into the table, so the order of the messages is part of the server's protocol.
// "5" gives the message of a repeated registration; "7", an empty text or a word gives the general
// one.
QString RegistrationFailMessage(const QString& Code)
{
    static const char16_t* const messages[] = {
        u"报名已截止，报名失败！",         u"你的勇气值低于100，报名失败！",
        u"金币不足，报名失败！",           u"报名人数已满，报名失败！",
        u"级别与比赛限制不符，报名失败！", u"你已报名，无需重复报名！",
        u"你不能参加本次比赛，报名失败！",
    };
    int32_t code = -1;
    // The upper bound 6 is the last index of the seven messages and has to move with the table.
    if (TryStrToInt(Trim(Code), code) && code >= 0 && code <= 6)
        return QString::fromUtf16(messages[code]);
    return QStringLiteral("报名失败！");
}

// Splits the reply at its first blank into a word and its value: "success 350" gives HasGold, Gold
// 350 and the button text for a cancellation, "fail 2" the message about too little gold. An
// unknown word leaves the fields at their defaults, and Button11Click reads an empty text as
// "change nothing".
TRegistrationReply RegistrationReplyOf(const QString& Reply)
{
    QString rest = Trim(Reply), word;
    CutFirstField(rest, u' ', word);
    TRegistrationReply reply;
    if (word == QStringLiteral("success")) {
        // A gold count that is no whole number leaves the user's gold as it was.
        reply.HasGold = TryStrToInt(Trim(rest), reply.Gold);
        reply.ButtonText = QStringLiteral("取消报名");
        reply.Message = QStringLiteral("报名成功！请准时参加比赛！");
    } else if (word == QStringLiteral("qxsuccess")) {
        reply.Message = QStringLiteral("取消报名成功！");
        reply.ButtonText = QStringLiteral("我要报名");
    } else if (word == QStringLiteral("fail")) {
        reply.Message = RegistrationFailMessage(rest);
    }
    return reply;
}

// --- The form's panels ------------------------------------------------------------------------

namespace {

// Ticks of Timer3 at 1000 ms each, so a reminder stays for ten seconds. It is also the range of
// ProgressBar1.
constexpr int ReminderTicks = 10;
constexpr QRgb ReminderGrey = 0xFFB0B0B0;
constexpr QRgb ReminderDesign = 0xFFF3D9D9;

// A floating panel of the form: hidden, filled with its own background, shown over the page
// on purpose.
QWidget* NewPanel(QWidget* Form, const char* Name, int Width, int Height)
{
    auto* panel = new QWidget(Form);
    panel->setObjectName(QString::fromLatin1(Name));
    panel->setAutoFillBackground(true);
    MarkLayered(panel);
    panel->resize(Width, Height);
    panel->hide();
    return panel;
}

// The object name given by the callers here equals the form's field name, so a button can be found
// by either.
QPushButton* NewPanelButton(const QString& Caption, const char* Name, QWidget* Parent)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    return button;
}

// A heading with its close button.
QHBoxLayout* PanelHeading(QLabel* Heading, QPushButton* Close)
{
    // The row has no parent yet; the caller must pass it to addLayout, which takes it over. The
    // stretch of 1 on the heading pushes the close button to the right edge.
    auto* row = new QHBoxLayout;
    row->addWidget(Heading, 1);
    Close->setFlat(true);
    row->addWidget(Close);
    return row;
}

} // namespace

// Has to run once, before the first hall word arrives: the handlers use the panels and their
// widgets without testing for null, and a second run would connect the timers twice.
void TForm2::BuildPanels()
{
    ssLayout = NewPanel(this, "ssLayout", 260, 60);
    tishiText = new QLabel(QStringLiteral("正在检测网络,请稍候..."), ssLayout);
    tishiText->setObjectName(QStringLiteral("tishiText"));
    tishiText->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(ssLayout))->addWidget(tishiText);
    Timer5.setInterval(2000);
    connect(&Timer5, &QTimer::timeout, this, &TForm2::Timer5Timer);

    BuildAnnouncementPanel();
    BuildRegistrationPanels();
    BuildReminderPanel();
    BuildParentPanel();
}

// HtPanel1 and Memo4 share one column, and ShowAnnouncementPanel leaves one of them visible. The
// close button only hides the panel, so the loaded package stays until another announcement
// replaces it.
void TForm2::BuildAnnouncementPanel()
{
    gonggaoLayout = NewPanel(this, "gonggaoLayout", 500, 440);
    auto* column = new QVBoxLayout(gonggaoLayout);
    Image36 = NewPanelButton(QStringLiteral("×"), "Image36", gonggaoLayout);
    column->addLayout(PanelHeading(new QLabel(QStringLiteral("公告"), gonggaoLayout), Image36));
    HtPanel1 = new THtmlView(gonggaoLayout);
    HtPanel1->setObjectName(QStringLiteral("HtPanel1"));
    // The page's pictures are not fetched from the net: the view asks here for each address and
    // gets the bytes out of the package that holds the page.
    HtPanel1->ImageSource = [this](const QString& Address) { return HtPanel1GetImage(Address); };
    HtPanel1->OnElementClick = [this](const QString& Text) { HtPanel1ElementClick(Text); };
    column->addWidget(HtPanel1, 1);
    Memo4 = new QPlainTextEdit(gonggaoLayout);
    Memo4->setObjectName(QStringLiteral("Memo4"));
    Memo4->setReadOnly(true);
    Memo4->hide();
    column->addWidget(Memo4, 1);
    connect(Image36, &QPushButton::clicked, gonggaoLayout, &QWidget::hide);
}

void TForm2::BuildRegistrationPanels()
{
    hotmatchLayout = NewPanel(this, "hotmatchLayout", 400, 300);
    auto* column = new QVBoxLayout(hotmatchLayout);
    Image42 = NewPanelButton(QStringLiteral("×"), "Image42", hotmatchLayout);
    column->addLayout(
        PanelHeading(new QLabel(QStringLiteral("热点比赛"), hotmatchLayout), Image42));
    Memo3 = new QPlainTextEdit(hotmatchLayout);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->setReadOnly(true);
    column->addWidget(Memo3, 1);
    Button11 = NewPanelButton(QStringLiteral("我要报名"), "Button11", hotmatchLayout);
    column->addWidget(Button11);
    connect(Image42, &QPushButton::clicked, hotmatchLayout, &QWidget::hide);
    connect(Button11, &QPushButton::clicked, this, &TForm2::Button11Click);

    sccupLayout = NewPanel(this, "sccupLayout", 360, 200);
    auto* cup = new QVBoxLayout(sccupLayout);
    Text21 = new QLabel(QStringLiteral("大赛报名"), sccupLayout);
    Text21->setObjectName(QStringLiteral("Text21"));
    Image44 = NewPanelButton(QStringLiteral("×"), "Image44", sccupLayout);
    cup->addLayout(PanelHeading(Text21, Image44));
    Image45 = NewPanelButton(QStringLiteral("我要报名"), "Image45", sccupLayout);
    Image49 = NewPanelButton(QStringLiteral("进入比赛"), "Image49", sccupLayout);
    // Image45 and Image49 take turns: registering before the cup has begun, entering afterwards.
    // HallShowBm and Image45Click do the swap.
    Image49->hide();
    Image46 = NewPanelButton(QStringLiteral("登录大赛网站"), "Image46", sccupLayout);
    cup->addWidget(Image45);
    cup->addWidget(Image49);
    cup->addWidget(Image46);
    connect(Image44, &QPushButton::clicked, sccupLayout, &QWidget::hide);
    connect(Image45, &QPushButton::clicked, this, &TForm2::Image45Click);
    connect(Image49, &QPushButton::clicked, this, &TForm2::Image49Click);
    // The click has no use for the page's path that Image46Click returns, so it is dropped here.
    connect(Image46, &QPushButton::clicked, this, [this] { Image46Click(); });

    qiandaoLayout = NewPanel(this, "qiandaoLayout", 520, 360);
    // The column starts empty and without margins, because ShowSignIn makes the sign-in frame on
    // first need and lets it fill the panel.
    new QVBoxLayout(qiandaoLayout);
    qiandaoLayout->layout()->setContentsMargins(0, 0, 0, 0);
    Timer8.setInterval(3000);
    connect(&Timer8, &QTimer::timeout, this, &TForm2::Timer8Timer);
}

void TForm2::BuildReminderPanel()
{
    tixingLayout = NewPanel(this, "tixingLayout", 300, 80);
    // The panel starts in the design colour, which matches tixingStatus 0, so the first blink goes
    // to grey.
    QPalette palette = tixingLayout->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(ReminderDesign));
    tixingLayout->setPalette(palette);
    auto* column = new QVBoxLayout(tixingLayout);
    TixingLink = NewPanelButton(QStringLiteral("有人向你发出挑战，点击切换到对局室大厅"),
                                "TixingLink", tixingLayout);
    TixingLink->setFlat(true);
    TixingLink->setCursor(Qt::PointingHandCursor);
    Image35 = NewPanelButton(QStringLiteral("×"), "Image35", tixingLayout);
    auto* top = new QHBoxLayout;
    top->addWidget(TixingLink, 1);
    Image35->setFlat(true);
    top->addWidget(Image35);
    column->addLayout(top);
    auto* bottom = new QHBoxLayout;
    CheckBox3 = new QCheckBox(QStringLiteral("不再提醒"), tixingLayout);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    ProgressBar1 = new QProgressBar(tixingLayout);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, ReminderTicks);
    ProgressBar1->setValue(ReminderTicks);
    ProgressBar1->setTextVisible(false);
    bottom->addWidget(CheckBox3);
    bottom->addWidget(ProgressBar1, 1);
    column->addLayout(bottom);
    Timer3.setInterval(1000);
    Timer4.setInterval(500);
    connect(&Timer3, &QTimer::timeout, this, &TForm2::Timer3Timer);
    connect(&Timer4, &QTimer::timeout, this, &TForm2::Timer4Timer);
    connect(Image35, &QPushButton::clicked, this, &TForm2::Image35Click);
    connect(TixingLink, &QPushButton::clicked, this, &TForm2::TixingLinkClick);
}

void TForm2::BuildParentPanel()
{
    jiazhangLayout = NewPanel(this, "jiazhangLayout", 220, 73);
    auto* column = new QVBoxLayout(jiazhangLayout);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(2);
    Text16 = new QLabel(QStringLiteral("您的孩子目前:"), jiazhangLayout);
    Text16->setObjectName(QStringLiteral("Text16"));
    column->addWidget(Text16);
    Button8 = NewPanelButton(QString(), "Button8", jiazhangLayout);
    Button9 = NewPanelButton(QString(), "Button9", jiazhangLayout);
    // Both buttons stay hidden until HallJiazhang has a click for them; a hidden widget takes no
    // room in the column, which lets the panel keep its low height.
    Button8->hide();
    Button9->hide();
    column->addWidget(Button8);
    column->addWidget(Button9);
    column->addWidget(new QLabel(QStringLiteral("切换显示/关闭(按F2键)"), jiazhangLayout));
    connect(Button8, &QPushButton::clicked, this, &TForm2::Button8Click);
    connect(Button9, &QPushButton::clicked, this, &TForm2::Button9Click);
}

// --- The transient notice ---------------------------------------------------------------------

void TForm2::ShowTransientNotice(const QString& Text, bool AutoHide)
{
    // Without AutoHide the notice stays until something else hides it or Timer5 fires. Starting a
    // running QTimer restarts it, so a second notice with AutoHide gets its full two seconds.
    tishiText->setText(Text);
    ssLayout->move((width() - ssLayout->width()) / 2, (height() - ssLayout->height()) / 2);
    ssLayout->raise();
    ssLayout->show();
    ssLayout->update();
    if (AutoHide)
        Timer5.start();
}

void TForm2::Timer5Timer()
{
    // QTimer repeats by default, so the stop makes this a single shot.
    Timer5.stop();
    ssLayout->hide();
    // Ending a notice also gives the main window back to the user, should it have been disabled
    // while the notice was up.
    Layout1->setEnabled(true);
}

// --- The announcement panel's words -----------------------------------------------------------

void TForm2::ShowAnnouncementPanel(bool HtmlView)
{
    HtPanel1->setVisible(HtmlView);
    Memo4->setVisible(!HtmlView);
    // Centred in the form, but never above its top edge: in a form 400 high the 440 high panel
    // would start at -20, so it is put at 0 and its close button stays in reach.
    gonggaoLayout->move((width() - gonggaoLayout->width()) / 2,
                        std::max(0, (height() - gonggaoLayout->height()) / 2));
    gonggaoLayout->raise();
    gonggaoLayout->show();
    gonggaoLayout->update();
}

// Plain text in Memo4, so nothing in it is read as markup. The panel keeps the height that the
// last word gave it.
void TForm2::HallGonggaoMemo(QString& Rest)
{
    ShowAnnouncementPanel(false);
    Memo4->setPlainText(QStringLiteral("\r\n") + Rest);
}

// The trimmed text decides the height, before escaping makes it longer: 60 characters give 200
// pixels. That height remains afterwards, and HallShowGonggao sets 440 again for its pages.
void TForm2::HallWenzi(QString& Rest)
{
    ShowAnnouncementPanel(true);
    HtPanel1->clear();
    gonggaoLayout->resize(gonggaoLayout->width(), WenziPanelHeight(Trim(Rest).size()));
    // The text is the server's: shown as characters, never as markup.
    HtPanel1->setHtml(QStringLiteral("<br>\n") + Trim(Rest).toHtmlEscaped());
}

namespace {

// A plain file name: no folder, no drive, no "..".
bool IsPlainFileName(const QString& Name)
{
    if (Name.isEmpty() || Name == QStringLiteral(".") || Name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : Name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            return false;
    return true;
}

} // namespace

void TForm2::HallShowGonggao(QString& Rest)
{
    ShowAnnouncementPanel(true);
    gonggaoLayout->resize(gonggaoLayout->width(), 440);
    // The word carries the name without its ending: " 12 " asks for "12.dat".
    StartShowGonggao(Trim(Rest) + QStringLiteral(".dat"));
}

// Works in two rounds. A package already on disk is opened and shown at once; otherwise a download
// is started and the method returns, and OnGonggaoDownload calls it again with the same name when
// the file has come.
void TForm2::StartShowGonggao(const QString& FileName)
{
    if (!IsPlainFileName(FileName))
        return;
    const QString path = SafeJoin(gonggaopath, FileName);
    if (path.isEmpty())
        return;
    try {
        if (QFile::exists(path)) {
            // The package must be in its field before setHtml, because the view fetches the page's
            // pictures from that field through HtPanel1GetImage.
            gonggaofilePackage = std::make_unique<TAnnouncementPackage>();
            UpPackage(path, gonggaofilePackage);
            if (gonggaofilePackage->version < 0 || !gonggaofilePackage->getFileList()) {
                // Not a package: dropped, so the next naming fetches it again.
                gonggaofilePackage.reset();
                QFile::remove(path);
                return;
            }
            TMemoryStream page;
            // A package without index.htm leaves the view as it was; the file is kept, since it
            // did open as a package.
            if (!gonggaofilePackage->LoadFileFromPackage(QStringLiteral("index.htm"), page))
                return;
            HtPanel1->setHtml(AnnouncementPageText(page.Bytes()));
            // The panel may have been closed or switched to the memo while the download ran, so
            // the view is brought forward again.
            ShowAnnouncementPanel(true);
            return;
        }
        gonggaoFileName = FileName;
        // Destroys the former download before the next one is made. Assignment alone would build
        // the new object first, and the two would exist side by side for a moment.
        myThread.reset();
        myThread = std::make_unique<TThreadHttp>(
            FOptions.Settings.WebUrl(FOptions.Settings.AnnouncementHost,
                                     QStringLiteral("/") + EncodeQueryValue(FileName)),
            gonggaopath, FileName, this, [this](QString& Text) { OnGonggaoDownload(Text); });
    } catch (const std::exception&) {
        // An announcement that cannot be shown is not shown.
    }
}

// The name comes from the download itself, and the second call of StartShowGonggao then finds the
// file on disk and takes its opening branch.
void TForm2::OnGonggaoDownload(QString& Text)
{
    // Only "workend" comes on the UI thread; the other words are the thread's own.
    if (Text == QStringLiteral("workend") && myThread)
        StartShowGonggao(myThread->FileName());
}

// No package or no such entry gives an empty array, which the view gets in place of a picture.
QByteArray TForm2::HtPanel1GetImage(const QString& Address)
{
    TMemoryStream picture;
    if (!gonggaofilePackage || !gonggaofilePackage->LoadFileFromPackage(Address, picture))
        return QByteArray();
    return picture.Bytes();
}

// A click on an element whose text is not a web address does nothing.
void TForm2::HtPanel1ElementClick(const QString& Text)
{
    if (IsWebAddressText(Text))
        OpenPageOrSay(Trim(Text));
}

// --- The registrations ------------------------------------------------------------------------

void TForm2::HallShowBm(QString& Rest)
{
    // Just "0" means that the cup has not begun; an empty or unknown value counts as begun and
    // offers the entry instead of the registration.
    const bool begun = Trim(Rest) != QStringLiteral("0");
    Text21->setText(begun ? QStringLiteral("比赛开始啦!快点去比赛吧") : QStringLiteral("大赛报名"));
    Image49->setVisible(begun);
    Image45->setVisible(!begun);
    sccupLayout->move((width() - sccupLayout->width()) / 2, (height() - sccupLayout->height()) / 2);
    sccupLayout->raise();
    sccupLayout->show();
}

void TForm2::HallShowMatch(QString& Rest)
{
    // The panel comes up before the match is read, so a word with an unreadable id still shows it,
    // with the former description and the former match in baomingGameId.
    hotmatchLayout->move((width() - hotmatchLayout->width()) / 2,
                         (height() - hotmatchLayout->height()) / 2);
    hotmatchLayout->raise();
    hotmatchLayout->show();
    TRowFields fields(Rest, u' ', true);
    int32_t id = 0, status = 0;
    if (!fields.NextInt(id))
        return;
    baomingGameId = id;
    ShowMatchInfo(id);
    // "812 1" shows match 812 with the button for a cancellation, "812 0" with the one for a
    // registration, and another status disables it. A missing status leaves the button as it is. A
    // role other than 0 goes before all of these.
    const bool statusRead = fields.NextInt(status);
    // This word never enables the button: only the reply of a registration changes it.
    if (selfRoleid != 0) {
        Button11->setText(QStringLiteral("因身份限制无法报名"));
        Button11->setEnabled(false);
    } else if (!statusRead) {
        return;
    } else if (status == 1) {
        Button11->setText(QStringLiteral("取消报名"));
    } else if (status != 0) {
        Button11->setText(QStringLiteral("因级别或身份限制无法报名"));
        Button11->setEnabled(false);
    } else {
        Button11->setText(QStringLiteral("我要报名"));
    }
}

void TForm2::ShowMatchInfo(int32_t MatchId)
{
    // Get hands back the reply itself, so the method goes on only when the request has ended. No
    // reply leaves the former description in Memo3, while an empty one is a valid answer and gets
    // a standard sentence.
    const std::optional<QString> reply =
        FPages.Get(WebServerName(),
                   QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php?id=") +
                       EncodeQueryValue(QString::number(MatchId)) + QStringLiteral("&t_id=1"),
                   5000, FOptions.PageReadTimeout);
    if (!reply) {
        ShowTransientNotice(QStringLiteral("数据获取失败!请检查网络连接!!"), true);
        return;
    }
    const QString text = Trim(*reply);
    Memo3->setPlainText(text.isEmpty() ? QStringLiteral("本场比赛暂无详细介绍!") : text);
}

void TForm2::Button11Click()
{
    // The caption is the button's state: exactly "我要报名" registers, and every other caption
    // cancels. Text set by HallShowMatch or RegistrationReplyOf must therefore match this string
    // to the character.
    const bool join = Button11->text() == QStringLiteral("我要报名");
    const QString page = join ? QStringLiteral("/dudizuzaduz/yhzx/baoming.php?mid=")
                              : QStringLiteral("/dudizuzaduz/yhzx/quxiaobaoming.php?mid=");
    const std::optional<QString> reply =
        FPages.Get(WebServerName(),
                   page + EncodeQueryValue(QString::number(baomingGameId)) +
                       QStringLiteral("&myid=") + EncodeQueryValue(selfUsername),
                   5000, FOptions.PageReadTimeout);
    if (!reply) {
        ShowTransientNotice(QStringLiteral("数据获取失败!请检查网络连接!!"), true);
        return;
    }
    // An empty reply is told apart from none: the server was reached but gave no result, so gold
    // and caption stay unchanged.
    if (Trim(*reply).isEmpty()) {
        ShowTransientNotice(QStringLiteral("服务器故障，请稍后再试！"), true);
        return;
    }
    const TRegistrationReply answer = RegistrationReplyOf(*reply);
    if (answer.HasGold)
        gold = answer.Gold;
    // The new caption turns the next click into the opposite request.
    if (!answer.ButtonText.isEmpty())
        Button11->setText(answer.ButtonText);
    if (!answer.Message.isEmpty())
        ShowMessage(answer.Message);
}

void TForm2::Image45Click()
{
    const std::optional<QString> reply = FPages.Get(
        WebServerName(),
        QStringLiteral("/dudizuzaduz/match/matchbaoming.php?a=") + EncodeQueryValue(selfUsername),
        5000, FOptions.PageReadTimeout);
    if (!reply) {
        ShowTransientNotice(QStringLiteral("数据获取失败!请检查网络连接!!"), true);
        return;
    }
    // This page answers with a bare "1" for success, unlike the word replies of the hot match, so
    // RegistrationReplyOf is not used here.
    if (Trim(*reply) != QStringLiteral("1")) {
        ShowMessage(QStringLiteral("报名失败！！"));
        return;
    }
    ShowMessage(QStringLiteral("报名成功！！"));
    // Brings the panel to the state HallShowBm gives a cup that has begun, without waiting for
    // another word from the hall.
    Text21->setText(QStringLiteral("比赛开始啦!快点去比赛吧"));
    Image45->hide();
    Image49->show();
}

QString TForm2::Image46Click()
{
    const QString target = FOptions.Settings.WebUrl(
        FOptions.Settings.MainWebHost,
        QStringLiteral("/match/yhlogin.php?a=") +
            EncodeQueryValue(BuildCupLoginToken(selfUsername, selfPassword)));
    return CupLoginPages.Open(target, QStringLiteral("登录大赛网站"));
}

void TForm2::Image49Click()
{
    // The panel floats above the pages and would cover the match centre if it stayed.
    sccupLayout->hide();
    Image23Click();
}

// --- The daily sign-in ------------------------------------------------------------------------

void TForm2::HallShowQiandao(QString& Rest)
{
    // The word holds the day and a flag: "5 0" shows day 5 as not yet signed, and a flag other
    // than "0" shows it as signed. Without a readable day nothing is shown.
    TRowFields fields(Rest, u' ', true);
    int32_t day = 0;
    if (!fields.NextInt(day))
        return;
    ShowSignIn(day, fields.Next() != QStringLiteral("0"));
}

// Makes the sign-in frame on the first call and keeps it; later calls just give it the new day.
// The hall's word and a successful sign-in both come through here.
void TForm2::ShowSignIn(int32_t Day, bool Signed)
{
    qiandaoLayout->move((width() - qiandaoLayout->width()) / 2,
                        (height() - qiandaoLayout->height()) / 2);
    qiandaoLayout->raise();
    qiandaoLayout->show();
    if (!qiandaoFrame && FOptions.Pages.SignIn) {
        qiandaoFrame = FOptions.Pages.SignIn(qiandaoLayout);
        if (qiandaoFrame) {
            if (QWidget* w = qiandaoFrame->Widget())
                FillPageLayout(qiandaoLayout, w);
            qiandaoFrame->init(1, false);
            qiandaoFrame->SetOnSendOut([this](QString& Text) { OnSignInWord(Text); });
        }
    }
    // Reached when the factory is unset or made nothing. The search for an existing placeholder
    // keeps repeated calls from stacking a new one each time.
    if (!qiandaoFrame) {
        if (!qiandaoLayout->findChild<TNotYetPage*>())
            FillPageLayout(qiandaoLayout, new TNotYetPage(qiandaoLayout));
        return;
    }
    qiandaoFrame->changeday(Day, Signed);
}

// The frame's own requests: one sends the sign-in, one closes the panel, and other words are
// dropped.
void TForm2::OnSignInWord(QString& Text)
{
    const QString word = Trim(Text);
    if (word == QStringLiteral("qiandao"))
        SendSignIn();
    else if (word == QStringLiteral("close"))
        qiandaoLayout->hide();
}

void TForm2::SendSignIn()
{
    const std::optional<QString> reply = FPages.Get(
        WebServerName(),
        QStringLiteral("/dudizuzaduz/match/qiandao.php?a=") + EncodeQueryValue(selfUsername), 5000,
        FOptions.PageReadTimeout);
    // A missing, empty or non-numeric reply ends quietly with the panel unchanged, so the user can
    // press again. Zero or a negative number is the server's refusal and gets a message; a
    // positive number is the day just signed.
    if (!reply || Trim(*reply).isEmpty())
        return;
    int32_t day = 0;
    if (!TryStrToInt(Trim(*reply), day))
        return;
    if (day <= 0) {
        ShowMessage(QStringLiteral("签到失败！请报名参加Virelle杯全国Qelvar欢乐赛！"));
        return;
    }
    ShowSignIn(day, true);
    // The signed day stays in view for three seconds before Timer8 hides the panel.
    Timer8.start();
}

void TForm2::Timer8Timer()
{
    Timer8.stop();
    qiandaoLayout->hide();
}

// --- The challenge reminder -------------------------------------------------------------------

void TForm2::HallBringToFront(QString&)
{
    // The reminder offers a way to the lobby, so it needs a logged-in user and an existing lobby
    // frame, and the user's tick in CheckBox3 silences it.
    if (!LoggedIn() || !mainhallFrame || CheckBox3->isChecked())
        return;
    // No reminder while the lobby, a school match, the match centre or the classroom list is in
    // front.
    for (QWidget* page : {mainhallLayout, bisaiLayout, MatchLayout, YYLayout})
        if (page->isVisible())
            return;
    // Fifty pixels from the top and from the right end of the work area: with a work area 1000
    // wide and the panel 300 wide, x is 650.
    tixingLayout->move(workLayout->width() - tixingLayout->width() - 50, 50);
    tixingLayout->raise();
    tixingLayout->show();
    tixingLayout->update();
    // A further challenge during the countdown starts it again from 10 instead of adding to it.
    tixingCount = ReminderTicks;
    ProgressBar1->setValue(ReminderTicks);
    Timer3.start();
    Timer4.start();
}

// The one way out for the countdown's end, the close button and the link. Both timers must stop
// here, or they would go on ticking behind the hidden panel.
void TForm2::StopReminder()
{
    tixingLayout->hide();
    Timer3.stop();
    Timer4.stop();
    tixingCount = ReminderTicks;
    ProgressBar1->setValue(ReminderTicks);
}

void TForm2::Timer3Timer()
{
    // The count goes from 10 to 0 in ten ticks, and the bar drains with it.
    --tixingCount;
    ProgressBar1->setValue(std::max(0, tixingCount));
    if (tixingCount <= 0)
        StopReminder();
}

void TForm2::Timer4Timer()
{
    QPalette palette = tixingLayout->palette();
    palette.setColor(QPalette::Window,
                     QColor::fromRgba(tixingStatus == 0 ? ReminderGrey : ReminderDesign));
    tixingLayout->setPalette(palette);
    // tixingStatus names the colour now showing: 0 the design colour, 1 the grey. With a tick
    // every 500 ms a full blink takes one second.
    tixingStatus = tixingStatus == 0 ? 1 : 0;
}

void TForm2::Image35Click()
{
    StopReminder();
}

void TForm2::TixingLinkClick()
{
    StopReminder();
    Image22Click();
}

// --- The parent view --------------------------------------------------------------------------

void TForm2::HallJiazhang(QString& Rest)
{
    // "\r\n" stands first in the pattern so that a Windows line end counts as one break. Split at
    // each character it would leave an empty row between, and an empty row has no number, which
    // ends the reading in ParentViewOfLines.
    jiazhangList = Rest.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    clickList.clear();
    // Hidden first because the new view may have fewer clicks than the last one; the buttons still
    // needed are shown again below.
    Button8->hide();
    Button9->hide();
    // The present text and height go in as defaults, so rows that set neither leave the panel
    // looking as it did.
    const TParentView view =
        ParentViewOfLines(jiazhangList, Text16->text(), jiazhangLayout->height());
    clickList = view.Clicks;
    Text16->setText(view.Text);
    if (!clickList.empty()) {
        Button8->setText(clickList[0].clickname);
        Button8->show();
    }
    if (clickList.size() > 1) {
        Button9->setText(clickList[1].clickname);
        Button9->show();
    }
    jiazhangLayout->resize(jiazhangLayout->width(), view.Height);
    // A view that is not to be shown does not hide a panel already open; only its contents change.
    if (view.Shown) {
        PlaceParentPanel();
        jiazhangLayout->raise();
        jiazhangLayout->show();
    }
}

void TForm2::Button8Click()
{
    // clickList is replaced with each word of the hall, so the entry is tested for at the moment
    // of the click.
    if (!clickList.empty())
        FollowChildClick(clickList[0]);
}

void TForm2::Button9Click()
{
    if (clickList.size() > 1)
        FollowChildClick(clickList[1]);
}

void TForm2::FollowChildClick(const TclickInfo& Click)
{
    if (Click.clicktype == 0) {
        // Builds the frame word of a game, each field closed by a backquote, the last one too:
        // "startgame ip`port`gameid`name`lunci`". The game id comes before the name here, while
        // the parent's row has it after.
        QString word = QStringLiteral("startgame ");
        for (const QString& field : {Click.ip, Click.port, QString::number(Click.gameid),
                                     Click.clickname, QString::number(Click.lunci)})
            word += field + u'`';
        TreatFrameCommand(word);
        return;
    }
    const TMirror* mirror = MirrorOfUserStatus(Click.clicktype);
    // Without a lobby frame there is nothing to switch, so the click is dropped before the page
    // changes.
    if (!mirror || !mainhallFrame)
        return;
    // 7 is the lobby's page number. When the lobby is already in front, the page switch and
    // zoomout are both left out.
    if (CurYPos != 7) {
        ShowPage(mainhallLayout);
        mainhallFrame->zoomout();
    }
    // The lobby counts mirrors by their index, not by the user status that the click carries,
    // hence the lookup above.
    mainhallFrame->MirrorClick(mirror->Index);
}
