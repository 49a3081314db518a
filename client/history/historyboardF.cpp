/*
 * Builds the controls that the replay board adds to its shared base and keeps their texts in step
 * with the game. The constructor hangs the game data, two buttons and the print panel into
 * containers the base has already made, and connects them to the methods that save, print and
 * upload. Afterwards the labels are filled along two paths: SetQipuInfo takes them from fields the
 * base has parsed, RecordFileOpened from the header of an opened record. The upload pause is
 * shared through canShangchuan and Timer1, whose ticks end it.
 */
#include "client/history/historyboardF.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace history {

namespace {

// A small picture of a stone beside a player's name.
QLabel* NewStonePicture(const QString& Name, bool Black, QWidget* Parent)
{
    QImage stone(14, 14, QImage::Format_ARGB32_Premultiplied);
    stone.fill(Qt::transparent);
    QPainter p(&stone);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(Black ? Qt::black : Qt::white);
    // With a pen one unit wide the outline reaches from 0.5 to 13.5, so the circle fits the 14 by
    // 14 picture uncut.
    p.drawEllipse(QRectF(1, 1, 12, 12));
    // The painter must let go of the image before it is converted to a pixmap.
    p.end();
    auto* label = new QLabel(Parent);
    label->setObjectName(Name);
    label->setFixedSize(14, 14);
    label->setPixmap(QPixmap::fromImage(stone));
    return label;
}

} // namespace

// The base constructor runs first and must have made ButtonRow, rightLayout, RightColumn, Image5
// and Image35, since all of them are used here. The control pointers in the class have no initial
// value, so none may be read before its build step.
ThistoryboardFrame::ThistoryboardFrame(QWidget* Parent)
    : go::THistoryboardBase(Parent), Timer1(1000)
{
    BuildGameData();
    Button40 = new QPushButton(QStringLiteral("关闭棋盘"), ButtonRow);
    Button40->setObjectName(QStringLiteral("Button40"));
    Button50 = new QPushButton(QStringLiteral("上传对局评论"), ButtonRow);
    Button50->setObjectName(QStringLiteral("Button50"));
    QBoxLayout* row = BoxOf(ButtonRow);
    // Closing goes before the base's own buttons, uploading after them.
    row->insertWidget(0, Button40);
    row->addWidget(Button50);
    connect(Button40, &QPushButton::clicked, this, [this] { CloseBoard(); });
    connect(Button50, &QPushButton::clicked, this, [this] { UploadComment(); });
    Image5->OnClick = [this] { SaveRecordFile(); };
    Image35->OnClick = [this] { ShowPrintPanel(); };
    BuildPrintPanel();
    Timer1.OnTimer = [this] { UploadPauseTick(); };
    // Gives UploadUrl a value from the default settings, until the host passes its own.
    SetPlatformSettings(TPlatformSettings());
}

// The timer's callback holds this; stopping it and dropping the callback keeps a late tick from
// reaching a half-destroyed frame.
ThistoryboardFrame::~ThistoryboardFrame()
{
    Timer1.Stop();
    Timer1.OnTimer = nullptr;
}

void ThistoryboardFrame::BuildGameData()
{
    gameDataBlock = NewBox(rightLayout, QStringLiteral("gameDataBlock"), true);
    QBoxLayout* v = BoxOf(gameDataBlock);
    gameinfoText = NewText(QStringLiteral("gameinfoText"), QString(), gameDataBlock);
    gamedateText = NewText(QStringLiteral("gamedateText"), QString(), gameDataBlock);
    v->addWidget(gameinfoText);
    v->addWidget(gamedateText);
    // Makes one player's line and hands the stone and the text back through the two references.
    // The name "blackname" yields the object names "blacknameLine", "blacknameStone" and
    // "blacknameText".
    const auto player = [&](const QString& Name, bool Black, QLabel*& Stone, QLabel*& Text,
                            const QString& Initial) {
        QWidget* line = NewBox(gameDataBlock, Name + QStringLiteral("Line"), false, 6);
        QBoxLayout* h = BoxOf(line);
        Stone = NewStonePicture(Name + QStringLiteral("Stone"), Black, line);
        Text = NewText(Name + QStringLiteral("Text"), Initial, line);
        h->addWidget(Stone);
        h->addWidget(Text, 1);
        v->addWidget(line);
    };
    player(QStringLiteral("blackname"), true, blackStonePicture, blacknameText,
           QStringLiteral("黑方名字"));
    player(QStringLiteral("whitename"), false, whiteStonePicture, whitenameText,
           QStringLiteral("白方名字"));
    // Index 0 puts the block above everything the base has placed in the column.
    RightColumn->insertWidget(0, gameDataBlock);
}

// The three radio buttons share one parent, so Qt keeps exactly one of them checked; PrintText
// relies on this and takes the third when neither of the first two is. CheckBox1 is independent of
// them.
void ThistoryboardFrame::BuildPrintPanel()
{
    printLayout = NewOverlay(QStringLiteral("printLayout"), this);
    auto* v = new QVBoxLayout(printLayout);
    auto* title = NewText(QStringLiteral("printTitle"), QStringLiteral("打印棋谱"), printLayout);
    v->addWidget(title);
    RadioButton1 = new QRadioButton(QStringLiteral("全谱打印"), printLayout);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("分谱打印(每谱50手)"), printLayout);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("分谱打印(每谱100手)"), printLayout);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton1->setChecked(true);
    v->addWidget(RadioButton1);
    v->addWidget(RadioButton2);
    v->addWidget(RadioButton3);
    QWidget* custom = NewBox(printLayout, QStringLiteral("customPrint"), false, 6);
    QBoxLayout* h = BoxOf(custom);
    CheckBox1 = new QCheckBox(QStringLiteral("自定义打印"), custom);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ComboBox2 = new QComboBox(custom);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The position carries the meaning: PrintText computes 50 * (index + 1), so index 1 is 100
    // moves. A changed list needs a changed formula there.
    for (const int n : {50, 100, 150, 200, 250})
        ComboBox2->addItem(QStringLiteral("打印前%1手").arg(n));
    // Set before the signal is connected, so that the preset does not tick CheckBox1.
    ComboBox2->setCurrentIndex(1);
    // Choosing how many moves ticks the custom printing.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this,
            [this] { CheckBox1->setChecked(true); });
    h->addWidget(CheckBox1);
    h->addWidget(ComboBox2, 1);
    v->addWidget(custom);
    CheckBox3 = new QCheckBox(QStringLiteral("打印棋盘坐标"), printLayout);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setChecked(true);
    v->addWidget(CheckBox3);
    QWidget* buttons = NewBox(printLayout, QStringLiteral("printButtons"), false, 6);
    QBoxLayout* b = BoxOf(buttons);
    Button42 = new QPushButton(QStringLiteral("开始打印"), buttons);
    Button42->setObjectName(QStringLiteral("Button42"));
    Button43 = new QPushButton(QStringLiteral("取消打印"), buttons);
    Button43->setObjectName(QStringLiteral("Button43"));
    b->addWidget(Button42);
    b->addWidget(Button43);
    v->addWidget(buttons);
    connect(Button42, &QPushButton::clicked, this, [this] { StartPrint(); });
    connect(Button43, &QPushButton::clicked, this, [this] { printLayout->hide(); });
    // Comes last, as the size hint counts the children added so far; the panel is at least 260 by
    // 220.
    printLayout->setFixedSize(printLayout->sizeHint().expandedTo(QSize(260, 220)));
}

void ThistoryboardFrame::resizeEvent(QResizeEvent* Event)
{
    // The base arranges its own parts first; then the print panel, which lies outside any layout,
    // is centred by hand.
    go::THistoryboardBase::resizeEvent(Event);
    printLayout->move((width() - printLayout->width()) / 2, (height() - printLayout->height()) / 2);
}

void ThistoryboardFrame::InitBoard()
{
    go::THistoryboardBase::InitBoard();
    // Lifts the block that UploadComment sets after a success, so a freshly prepared board can
    // upload at once.
    canShangchuan = true;
}

void ThistoryboardFrame::SetQipuInfo(const QString& inStr)
{
    // The base must run first: it fills GameInfo, GameResult, Gamedate and the two names read
    // below.
    go::THistoryboardBase::SetQipuInfo(inStr);
    gameinfoText->setText(GameInfo + u' ' + GameResult);
    gamedateText->setText(QStringLiteral("对局日期: ") + Gamedate);
    blacknameText->setText(blackname);
    whitenameText->setText(whitename);
}

void ThistoryboardFrame::SetPlatformSettings(const TPlatformSettings& Settings)
{
    UploadUrl = Settings.WebUrl(Settings.UploadHost, QString::fromLatin1(UploadPage));
}

void ThistoryboardFrame::CloseBoard()
{
    Timer2.Stop();
    // Sent last, because the host may dispose of the frame in answer to it; nothing here may touch
    // a member afterwards.
    SendOut(QStringLiteral("back"));
}

// Needs a loaded record, as selfPu is followed without a test. The texts come from the record's
// own header and not from the fields SetQipuInfo uses.
void ThistoryboardFrame::RecordFileOpened()
{
    gameinfoText->setText(selfPu->MatchName + u' ' + selfPu->MatchResult);
    gamedateText->setText(selfPu->MatchTime);
    blacknameText->setText(selfPu->BPlayer);
    whitenameText->setText(selfPu->WPlayer);
}

// Empties the labels only; the fields and the record behind them stay as they are.
void ThistoryboardFrame::ClearGameTexts()
{
    gameinfoText->clear();
    gamedateText->clear();
    blacknameText->clear();
    whitenameText->clear();
}

} // namespace history
