// What the game server makes the game room read, through the calls its owner makes from the
// server's lines: one line a call, its first character naming it. "m" a move text
// (ReceiveStep), "l" the moves of a joined game (LoadStepsBuffer), "w" and "b" a clock value,
// "t" a mode digit, "s" a board size, "k" a dead-stone map (ReceiveTizi), "r" an opponent's
// result (ReceiveResult), "v" a way digit and a point (ReceiveMove), "e" a result code
// (receiveInformation), "i" and "o" a person entry (AddUserIn, AddUserOut), "z" a comment
// (AddKibitz), "q" a stone-and-board type, "c" one second of every timer, "x" ClearAll, and,
// for the match client's words, "p" a click on the 1-based point of the board (column and row
// letters, as the idle mode plays it), "n" the network check, "a" the administrator call, "h"
// the teacher call and "g" a disconnection. Each input runs in a lobby room and in a match
// room (each kept from one input to the next). Every question is answered yes, so the words
// behind them run too.
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/play/gameboard.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/qipuText.h"

namespace gameRoomLinesFuzz {

RADIZ_FUZZ_TARGET(gameRoomLines)
{
    fuzz::StartHeadlessApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    // The two rooms kept from one input to the next, each reused for the input's game as an
    // owner reuses a room (ClearAll).
    static auto* kept = [] {
        auto* rooms = new std::vector<fuzz::TKeptWindow<play::TMatchWindow>>;
        for (const play::TRoomPolicy* policy :
             {&play::TRoomPolicy::Lobby(), &play::TRoomPolicy::Match()})
            rooms->emplace_back([policy] {
                auto room = std::make_unique<play::TMatchWindow>(nullptr, nullptr, *policy);
                room->SetManualTimers();
                // A small room: the rules are the same, and the board is cheap to draw.
                fuzz::LayOutHidden(*room, fuzz::SmallRoomSize);
                room->StartShowBoard();
                return room;
            });
        return rooms;
    }();
    for (fuzz::TKeptWindow<play::TMatchWindow>& keptRoom : *kept) {
        play::TMatchWindow& room = keptRoom.Get();
        int words = 0;
        room.OnSendOut = [&words](QString&) { ++words; };
        for (const QString& line : text.split(u'\n')) {
            if (line.isEmpty())
                continue;
            const QString rest = line.mid(1);
            const int digit = rest.isEmpty() ? 0 : rest[0].digitValue();
            switch (line[0].unicode()) {
            case u'm':
                room.ReceiveStep(rest);
                break;
            case u'l':
                room.LoadStepsBuffer(rest);
                break;
            case u'w':
                room.SetwhiteTime(rest.toInt());
                break;
            case u'b':
                room.SetblackTime(rest.toInt());
                break;
            case u't':
                if (digit >= 1 && digit <= 5)
                    room.Setboardtype(TAliasBoardType(digit));
                break;
            case u's':
                room.ResetSize(rest.toInt());
                break;
            case u'k':
                room.ReceiveTizi(rest);
                break;
            case u'r':
                room.ReceiveResult(rest);
                break;
            case u'v':
                room.ReceiveMove(rest.mid(1), digit);
                break;
            case u'e':
                room.receiveInformation(rest);
                break;
            case u'i':
                room.AddUserIn(rest);
                break;
            case u'o':
                room.AddUserOut(rest);
                break;
            case u'z':
                room.AddKibitz(rest);
                break;
            case u'q':
                room.ChangeQipan(rest);
                break;
            case u'c':
                room.AdvanceTimers(1000);
                break;
            case u'x':
                room.ClearAll();
                break;
            case u'p':
                if (rest.size() >= 2 && room.selfBoard) {
                    const QPointF at = room.selfBoard->Geometry().Centre(go::GetCorNumber(rest[0]),
                                                                         go::GetCorNumber(rest[1]));
                    room.selfBoard->MouseMove(0, float(at.x()), float(at.y()));
                    room.selfBoard->MouseUp(go::mbLeft, 0, float(at.x()), float(at.y()));
                }
                break;
            case u'n':
                room.Image16Click();
                break;
            case u'a':
                room.Image4Click();
                break;
            case u'h':
                room.Image3Click();
                break;
            case u'g':
                room.SelfGameStartBroken();
                break;
            default:
                break;
            }
        }
        room.OnSendOut = nullptr;
        if (keptRoom.LetsGo(Size)) {
            room.FreeAll();
        } else {
            // Back to a new room's state within the input, so that the input frees what it
            // made: the room reused for another game, its log emptied.
            room.ClearAll();
            room.Memo1->clear();
        }
        keptRoom.EndInput(Size);
    }
    // What the input queued runs now, as the event loop would run it, so that the input frees
    // what it made: the fuzzer runs an input again under a leak check when it leaves more
    // blocks than it found.
    QCoreApplication::sendPostedEvents();
    fuzz::ForgetMessages();
    return 0;
}

} // namespace gameRoomLinesFuzz
