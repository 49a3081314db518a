/*
 * Shows a game that is played elsewhere and reported to the frame: players and rules on top, the
 * board in the middle, browse buttons below, and a loading and an end panel centred over them.
 * ClearAll puts up the loading panel, and ReadGameInfo takes it down and fills the frame from a
 * stream. ReceiveAStep and ReceiveGameEndInfo then act on a move or a result when its server and
 * game ids match the pair ReadGameInfo stored. Moves go to the board as text, the board and the
 * frame share the record selfPu, and the move count is read from that record. Capture counts come
 * back from the board as words through OnSendOut.
 */
#include "chat/FrameLookOn.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>

#include "chat/common.h"
#include "chat/userlist.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

namespace chat {

namespace lookon {

// A stone of the top bar, drawn.
class TStoneDisc : public QWidget {
public:
    TStoneDisc(bool Black, QWidget* Parent) : QWidget(Parent), FBlack(Black) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(60, 60, 60));
        p.setBrush(FBlack ? QColor(20, 20, 20) : QColor(245, 245, 245));
        // One pixel inside the widget, so that the outline is not cut off at its edge.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    bool FBlack;
};

// The loading panel's spinner: an arc turning while the panel is shown.
class TSpinner : public QWidget {
public:
    explicit TSpinner(QWidget* Parent) : QWidget(Parent)
    {
        FTimer.setInterval(80);
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
            // Twelve ticks of 30 degrees make a turn, about 0.96 s at 80 ms a tick; the modulo
            // keeps the angle within 0 to 330.
            FAngle = (FAngle + 30) % 360;
            update();
        });
    }
    // The timer does not follow the widget's visibility: whoever hides the panel must also stop
    // the spinner, or it goes on ticking unseen.
    void SetEnabled(bool On) { On ? FTimer.start() : FTimer.stop(); }
    bool Spinning() const { return FTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 128, 128), 3));
        // Qt counts arc angles in sixteenths of a degree and counterclockwise, so the factor 16
        // converts and the minus sign makes the arc turn clockwise. The inset of 3 leaves room for
        // the pen, which is 3 wide.
        p.drawArc(QRectF(rect()).adjusted(3, 3, -3, -3), -FAngle * 16, 270 * 16);
    }

private:
    QTimer FTimer;
    int FAngle = 0;
};

QLabel* label(QWidget* Parent, const QString& Text, int PointSize = 10)
{
    auto* l = new QLabel(Text, Parent);
    // Player names and results come from received data; as plain text they are shown as written,
    // where QLabel would otherwise interpret markup in them.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSize(PointSize);
    l->setFont(f);
    return l;
}

// A badge: a small rounded label in a colour.
QLabel* badge(QWidget* Parent, const QString& Colour)
{
    QLabel* l = label(Parent, QString(), 9);
    l->setStyleSheet(
        QStringLiteral("QLabel{background:%1;color:white;border-radius:6px;}").arg(Colour));
    return l;
}

// The icons of the browse bar's buttons.
enum class TBarIcon { First, Previous, Numbers, Next, Last };

// A button of the browse bar: its icon above its text.
class TBarButton : public QPushButton {
public:
    TBarButton(TBarIcon Icon, const QString& Text, QWidget* Parent)
        : QPushButton(Text, Parent), FIcon(Icon)
    {
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        resize(TGameLookOnFrame::ButtonWidth, TGameLookOnFrame::ButtonHeight);
    }

    static constexpr QRgb IconColour = 0xFF008080;

protected:
    // Takes the place of QPushButton's own painting altogether, so a pressed button shows only in
    // the colour of its text.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFontMetrics metrics(font());
        // The text takes its line at the bottom; the icon is a square centred above it.
        const int textTop = height() - metrics.height() - 2;
        // With the height of 45 and a text line of 15, textTop is 28 and the side min(24, 20) =
        // 20, which puts the icon at x 25, y 4 of a button 70 wide. A taller font shrinks the icon
        // instead of running into it.
        const qreal side = std::min<qreal>(textTop - 4, 20);
        const QRectF icon((width() - side) / 2, (textTop - side) / 2, side, side);
        paintIcon(p, icon);
        p.setPen(palette().color(isDown() ? QPalette::Highlight : QPalette::ButtonText));
        p.drawText(QRect(0, textTop, width(), metrics.height()), Qt::AlignCenter, text());
    }

private:
    void paintIcon(QPainter& P, const QRectF& R) const
    {
        const QColor colour = QColor::fromRgba(IconColour);
        P.save();
        P.setPen(Qt::NoPen);
        P.setBrush(colour);
        const qreal bar = R.width() / 6;
        // A triangle pointing left or right within Box.
        const auto triangle = [&](const QRectF& Box, bool Left) {
            const QPointF tip = Left ? QPointF(Box.left(), Box.center().y())
                                     : QPointF(Box.right(), Box.center().y());
            const qreal back = Left ? Box.right() : Box.left();
            const QPointF points[] = {tip, QPointF(back, Box.top()), QPointF(back, Box.bottom())};
            P.drawPolygon(points, 3);
        };
        switch (FIcon) {
        case TBarIcon::First:
            P.drawRect(QRectF(R.left(), R.top(), bar, R.height()));
            // The triangle starts one pixel behind the bar, so the two stay apart; Last mirrors
            // this on the right.
            triangle(R.adjusted(bar + 1, 0, 0, 0), true);
            break;
        case TBarIcon::Previous:
            triangle(R.adjusted(bar, 0, -bar, 0), true);
            break;
        case TBarIcon::Next:
            triangle(R.adjusted(bar, 0, -bar, 0), false);
            break;
        case TBarIcon::Last:
            triangle(R.adjusted(0, 0, -bar - 1, 0), false);
            P.drawRect(QRectF(R.right() - bar, R.top(), bar, R.height()));
            break;
        case TBarIcon::Numbers: {
            // A stone with its move number.
            P.drawEllipse(R);
            QFont f = font();
            // An icon 20 high gives 12 pixels. Qt wants a pixel size above zero, hence the lower
            // limit of 1 for a very small icon.
            f.setPixelSize(std::max(1, int(R.height() * 0.6)));
            f.setBold(true);
            P.setFont(f);
            P.setPen(Qt::white);
            P.drawText(R, Qt::AlignCenter, QStringLiteral("1"));
            break;
        }
        }
        // The Numbers icon sets a bold font on the painter; without the restore the caption drawn
        // next would use it too.
        P.restore();
    }

    TBarIcon FIcon;
};

// The reader over what is left of a stream; the stream's position follows what was read.
class TStreamFields {
public:
    // Depends on the declaration order of the members, as FReader is built from FStart. The clamp
    // turns a position outside the stream into a valid one: position 130 in a stream of 100 bytes
    // starts at 100 with nothing left to read.
    explicit TStreamFields(TMemoryStream& Stream)
        : FStream(Stream), FStart(std::clamp<int64_t>(Stream.Position(), 0, Stream.Size())),
          FReader(Stream.Memory() + FStart, Stream.Size() - FStart)
    {
    }
    // The position is written back once, when the object goes out of scope, and so on an early
    // return as well. Until then the stream itself still stands where it was.
    ~TStreamFields() { FStream.SetPosition(FStart + FReader.Position()); }
    // A copy would write its own position back to the same stream.
    TStreamFields(const TStreamFields&) = delete;
    TStreamFields& operator=(const TStreamFields&) = delete;

    TRelayReader& operator()() { return FReader; }
    // A name: an i16 byte count and that many bytes (what is left of them), two bytes to a
    // code unit, the high byte first; an odd last byte is ignored.
    QString WideName()
    {
        // A negative count reads as an empty name and never reaches Raw.
        const QByteArray bytes = FReader.Raw(std::max<int16_t>(FReader.I16(), 0));
        QString name;
        name.reserve(bytes.size() / 2);
        // The bytes 4E 2D 65 87 00 give U+4E2D and U+6587: k takes 0 and 2, and at 4 there is no
        // second byte for a pair.
        for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
            name.append(QChar(char16_t((uint8_t(bytes[k]) << 8) | uint8_t(bytes[k + 1]))));
        return name;
    }
    // An i16 count and that many bytes (what is left of them), one character each.
    QString ByteText()
    {
        return QString::fromLatin1(FReader.Raw(std::max<int16_t>(FReader.I16(), 0)));
    }
    // For a text whose length is not an i16, such as a move with its one-byte count.
    QString ByteText(int64_t Count) { return QString::fromLatin1(FReader.Raw(Count)); }

private:
    TMemoryStream& FStream;
    int64_t FStart;
    TRelayReader FReader;
};

// A whole number of a result text; false for anything else.
bool wholeNumber(const QString& Text, int32_t& Value)
{
    bool ok = false;
    // toInt gives 0 for empty text, for other characters and for a number beyond 32 bits, so Value
    // means something only when the result is true.
    Value = Text.toInt(&ok);
    return ok;
}

} // namespace lookon

TGameLookOnFrame::TGameLookOnFrame(QWidget* AOwner) : QWidget(AOwner)
{
    // The parts come first, because the board made below is a child of Layout3.
    buildForm();
    // Its design size until its host places it.
    resize(FrameWidth, FrameHeight);

    NowBoardSize = 19;
    FChessType = 1;
    QipanType = 1;
    selfPu = std::make_unique<go::forplay::TAliasQipu>();
    selfPu->ClearAll();
    xBoard = std::make_unique<go::forplay::TvgWQBoard>(Layout3);
    xBoard->SetBoardSize(NowBoardSize);
    xBoard->SetWriteCount(false);
    xBoard->SetShowCor(true);
    // The two numbers are joined as text, not added: 1 and 1 give "11".
    xBoard->SetQiziType(QString::number(FChessType) + QString::number(QipanType));
    xBoard->SetQiBuffer(whiteimg, blackimg);
    xBoard->Clear();
    // The callback holds the frame's address, so the board must not outlive the frame; the
    // destructor ends it first.
    xBoard->OnSendOut = [this](QString& Msg) { HandleBoardWord(Msg); };
    xBoard->SetBoardType(taBTObserve);

    using go::forplay::TBoardMarker;
    Indicator = new TBoardMarker(TBoardMarker::Hover, xBoard.get());
    Indicator->setObjectName(QStringLiteral("movecursor"));
    Indicator->resize(2, 2);
    Indicator->hide();
    xBoard->SetIndicator(Indicator, 9, 9);
    // The board gets a plain pointer while the frame keeps ownership. Later games clear this
    // record in place and do not replace it, so the pointer stays valid.
    xBoard->pu = selfPu.get();
    // The record has a board size of its own, which must change together with the board's, as it
    // does in ReadGameInfo.
    selfPu->BoardSize = NowBoardSize;
    ActiveIndicator = new TBoardMarker(TBoardMarker::LastMove, xBoard.get());
    ActiveIndicator->setObjectName(QStringLiteral("newIndicator"));
    xBoard->SetActiveIndicator(ActiveIndicator, 9, 9);
    ActiveIndicator1 = new TBoardMarker(TBoardMarker::LastMove, xBoard.get());
    ActiveIndicator1->setObjectName(QStringLiteral("curstone"));
    // The marker lies on the board as its child and would otherwise take the mouse events at its
    // spot.
    ActiveIndicator1->setAttribute(Qt::WA_TransparentForMouseEvents);
    xBoard->SetActiveIndicator1(ActiveIndicator1, 9, 9);
    xBoard->ShowIndicator(true);
    xBoard->show();
    // Qt holds back the resize event of a hidden widget until it is shown, so the parts are placed
    // once here and again in resizeEvent.
    Layout2Resize();
    Layout3Resize();
    xBoard->refreshBoard();
}

// The board is held by a unique_ptr and is a child of Layout3 as well. Deleting it here takes it
// off Layout3's list of children, so Qt does not delete it a second time.
TGameLookOnFrame::~TGameLookOnFrame()
{
    // The board goes first: it points at the record and owns the markers.
    xBoard.reset();
    selfPu.reset();
}

// Gives every part a Qt parent, so the plain pointers kept in the frame need no delete. The
// insides of the two panels are fixed here; the bars and the board area get their places in
// resizeEvent.
void TGameLookOnFrame::buildForm()
{
    using namespace lookon;
    // A child widget does not fill its background by itself; without this the palette colour set
    // below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(235, 235, 235));
    setPalette(pal);

    TopBar = new QWidget(this);
    TopBar->setObjectName(QStringLiteral("TopBar"));
    BlackStone = new TStoneDisc(true, TopBar);
    BlackNameLabel = label(TopBar, QString(), 11);
    BlackNameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SkinFMXLabel1 = label(TopBar, QStringLiteral("提子数"), 9);
    tiziLabel_Black = badge(TopBar, QStringLiteral("tomato"));
    GameInfoLabel = label(TopBar, QString(), 10);
    StepCountLabel = badge(TopBar, QStringLiteral("teal"));
    SkinFMXLabel2 = label(TopBar, QStringLiteral("提子数"), 9);
    tiziLabel_White = badge(TopBar, QStringLiteral("tomato"));
    WhiteNameLabel = label(TopBar, QString(), 11);
    WhiteNameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    WhiteStone = new TStoneDisc(false, TopBar);

    Layout3 = new QWidget(this);
    Layout3->setObjectName(QStringLiteral("Layout3"));
    Layout2 = new QWidget(this);
    Layout2->setObjectName(QStringLiteral("Layout2"));
    Layout9 = new TBarButton(TBarIcon::First, QStringLiteral("第一手"), Layout2);
    Layout10 = new TBarButton(TBarIcon::Previous, QStringLiteral("上一手"), Layout2);
    Layout19 = new TBarButton(TBarIcon::Numbers, QStringLiteral("显示手数"), Layout2);
    Layout11 = new TBarButton(TBarIcon::Next, QStringLiteral("下一手"), Layout2);
    Layout12 = new TBarButton(TBarIcon::Last, QStringLiteral("最后一手"), Layout2);
    connect(Layout9, &QPushButton::clicked, this, [this] { Layout9Click(); });
    connect(Layout10, &QPushButton::clicked, this, [this] { Layout10Click(); });
    connect(Layout19, &QPushButton::clicked, this, [this] { Layout19Click(); });
    connect(Layout11, &QPushButton::clicked, this, [this] { Layout11Click(); });
    connect(Layout12, &QPushButton::clicked, this, [this] { Layout12Click(); });

    GameEndPanel = new QWidget(this);
    GameEndPanel->setObjectName(QStringLiteral("GameEndPanel"));
    GameEndPanel->setAttribute(Qt::WA_StyledBackground);
    // The selector works through the object name set above and keeps the teal background off the
    // labels and the button inside the panel.
    GameEndPanel->setStyleSheet(
        QStringLiteral("#GameEndPanel{background:teal;border-radius:10px;}"));
    GameEndPanel->resize(300, 200);
    label(GameEndPanel, QStringLiteral("对局结束了"), 14)->setGeometry(0, 10, 300, 30);
    GameResultLabel = label(GameEndPanel, QString(), 25);
    GameResultLabel->setStyleSheet(QStringLiteral("color:white;"));
    GameResultLabel->setGeometry(0, 45, 300, 50);
    gameDetailLabel = label(GameEndPanel, QString(), 14);
    gameDetailLabel->setStyleSheet(QStringLiteral("color:darkred;"));
    gameDetailLabel->setGeometry(0, 100, 300, 30);
    SkinFMXButton1 = new QPushButton(QStringLiteral("我知道了"), GameEndPanel);
    SkinFMXButton1->setGeometry(100, 145, 100, 36);
    connect(SkinFMXButton1, &QPushButton::clicked, this, [this] { SkinFMXButton1Click(); });
    GameEndPanel->hide();

    tishiPanel = new QWidget(this);
    tishiPanel->setObjectName(QStringLiteral("tishiPanel"));
    tishiPanel->resize(330, 60);
    auto* spinner = new TSpinner(tishiPanel);
    spinner->setGeometry(10, 14, 32, 32);
    // Kept as a plain QWidget because the header does not know TSpinner. ClearAll and ReadGameInfo
    // cast it back without a check, so nothing but a TSpinner may be stored here.
    AniIndicator1 = spinner;
    label(tishiPanel, QStringLiteral("正在努力载入数据中,请稍候..."), 10)
        ->setGeometry(48, 0, 280, 60);
    tishiPanel->hide();
}

void TGameLookOnFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    const int w = width();
    const int h = height();
    layoutTopBar();
    // The two bars take 50 each, which leaves the board 425 of the design height of 525; below a
    // height of 100 the area is empty and not negative.
    Layout3->setGeometry(0, BarHeight, w, std::max(0, h - 2 * BarHeight));
    Layout2->setGeometry(0, std::max(0, h - BarHeight), w, BarHeight);
    // Layout2 and Layout3 are plain widgets that do not arrange their contents, so this is done by
    // hand once both have their new size.
    Layout2Resize();
    Layout3Resize();
    for (QWidget* panel : {GameEndPanel, tishiPanel})
        if (panel->isVisible())
            centre(panel);
}

void TGameLookOnFrame::layoutTopBar()
{
    // The stones at the edges, the rules and the move count in the middle with a capture
    // count on each side, and each name in the room between its stone and its count.
    const int w = width();
    const int mid = w / 2;
    TopBar->setGeometry(0, 0, w, BarHeight);
    BlackStone->setGeometry(8, 10, 30, 30);
    WhiteStone->setGeometry(w - 38, 10, 30, 30);
    GameInfoLabel->setGeometry(mid - 90, 2, 181, 22);
    StepCountLabel->setGeometry(mid - 40, 26, 81, 20);
    SkinFMXLabel1->setGeometry(mid - 142, 4, 50, 18);
    tiziLabel_Black->setGeometry(mid - 137, 24, 40, 20);
    SkinFMXLabel2->setGeometry(mid + 92, 4, 50, 18);
    tiziLabel_White->setGeometry(mid + 97, 24, 40, 20);
    // At a width of 641 mid is 320 and a name gets 320 - 146 - 44 = 130: the black name covers 44
    // to 174 and the caption of its count starts at 178. A narrow frame leaves the names no width
    // at all.
    const int nameWidth = std::max(0, mid - 146 - 44);
    BlackNameLabel->setGeometry(44, 0, nameWidth, BarHeight);
    WhiteNameLabel->setGeometry(w - 44 - nameWidth, 0, nameWidth, BarHeight);
    // Cut anew from the stored names, since the label's text may already be shortened for the old
    // width.
    showName(BlackNameLabel, BlackPlayerName);
    showName(WhiteNameLabel, WhitePlayerName);
}

void TGameLookOnFrame::showName(QLabel* Label, const QString& Name)
{
    // A name longer than its room ends in an ellipsis; the whole of it is the label's tip.
    Label->setText(Label->fontMetrics().elidedText(Name, Qt::ElideRight, Label->width()));
    Label->setToolTip(Label->text() == Name ? QString() : Name);
}

void TGameLookOnFrame::centre(QWidget* Panel)
{
    Panel->move((width() - Panel->width()) / 2, (height() - Panel->height()) / 2);
    // Puts the panel above the board area and above the other panel.
    Panel->raise();
}

void TGameLookOnFrame::ClearAll()
{
    BlackPlayerName.clear();
    WhitePlayerName.clear();
    showName(BlackNameLabel, QString());
    showName(WhiteNameLabel, QString());
    xBoard->Clear();
    selfPu->ClearAll();
    xBoard->SetWriteCount(false);
    // Drawn only after both the board and the record are empty.
    xBoard->refreshBoard();
    tishiPanel->show();
    centre(tishiPanel);
    static_cast<lookon::TSpinner*>(AniIndicator1)->SetEnabled(true);
    GameEndPanel->hide();
}

// The fields are read in the order they have in the stream, and each read moves the reader on, so
// none may be left out or moved. The board size and the rules text follow from them, and the moves
// are loaded last.
void TGameLookOnFrame::ReadGameInfo(TMemoryStream& inData)
{
    // Done before anything is read, so that the two failure returns below do not leave the loading
    // panel turning.
    tishiPanel->hide();
    static_cast<lookon::TSpinner*>(AniIndicator1)->SetEnabled(false);
    {
        lookon::TStreamFields in(inData);
        FNowServerID = in().I16();
        FNowGameID = in().I16();
        // The ids are stored by now, so the -1 also makes ReceiveAStep refuse every move until
        // another game is read.
        if (FNowGameID == -1) {
            ShowMessage(QStringLiteral("获取数据失败"));
            return;
        }
        BlackPlayerID = in().I32();
        BlackSchoolID = in().I16();
        BlackPlayerName = in.WideName();
        WhitePlayerID = in().I32();
        WhiteSchoolID = in().I16();
        WhitePlayerName = in.WideName();
        const uint8_t type = in().U8();
        // A value beyond the enum becomes tmtUnknow: 12 is stored as 9, and the game is then shown
        // on 19 lines.
        MatchType = type <= tmtUnknow ? TMatchType(type) : tmtUnknow;
        const uint8_t status = in().U8();
        MatchStatus = status <= tmUnknow ? TMatchStatus(status) : tmUnknow;
        freetime = in().I16();
        handi = in().U8();
        komi = in.ByteText();
        StepsBuffer = in.ByteText();
    }
    showName(BlackNameLabel, BlackPlayerName);
    showName(WhiteNameLabel, WhitePlayerName);

    xBoard->Clear();
    selfPu->ClearAll();
    if (MatchType == tmtLowerClass || MatchType == tmtSBMatch)
        NowBoardSize = 13;
    else
        NowBoardSize = 19;
    // The board and the record take the same size before any move is loaded.
    xBoard->SetBoardSize(NowBoardSize);
    selfPu->BoardSize = NowBoardSize;
    // handi has two meanings: the stones to capture in a tmtLowerClass game, the handicap
    // otherwise. So 3 gives "吃子练习:吃3子" in the first case and "让3子 黑贴半目" in an ordinary game. The
    // type is tested first, and tmtSBMatch does not look at handi.
    if (MatchType == tmtLowerClass)
        GameInfoLabel->setText(QStringLiteral("吃子练习:吃") + QString::number(handi) +
                               QStringLiteral("子"));
    else if (MatchType == tmtSBMatch)
        GameInfoLabel->setText(QStringLiteral("分先:黑贴6.5目"));
    else if (handi == 0)
        GameInfoLabel->setText(QStringLiteral("分先:黑贴7目半"));
    else if (handi == 1)
        GameInfoLabel->setText(QStringLiteral("让先:黑贴半目"));
    else
        GameInfoLabel->setText(QStringLiteral("让") + QString::number(handi) +
                               QStringLiteral("子 黑贴半目"));
    // Reset before the moves are loaded, so that a capture word the board sends meanwhile is not
    // overwritten.
    TiziBlack = TiziWhite = QStringLiteral("0");
    tiziLabel_Black->setText(TiziBlack);
    tiziLabel_White->setText(TiziWhite);

    // A move text that raises, or that is not blank and gives no move, did not load.
    bool loaded = true;
    try {
        xBoard->LoadFromString(StepsBuffer);
        loaded = StepsBuffer.trimmed().isEmpty() || selfPu->GetTotalSteps() > 0;
    } catch (const Exception&) {
        loaded = false;
    }
    if (!loaded) {
        // What was read before the fault is not shown half-way.
        xBoard->Clear();
        selfPu->ClearAll();
        xBoard->refreshBoard();
        ShowMessage(QStringLiteral("加载棋谱出错"));
        return;
    }
    xBoard->refreshBoard();
    showStepCount();
}

// The number is the total of the record, not the position shown: the browse buttons do not call
// this, and the count stays when the user steps back.
void TGameLookOnFrame::showStepCount()
{
    StepCountLabel->setText(QStringLiteral("第") + QString::number(selfPu->GetTotalSteps()) +
                            QStringLiteral("手"));
}

void TGameLookOnFrame::ReceiveAStep(TMemoryStream& inData)
{
    QString move;
    {
        lookon::TStreamFields in(inData);
        const int16_t server = in().I16();
        const int16_t game = in().I16();
        // The test for -1 is needed beside the comparison: after SkinFMXButton1Click both stored
        // ids are -1, and a frame carrying -1 twice would match. A refused frame leaves the stream
        // just behind its two ids.
        if (server != FNowServerID || game != FNowGameID || FNowGameID == -1)
            return;
        move = in.ByteText(in().U8());
    }
    // A move the board cannot read is left out, the game as it was.
    try {
        xBoard->ReceiveStep(move);
    } catch (const Exception&) {
        return;
    }
    // Reached only when the board raised nothing, so a refused move does not enter the text: "a;"
    // and the move "b" become "a;b;".
    StepsBuffer += move + u';';
    showStepCount();
}

// Cuts the text from the front, field by field: server, game, code, and for codes 6 and 7 the two
// scores. Text whose ids are not whole numbers is dropped without a message.
void TGameLookOnFrame::ReceiveGameEndInfo(const QString& inStr)
{
    QString rest = inStr;
    QString field;
    int32_t server = 0;
    int32_t game = 0;
    CutField(rest, u' ', field);
    if (!lookon::wholeNumber(field, server))
        return;
    CutField(rest, u' ', field);
    if (!lookon::wholeNumber(field, game))
        return;
    // The ids are 16-bit on the wire; the roster writes them unsigned (65535 for -1).
    if (int16_t(game) == -1) {
        ShowMessage(QStringLiteral("Game Over"));
        return;
    }
    // The narrowing gives the ids the form ReadGameInfo stored: a server written as 40000 becomes
    // -25536. Once the end panel is acknowledged nothing passes here, because the stored game is
    // -1 and a result with that game has returned above.
    if (int16_t(server) != FNowServerID || int16_t(game) != FNowGameID)
        return;
    QString code;
    CutField(rest, u' ', code);
    QString result;
    QString detail;
    // In a capture exercise codes 0 and 1 show the winner alone, without the line that the other
    // side resigned.
    const bool capture = MatchType == tmtLowerClass;
    // The codes come in pairs, black's win before white's: 0 and 1 by resignation, 3 and 4 on
    // time, 6 and 7 by score. Code 5 is a draw and 8 a game handed to the administrator; an
    // unlisted code opens the panel with both lines empty.
    if (code == u"0") {
        result = QStringLiteral("黑胜");
        detail = capture ? QString() : QStringLiteral("白方认输");
    } else if (code == u"1") {
        result = QStringLiteral("白胜");
        detail = capture ? QString() : QStringLiteral("黑方认输");
    } else if (code == u"3") {
        result = QStringLiteral("黑胜");
        detail = QStringLiteral("白方超时");
    } else if (code == u"4") {
        result = QStringLiteral("白胜");
        detail = QStringLiteral("黑方超时");
    } else if (code == u"5") {
        result = QStringLiteral("和棋");
    } else if (code == u"6" || code == u"7") {
        result = code == u"6" ? QStringLiteral("黑胜") : QStringLiteral("白胜");
        // White's score stands first in the text but second on the panel: "3 12 6 180:181" shows
        // "黑:181目,白:180目".
        QString white;
        CutField(rest, u':', white);
        const QString black = rest.trimmed();
        detail =
            QStringLiteral("黑:") + black + QStringLiteral("目,白:") + white + QStringLiteral("目");
    } else if (code == u"8") {
        result = QStringLiteral("对局已提交网管");
    }
    GameResultLabel->setText(result);
    gameDetailLabel->setText(detail);
    GameEndPanel->show();
    centre(GameEndPanel);
}

// The board and its moves stay, so the game can still be browsed; new moves and results are
// refused until ReadGameInfo stores other ids.
void TGameLookOnFrame::SkinFMXButton1Click()
{
    GameEndPanel->hide();
    FNowServerID = -1;
    FNowGameID = -1;
}

void TGameLookOnFrame::HandleBoardWord(QString& Msg)
{
    QString rest = Msg;
    QString word;
    CutField(rest, u' ', word);
    // The colours cross over: "WHITED 3" sets black's count to 3, and "BLACKD 2" sets white's to
    // 2. Other words are ignored, and Msg itself is left unchanged.
    if (word == u"WHITED") {
        TiziBlack = rest.trimmed();
        tiziLabel_Black->setText(TiziBlack);
    } else if (word == u"BLACKD") {
        TiziWhite = rest.trimmed();
        tiziLabel_White->setText(TiziWhite);
    }
}

void TGameLookOnFrame::Layout9Click()
{
    // Negative arguments of GotoStep are commands and not move numbers: -4 is the first move, -2
    // one back, -3 one on and -5 the last, as the next three handlers use them.
    xBoard->GotoStep(-4);
}

void TGameLookOnFrame::Layout10Click()
{
    xBoard->GotoStep(-2);
}

void TGameLookOnFrame::Layout11Click()
{
    xBoard->GotoStep(-3);
}

void TGameLookOnFrame::Layout12Click()
{
    xBoard->GotoStep(-5);
}

void TGameLookOnFrame::Layout19Click()
{
    // The board alone holds this state, so the switch also works from the right side after
    // ClearAll has turned the numbers off.
    xBoard->SetWriteCount(!xBoard->WriteCount());
}

void TGameLookOnFrame::Layout2Resize()
{
    if (!Layout2)
        return;
    // Five buttons leave six equal gaps. At a width of 641 the gap is (641 - 350) / 6 = 48, so the
    // buttons start at 48, 166, 284, 402 and 520, and the remainder of the division stays at the
    // right.
    const int g = (Layout2->width() - 5 * ButtonWidth) / 6;
    const int y = (Layout2->height() - ButtonHeight) / 2;
    int k = 0;
    // The list gives the order from left to right; Layout19 belongs in the middle in spite of its
    // number.
    for (QPushButton* b : {Layout9, Layout10, Layout19, Layout11, Layout12}) {
        b->setGeometry((k + 1) * g + k * ButtonWidth, y, ButtonWidth, ButtonHeight);
        ++k;
    }
}

void TGameLookOnFrame::Layout3Resize()
{
    // The board is made after the other parts and destroyed before them, so a layout pass may find
    // none.
    if (!Layout3 || !xBoard)
        return;
    const int w = Layout3->width();
    const int h = Layout3->height();
    // The smaller of the width and the height less 4: an area of 641 by 425 gives a side of 421 at
    // x 110, y 2, and one of 300 by 425 a side of 300 at x 0, y 62.
    const int side = std::max(0, w <= h - 4 ? w : h - 4);
    xBoard->setGeometry((w - side) / 2, (h - side) / 2, side, side);
    xBoard->refreshBoard();
}

} // namespace chat
