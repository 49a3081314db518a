// The user centre's profile area: the level badge, the progress line, the birthday and the
// sex, the courage and wisdom status lines, the beans dialog with its two value-for-beans
// exchanges, and the beans-for-gold exchange.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "client/user/usercenterF.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/windowPlacement.h"

namespace {

// Runs its handler when the left button is released over the control it watches.
class TClickFilter : public QObject {
public:
    // The control becomes the filter's parent, so the filter and whatever its handler captured are
    // destroyed together with the control.
    TClickFilter(QWidget* Control, std::function<void()> Handler)
        : QObject(Control), FHandler(std::move(Handler))
    {
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::MouseButtonRelease)
            return false;
        // The cast relies on the filter being installed on widgets only, which OnClicked ensures
        // by taking a QWidget.
        auto* control = static_cast<QWidget*>(Watched);
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        // Qt delivers the release to the widget that took the press, even when the pointer has
        // left it. The rectangle test lets the user cancel a click by dragging off the control
        // before letting go.
        if (mouse->button() != Qt::LeftButton || !control->rect().contains(mouse->pos()))
            return false;
        FHandler();
        // Returning true ends the event here: the control's own release handling does not run.
        return true;
    }

private:
    std::function<void()> FHandler;
};

QLabel* ProfileLabel(QWidget* Parent, const QString& Text, QRect Geometry)
{
    auto* label = new QLabel(Text, Parent);
    // Without this QLabel guesses the format and would render text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(Geometry);
    return label;
}

// The markers' places beside the six rows of the gold exchange.
constexpr int RowMarkerY[6] = {206, 244, 282, 320, 361, 403};
constexpr int RowMarkerX = 75;
constexpr int RowButtonX = 587;
// The exchange button, at the proportions of its caption picture (120 × 32).
constexpr int ExchangeWidth = 84;
// Both sizes are 0.7 of the picture: 120 gives 84, and 32 gives 22.4, cut to 22.
constexpr int ExchangeHeight = 22;

// A success reply of the gold exchange: its key and the values its fields set, in order.
struct TGoldReplyKey {
    const char* Key;
    // Pointers to members let one table name different fields of the frame. Only the first Count
    // entries are meant to be read; the remaining ones are null.
    int32_t TusercenterFrame::*Values[4];
    int32_t Count;
};

const QString ExchangeDone = QStringLiteral("兑换成功！！");

} // namespace

// The filter needs no clean-up by the caller. Qt asks the filter installed last first, and a
// handled click stops there, so a second call on the same control takes over from the first
// handler.
void OnClicked(QWidget* Control, std::function<void()> Handler)
{
    Control->installEventFilter(new TClickFilter(Control, std::move(Handler)));
}

// Below 300 the bar runs in steps of 50: a count of 120 stands at 20 of 50 with the caption
// 120/150. From 300 on the steps are 80: a count of 400 stands at 20 of 80, and 100 / 80 * 80 +
// 380 gives the caption 400/460. A count exactly on a boundary starts the next step at 0.
TProgressLine CaptureProgress(int32_t Count)
{
    // Widened to 64 bits so that adding the next step's end cannot overflow for counts near the
    // 32-bit limit.
    const int64_t n = Count;
    if (n >= 300)
        return {80, int32_t((n - 300) % 80),
                QStringLiteral("吃子数: %1/%2").arg(n).arg((n - 300) / 80 * 80 + 380)};
    return {50, int32_t(n % 50), QStringLiteral("吃子数: %1/%2").arg(n).arg(n / 50 * 50 + 50)};
}

// A level is 200 points, shown in ten parts of 20. A score of 2250 has 50 points in its level, so
// the bar stands at 50 / 20 = 2 and 150 points are left; at 2200 the bar is at 0 with 200 left.
TProgressLine UpgradeProgress(int32_t Score)
{
    const int32_t m = Score % 200;
    return {10, m / 20, QStringLiteral("离升级还需: %1 分").arg(200 - m)};
}

// Expects values taken from the choosers, so a day above 31 is not tested for the long months. A
// chooser with nothing selected has index -1, which reaches this as day 0 and is accepted.
bool BirthdayValid(int32_t Year, int32_t Month, int32_t Day)
{
    if (Day <= 0)
        return true; // no day chosen
    // Division by 4 is enough for the years offered, 1950 to 2012, because 2000 was a leap year. A
    // range reaching 1900 or 2100 would need the century rule.
    if (Month == 2)
        return Day <= (Year % 4 == 0 ? 29 : 28);
    if (Month == 4 || Month == 6 || Month == 9 || Month == 11)
        return Day <= 30;
    return true;
}

// The first 120 points cannot be exchanged: a value of 150 offers 30, and a value of 100 offers 0
// rather than a negative number.
QString ValueLine(int32_t Value, bool Courage)
{
    const QString kind = Courage ? QStringLiteral("勇气") : QStringLiteral("智慧");
    return QStringLiteral("你目前有 ") + QString::number(Value) + u' ' + kind +
           QStringLiteral("值，最多可兑换 ") + QString::number(std::max(Value - 120, 0)) + u' ' +
           kind + u'豆';
}

// ----- building the boxes

void TusercenterFrame::buildProfileDialogs()
{
    // The birthday box over the profile.
    birthdayLayout = new QWidget(Layout9);
    // A child widget paints no background of its own by default, so the profile below would show
    // through.
    birthdayLayout->setAutoFillBackground(true);
    birthdayLayout->setGeometry(40, 80, 310, 110);
    MarkLayered(birthdayLayout);
    ComboBox2 = new QComboBox(birthdayLayout);
    for (int year = 1950; year <= 2012; ++year)
        ComboBox2->addItem(QStringLiteral("%1年").arg(year));
    ComboBox3 = new QComboBox(birthdayLayout);
    for (int month = 1; month <= 12; ++month)
        ComboBox3->addItem(QStringLiteral("%1月").arg(month));
    ComboBox4 = new QComboBox(birthdayLayout);
    for (int day = 1; day <= 31; ++day)
        ComboBox4->addItem(QStringLiteral("%1日").arg(day));
    ComboBox2->setGeometry(10, 34, 100, 26);
    ComboBox3->setGeometry(116, 34, 80, 26);
    ComboBox4->setGeometry(202, 34, 80, 26);
    Button2 = new QPushButton(QStringLiteral("确定"), birthdayLayout);
    Button2->setGeometry(110, 72, 90, 28);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    Image35 = makePicture(birthdayLayout, QStringLiteral("3"), QRect(286, 6, 16, 16));
    OnClicked(Image35, [this] { birthdayLayout->hide(); });
    birthdayLayout->hide();
    OnClicked(Edit1, [this] { Edit1Click(); });
    // This signal also fires when code changes the index, so setting ComboBox1 after this point
    // sends a request just as a user's choice does, unless its signals are blocked.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });

    // The beans dialog: what each kind of bean is for.
    TabControl2 = new QTabWidget(douzi.Content);
    TabControl2->setGeometry(10, 10, douzi.Content->width() - 20, douzi.Content->height() - 20);
    // Adds one page and returns its text label. The order of the calls below fixes the tab indexes
    // that ShowBeans and the two exchange calls further down rely on.
    const auto tab = [this](const QString& Title, const QStringList& Lines) {
        auto* page = new QWidget;
        QLabel* memo = ProfileLabel(page, Lines.join(u'\n'), QRect(10, 10, 550, 150));
        memo->setWordWrap(true);
        memo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        TabControl2->addTab(page, Title);
        return memo;
    };
    Memo4 = tab(
        QStringLiteral("勇气豆"),
        {QStringLiteral("每正确完成一期作业并提交可获得5勇气豆。同时，也可用勇气值兑换勇气豆。"),
         QStringLiteral("1勇气值可兑换1勇气豆，勇气值低于120时不可兑换。"),
         QStringLiteral("勇气值通过平台对局获得。在一盘平台对局中失败获得1勇气值。"
                        "输棋提交网管会被扣除勇气值得。"),
         QStringLiteral("每天最多可获得5勇气值。")});
    Memo7 = tab(QStringLiteral("幸运豆"), {QStringLiteral("每天第一次登陆平台时随机获得。"),
                                           QStringLiteral("每50个幸运豆可兑换1个金币。")});
    Memo8 = tab(QStringLiteral("好学豆"),
                {QStringLiteral("好学豆通过闯关游戏获得。每一小关首次通过都可获得30好学豆。"),
                 QStringLiteral("每30个好学豆可兑换1个金币。")});
    Memo6 = tab(
        QStringLiteral("智慧豆"),
        {QStringLiteral("智慧豆由智慧值兑换而来。1智慧值可兑换1智慧豆，智慧值低于120时不可兑换。"),
         QStringLiteral("智慧值通过平台对局获得。在一盘平台对局中胜利获得1智慧值。"),
         QStringLiteral("每天最多可获得5智慧值。")});
    Memo9 = tab(QStringLiteral("战神豆"), {QStringLiteral("战神豆通过参加平台比赛获得。"),
                                           QStringLiteral("每30个战神豆可兑换1个金币。")});
    // Adds the exchange controls below a page's text. The pointers are taken by reference so that
    // the frame's own members receive the new widgets.
    const auto exchange = [](QWidget* Page, QLabel*& Line, QLineEdit*& Amount,
                             QPushButton*& Button) {
        Line = ProfileLabel(Page, ValueLine(0, true), QRect(10, 170, 550, 26));
        ProfileLabel(Page, QStringLiteral("请输入兑换数量："), QRect(10, 206, 140, 26));
        Amount = new QLineEdit(QStringLiteral("0"), Page);
        Amount->setGeometry(150, 206, 100, 26);
        Button = new QPushButton(QStringLiteral("兑换"), Page);
        Button->setGeometry(260, 204, 80, 30);
    };
    // Tabs 0 and 3 are the courage and wisdom pages, by the order in which they were added.
    // Inserting a tab before them means changing these numbers.
    exchange(TabControl2->widget(0), Text48, Edit4, Button8);
    exchange(TabControl2->widget(3), Text50, Edit5, Button9);
    // The helper writes the courage wording on both pages, so the wisdom page is corrected here.
    Text50->setText(ValueLine(0, false));
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });

    // The gold exchange: six rows, one amount field each, only the chosen row's shown.
    ProfileLabel(goldDialog.Content, QStringLiteral("点击每一行，切换兑换方式。"),
                 QRect(40, 160, 400, 26));
    // The addresses of the members are collected so the loop can fill them. Rows, amounts and
    // texts must stay in the same order, which DuihuanRowClick and Image88Click repeat in their
    // own arrays.
    QWidget** rows[6] = {&Layout134, &Layout139, &Layout140, &Layout141, &Layout142, &Layout143};
    QLineEdit** amounts[6] = {&Edit6, &Edit7, &Edit8, &Edit9, &Edit10, &Edit11};
    // These narrow literals are read with fromUtf8, so they have to be compiled as UTF-8.
    const char* rowTexts[6] = {"好学豆兑换金币", "智慧豆兑换金币",
                               "战神豆兑换金币", "幸运豆兑换金币",
                               "勇气豆兑换金币", "勇气豆、智慧豆、好学豆兑换金币"};
    for (int i = 0; i < 6; ++i) {
        QWidget* row = new QWidget(goldDialog.Content);
        row->setGeometry(100, RowMarkerY[i] - 6, 470, 30);
        row->setCursor(Qt::PointingHandCursor);
        ProfileLabel(row, QString::fromUtf8(rowTexts[i]), QRect(0, 2, 300, 26));
        auto* amount = new QLineEdit(QStringLiteral("0"), row);
        amount->setGeometry(320, 2, 120, 26);
        // Only the first row starts with its amount visible, matching the marker and the button,
        // which are placed beside that row below.
        amount->setVisible(i == 0);
        // Row numbers start at 1. The copy is captured by value, so each handler keeps the number
        // of its own row.
        const int32_t k = i + 1;
        OnClicked(row, [this, k] { DuihuanRowClick(k); });
        *rows[i] = row;
        *amounts[i] = amount;
    }
    Image87 = makePicture(goldDialog.Content, QStringLiteral("b9"),
                          QRect(RowMarkerX, RowMarkerY[0], 20, 20));
    // The exchange button says what it does: the caption picture of the profile's button.
    Image88 = makePicture(goldDialog.Content, QStringLiteral("a15"),
                          QRect(RowButtonX, RowMarkerY[0] + 3, ExchangeWidth, ExchangeHeight));
    OnClicked(Image88, [this] { Image88Click(); });
}

// ----- the steps of the start-up reply

void TusercenterFrame::SetBirthdayChoosers(const QString& Date)
{
    // A part that is not a number, or out of its chooser's range, is left as it was.
    const QStringList parts = Date.trimmed().split(u'-');
    QComboBox* choosers[3] = {ComboBox2, ComboBox3, ComboBox4};
    // The value behind index 0 of each chooser. "1985-7-15" becomes the indexes 35, 6 and 14.
    const int32_t first[3] = {1950, 1, 1};
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        int32_t value = 0;
        if (!TryStrToInt(parts[i], value))
            continue;
        const int32_t index = value - first[i];
        if (index >= 0 && index < choosers[i]->count())
            choosers[i]->setCurrentIndex(index);
    }
}

// Has to be called after selfBrave or selfZhihui changes, since the labels hold finished text and
// do not follow the fields.
void TusercenterFrame::WriteValueLines()
{
    Text48->setText(ValueLine(selfBrave, true));
    Text50->setText(ValueLine(selfZhihui, false));
}

void TusercenterFrame::ShowLevelBadge()
{
    if (myRoleid != 0)
        return;
    // Created on the first call and reused afterwards, so the pointer must start out null. The
    // size of dengjiLayout is taken only at creation; later calls just pass the new value.
    if (!dengjiShow) {
        dengjiShow = new Tdengji(dengjiLayout, filepath);
        dengjiShow->setGeometry(0, 0, dengjiLayout->width(), dengjiLayout->height());
        dengjiShow->show();
    }
    dengjiShow->setValue(dengluday);
    Layout9->update();
}

void TusercenterFrame::ShowProgress(const TProgressLine& Line)
{
    // The range goes first because QProgressBar ignores a value outside its current range: a
    // position of 45 would be lost while the maximum was still 10.
    ProgressBar1->setRange(0, Line.Maximum);
    ProgressBar1->setValue(Line.Position);
    chiziText->setText(Line.Caption);
}

void TusercenterFrame::DecideProgressLine()
{
    if (myRoleid != 0) {
        ProgressBar1->hide();
        return;
    }
    ProgressBar1->show();
    // Scores below 2200 show progress by chizi, and from 2200 on by the points missing to the next
    // level.
    ShowProgress(myScore < 2200 ? CaptureProgress(chizi) : UpgradeProgress(myScore));
}

// ----- birthday and sex

void TusercenterFrame::Edit1Click()
{
    birthdayLayout->show();
    // Lifts the box above its siblings in Layout9, which could otherwise cover it.
    birthdayLayout->raise();
}

void TusercenterFrame::Button2Click()
{
    // Closed before the check, so after an invalid date the user opens the box again by clicking
    // Edit1.
    birthdayLayout->hide();
    // Turns indexes back into values with the same offsets SetBirthdayChoosers subtracts: index 35
    // is 1985.
    const int32_t year = ComboBox2->currentIndex() + 1950;
    const int32_t month = ComboBox3->currentIndex() + 1;
    const int32_t day = ComboBox4->currentIndex() + 1;
    if (!BirthdayValid(year, month, day)) {
        MessageDlg(QStringLiteral("生日日期无效，请重新选择！"));
        return;
    }
    // Month and day are padded to two digits, as in 1985-07-05. A day that was not chosen arrives
    // as 0 and is written as 01.
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(year)
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(std::max(day, 1), 2, 10, QLatin1Char('0'));
    Edit1->setText(QStringLiteral("生日:") + date);
    // The page's answer is not read: the profile already shows the new date.
    FPages.Get(ServerName, QStringLiteral("/dudizuzaduz/yhzx/xiugai.php"),
               {{QStringLiteral("myid"), username},
                {QStringLiteral("t_id"), QStringLiteral("1")},
                {QStringLiteral("xg"), date}});
}

// Uses the same page as the birthday, told apart by t_id, and sends the bare index, so the order
// of the entries in ComboBox1 is part of what the server receives. The reply is ignored, so a
// failed request shows nothing here.
void TusercenterFrame::ComboBox1Change()
{
    FPages.Get(ServerName, QStringLiteral("/dudizuzaduz/yhzx/xiugai.php"),
               {{QStringLiteral("myid"), username},
                {QStringLiteral("t_id"), QStringLiteral("2")},
                {QStringLiteral("xg"), QString::number(ComboBox1->currentIndex())}});
}

// ----- the dialogs of earned values

void TusercenterFrame::ShowGoldExchange()
{
    showDialog(goldDialog);
}

// Tab is an index into TabControl2 in the order buildProfileDialogs adds the pages, 0 to 4.
void TusercenterFrame::ShowBeans(int32_t Tab)
{
    if (username.isEmpty())
        return;
    TabControl2->setCurrentIndex(Tab);
    showDialog(douzi);
}

void TusercenterFrame::Button8Click()
{
    int32_t amount = 0;
    // Blanks around the number are accepted; text that is not a number ends here with a hint and
    // no request.
    if (!TryStrToInt(Edit4->text().trimmed(), amount)) {
        ShowHint(QStringLiteral("请输入正确的兑换数量！"), true);
        return;
    }
    ExchangeValue(true, amount);
}

void TusercenterFrame::Button9Click()
{
    int32_t amount = 0;
    if (!TryStrToInt(Edit5->text().trimmed(), amount)) {
        ShowHint(QStringLiteral("请输入正确的兑换数量！"), true);
        return;
    }
    ExchangeValue(false, amount);
}

// Asks the page to turn Amount of courage or wisdom into beans and applies the totals it answers
// with, rather than computing them here. A reply "yqz:130`25" sets selfBrave to 130 and yqdou to
// 25, after which the courage line offers 10 more.
void TusercenterFrame::ExchangeValue(bool Courage, int32_t Amount)
{
    const QString failed = QStringLiteral("兑换失败!请检查网络连接!!");
    const std::optional<QString> reply =
        RequestPage(QStringLiteral("/dudizuzaduz/yhzx/duihuandou.php"),
                    {{QStringLiteral("myid"), username},
                     {QStringLiteral("ft"), Courage ? QStringLiteral("1") : QStringLiteral("2")},
                     {QStringLiteral("num"), QString::number(Amount)}},
                    failed);
    if (!reply)
        return;
    if (reply->isEmpty()) {
        ShowHint(failed, true);
        return;
    }
    if (*reply == QLatin1String("fail")) {
        ShowHint(QStringLiteral("兑换失败!请输入正确的兑换数量!!"), true);
        return;
    }
    // From here on the reply's key decides which pair of values is changed, not the Courage
    // argument.
    const bool courage = reply->startsWith(QLatin1String("yqz:"));
    if (!courage && !reply->startsWith(QLatin1String("zhz:")))
        return;
    // Success is announced on the key alone, before any field has been read.
    MessageDlg(ExchangeDone);
    TReplyLine line(*reply);
    try {
        (courage ? selfBrave : selfZhihui) = line.NextInt();
        // Written before the second field is read, so the label matches the new value even if that
        // field raises.
        WriteValueLines();
        // A reference, so the same lines update whichever bean count the key selected; NextInt
        // raises before the assignment, leaving the old count in place.
        int32_t& beans = courage ? yqdou : zhdou;
        beans = line.NextInt();
        showValue(beans, courage ? yqdouText : zhdouText, courage ? Text58 : Text55);
    } catch (const Exception&) {
        // A field that is not a number ends the reply; what was set stays.
    }
}

void TusercenterFrame::DuihuanRowClick(int32_t Row)
{
    // Row is used as an array index below, so anything outside 1 to 6 is dropped before the
    // selection changes.
    if (Row < 1 || Row > 6)
        return;
    CurDuihuan = Row;
    // The order must match the rows built in buildProfileDialogs, or a click would reveal another
    // row's field.
    QLineEdit* amounts[6] = {Edit6, Edit7, Edit8, Edit9, Edit10, Edit11};
    for (int i = 0; i < 6; ++i)
        amounts[i]->setVisible(i == Row - 1);
    Image87->move(RowMarkerX, RowMarkerY[Row - 1]);
    Image88->move(RowButtonX, RowMarkerY[Row - 1] + 3);
}

void TusercenterFrame::Image88Click()
{
    QLineEdit* amounts[6] = {Edit6, Edit7, Edit8, Edit9, Edit10, Edit11};
    // Keeps the array index valid whatever CurDuihuan holds.
    const int32_t row = std::clamp(CurDuihuan, 1, 6);
    int32_t amount = 0;
    if (!TryStrToInt(amounts[row - 1]->text().trimmed(), amount)) {
        ShowHint(QStringLiteral("请输入正确的兑换数量"), true);
        return;
    }
    // Rows 1 to 6 travel as ft 3 to 8. The row order is therefore part of the request, and moving
    // a row in the dialog would ask for a different exchange.
    const std::optional<QString> reply =
        RequestPage(QStringLiteral("/dudizuzaduz/yhzx/duihuanjinbi.php"),
                    {{QStringLiteral("myid"), username},
                     {QStringLiteral("num"), QString::number(amount)},
                     {QStringLiteral("ft"), QString::number(CurDuihuan + 2)}},
                    QStringLiteral("操作失败!请检查网络连接!!"));
    if (!reply)
        return;
    if (reply->isEmpty()) {
        ShowHint(QStringLiteral("兑换失败!"), true);
        return;
    }
    if (*reply == QLatin1String("fail")) {
        ShowHint(QStringLiteral("兑换失败！请输入正确的兑换数量！！"), true);
        return;
    }
    using F = TusercenterFrame;
    // Looked up by the reply's key, so its order need not follow the rows. No key is the beginning
    // of another, so at most one entry matches. Gold stands last in every entry, because the
    // values are filled in the order the reply carries them.
    static const TGoldReplyKey keys[6] = {
        {"yqd:", {&F::yqdou, &F::gold}, 2},
        {"zhd:", {&F::zhdou, &F::gold}, 2},
        {"hxd:", {&F::hxdou, &F::gold}, 2},
        {"zsd:", {&F::zsdou, &F::gold}, 2},
        {"xyd:", {&F::xydou, &F::gold}, 2},
        {"zhuhe:", {&F::yqdou, &F::zhdou, &F::hxdou, &F::gold}, 4},
    };
    const TGoldReplyKey* key = nullptr;
    for (const TGoldReplyKey& k : keys) {
        if (reply->startsWith(QLatin1String(k.Key)))
            key = &k;
    }
    if (!key)
        return;
    MessageDlg(ExchangeDone);
    TReplyLine line(*reply);
    bool goldSet = false;
    try {
        // With "zhuhe:10`20`30`5" this sets yqdou to 10, zhdou to 20, hxdou to 30 and gold to 5.
        for (int32_t i = 0; i < key->Count; ++i) {
            this->*(key->Values[i]) = line.NextInt();
            // Reached only after the assignment succeeded, so a bad gold field leaves goldSet
            // false.
            goldSet = goldSet || key->Values[i] == &F::gold;
        }
    } catch (const Exception&) {
        // A field that is not a number ends the reply; the values set before it stay.
    }
    // All six are redrawn whichever key came, which also covers a reply that broke off after its
    // first values.
    showValue(yqdou, yqdouText, Text58);
    showValue(zhdou, zhdouText, Text55);
    showValue(hxdou, hxdouText, Text54);
    showValue(zsdou, zsdouText, Text56);
    showValue(xydou, xydouText, Text57);
    showValue(gold, goldText, Text59);
    // The new total is passed on only when this reply delivered it; otherwise gold still holds its
    // earlier value.
    if (goldSet)
        SendOut(QStringLiteral("gold ") + QString::number(gold));
}
