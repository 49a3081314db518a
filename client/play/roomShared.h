#pragma once
// What the game rooms of one program share, and the policy that tells the rooms of the two
// clients apart. The owner of the rooms (the lobby, the match client's hall) holds one
// TRoomShared and hands it to every room it creates; a program has one owner, so the values
// behave program-wide, while two clients in one test process keep theirs apart.

#include <QString>
#include <cstdint>
#include <memory>

class QWidget;

namespace go::forplay {
class TvgWQBoard;
} // namespace go::forplay

namespace play {

class TMatchWindow;

// The values every room of a program shares.
struct TRoomShared {
    int32_t AskCountDown = 10;                // seconds until the next count request, while locked
    bool CanNetCheck = true;                  // the network check is allowed
    int32_t NetCheckCountDown = 10;           // seconds until it is allowed again
    QString StoneType = QStringLiteral("11"); // the stone-and-board type (Setqizitype)
    bool SoundOn = true;                      // the one sound switch, where the policy shares it
    const TMatchWindow* NetCheckHolder = nullptr; // the room whose countdown runs the lock
    // The operator's telephone number that the capture game's draw message names, where the
    // policy names it (the owner copies the setting operator_phone).
    QString OperatorPhone;
};

// The board a room shows its game on, made as a child of Parent.
using TRoomBoardMaker = std::unique_ptr<go::forplay::TvgWQBoard> (*)(QWidget* Parent);
// The play board (go::forplay): simple ko over the received positions.
std::unique_ptr<go::forplay::TvgWQBoard> NewPlayBoard(QWidget* Parent);
// The match board (go::formatch): every received position refuses its return.
std::unique_ptr<go::forplay::TvgWQBoard> NewMatchBoard(QWidget* Parent);

// The points in which the match client's room differs from the lobby's. One room class serves
// both; each owner passes its policy when it creates a room. The defaults are the lobby's.
struct TRoomPolicy {
    // ----- the board and the moves
    // The board of the room's game.
    TRoomBoardMaker NewBoard = NewPlayBoard;
    // Loading a game in progress seeds the board's position history with its two newest
    // positions, so that ko holds from the first new move.
    bool SeedsKoOnLoad = true;
    // A move clicked in the idle mode is played on the room's own board, through the room's
    // ReceiveStep, and the clock runs on (a server's move in the idle mode is played too);
    // otherwise the idle mode ignores moves and stops the clock.
    bool PlaysInIdleMode = false;
    // The move-number button, like the replay buttons, switches the capture sound off.
    bool NumbersButtonMutesCaptures = false;
    // The coordinates button (Image20) switches the board's labels; otherwise the room has
    // none and the button stays hidden and does nothing.
    bool CoordinatesButton = true;

    // ----- sounds, clocks and the disconnection wait
    // One sound switch for all rooms (TRoomShared::SoundOn) instead of one per room.
    bool SharedSoundSwitch = false;
    // A loss on time sets the loser's clock bar to its end.
    bool LossOnTimeFillsBar = true;
    // The reconnection allowance is the owner's (SetMaxBrokenTime before StartShowBoard):
    // StartShowBoard falls back to 300 s only when none is left, and a disconnection waits for
    // what is left without renewing it. Otherwise StartShowBoard sets 300 s and every
    // disconnection starts from the full allowance.
    bool KeepsReconnectionAllowance = false;

    // ----- calls and the network check
    // Seconds between teacher calls outside school matches (10 s in school matches).
    int32_t TeacherCallSpacing = 60;
    // Seconds after an administrator call.
    int32_t AdminCallSpacing = 60;
    // Administrator calls are refused in school and team matches ("比赛对局禁止提交网管！").
    bool RefusesAdminCallInMatches = true;
    // In counting a seat calls the administrator with "ADMINONLINE" after the cool-down box
    // and its own question; otherwise with "ADMINOFFLINE" after the question of a game that
    // ends without an administrator.
    bool AdminCallInCountingOnline = false;
    // The network check says "NETCHECKMORE" while the opponent is to move.
    bool NetCheckMore = true;
    // Seconds the network check stays locked after a check.
    int32_t NetCheckLock = 10;
    // Every press of the network check, a refused one too, starts the lock's countdown again.
    bool NetCheckLockRestarts = false;

    // ----- texts
    // The capture game's draw by rule names the operator's telephone (TRoomShared) and the
    // match rewards; otherwise it says the counts grew by the target.
    bool CaptureDrawNamesOperator = false;
    // The title of the question before going on playing from counting.
    const char16_t* ContinueTitle = u"平台提示";
    // The title of the teacher's verdict by the counted board.
    const char16_t* CountVerdictTitle = u"平台提示";
    // The rewards line of a decided game needs a move in the record (a capture game without
    // one gets the line of a game under 10 moves); otherwise every capture game earns.
    bool RewardsNeedAMove = true;

    // The lobby's rooms.
    static const TRoomPolicy& Lobby();
    // The match client's rooms.
    static const TRoomPolicy& Match();
};

} // namespace play
