// The hall's reader of the classroom list's requests: the stream is cut into hall frames as
// the hall cuts them, and each goes to the class list, which answers it for an account or
// refuses a body that does not fit its kind with EWireError (the hall then closes the link).
// The list holds two rooms (one with a password, one for higher levels) and a past class of
// each file version.
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "devserver/classroom/classList.h"
#include "devserver/classroom/classRecords.h"
#include "devserver/classroom/classRoom.h"
#include "devserver/dataFolder.h"
#include "devserver/serverContext.h"
#include "devserver/wire.h"
#include "fuzz/fuzzTarget.h"

namespace hallClassListFuzz {

using namespace devserver;
using namespace devserver::classroom;

namespace {

struct TListPlace {
    TServerContext Context{TServerClock::TMode::Manual};
    QTemporaryDir Folder;
    TClassRecords Records{Folder.path()};
    std::vector<std::unique_ptr<TClassRoom>> Rooms;
    TClassList List{Context};
    TAccount Account;

    TListPlace()
    {
        QList<TClassRoom*> rooms;
        for (uint32_t id : {1u, 2u}) {
            TRoomConfig c;
            c.Id = id;
            c.Name = QStringLiteral("课");
            c.Teacher = QStringLiteral("teacher1");
            c.TeacherName = QStringLiteral("老师");
            c.Capacity = 2;
            c.Form = 42;
            c.StartAt = id == 1 ? 10000 : -1;
            c.LevelLow = id == 1 ? QStringLiteral("25级") : QStringLiteral("5段");
            c.LevelHigh = QStringLiteral("九段");
            c.Password = id == 2 ? QStringLiteral("pw") : QString();
            Rooms.push_back(std::make_unique<TClassRoom>(c, QList<TClassAction>{}, Records,
                                                         [this] { return Context.Clock.Now(); }));
            rooms << Rooms.back().get();
        }
        QList<TPastClass> past;
        QList<TClassFile> files;
        for (int32_t version : {10001, 10002, 10004}) {
            TPastClass p;
            p.Id = uint32_t(version);
            p.Name = QStringLiteral("回顾");
            p.Teacher = QStringLiteral("teacher1");
            p.TeacherName = QStringLiteral("老师");
            p.LevelLow = QStringLiteral("25级");
            p.LevelHigh = QStringLiteral("九段");
            p.Start = QDateTime(QDate(2026, 12, 1), QTime(18, 0));
            p.Room = 1;
            p.Version = version;
            p.Voice = 42;
            p.DownloadType = version == 10002 ? 2 : 1;
            past << p;
            files << TClassFile{p.Id, ClassFileName(p.Id),
                                MakePastClassFile(p, rooms[0]->Config(), {}, Records)};
        }
        List.Load(rooms, past, files);
        Account.Name = QStringLiteral("stu");
        Account.Rating = 3300;
        Account.School = 0;
    }
};

} // namespace

RADIZ_FUZZ_TARGET(hallClassList)
{
    static TListPlace* place = new TListPlace;
    TFrameReader frames(TFrameReader::TLength::I16, 32767);
    frames.Append(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    try {
        TFrame f;
        while (frames.Next(f)) {
            QList<QByteArray> replies;
            place->List.Answer(place->Account, 1, f.Type, f.Body, replies);
            place->Context.Clock.Advance(1000);
        }
    } catch (const EWireError&) {
        // A broken frame or body: the hall closes the link.
    }
    return 0;
}

} // namespace hallClassListFuzz
