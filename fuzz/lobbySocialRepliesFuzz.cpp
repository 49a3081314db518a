// The replies of the lobby's social pages, on a lobby logged in without a peer whose user list
// holds the own account and two others, one of them playing. The first byte picks the reader:
// 0 the user search's reply (the searched name, a NUL byte, then the reply), 1 the friend
// page's reply. The search panel's buttons are then refreshed for every name the reply
// brought, and the found rows are painted.
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "client/net/mainhall.h"
#include "common/myUtilsItems.h"
#include "common/selfListView.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "platform/media/sound.h"
#include "platform/os/settings.h"
#include "platform/rtl/paths.h"

namespace lobbySocialRepliesFuzz {

namespace {
// The program folder, the sound recorder and the settings, made once for the run.
struct TSocialPlace {
    TSoundRecorder Sounds;
    QTemporaryDir Folder;
    TPlatformSettings Settings;

    TSocialPlace()
    {
        SetSoundRecorder(&Sounds);
        SetProgramFolder(Folder.path());
        QDir(Folder.path()).mkpath(QStringLiteral("system"));
        Settings.WebPort = 9; // nothing listens: every page fails at once
    }
};

void hallLine(TmainhallFrame& Lobby, const QString& Line)
{
    QString line = Line;
    Lobby.TreatHallLine(line);
}
} // namespace

RADIZ_FUZZ_TARGET(lobbySocialReplies)
{
    fuzz::StartHeadlessApplication();
    static TSocialPlace* env = new TSocialPlace;
    if (Size == 0)
        return 0;
    const QByteArray in(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    {
        TmainhallFrame lobby(env->Settings);
        lobby.Init();
        lobby.SetServerInfo(QStringLiteral("127.0.0.1"), 0, QStringLiteral("me"),
                            QStringLiteral("pw"));
        for (const char* line :
             {"210003 --start--", "210003 1 me me 3300 3 4 7 x 1_100 0_1 1 1 1",
              "210003 2 a a 3300 3 4 7 x 1_100 0_1 1 1 1",
              "210003 3 b b 1200 3 4 7 x 1_100 0_1 1 1 1", "210003 --stop--", "210004 --start--",
              "210004 12 2 3 0 6.5 1 600 0 1", "210004 --stop--"})
            hallLine(lobby, QLatin1String(line));
        if (Data[0] % 2 == 0) {
            const qsizetype nul = in.indexOf('\0');
            const QString name = QString::fromUtf8(nul < 0 ? QByteArray() : in.left(nul));
            lobby.TreatSearchReply(name, QString::fromUtf8(nul < 0 ? in : in.mid(nul + 1)));
            for (const auto& found : lobby.AllSearch)
                lobby.UpdateSearchButtons(found->userid);
            lobby.searchListView->resize(400, 300);
            fuzz::Paint(*lobby.searchListView); // the rows painted with the reply's names
            lobby.SearchRoomClick();
        } else {
            lobby.TreatFriendReply(QString::fromUtf8(in));
            for (const QString& name : lobby.FriendList + lobby.BlackList)
                lobby.UpdateSearchButtons(name);
        }
        lobby.UpdateSearchButtons();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fuzz::ForgetMessages();
    env->Sounds.Files.clear();
    return 0;
}

} // namespace lobbySocialRepliesFuzz
