/*
 * Builds and runs a match window's frame: a hall tab with a grid area, a right-hand column with a
 * notice and a side list, and hidden panels that lie over the tab. Timers made through MakeTimer
 * are also listed in FTimers, so that they can be stopped or advanced together. SetCountDown and
 * Timer4Timer share TimeCountDown and drive the countdown panel. Side items are stacked by hand
 * inside InfoBox, and their clicks go to SideItemClick. Resizes of the inner widgets reach their
 * handlers only after WatchResizes has installed the event filter.
 */
#include "client/bisai/bisaiFrameForm.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "platform/ui/scrollBar.h"

namespace bisai {

namespace {

constexpr int ColumnWidth = 238; // the hall tab's right column

QString pad2(int64_t Value)
{
    // Pads but never cuts: 7 gives "07", 123 stays "123".
    return Value < 10 ? QStringLiteral("0") + QString::number(Value) : QString::number(Value);
}

} // namespace

QFont FrameFont(int Size)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(Size);
    return font;
}

QString SecondsToClockText(int32_t Seconds)
{
    // Widened to 64 bits first, because the lowest 32-bit value has no positive counterpart in 32
    // bits. The sign is dropped: 3725 and -3725 both give "01:02:05", and 100 hours give
    // "100:00:00".
    const int64_t total = std::llabs(int64_t(Seconds));
    return pad2(total / 3600) + u':' + pad2(total % 3600 / 60) + u':' + pad2(total % 60);
}

namespace {

QLabel* heading(const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    // Plain text, so that characters that look like markup are shown as they stand.
    label->setTextFormat(Qt::PlainText);
    label->setFont(FrameFont(14));
    return label;
}

} // namespace

TMatchFrameForm::TMatchFrameForm(QWidget* Parent) : QWidget(Parent)
{
    MakeTimer(Timer4, 1000, [this] { Timer4Timer(); });
    CreateControls();
}

TMatchFrameForm::~TMatchFrameForm()
{
    // Stopped first, so that no tick reaches a form that is being taken apart.
    Timer4->Stop();
    // The items belong to this list and are also children of InfoBox. Deleting them here takes
    // them out of InfoBox before QWidget's destructor deletes the child widgets.
    ChatInfoList.clear();
}

void TMatchFrameForm::CreateControls()
{
    TabControl1 = new QTabWidget(this);
    TabItem1 = new QWidget;
    TabControl1->addTab(TabItem1, QStringLiteral("比赛大厅"));
    TabControl1->tabBar()->setFont(FrameFont(12));

    auto* hall = new QHBoxLayout(TabItem1);
    hall->setContentsMargins(0, 0, 0, 0);
    hall->setSpacing(0);
    Panel1 = new QWidget(TabItem1);
    // The layout starts empty; a widget added to it later fills Panel1.
    new QHBoxLayout(Panel1);
    Panel1->layout()->setContentsMargins(0, 0, 0, 0);
    ScrollBar1 = new TScrollBar(Qt::Vertical, TabItem1);
    // The stretch gives Panel1 the width that the scroll bar and the fixed column leave.
    hall->addWidget(Panel1, 1);
    hall->addWidget(ScrollBar1);

    Column = new QWidget(TabItem1);
    Column->setFixedWidth(ColumnWidth);
    hall->addWidget(Column);
    ColumnLayout = new QVBoxLayout(Column);
    ColumnLayout->setContentsMargins(2, 2, 2, 2);
    ColumnLayout->setSpacing(4);
    Memo1 = new QPlainTextEdit(Column);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFixedHeight(97);
    Memo1->setFont(FrameFont(14));
    Memo1->setStyleSheet(QStringLiteral("color: blue;"));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ColumnLayout->addWidget(Memo1);
    Text1 = heading(QStringLiteral("公告信息"), Column);
    ColumnLayout->addWidget(Text1);

    SidePanel = new QWidget(Column);
    // A plain child widget paints no background of its own, so without this the white set below
    // would not show.
    SidePanel->setAutoFillBackground(true);
    QPalette palette = SidePanel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    SidePanel->setPalette(palette);
    auto* box = new QVBoxLayout(SidePanel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    VertScrollBox1 = new QScrollArea(SidePanel);
    // InfoBox is sized by the side item methods; a resizable area would override that size.
    VertScrollBox1->setWidgetResizable(false);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InfoBox = new QWidget;
    InfoBox->setPalette(palette);
    VertScrollBox1->setWidget(InfoBox);
    box->addWidget(VertScrollBox1, 1);
    Panel5 = new QWidget(SidePanel);
    auto* row5 = new QHBoxLayout(Panel5);
    row5->setContentsMargins(0, 0, 0, 0);
    ComboBox1 = new QComboBox(Panel5);
    Edit1 = new QLineEdit(Panel5);
    row5->addWidget(ComboBox1);
    row5->addWidget(Edit1, 1);
    Panel5->hide();
    box->addWidget(Panel5);
    ColumnLayout->addWidget(SidePanel, 1);
    Button1 = new QPushButton(QStringLiteral("退出比赛"), Column);
    Button1->setStyleSheet(QStringLiteral("color: crimson;"));
    ColumnLayout->addWidget(Button1);

    // The panels over the hall tab.
    Panel8 = new QWidget(TabItem1);
    Panel8->setAutoFillBackground(true);
    // The panel is in no layout of the tab, so it keeps this size and can lie over the grid.
    Panel8->resize(420, 289);
    auto* ready = new QVBoxLayout(Panel8);
    Memo3 = new QPlainTextEdit(Panel8);
    Memo3->setReadOnly(true);
    Memo3->setFont(FrameFont(14));
    Memo3->setStyleSheet(QStringLiteral("color: blue;"));
    Memo3->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo3->setPlainText(QStringLiteral(
        "[1]参赛小选手需点击[准备就绪]按钮以确认进入比赛\n\n"
        "[2]先到者请在准备就绪后耐心等待。\n\n"
        "[3]如配对成功，双方均准备就绪后比赛即开始。\n\n"
        "[4]若对方未准备，或没有对手入座，请耐心等待至系统提示对手弃权或轮空信息出现，"
        "方可退出比赛，否则将被视为弃权"));
    ready->addWidget(Memo3, 1);
    Button2 = new QPushButton(QStringLiteral("准备就绪"), Panel8);
    Button2->setFont(FrameFont(15));
    Button2->setStyleSheet(QStringLiteral("color: crimson;"));
    ready->addWidget(Button2, 0, Qt::AlignHCenter);
    Panel8->hide();

    preparePanel = new QWidget(TabItem1);
    preparePanel->setAutoFillBackground(true);
    preparePanel->resize(320, 33);
    auto* prepare = new QHBoxLayout(preparePanel);
    Text2 = new QLabel(QStringLiteral("接收数据中,请稍侯..."), preparePanel);
    prepare->addWidget(Text2, 0, Qt::AlignCenter);
    preparePanel->hide();

    Panel9 = new QWidget(TabItem1);
    Panel9->setAutoFillBackground(true);
    Panel9->resize(320, 141);
    auto* count = new QVBoxLayout(Panel9);
    CountHead = heading(QStringLiteral("距开赛时间:"), Panel9);
    count->addWidget(CountHead);
    Label5 = new QLabel(QStringLiteral("00:00:00"), Panel9);
    Label5->setTextFormat(Qt::PlainText);
    Label5->setFont(FrameFont(42));
    Label5->setAlignment(Qt::AlignCenter);
    count->addWidget(Label5, 1);
    Panel9->hide();
}

void TMatchFrameForm::MakeTimer(std::unique_ptr<go::TBoardTimer>& Timer, int32_t Interval,
                                std::function<void()> Handler)
{
    Timer = std::make_unique<go::TBoardTimer>(Interval);
    Timer->OnTimer = std::move(Handler);
    // FTimers holds plain pointers, so a timer must live as long as the list is used. Fill each
    // slot once: a second call for it would destroy a timer that is still listed.
    FTimers.push_back(Timer.get());
}

void TMatchFrameForm::StopTimers()
{
    for (go::TBoardTimer* timer : FTimers)
        timer->Stop();
}

void TMatchFrameForm::SetManualTimers()
{
    for (go::TBoardTimer* timer : FTimers)
        timer->SetManual();
}

void TMatchFrameForm::AdvanceTimers(int32_t Milliseconds)
{
    for (go::TBoardTimer* timer : FTimers)
        timer->Advance(Milliseconds);
}

void TMatchFrameForm::AddSideItem(const QString& Text, const QColor& Colour, const QString& Info,
                                  int32_t Kind)
{
    // At least 1, so that an area that is still very narrow gives no zero or negative width.
    const int width = std::max(VertScrollBox1->width() - 22, 1);
    int top = 0;
    // Each earlier item takes its height and a gap of 2: heights of 20 and 40 put the new item at
    // 64.
    for (const auto& item : ChatInfoList)
        top += item->height() + 2;
    // Trimmed before measuring, so that the height belongs to the text that is shown.
    const QString text = Text.trimmed();
    const int height = int(TChatInfo::LineHeight(text, width));
    auto item = std::make_unique<TChatInfo>(InfoBox);
    item->InfoType = Kind;
    item->SetGameInfo(Info);
    item->Relay(QRect(2, top, width, height));
    item->SetInfo(text, Colour);
    item->onSendOut = [this](QString& Word) { SideItemClick(Word); };
    item->show();
    InfoBox->resize(width + 4, top + height + 2);
    // The list takes ownership last; item is empty from here on.
    ChatInfoList.push_back(std::move(item));
}

void TMatchFrameForm::LayoutSideItems()
{
    if (ChatInfoList.empty())
        return;
    const int width = std::max(VertScrollBox1->width() - 22, 1);
    int top = 0;
    for (const auto& item : ChatInfoList) {
        // Measured again for each item, since another width can wrap its text into a different
        // number of lines.
        const int height = int(item->LineHeight(width));
        item->Relay(QRect(2, top, width, height));
        top += height;
    }
    InfoBox->resize(width + 4, top);
}

void TMatchFrameForm::ClearSideItems()
{
    for (auto& item : ChatInfoList) {
        item->hide();
        // Clearing may be set off by a click on one of these items, so deletion waits for the
        // event loop instead of destroying an object whose handler is running. The release keeps
        // the list from deleting it a second time, and hiding it makes it vanish at once.
        item.release()->deleteLater();
    }
    ChatInfoList.clear();
    InfoBox->resize(InfoBox->width(), 0);
}

void TMatchFrameForm::SetCountDown(int32_t Seconds)
{
    TimeCountDown = Seconds;
    // Timer4 is not stopped on this path. If it is running, its next tick takes TimeCountDown
    // below zero, stops the timer and calls CountDownRuns(false) once more.
    if (Seconds < 1) {
        Panel9->hide();
        CountDownRuns(false);
        return;
    }
    CountDownRuns(true);
    Label5->setText(SecondsToClockText(Seconds));
    Timer4->Start();
    ShowInFront(Panel9);
}

void TMatchFrameForm::Timer4Timer()
{
    --TimeCountDown;
    // Zero is still shown: from 2 the ticks show 1 and 0, and the third hides the panel.
    if (TimeCountDown < 0) {
        Panel9->hide();
        CountDownRuns(false);
        Timer4->Stop();
        return;
    }
    Label5->setText(SecondsToClockText(TimeCountDown));
}

void TMatchFrameForm::WatchResizes()
{
    for (QWidget* w :
         {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(VertScrollBox1), TabItem1}) {
        if (w)
            w->installEventFilter(this);
    }
}

void TMatchFrameForm::LayoutControls()
{
    // Also reached from the tab's own resize through eventFilter. This does not loop, because
    // setting an unchanged geometry sends no new resize event.
    if (TabControl1)
        TabControl1->setGeometry(rect());
}

void TMatchFrameForm::Centre(QWidget* Widget, const QSize& Area)
{
    // A widget of 320 by 141 in an area of 800 by 600 goes to (240, 229); one larger than the area
    // gets a negative offset and sticks out on both sides.
    Widget->move((Area.width() - Widget->width()) / 2, (Area.height() - Widget->height()) / 2);
}

void TMatchFrameForm::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    LayoutControls();
}

bool TMatchFrameForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Resize) {
        if (Watched == Panel1)
            GridResized();
        else if (Watched == VertScrollBox1)
            SideListResized();
        else if (Watched == TabItem1)
            LayoutControls();
    }
    // Resizes are only observed, not consumed, so the watched widgets still handle them.
    return QWidget::eventFilter(Watched, Event);
}

void TMatchFrameForm::SendOut(const QString& Word)
{
    if (!onSendout)
        return;
    // The handler gets a copy, so that changes it makes to the text do not reach the caller.
    QString word = Word;
    onSendout(word);
}

void TMatchFrameForm::ShowInFront(QWidget* Widget)
{
    Widget->show();
    // Showing alone keeps the stacking order, which could leave the panel behind overlapping
    // siblings.
    Widget->raise();
}

} // namespace bisai
