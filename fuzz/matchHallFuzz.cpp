// The match hall's line handling: lines of the match servers into TreatMatchLine of each slot
// and lines of the tabs into SendRoomLine, one a line, on a hall whose three links never
// connect (port 0), so every request is only queued; lines that would start a bulk fetch are
// left out. The first byte of a line picks where it goes: "1" to "3" a slot, anything else
// the tabs' side. Between the lines the hall's queued closings and deletions run; at the end
// its timers are advanced past the reconnection.
#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "match/hall/newbisaiF.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"

namespace matchHallFuzz {

namespace {

// The program folder and the sound recorder, made once for the run.
struct THallFuzzPlace {
    TSoundRecorder Sounds;
    QTemporaryDir Folder;
    TPlatformSettings Settings;

    THallFuzzPlace()
    {
        SetSoundRecorder(&Sounds);
        SetProgramFolder(Folder.path());
        // The frames' pages are refused at once.
        Settings.MainWebHost = Settings.RecordHost = Settings.LotteryHost =
            QStringLiteral("127.0.0.1");
        Settings.WebPort = 1;
    }
};

} // namespace

RADIZ_FUZZ_TARGET(matchHall)
{
    fuzz::StartHeadlessApplication();
    static THallFuzzPlace* env = new THallFuzzPlace;
    const QByteArray in(reinterpret_cast<const char*>(Data), qsizetype(Size));
    {
        match::newbisai::TnewbisaiFrame hall(env->Settings, [] {});
        hall.SetManualTimers();
        hall.Init();
        hall.SetUserInfo(QStringLiteral("me"), QStringLiteral("pw"), 1, 0, 23);
        hall.SetServerInfo(QStringLiteral("h1"), 0, 7);
        hall.SetServerInfo(QStringLiteral("h1"), 0, 8);
        hall.SetServerInfo(QStringLiteral("h2"), 0, 20);
        hall.SetServerInfo(QStringLiteral("h3"), 0, 30);
        for (const QByteArray& bytes : in.split('\n')) {
            QString line = QString::fromUtf8(bytes.mid(1));
            const char target = bytes.isEmpty() ? '0' : bytes[0];
            // A bulk fetch would reach out to the addresses of the line; its reader has a
            // target of its own.
            if (line.trimmed().startsWith(u"211103"))
                continue;
            if (target >= '1' && target <= '3')
                hall.TreatMatchLine(target - '0', line);
            else
                hall.SendRoomLine(line);
            QCoreApplication::sendPostedEvents();
        }
        hall.AdvanceTimers(10000);
        QCoreApplication::sendPostedEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fuzz::ForgetMessages();
    env->Sounds.Files.clear();
    return 0;
}

} // namespace matchHallFuzz
