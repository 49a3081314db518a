// The watching frame: game-info frames of every kind, moves of the watched game and of
// others, the result table, the end panel's acknowledgement, the capture words, browsing and
// the two resize rules.
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "chat/FrameLookOn.h"
#include "chat/paneHost.h"
#include "chat/tests/rosterSupport.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"
#include "go/record/qipuText.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

using chat::TGameLookOnFrame;
using chat::test::TBody;

namespace watchframe_test {

// A game-info frame's body (behind the type byte) for server 3, game Game.
QByteArray GameInfo(int16_t Game, uint8_t Type, uint8_t Handicap, const QString& Moves,
                    const QString& Black = QStringLiteral("黑方"),
                    const QString& White = QStringLiteral("白方"))
{
    // Each player's name is sent as a 16-bit count of bytes, not characters, followed by UTF-16 in
    // big-endian order, so the two characters of 黑方 announce 4.
    TBody b;
    b.U16(3).U16(uint16_t(Game));
    // A frame for game -1 ends after the two ids, with no names, rules or moves behind them.
    if (Game == -1)
        return b;
    const QByteArray black = TBody::Utf16Be(Black);
    const QByteArray white = TBody::Utf16Be(White);
    b.U32(11).U16(900).U16(uint32_t(black.size())).Raw(black);
    b.U32(12).U16(900).U16(uint32_t(white.size())).Raw(white);
    // The komi is text with its own 16-bit length, so the 3 must stay equal to the length of
    // "6.5".
    b.U8(Type).U8(1).U16(30).U8(Handicap).U16(3).Raw("6.5");
    // The count is taken from the QString and the bytes from toLatin1, which agree because Latin-1
    // gives one byte per character.
    b.U16(uint32_t(Moves.size())).Raw(Moves.toLatin1());
    return b;
}

// The move's length is a single byte here, while the move list in GameInfo has a 16-bit one. A
// negative id wraps when cast, so -1 travels as 65535.
QByteArray MoveFrame(int16_t Server, int16_t Game, const QString& Move)
{
    return TBody()
        .U16(uint16_t(Server))
        .U16(uint16_t(Game))
        .U8(uint32_t(Move.size()))
        .Raw(Move.toLatin1());
}

// The frame in a host of its design size, shown.
struct TWatch {
    // Host must be declared before Frame, because members are initialised in this order and
    // Frame's initialiser adds the pane to Host.
    chat::TPaneHost Host;
    TGameLookOnFrame& Frame = *Host.AddPane(new TGameLookOnFrame, true);
    TWatch()
    {
        Host.resize(641, 525);
        Host.show();
        // The recorder is not part of this struct and may still hold earlier messages; clearing it
        // lets a test compare the whole list with its own.
        MessageRecorder()->Clear();
    }
    void Info(const QByteArray& Body)
    {
        TMemoryStream s(Body);
        Frame.ReadGameInfo(s);
    }
    void Move(const QByteArray& Body)
    {
        TMemoryStream s(Body);
        Frame.ReceiveAStep(s);
    }
    // The colour under the point (1-based column and row) of the board's picture, without
    // the marker buttons over it.
    QColor At(int Column, int Row)
    {
        go::forplay::TvgWQBoard& b = *Frame.Board();
        const QPointF c = b.Geometry().Centre(Column, Row);
        QImage image(b.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Without the DrawChildren flag child widgets are not rendered, so a marker lying on the
        // point cannot hide the stone's colour.
        b.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image.pixelColor(c.toPoint());
    }
};

// A point's move text: "B[" and two letters.
QString Point(char Colour, int Column, int Row)
{
    // The column letter comes before the row letter, and the closing bracket makes five
    // characters. The separating semicolon is not included: callers that build a move list add it
    // after each move, while a single move frame goes without.
    return QString(QChar(Colour)) + u'[' + go::GetCorLetter(Column) + go::GetCorLetter(Row) + u']';
}

// Black, white, black: the next move is white's, which the tests below rely on when they send one.
// The last stone, at 15, 16, is the one the browsing test watches.
const QString ThreeMoves =
    Point('B', 3, 4) + u';' + Point('W', 16, 3) + u';' + Point('B', 15, 16) + u';';

} // namespace watchframe_test

using namespace watchframe_test;

TEST(WatchFrame, GameInfoShowsRulesNamesAndTheLastMove)
{
    struct TCase {
        uint8_t Type, Handicap;
        const char* Info;
        int Lines;
    };
    // Types 0 and 6 expect 19 lines, types 4 and 5 expect 13. The handicap byte changes its
    // meaning: 3 gives three stones, 1 gives black the first move, and for type 4 a 5 is the
    // number of stones to take. Every frame carries "6.5", but only the type 5 row shows it; the
    // even game of type 0 expects 7 and a half.
    const TCase cases[] = {
        {0, 3, "让3子 黑贴半目", 19}, {0, 0, "分先:黑贴7目半", 19}, {0, 1, "让先:黑贴半目", 19},
        {4, 5, "吃子练习:吃5子", 13}, {5, 0, "分先:黑贴6.5目", 13}, {6, 2, "让2子 黑贴半目", 19},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Info);
        TWatch t;
        // ClearAll brings up tishiPanel, so its disappearance below is the work of the game info
        // and not its starting state.
        t.Frame.ClearAll();
        EXPECT_TRUE(t.Frame.tishiPanel->isVisibleTo(&t.Frame));
        // The white stone is at column 10, not at 16 as in ThreeMoves, so that both stones also
        // fit the 13-line boards.
        const QString moves = Point('B', 3, 4) + u';' + Point('W', 10, 3) + u';';
        t.Info(GameInfo(8, c.Type, c.Handicap, moves));
        EXPECT_FALSE(t.Frame.tishiPanel->isVisibleTo(&t.Frame));
        EXPECT_EQ(t.Frame.GameInfoLabel->text(), QString::fromUtf8(c.Info));
        EXPECT_EQ(t.Frame.Board()->BoardSize(), c.Lines);
        EXPECT_EQ(t.Frame.BlackNameLabel->text(), QStringLiteral("黑方"));
        EXPECT_EQ(t.Frame.WhiteNameLabel->text(), QStringLiteral("白方"));
        EXPECT_EQ(t.Frame.StepCountLabel->text(), QStringLiteral("第2手"));
        EXPECT_EQ(t.Frame.tiziLabel_Black->text(), QStringLiteral("0"));
        EXPECT_EQ(t.Frame.FNowServerID, 3);
        EXPECT_EQ(t.Frame.FNowGameID, 8);
        // At the last move: both stones are on the board.
        EXPECT_LT(t.At(3, 4).lightness(), 80);
        // A lightness under 80 is taken for a black stone and one over 180 for a white stone; the
        // later tests use the same two limits to tell that a stone is absent.
        EXPECT_GT(t.At(10, 3).lightness(), 180);
        EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    }
}

TEST(WatchFrame, AGameNotAvailableOrTruncatedIsToldOrShownAsFarAsItGoes)
{
    TWatch t;
    // The game id is the only sign that the game is unavailable; it is kept as -1 and one message
    // is shown.
    t.Info(GameInfo(-1, 0, 0, QString()));
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList{QStringLiteral("获取数据失败")});
    EXPECT_EQ(t.Frame.FNowGameID, -1);

    // A black name announced longer than the frame: what is there is shown, an odd byte
    // dropped, nothing read outside the frame.
    MessageRecorder()->Clear();
    const QByteArray name = TBody::Utf16Be(QStringLiteral("张三"));
    // The name announces 200 bytes but only 5 follow: 4 for the two characters and the odd "x".
    // Every field behind it is missing and comes out as empty or zero, hence the empty white name
    // and step 0 below. An empty move list is no load error, so no message is expected.
    t.Info(TBody().U16(3).U16(9).U32(11).U16(900).U16(200).Raw(name + "x"));
    EXPECT_EQ(t.Frame.BlackNameLabel->text(), QStringLiteral("张三"));
    EXPECT_EQ(t.Frame.WhiteNameLabel->text(), QString());
    EXPECT_EQ(t.Frame.StepCountLabel->text(), QStringLiteral("第0手"));
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

TEST(WatchFrame, MovesThatDoNotLoadAreToldAndTheRulesStay)
{
    // Three ways to fail: no move syntax at all, a move cut off after its bracket, and empty moves
    // followed by a stray letter.
    for (const char* moves : {"garbage", "B[", ";;;x"}) {
        SCOPED_TRACE(moves);
        TWatch t;
        // Rules and names stand ahead of the moves in the body, so they are still shown when the
        // moves fail; the record is left with no steps, not with a part of them.
        t.Info(GameInfo(8, 0, 3, QString::fromLatin1(moves)));
        EXPECT_EQ(MessageRecorder()->Texts(), QStringList{QStringLiteral("加载棋谱出错")});
        EXPECT_EQ(t.Frame.GameInfoLabel->text(), QStringLiteral("让3子 黑贴半目"));
        EXPECT_EQ(t.Frame.BlackNameLabel->text(), QStringLiteral("黑方"));
        EXPECT_EQ(t.Frame.Record()->GetTotalSteps(), 0);
    }
    // No moves yet: the game has just begun, nothing to tell.
    TWatch t;
    t.Info(GameInfo(8, 0, 0, QString()));
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_EQ(t.Frame.StepCountLabel->text(), QStringLiteral("第0手"));
}

TEST(WatchFrame, MovesOfTheWatchedGameOnlyArePlaced)
{
    TWatch t;
    t.Info(GameInfo(8, 0, 0, ThreeMoves));
    ASSERT_EQ(t.Frame.StepCountLabel->text(), QStringLiteral("第3手"));
    const QString before = t.Frame.Steps();

    const QString w = Point('W', 10, 10);
    // The first frame differs from the watched game only in the game id, the second only in the
    // server id, so both ids have to match before a move is placed.
    for (const QByteArray& other : {MoveFrame(3, 9, w), MoveFrame(4, 8, w)}) {
        t.Move(other);
        EXPECT_EQ(t.Frame.StepCountLabel->text(), QStringLiteral("第3手"));
        EXPECT_EQ(t.Frame.Steps(), before);
        EXPECT_LT(t.At(10, 10).lightness(), 180) << "no white stone yet";
    }
    t.Move(MoveFrame(3, 8, w));
    EXPECT_EQ(t.Frame.StepCountLabel->text(), QStringLiteral("第4手"));
    // The move arrives without a separator and the frame adds the semicolon itself, which keeps
    // Steps in the form of a move list.
    EXPECT_EQ(t.Frame.Steps(), before + w + u';');
    EXPECT_GT(t.At(10, 10).lightness(), 180);

    // A move count past the frame's end takes what is there.
    t.Move(TBody().U16(3).U16(8).U8(40).Raw(Point('B', 11, 10).toLatin1()));
    EXPECT_EQ(t.Frame.StepCountLabel->text(), QStringLiteral("第5手"));

    // A move the board cannot read is left out: it raises nothing and the game stays as it was.
    const QString fifth = t.Frame.Steps();
    EXPECT_NO_THROW(t.Move(MoveFrame(3, 8, QStringLiteral("W[ZZ]"))));
    EXPECT_EQ(t.Frame.Steps(), fifth);
    EXPECT_EQ(t.Frame.StepCountLabel->text(), QStringLiteral("第5手"));
    // White is still to move after the rejected one, so a valid white move must count as the
    // sixth.
    t.Move(MoveFrame(3, 8, Point('W', 12, 12)));
    EXPECT_EQ(t.Frame.StepCountLabel->text(), QStringLiteral("第6手"));
}

TEST(WatchFrame, ResultTableOverEveryCode)
{
    struct TCase {
        const char* Text;
        uint8_t Type;
        const char* Result;
        const char* Detail;
    };
    // The text holds server, game and a code, for codes 6 and 7 followed by a score. The score
    // gives white first: "3.5:184" is 3.5 for white and 184 for black, and the detail turns the
    // order round. Type 4 gets no resignation detail for codes 0 and 1.
    const TCase cases[] = {
        {"3 8 0", 0, "黑胜", "白方认输"},
        {"3 8 0", 4, "黑胜", ""},
        {"3 8 1", 0, "白胜", "黑方认输"},
        {"3 8 1", 4, "白胜", ""},
        {"3 8 2", 0, "", ""},
        {"3 8 3", 0, "黑胜", "白方超时"},
        {"3 8 4", 0, "白胜", "黑方超时"},
        {"3 8 5", 0, "和棋", ""},
        {"3 8 6 3.5:184", 0, "黑胜", "黑:184目,白:3.5目"},
        {"3 8 7 190:171", 0, "白胜", "黑:171目,白:190目"},
        {"3 8 8", 0, "对局已提交网管", ""},
        {"3 8 x", 0, "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TWatch t;
        t.Info(GameInfo(8, c.Type, 0, ThreeMoves));
        t.Frame.ReceiveGameEndInfo(QString::fromUtf8(c.Text));
        // The panel opens for every row, even for code 2 and the unreadable "x", which leave both
        // labels empty.
        EXPECT_TRUE(t.Frame.GameEndPanel->isVisibleTo(&t.Frame));
        EXPECT_EQ(t.Frame.GameResultLabel->text(), QString::fromUtf8(c.Result));
        EXPECT_EQ(t.Frame.gameDetailLabel->text(), QString::fromUtf8(c.Detail));
    }
}

TEST(WatchFrame, ResultsOfOtherGamesAndBadIdsAreIgnored)
{
    TWatch t;
    t.Info(GameInfo(8, 0, 0, ThreeMoves));
    // In turn: another game, another server, an unreadable server, an unreadable game and an empty
    // text. None may open the panel or raise a message.
    for (const char* text : {"3 9 0", "4 8 0", "x 8 0", "3 y 0", ""}) {
        t.Frame.ReceiveGameEndInfo(QString::fromUtf8(text));
        EXPECT_FALSE(t.Frame.GameEndPanel->isVisibleTo(&t.Frame)) << text;
    }
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    // Game -1, as the roster writes it (unsigned) or signed.
    for (const char* text : {"3 65535 0", "3 -1 0"}) {
        // Cleared for each text, since the comparison expects exactly one message.
        MessageRecorder()->Clear();
        t.Frame.ReceiveGameEndInfo(QString::fromUtf8(text));
        // 65535 and -1 are the same 16-bit id, so both spellings give the message without the
        // panel, although game 8 is still being watched.
        EXPECT_EQ(MessageRecorder()->Texts(), QStringList{QStringLiteral("Game Over")}) << text;
        EXPECT_FALSE(t.Frame.GameEndPanel->isVisibleTo(&t.Frame));
    }
}

TEST(WatchFrame, AfterTheAcknowledgementNothingOfTheGameIsTaken)
{
    TWatch t;
    t.Info(GameInfo(8, 0, 0, ThreeMoves));
    t.Frame.ReceiveGameEndInfo(QStringLiteral("3 8 0"));
    // The click closes the panel and sets both ids to -1, so nothing sent for server 3, game 8
    // matches any more.
    t.Frame.SkinFMXButton1->click();
    EXPECT_FALSE(t.Frame.GameEndPanel->isVisibleTo(&t.Frame));
    EXPECT_EQ(t.Frame.FNowServerID, -1);
    EXPECT_EQ(t.Frame.FNowGameID, -1);
    t.Move(MoveFrame(3, 8, Point('W', 10, 10)));
    // This frame carries the very ids the click has left behind, so comparing ids alone would
    // accept it; the step count must stay at 3 all the same.
    t.Move(MoveFrame(-1, -1, Point('W', 10, 10)));
    EXPECT_EQ(t.Frame.StepCountLabel->text(), QStringLiteral("第3手"));
    t.Frame.ReceiveGameEndInfo(QStringLiteral("3 8 1"));
    EXPECT_FALSE(t.Frame.GameEndPanel->isVisibleTo(&t.Frame));
}

TEST(WatchFrame, CaptureWordsFillTheCounts)
{
    TWatch t;
    // WHITED counts the white stones taken and so fills black's label, BLACKD the other way round.
    // "WHITEDX 9" comes last on purpose: matching by prefix would turn black's 4 into 9.
    for (const char* word : {"WHITED 4", "BLACKD 2", "STEP D4", "WHITEDX 9"}) {
        QString w = QString::fromUtf8(word);
        t.Frame.HandleBoardWord(w);
    }
    EXPECT_EQ(t.Frame.tiziLabel_Black->text(), QStringLiteral("4"));
    EXPECT_EQ(t.Frame.tiziLabel_White->text(), QStringLiteral("2"));

    // A capture on the board reaches the count: black takes the white stone at A1.
    t.Info(GameInfo(8, 0, 0,
                    Point('B', 2, 1) + u';' + Point('W', 1, 1) + u';' + Point('B', 10, 10) + u';'));
    // White plays elsewhere to pass the turn. The stone at 1, 1 has one liberty left, at 1, 2,
    // which black fills with the next move.
    t.Move(MoveFrame(3, 8, Point('W', 12, 12)));
    t.Move(MoveFrame(3, 8, Point('B', 1, 2)));
    // The label reads 1 and not 5: the 4 set by the words above is not carried into the new game's
    // count.
    EXPECT_EQ(t.Frame.tiziLabel_Black->text(), QStringLiteral("1"));
}

TEST(WatchFrame, BrowseButtonsMoveThroughTheGame)
{
    TWatch t;
    t.Info(GameInfo(8, 0, 0, ThreeMoves));
    go::forplay::TAliasQipu& r = *t.Frame.Record();
    EXPECT_EQ(r.GetCurrentSteps(), 3);
    // One step back from 3 to 2, which takes the black stone at 15, 16 off the board.
    t.Frame.Layout10->click();
    EXPECT_EQ(r.GetCurrentSteps(), 2);
    EXPECT_GT(t.At(15, 16).lightness(), 80) << "the third stone is gone";
    t.Frame.Layout9->click();
    EXPECT_LE(r.GetCurrentSteps(), 1);
    // Starting from step 1 or earlier, the two forward buttons together must reach the last step
    // again.
    t.Frame.Layout11->click();
    t.Frame.Layout12->click();
    EXPECT_EQ(r.GetCurrentSteps(), 3);
    EXPECT_LT(t.At(15, 16).lightness(), 80);
    EXPECT_FALSE(t.Frame.Board()->WriteCount());
    // This button is a toggle: the first click turns WriteCount on and the second turns it off.
    t.Frame.Layout19->click();
    EXPECT_TRUE(t.Frame.Board()->WriteCount());
    t.Frame.Layout19->click();
    EXPECT_FALSE(t.Frame.Board()->WriteCount());
}

TEST(WatchFrame, EachBrowseButtonShowsAnIconAboveItsText)
{
    TWatch t;
    for (QPushButton* b : {t.Frame.Layout9, t.Frame.Layout10, t.Frame.Layout19, t.Frame.Layout11,
                           t.Frame.Layout12}) {
        SCOPED_TRACE(b->text().toStdString());
        const QImage shown = b->grab().toImage();
        // Where the icon's teal is, and the lowest row of the text's dark ink.
        int iconTop = shown.height(), iconBottom = -1, inkBottom = -1;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                // Teal has to be tested before ink, because it can be dark as well: red 0, green
                // 128, blue 128 has a lightness of 64 and would otherwise count as text.
                if (c.red() < 40 && c.green() > 100 && c.blue() > 100) {
                    iconTop = std::min(iconTop, y);
                    // Rows are scanned downwards, so plain assignment ends with the lowest one.
                    iconBottom = y;
                } else if (c.lightness() < 100) {
                    inkBottom = y;
                }
            }
        }
        ASSERT_GE(iconBottom, 0) << "no icon";
        EXPECT_GE(iconBottom - iconTop, 10);
        EXPECT_GT(inkBottom, iconBottom) << "the text stands under the icon";
    }
}

TEST(WatchFrame, ResizeRulesAtTwoSizes)
{
    TWatch t;
    struct TCase {
        int W, H;
        // The board is a square centred in its area. At 641 by 525 the area is 425 high and the
        // side is 421, leaving 2 above and below; at 500 by 800 the width is the limit, so the
        // side is 500 with 100 above.
        QRect Board;
        // Five buttons of 70 take 350 and the rest is split into six gaps by integer division: 291
        // / 6 gives 48, and 150 / 6 gives 25.
        int Gap;
    };
    // The board area is the frame less the two bars of 50.
    const TCase cases[] = {
        {641, 525, QRect((641 - 421) / 2, 2, 421, 421), (641 - 350) / 6},
        {500, 800, QRect(0, (700 - 500) / 2, 500, 500), (500 - 350) / 6},
    };
    for (const TCase& c : cases) {
        t.Host.resize(c.W, c.H);
        EXPECT_EQ(t.Frame.Board()->geometry(), c.Board) << c.W;
        const int g = c.Gap;
        int k = 0;
        for (QPushButton* b : {t.Frame.Layout9, t.Frame.Layout10, t.Frame.Layout19,
                               t.Frame.Layout11, t.Frame.Layout12}) {
            // With a gap of 48 the buttons start at 48, 166, 284, 402 and 520.
            EXPECT_EQ(b->geometry(), QRect((k + 1) * g + 70 * k, 2, 70, 45)) << c.W << " " << k;
            ++k;
        }
    }
}

TEST(WatchFrame, TheTopBarFitsTheChatToolsBoardArea)
{
    // The board area of the chat tool is narrower than the frame's design: every part of the
    // top bar stays inside it, none over another, and the white name is shown whole.
    TWatch t;
    t.Host.resize(570, 558);
    t.Info(GameInfo(8, 0, 0, ThreeMoves, QStringLiteral("小明"), QStringLiteral("王老师")));
    EXPECT_EQ(t.Frame.WhiteNameLabel->text(), QStringLiteral("王老师"));
    QWidget* bar = t.Frame.WhiteNameLabel->parentWidget();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->width(), 570);
    // Only direct children have a geometry in the bar's own coordinates; deeper ones are placed
    // relative to their parent and could not be compared here.
    const QList<QWidget*> parts = bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* a : parts) {
        EXPECT_TRUE(bar->rect().contains(a->geometry())) << a->geometry().x();
        for (QWidget* b : parts)
            EXPECT_TRUE(a == b || !a->geometry().intersects(b->geometry()))
                << a->geometry().x() << " " << b->geometry().x();
    }
    // A name too long for its room ends in an ellipsis and is whole in the tip.
    const QString longName = QStringLiteral("一个名字非常非常长的棋手");
    // The second game info on the same frame replaces the names of the first.
    t.Info(GameInfo(8, 0, 0, ThreeMoves, longName, QStringLiteral("白方")));
    EXPECT_TRUE(t.Frame.BlackNameLabel->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(t.Frame.BlackNameLabel->toolTip(), longName);
}
