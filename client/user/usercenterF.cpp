/*
 * Carries the user centre from construction to its first filled page, and paints the pictures and
 * sizes the list panels it is built from. The shell's calls store host and account; StartGetData
 * then starts Timer1, whose tick requests the start page. ParseHomeReply spreads the reply over
 * profile labels and record vectors, and the list controls are filled from those vectors. Host and
 * account must be set after init, which clears the host and the user name.
 */
#include "client/user/usercenterF.h"

#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/missingFiles.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/pictureFit.h"
#include "platform/ui/scrollBar.h"

// ----- TUserPicture

TUserPicture::TUserPicture(QWidget* Parent) : QLabel(Parent)
{
    setCursor(Qt::PointingHandCursor);
}

// QLabel's own painting is not called, so only the pixmap appears; without one the label stays
// blank.
void TUserPicture::paintEvent(QPaintEvent*)
{
    const QPixmap picture = pixmap();
    if (picture.isNull())
        return;
    QPainter p(this);
    DrawPicture(p, rect(), picture);
}

// The file is read into a local pixmap first, so a failed load leaves both the shown picture and
// FFile as they were, and the two keep matching.
bool TUserPicture::LoadPicture(const QString& File)
{
    if (!AskedFileExists(File))
        return false;
    QPixmap picture;
    if (!picture.load(File))
        return false;
    setPixmap(picture);
    FFile = File;
    return true;
}

// ----- TUserListPanel

TUserListPanel::TUserListPanel(QWidget* Parent) : QWidget(Parent)
{
    Bar = new TScrollBar(Qt::Vertical, this);
}

void TUserListPanel::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    const int bar = 12;
    // In a panel 300 wide the bar takes x 288 to 300 and the list the 288 before it.
    Bar->setGeometry(width() - bar, 0, bar, height());
    // List is set from outside after construction; a resize before that only places the bar.
    if (!List)
        return;
    // A panel narrower than the bar would otherwise give the list a negative width.
    List->setGeometry(0, 0, std::max(0, width() - bar), height());
    // The rows are as wide as the panel: a panel laid out only once it is shown (a tab not in
    // front) gives its rows their width then.
    for (int32_t i = 0; i < List->Count(); ++i)
        List->Items(i)->SetFWidth(float(width()));
    List->Repaint();
}

// ----- the frame

TusercenterFrame::TusercenterFrame(QWidget* Parent, const TPlatformSettings& Settings,
                                   const QString& ProgramFolder, TUsercenterPages::THttpGet Get)
    : QWidget(Parent), FPages(Settings, std::move(Get))
{
    filepath = ProgramFolder;
    if (!filepath.isEmpty() && !filepath.endsWith(u'/') && !filepath.endsWith(u'\\'))
        filepath += u'/';
    setFont(QFont(QStringLiteral("微软雅黑"), 10));
    // The frame fills its place from the start, so init arranges the boxes for that size.
    if (Parent)
        resize(Parent->size());
    buildPage();
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer2.OnTimer = [this] { Timer2Timer(); };
    Timer3.OnTimer = [this] { Timer3Timer(); };
    Timer4.OnTimer = [this] { Timer4Timer(); };
    Image43Animation.OnTimer = [this] {
        FImage43Second = !FImage43Second;
        Image43->LoadPicture(filepath + (FImage43Second ? QStringLiteral("tb/a11-1.png")
                                                        : QStringLiteral("tb/a11.png")));
    };
}

// The record vectors are members and are freed once this body ends, while child widgets live on
// until QWidget's destructor. Emptying the lists here leaves no row pointing at a freed record.
TusercenterFrame::~TusercenterFrame()
{
    // The rows point at the records; the controls go with their panels before the records.
    for (TSelfListView* list :
         {gameListView, xxGGListView, ptGGListView, djphListView, zyphListView, MessageListView,
          xtMessageListView, rijiListView, jiaoxueListView}) {
        // A list is null when init never ran.
        if (list)
            list->ClearAll();
    }
}

void TusercenterFrame::init(const QString& ProgramFolder)
{
    username.clear();
    myRoleid = 0;
    mySchoolid = 23;
    myScore = 0;
    filepath = ProgramFolder;
    if (!filepath.endsWith(u'/') && !filepath.endsWith(u'\\'))
        filepath += u'/';
    IsMouseDown = false;
    oldX = 0;
    oldY = 0;
    CurDuihuan = 1;
    NowSuoxiao = true;
    ServerName.clear();
    curMessagePage = 1;
    curXtMessagePage = 1;
    CurRijiPage = 1;
    CurSendMessageUser.clear();
    CurModifyRijiId.clear();
    CurJxId.clear();
    CurFileSize = QStringLiteral("0");
    if (!gameJieguoList)
        gameJieguoList = std::make_unique<QStringList>();
    // The lists must exist before ArrangeBoxes, which also refills them.
    makeLists();
    LayOutAreas();
    ArrangeBoxes();
    SetSchoolNameScroll();
}

// True once SetUserInfo has given a name that is not blank. It does not tell whether init ran;
// init itself turns the answer to false.
bool TusercenterFrame::IsInited()
{
    return !username.trimmed().isEmpty();
}

void TusercenterFrame::TurnToMain()
{
    mainLayout->show();
    mainLayout->raise();
}

void TusercenterFrame::SetServerName(const QString& Host)
{
    ServerName = Host;
}

void TusercenterFrame::SetUserInfo(const QString& inUser, const QString& inAlias, int32_t inRoleId,
                                   int32_t inSchoolid, const QString& inPassword)
{
    username = inUser;
    myaliasname = inAlias;
    nameText->setText(inAlias);
    myRoleid = inRoleId;
    mySchoolid = inSchoolid;
    mypassword = inPassword;
}

void TusercenterFrame::SetRankInfo(const QString& instr)
{
    // The level text and the score; a score that is not a number changes nothing.
    TReplyLine fields(QStringLiteral(":") + instr);
    // The colon put in front stands for an empty key, so the first field read is the level.
    const QString level = fields.Next();
    int32_t score = 0;
    if (!TryStrToInt(fields.Next(), score))
        return;
    myScore = score;
    jibieText->setText(QStringLiteral("级别：") + level);
    // Only role 0 from 2200 upward gets the upgrade bar; at 2199 the bar is left as it is.
    if (myRoleid == 0 && myScore >= 2200) {
        ProgressBar1->show();
        ShowProgress(UpgradeProgress(myScore));
    }
}

// The load waits for Timer1 instead of running here, so the event loop can paint the hint before
// the request holds things up. Without a name or password nothing starts.
void TusercenterFrame::StartGetData()
{
    if (mypassword.isEmpty() || username.isEmpty())
        return;
    ShowHint(QStringLiteral("开始获取数据,请稍等..."), true);
    Timer1.Start();
}

void TusercenterFrame::SetMoney(int32_t inMoney)
{
    gold = inMoney;
    showValue(gold, goldText, Text59);
    SendOut(QStringLiteral("gold ") + QString::number(gold));
}

void TusercenterFrame::SendOut(const QString& Word)
{
    if (!Fonsendout)
        return;
    // The handler gets a local copy, so whatever it writes into the word does not reach the
    // caller.
    QString word = Word;
    Fonsendout(word);
}

// ----- requests

std::optional<QString> TusercenterFrame::RequestPage(const QString& Path,
                                                     const QList<TQueryPair>& Query,
                                                     const QString& Failure)
{
    std::optional<QString> reply = FPages.Get(ServerName, Path, Query);
    if (!reply)
        ShowHint(Failure, true);
    return reply;
}

void TusercenterFrame::ShowHint(const QString& Text, bool AutoHide)
{
    ssText->setText(Text);
    // Centred anew on each call, so it follows the frame's present size: a strip 300 wide in a
    // frame of 1000 starts at x 350.
    ssLayout->move((width() - ssLayout->width()) / 2, (height() - ssLayout->height()) / 2);
    ssLayout->show();
    ssLayout->raise();
    if (AutoHide)
        Timer2.Start();
}

void TusercenterFrame::Timer1Timer()
{
    // Stopped before the load, so one StartGetData leads to one request.
    Timer1.Stop();
    LoadHomeData();
}

void TusercenterFrame::Timer2Timer()
{
    Timer2.Stop();
    ssLayout->hide();
}

void TusercenterFrame::LoadHomeData()
{
    // The start-up load asks only the host the shell gave.
    if (ServerName.isEmpty())
        return;
    const std::optional<QString> reply = FPages.Get(
        ServerName, QStringLiteral("/dudizuzaduz/yhzx/sy.htm"),
        {{QStringLiteral("myid"), username}, {QStringLiteral("myps"), mypassword}}, false);
    if (!reply) {
        ShowHint(QStringLiteral("数据获取失败!请检查网络连接!!"), true);
        return;
    }
    ParseHomeReply(*reply);
}

// Lines are handled in the order they come, and those with an unknown key are skipped.
void TusercenterFrame::ParseHomeReply(const QString& Reply)
{
    const QString text = Reply.trimmed();
    if (text.isEmpty())
        return;
    try {
        for (const QString& lineText : ReplyLines(text)) {
            TReplyLine line(lineText);
            if (line.Key == QLatin1String("userinfo")) {
                readUserInfo(line);
            } else if (line.Key == QLatin1String("gamelist")) {
                auto game = std::make_unique<Tgame>();
                // Filled before it joins the list: if a field throws, the record is freed and no
                // half-read match is kept.
                game->SetValue(line.Rest());
                gameList.push_back(std::move(game));
                Timer3.Start();
            } else if (line.Key == QLatin1String("xxgglist") ||
                       line.Key == QLatin1String("ptgglist")) {
                auto notice = std::make_unique<Tgonggao>();
                notice->SetValue(line.Rest());
                (line.Key == QLatin1String("xxgglist") ? xxGGList : ptGGList)
                    .push_back(std::move(notice));
            }
        }
    } catch (const Exception&) {
        // A field that should be a number and is not ends the reply here.
        return;
    }
    // Rows are built only after the whole reply is read; a reply cut short by an exception does
    // not get here.
    FillGameList();
    FillxxGGList();
    FillptGGList();
    Timer4.Start();
}

void TusercenterFrame::showValue(int32_t Value, QLabel* Profile, QLabel* Balance)
{
    Profile->setText(QString::number(Value));
    Balance->setText(QString::number(Value));
}

// Fields are taken purely by position, each read moving on to the next, so no read may be dropped
// or swapped. A number that fails to parse leaves the earlier fields already shown.
void TusercenterFrame::readUserInfo(TReplyLine& Line)
{
    const QString birthday = Line.Next();
    Edit1->setText(QStringLiteral("生日:") + birthday);
    SetBirthdayChoosers(birthday);
    {
        // Setting the index would otherwise signal a change as if the user had chosen, and
        // ComboBox1Change saves the choice. "0" selects entry 0, any other text entry 1.
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->setCurrentIndex(Line.Next() == QLatin1String("0") ? 0 : 1);
    }
    selfBrave = Line.NextInt();
    selfZhihui = Line.NextInt();
    WriteValueLines();
    dengluday = Line.NextInt();
    ShowLevelBadge();
    gold = Line.NextInt();
    showValue(gold, goldText, Text59);
    SendOut(QStringLiteral("gold ") + QString::number(gold));
    yqdou = Line.NextInt();
    showValue(yqdou, yqdouText, Text58);
    zhdou = Line.NextInt();
    showValue(zhdou, zhdouText, Text55);
    hxdou = Line.NextInt();
    showValue(hxdou, hxdouText, Text54);
    zsdou = Line.NextInt();
    showValue(zsdou, zsdouText, Text56);
    xydou = Line.NextInt();
    showValue(xydou, xydouText, Text57);
    chizi = Line.NextInt();
    chizilimit = Line.NextInt();
    // Needs both chizi and chizilimit, hence only after the two reads.
    DecideProgressLine();
    liuyanshu = Line.NextInt();
    xitongliuyan = Line.NextInt();
    ShowReminder();
    // The sixteenth field is not used, but must be read past to reach the school name.
    Line.Next();
    schoolName->setText(Line.Next());
    // Wide enough for the whole name; its window shows the part that passes through it.
    const int width =
        int(std::ceil(QFontMetricsF(schoolName->font()).horizontalAdvance(schoolName->text())));
    // Never below 289: a name 200 wide gives 289, one of 400.2 is rounded up to 401 so its end is
    // not cut.
    schoolName->resize(std::max(289, width), schoolName->height());
}

std::unique_ptr<pages::TUserCentrePage> MakeUsercenterFrame(QWidget* Parent,
                                                            const TPlatformSettings& Settings,
                                                            const QString& ProgramFolder)
{
    // No Get is passed, so the pages use their default HTTP request. The caller still has to run
    // init and set host and account.
    return std::make_unique<TusercenterFrame>(Parent, Settings, ProgramFolder);
}
