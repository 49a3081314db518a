#pragma once
// The watching frame: a schoolmate's game on the game server followed move by move, relayed
// by the main client. Frame 57 names the game and brings its players, rules and moves so far;
// frame 58 brings each later move; the result text of frame 52 ends it with the end panel.
// Moves and results of any other game are ignored, and so is everything once the user has
// acknowledged the end panel.
//
// The frame only watches: its board is the play board in its observing mode, which proposes
// nothing, and the five buttons of the bottom bar browse the moves received.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QResizeEvent;
class TMemoryStream;

namespace go::forplay {
class TAliasQipu;
class TBoardMarker;
class TvgWQBoard;
} // namespace go::forplay

namespace chat {

// The kind of game, as frame 57 carries it.
enum TMatchType : uint8_t {
    tmtNormal = 0,
    tmtSchoolMatch = 1,
    tmtTeamMatch = 2,
    tmtLocalMatch = 3,
    tmtLowerClass = 4, // a capture exercise on 13 lines
    tmtSBMatch = 5,    // an even game on 13 lines
    tmtTeach = 6,
    tmtPay = 7,
    tmtBet = 8,
    tmtUnknow = 9,
};

// The state of the game, as frame 57 carries it.
enum TMatchStatus : uint8_t {
    tmStart = 0,
    tmMiddle = 1,
    tmEnd = 2,
    tmCalc = 3,
    tmkoyoyo = 4,
    tmBroken = 5,
    tmBothBroken = 6,
    tmFinished = 7,
    tmUnknow = 8,
};

class TGameLookOnFrame : public QWidget {
public:
    static constexpr int FrameWidth = 641;
    static constexpr int FrameHeight = 525;
    static constexpr int BarHeight = 50;
    static constexpr int ButtonWidth = 70;
    static constexpr int ButtonHeight = 45;

    // Built inside AOwner at its design size (its host places it); the board empty, without
    // move numbers, with labels.
    explicit TGameLookOnFrame(QWidget* AOwner = nullptr);
    ~TGameLookOnFrame() override;

    // A new game: names and board empty, the loading panel in front, the end panel hidden.
    void ClearAll();
    // Frame 57, from the stream's position (just behind the type byte) to its end.
    void ReadGameInfo(TMemoryStream& inData);
    // Frame 58, from the stream's position; only a move of the watched game is taken.
    void ReceiveAStep(TMemoryStream& inData);
    // The result text "server game code[ a:b]" of frame 52; only for the watched game.
    void ReceiveGameEndInfo(const QString& inStr);
    // The board's words: "WHITED n" and "BLACKD n", the stones each side has taken.
    void HandleBoardWord(QString& Msg);

    // The bottom bar: first move, one back, numbers on or off, one on, last move.
    void Layout9Click();
    void Layout10Click();
    void Layout19Click();
    void Layout11Click();
    void Layout12Click();
    // "我知道了": the end panel hidden and the game let go.
    void SkinFMXButton1Click();
    // The five buttons spread over the bar; the board the largest centred square of its area.
    void Layout2Resize();
    void Layout3Resize();

    // The game watched; a move or a result of another game is ignored.
    int16_t FNowServerID = 0;
    int16_t FNowGameID = 0;

    // What the frame shows; read by the tests.
    QLabel* BlackNameLabel = nullptr;
    QLabel* WhiteNameLabel = nullptr;
    QLabel* tiziLabel_Black = nullptr;
    QLabel* tiziLabel_White = nullptr;
    QLabel* GameInfoLabel = nullptr;
    QLabel* StepCountLabel = nullptr;
    QWidget* Layout2 = nullptr; // the bottom bar
    QWidget* Layout3 = nullptr; // the board area
    QPushButton* Layout9 = nullptr;
    QPushButton* Layout10 = nullptr;
    QPushButton* Layout19 = nullptr;
    QPushButton* Layout11 = nullptr;
    QPushButton* Layout12 = nullptr;
    QWidget* GameEndPanel = nullptr;
    QLabel* GameResultLabel = nullptr;
    QLabel* gameDetailLabel = nullptr;
    QPushButton* SkinFMXButton1 = nullptr;
    QWidget* tishiPanel = nullptr;
    QWidget* TopBar = nullptr;
    QLabel* SkinFMXLabel1 = nullptr; // "提子数" over black's count
    QLabel* SkinFMXLabel2 = nullptr; // over white's
    QWidget* BlackStone = nullptr;
    QWidget* WhiteStone = nullptr;

    go::forplay::TvgWQBoard* Board() const { return xBoard.get(); }
    go::forplay::TAliasQipu* Record() const { return selfPu.get(); }
    const QString& Steps() const { return StepsBuffer; }
    uint8_t Handicap() const { return handi; }
    TMatchType GameType() const { return MatchType; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void buildForm();
    // The top bar's parts spread over the frame's width.
    void layoutTopBar();
    // Name in Label, cut with an ellipsis when it does not fit.
    static void showName(QLabel* Label, const QString& Name);
    void showStepCount();
    void centre(QWidget* Panel);

    int32_t BlackPlayerID = 0;
    int32_t WhitePlayerID = 0;
    QString BlackPlayerName;
    QString WhitePlayerName;
    int16_t BlackSchoolID = 0;
    int16_t WhiteSchoolID = 0;
    TMatchType MatchType = tmtNormal;
    TMatchStatus MatchStatus = tmStart;
    int16_t freetime = 0;
    uint8_t handi = 0;
    QString komi;
    QString StepsBuffer; // the moves so far: the initial text, then each move word and ";"

    int32_t NowBoardSize = 19;
    int32_t FChessType = 1;
    int32_t QipanType = 1;
    QString TiziBlack;
    QString TiziWhite;

    QImage blackimg; // the stone pictures lent to the board; null: its own shaded stones
    QImage whiteimg;
    std::unique_ptr<go::forplay::TAliasQipu> selfPu; // declared first: the board points at it
    std::unique_ptr<go::forplay::TvgWQBoard> xBoard; // a child of Layout3
    go::forplay::TBoardMarker* Indicator = nullptr;  // children of the board
    go::forplay::TBoardMarker* ActiveIndicator = nullptr;
    go::forplay::TBoardMarker* ActiveIndicator1 = nullptr;
    QWidget* AniIndicator1 = nullptr; // the loading panel's spinner
};

} // namespace chat
