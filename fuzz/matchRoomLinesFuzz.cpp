// The match frame's room readers: the rooms' words (TranslateMatchRoomCommand), the lines the
// rooms hand the frame, the four openers, the lines for one room and the game record reply, on
// a frame whose lists hold the own account, three other players, two live games and two
// tables, with the own game and a watched game open. The first byte picks the reader: 0 the
// rooms' words (lines alternate between the rooms), 1 the frame's readers, each line led by
// its code ("250001 12 590 600 B[DD]", "record 77`19`…", "MSG CLOSE 1", "INFO highgame …",
// "history 2`11`…" for the rows of the results, the own record and the lottery ranking).
// The frame is kept from one input to the next and brought back as after a lost link at the
// end of each.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "fuzz/matchSupport.h"
#include "match/frame/bisaiF.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"

namespace matchRoomLinesFuzz {

namespace {

using fuzz::match::TbisaiFrame;

using TReader = std::function<void(TbisaiFrame&, const QString&)>;

const std::map<QString, TReader>& readers()
{
    static const std::map<QString, TReader> table = [] {
        std::map<QString, TReader> t;
        const auto opener = [](int32_t Kind, bool Resumed) {
            return [Kind, Resumed](TbisaiFrame& F, const QString& R) {
                Resumed ? F.OpenSelfBrokennew(R, Kind) : F.OpenSelfGameNew(R, Kind);
            };
        };
        t[QStringLiteral("230004")] = opener(1, false);
        t[QStringLiteral("232004")] = opener(2, false);
        t[QStringLiteral("231004")] = opener(3, false);
        t[QStringLiteral("233004")] = opener(4, false);
        t[QStringLiteral("210005")] = opener(1, true);
        t[QStringLiteral("212005")] = opener(2, true);
        t[QStringLiteral("211005")] = opener(3, true);
        t[QStringLiteral("213005")] = opener(4, true);
        for (const char* code : {"250019", "251019", "252019"})
            t[QLatin1String(code)] = [](TbisaiFrame& F, const QString& R) { F.CreateObsWindow(R); };
        t[QStringLiteral("record")] = [](TbisaiFrame& F, const QString& R) {
            F.ShowGameRecordWindow(R);
        };
        t[QStringLiteral("250001")] = [](TbisaiFrame& F, const QString& R) { F.PutStepToWin(R); };
        t[QStringLiteral("250005")] = [](TbisaiFrame& F, const QString& R) { F.RefreshTime(R); };
        t[QStringLiteral("250012")] = [](TbisaiFrame& F, const QString& R) { F.CountAnswer(R); };
        t[QStringLiteral("250010")] = [](TbisaiFrame& F, const QString& R) { F.PeaceOffer(R); };
        t[QStringLiteral("250011")] = [](TbisaiFrame& F, const QString& R) { F.PeaceAnswer(R); };
        t[QStringLiteral("250013")] = [](TbisaiFrame& F, const QString& R) {
            F.MoveDeadRelative(R, 1);
        };
        t[QStringLiteral("250030")] = [](TbisaiFrame& F, const QString& R) {
            F.MoveDeadRelative(R, 2);
        };
        t[QStringLiteral("250031")] = [](TbisaiFrame& F, const QString& R) {
            F.MoveDeadRelative(R, 0);
        };
        t[QStringLiteral("250014")] = [](TbisaiFrame& F, const QString& R) { F.ResultSubmit(R); };
        t[QStringLiteral("250021")] = [](TbisaiFrame& F, const QString& R) { F.StartBroken(R); };
        t[QStringLiteral("250102")] = [](TbisaiFrame& F, const QString& R) { F.ShowRoomWindow(R); };
        t[QStringLiteral("280002")] = [](TbisaiFrame& F, const QString& R) {
            F.ContinueFromCalc(R);
        };
        t[QStringLiteral("240004")] = [](TbisaiFrame& F, const QString& R) {
            F.PutEndInformationToWin(R);
        };
        t[QStringLiteral("240005")] = [](TbisaiFrame& F, const QString& R) {
            F.checkIfselfGameContinue(R.trimmed().section(u' ', 0, 0).toInt());
        };
        t[QStringLiteral("240006")] = [](TbisaiFrame& F, const QString& R) { F.RoomUserIn(R); };
        t[QStringLiteral("250024")] = [](TbisaiFrame& F, const QString& R) { F.RoomUserIn(R); };
        t[QStringLiteral("240007")] = [](TbisaiFrame& F, const QString& R) { F.RoomUserOut(R); };
        t[QStringLiteral("230007")] = [](TbisaiFrame& F, const QString& R) { F.RoomKibitz(R); };
        t[QStringLiteral("MSG")] = [](TbisaiFrame& F, const QString& R) {
            QString line = R.trimmed();
            F.MsgFromLocalRoom(line);
        };
        t[QStringLiteral("INFO")] = [](TbisaiFrame& F, const QString& R) {
            QString word = R.trimmed();
            F.InfoItemClick(word);
        };
        t[QStringLiteral("history")] = [](TbisaiFrame&, const QString& R) {
            match::bisai::Thistory().SetValue(R.trimmed());
            match::bisai::TbsHistory().SetValue(R.trimmed());
            match::bisai::tCjplayer().SetValue(R.trimmed());
        };
        t[QStringLiteral("RESET")] = [](TbisaiFrame& F, const QString&) { F.ResetAfterLinkLoss(); };
        return t;
    }();
    return table;
}

} // namespace

RADIZ_FUZZ_TARGET(matchRoomLines)
{
    fuzz::match::Place();
    if (Size == 0)
        return 0;
    const QByteArray in(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    {
        TbisaiFrame& frame = fuzz::match::KeptFrame().Get();
        fuzz::match::LogIn(frame, 0);
        fuzz::match::FillLists(frame, tmtSchoolMatch, tmtLowerClass, -1, -1);
        frame.OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), 1);
        frame.CreateObsWindow(QStringLiteral("13 600 600 4 B[GG];"));
        fuzz::match::ManualRoomTimers(frame);

        int i = 0;
        for (const QByteArray& bytes : in.split('\n')) {
            const QString line = QString::fromUtf8(bytes);
            if (Data[0] == 0) {
                if (frame.LocalRooms().empty())
                    break;
                const auto& rooms = frame.LocalRooms();
                bisai::TLocalRoom& room = *rooms[size_t(i++) % rooms.size()];
                QString word = line;
                room.TranslateMatchRoomCommand(word);
            } else {
                QString rest = line.trimmed();
                const QString code = rest.section(u' ', 0, 0);
                const auto reader = readers().find(code);
                if (reader != readers().end())
                    reader->second(frame, rest.mid(code.size()));
                fuzz::match::ManualRoomTimers(frame);
            }
            // What a closing word queued is freed before the next line.
            QCoreApplication::sendPostedEvents();
        }
        frame.AdvanceTimers(20000);
    }
    fuzz::match::EndInput(Size);
    return 0;
}

} // namespace matchRoomLinesFuzz
