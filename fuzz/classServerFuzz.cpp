// What the classroom server reads: the first byte picks the reader, the rest is the input.
// 0: the bytes a student sends, cut into frames and each read as its type says and handed to
// a room; 1: classrooms.json, and the same bytes as pastclasses.json over rooms 1 and 2; 2: a
// class script; 3: a record file of the classes folder.
// A broken frame must give EWireError and a bad file EDataError, never anything worse.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "devserver/classroom/classData.h"
#include "devserver/classroom/classFrames.h"
#include "devserver/classroom/classRecords.h"
#include "devserver/classroom/classRoom.h"
#include "devserver/dataFolder.h"
#include "fuzz/fuzzTarget.h"

namespace classServerFuzz {

using namespace devserver;
using namespace devserver::classroom;

namespace {

class TSink : public TClassListener {
public:
    void Deliver(const QByteArray& Frame) override { Bytes += Frame.size(); }
    int64_t Bytes = 0;
};

// One room with two students in it, kept for the run.
struct TClass {
    TClass() : Records(Folder.path())
    {
        TRoomConfig config;
        config.Id = 1;
        config.Teacher = QStringLiteral("t");
        config.TeacherName = QStringLiteral("T");
        config.Capacity = 10;
        config.Form = 41;
        Room = std::make_unique<TClassRoom>(config, QList<TClassAction>{}, Records,
                                            [this] { return Clock; });
        TAccount a, b;
        a.Name = QStringLiteral("a");
        b.Name = QStringLiteral("b");
        Room->Enter(A, a);
        Room->Enter(B, b);
        QString fault;
        TClassAction rights;
        ParseAction(QStringLiteral("rights a 1"), rights, fault);
        Room->RunNow(rights, fault);
        TClassAction play;
        ParseAction(QStringLiteral("choice 1"), play, fault);
        Room->RunNow(play, fault);
    }

    QTemporaryDir Folder;
    TClassRecords Records;
    int64_t Clock = 0;
    TSink A, B;
    std::unique_ptr<TClassRoom> Room;
};

void frames(TClass& C, const QByteArray& Bytes)
{
    TFrameReader reader(TFrameReader::TLength::U32, MaxFrameLength);
    // Fed in two pieces, as a socket may hand them over.
    const qsizetype half = Bytes.size() / 2;
    for (const QByteArray& piece : {Bytes.left(half), Bytes.mid(half)}) {
        reader.Append(piece);
        TFrame f;
        while (reader.Next(f)) {
            RequestHex(f);
            try {
                switch (f.Type) {
                case LoginRequest:
                    ReadLogin(f.Body);
                    break;
                case EnterRequest:
                case LeaveRequest:
                case WorkFinishedRequest:
                    ReadRoomId(f.Body);
                    break;
                case ChatRequest:
                    C.Room->Chat(C.A, ReadChat(f.Body).Text);
                    break;
                case WorkReceivedRequest:
                    ReadWorkReceived(f.Body);
                    break;
                case WorkActionRequest:
                    C.Room->WorkAction(C.A, ReadWorkAction(f.Body).Action);
                    break;
                case MuteRequest: {
                    const TMute m = ReadMute(f.Body);
                    C.Room->Mute(C.A, m.User, m.Minutes);
                    break;
                }
                case MoveRequest: {
                    const TMove m = ReadMove(f.Body);
                    C.Room->Move(C.A, m.Colour, m.Column, m.Row);
                    break;
                }
                case AnswerRequest:
                    C.Room->Answer(C.B, ReadAnswer(f.Body).Letter);
                    break;
                default:
                    break;
                }
            } catch (const EWireError&) {
                // The session logs it and closes the connection.
            }
        }
    }
}

} // namespace

RADIZ_FUZZ_TARGET(classServer)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static TClass room;
    if (Size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    const QString file = QStringLiteral("fuzz");
    try {
        switch (Data[0] % 4) {
        case 0:
            frames(room, bytes);
            break;
        case 1: {
            QList<TRoomConfig> rooms(2);
            rooms[0].Id = 1;
            rooms[1].Id = 2;
            try {
                ParsePastClasses(bytes, file, rooms);
            } catch (const EDataError&) {
            }
            ParseClassrooms(bytes, file);
            break;
        }
        case 2:
            ParseScript(bytes, file);
            break;
        default: {
            const TClassRecord record(bytes, file);
            record.FrameAfter(record.Moves() / 2, 0);
            BoardFrameBytes(record.FrameAfter(record.Moves(), 1));
            break;
        }
        }
    } catch (const EWireError&) {
        // A broken length: the connection is closed.
    } catch (const EDataError&) {
        // Reported to the person who starts the server.
    }
    return 0;
}

} // namespace classServerFuzz
