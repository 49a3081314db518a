// What clients send to the local platform server: the first byte picks the link's framing
// (32-bit frames, 16-bit frames or CR lines, read as the dispatch service's and the
// school-match server's), the cup site's login token or the game history's forms, the rest is
// the byte stream. Each frame goes through the readers of its link; a broken one must give
// EWireError.
#include <cstddef>
#include <cstdint>

#include "common/handshake.h"
#include "devserver/dispatchService.h"
#include "devserver/downloadServer.h"
#include "devserver/hallServer.h"
#include "devserver/history/historyModule.h"
#include "devserver/historyPages.h"
#include "devserver/schoolMatchServer.h"
#include "devserver/serverContext.h"
#include "devserver/snapshotServer.h"
#include "devserver/wire.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/encoding.h"

namespace devserverPeerFuzz {

using namespace devserver;

namespace {

void frames(TFrameReader& Reader, const QByteArray& Bytes, bool Wide)
{
    // Fed in two pieces, as a socket may hand them over.
    const qsizetype half = Bytes.size() / 2;
    for (const QByteArray& piece : {Bytes.left(half), Bytes.mid(half)}) {
        Reader.Append(piece);
        TFrame f;
        while (Reader.Next(f)) {
            try {
                if (Wide && f.Type == 1)
                    ReadDownloadRequest(f.Body);
                if (Wide && f.Type == 2) {
                    ReadDownloadAnswer(f.Body);
                    QString user;
                    ReadSnapshotRequest(f.Body, user);
                }
                if (!Wide && f.Type == 1)
                    ReadHallLogin(f.Body);
                if (!Wide && f.Type == 3)
                    ReadHelloAnswer(f.Body);
            } catch (const EWireError&) {
                // The session logs it and closes the connection.
            }
        }
    }
}

// The game history's forms: fields "name" 0x00 "value", each ended by 0x01; the complaint's
// and the review upload's fields and the student list's change go to their checks against a
// small state (one teacher, two pupils, one game).
void historyForms(const QByteArray& Bytes)
{
    static TServerContext* context = [] {
        auto* c = new TServerContext(TServerClock::TMode::Manual);
        TDataFolder data;
        for (const char* name : {"t1", "s1", "s2"}) {
            TAccount a;
            a.Name = QString::fromLatin1(name);
            a.Role = name[0] == 't' ? 1 : 0;
            a.School = 5;
            data.Accounts << a;
        }
        c->State = TServerState(std::move(data));
        THistoryEntry g;
        g.Black = QStringLiteral("s1");
        g.White = QStringLiteral("s2");
        c->State.AddFinishedGame(g);
        return c;
    }();
    static history::THistoryModule* module = new history::THistoryModule(*context);
    QMap<QString, QByteArray> fields;
    for (const QByteArray& part : Bytes.split('\x01')) {
        const qsizetype zero = part.indexOf('\0');
        if (zero >= 0)
            fields.insert(QString::fromUtf8(part.left(zero)), part.mid(zero + 1));
    }
    const auto text = [&](const char* Name) {
        return QString::fromUtf8(fields.value(QString::fromLatin1(Name)));
    };
    (void)RecordStreamFault(fields.value(QStringLiteral("content")));
    (void)module->Complain(text("myname"), text("qipuid"), text("tousu_comm"));
    (void)module->ChangeStudents(text("myid"), text("ft"), text("stid"));
    context->State.Complaints().clear();
}

} // namespace

RADIZ_FUZZ_TARGET(devserverPeer)
{
    if (Size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    try {
        switch (Data[0] % 5) {
        case 0: {
            TFrameReader reader(TFrameReader::TLength::U32, 153600);
            frames(reader, bytes, true);
            break;
        }
        case 1: {
            TFrameReader reader(TFrameReader::TLength::I16, 32767);
            frames(reader, bytes, false);
            break;
        }
        case 4:
            historyForms(bytes);
            break;
        case 3: {
            // The cup site's login token of yhlogin.php's query.
            QString account, password;
            DecodeCupLoginToken(QString::fromUtf8(bytes), account, password);
            break;
        }
        default: {
            TLineReader lines(1024);
            lines.Append(bytes);
            QByteArray line;
            while (lines.Next(line)) {
                int32_t x = 0, y = 0;
                ReadDispatchAnswer(AnsiToString(line).trimmed(), x, y);
                ReadSchoolMatchLine(line);
            }
            lines.TakeBuffered();
            break;
        }
        }
    } catch (const EWireError&) {
        // A broken length: the connection is closed.
    }
    return 0;
}

} // namespace devserverPeerFuzz
