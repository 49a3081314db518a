// The school-match frame's room side over a line sequence: a frame without a link whose lists
// hold the user, his opponent and two more players, two tables and two live games, with the
// user's own game and a watched game open in rooms. Each input line (cut at carriage returns
// and line feeds, decoded as UTF-8) is a match line for the dispatcher, or, led by "@", a word
// of the room of the game named by its first field ("@17 STEP QD"), or, led by "#", a side-list
// item's word ("#askteacher a`b`18`"). The frame is kept from one input to the next and
// brought back to a new one's state at the end of each.
#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/match/bisaiF.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "platform/media/sound.h"

namespace schoolMatchRoomLinesFuzz {

namespace {

QString userRow(const QString& Login, int Role)
{
    return Login + u' ' + Login + QStringLiteral(" 5200 x 10 5 23 bj 1_30 ") +
           QString::number(Role) + QStringLiteral("_7 1 x 1");
}

void feed(school::TbisaiFrame& Frame, const QString& Text)
{
    QString line = Text;
    Frame.TreatMatchCommand(line);
}

} // namespace

RADIZ_FUZZ_TARGET(schoolMatchRoomLines)
{
    fuzz::StartHeadlessApplication();
    static TSoundRecorder sounds;
    SetSoundRecorder(&sounds);
    static const TPlatformSettings settings;
    static auto* kept = new fuzz::TKeptWindow<school::TbisaiFrame>([] {
        auto made = std::make_unique<school::TbisaiFrame>(settings);
        made->SetManualTimers();
        // Rooms at a small size: the rules are the same, and the boards are cheap to draw.
        made->OnNewRoomWindow = [](play::TMatchWindow& Room) {
            fuzz::LayOutHidden(Room, fuzz::SmallRoomSize);
        };
        return made;
    });
    {
        school::TbisaiFrame& frame = kept->Get();
        frame.RandomDigit = [] { return 7; };
        frame.Init();
        frame.SetServerInfo(QStringLiteral("127.0.0.1"), 1, QStringLiteral("me"), QString());
        for (const QString& line :
             {QStringLiteral("210003 --start--"), QStringLiteral("210003 ") + userRow("me", 1),
              QStringLiteral("210003 ") + userRow("opp", 0),
              QStringLiteral("210003 ") + userRow("a", 0),
              QStringLiteral("210003 ") + userRow("b", 0), QStringLiteral("210003 --stop--"),
              QStringLiteral("210007 me me 5200 opp opp 5200 4 0"),
              QStringLiteral("210007 a a 5200 b b 5200 4 0"), QStringLiteral("210007 --stop--"),
              QStringLiteral("240003 17 opp me 0 6.5 1 600 1"),
              QStringLiteral("240003 18 b a 0 6.5 1 600 5"),
              QStringLiteral("230004 17 B 600 0 0 0 opp me"),
              QStringLiteral("250019 18 600 590 B[DD];W[PP];")})
            feed(frame, line);
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
        for (const QString& piece : text.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
            if (piece.startsWith(u'@')) {
                QString rest = piece.mid(1);
                const int32_t id = rest.section(u' ', 0, 0).toInt();
                rest = rest.section(u' ', 1);
                if (bisai::TLocalRoom* room = frame.RoomOfGame(id))
                    room->TranslateMatchRoomCommand(rest);
            } else if (piece.startsWith(u'#')) {
                QString word = piece.mid(1);
                frame.OnChatLineClick(word);
            } else if (piece.startsWith(u'!')) {
                frame.ShowTableRecord(piece.mid(1));
            } else {
                feed(frame, piece);
            }
            // Closed rooms are freed as the program's event loop would free them.
            QCoreApplication::sendPostedEvents();
        }
        frame.AdvanceTimers(7000);
        if (!kept->LetsGo(Size)) {
            // Back to a new frame's state: no rooms, no countdown, empty lists and notices.
            frame.CloseAllRooms();
            frame.SetCountDown(0);
            frame.Lists.Clear();
            frame.Memo1->clear();
        }
    }
    kept->EndInput(Size);
    // What the input queued runs, as the event loop would run it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sounds.Files.clear();
    fuzz::ForgetMessages();
    return 0;
}

} // namespace schoolMatchRoomLinesFuzz
