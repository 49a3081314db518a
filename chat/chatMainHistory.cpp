// The game-history program, started from the navigation bar and from a person's detail pane.
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "chat/chatMain.h"
#include "chat/traceFile.h"
#include "platform/os/process.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace chat {

namespace {
const QString HistoryProgram = QStringLiteral("history");
const QString HistoryMarkerFile = QStringLiteral("system/openhistorygame.txt");

// Record as the file's only line, in the legacy code page, replacing the file whole.
bool writeMarker(const QString& Path, const QString& Record)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(StringToAnsi(Record + QStringLiteral("\r\n")));
    return file.commit();
}
} // namespace

void TForm2::OpenHistoryGameExe(const QString& _username, const QString& _roleid,
                                const QString& _schoolid, const QString& _AliaName,
                                const QString& _level, const QString& _classid)
{
    const QString self = State.SelfUser ? State.SelfUser->fUsername : QString();
    const QString password = State.SelfUser ? State.SelfUser->Fpassword : QString();
    // The password field stays empty: the password goes on the private channel only.
    const QString record = QStringList{self,      _roleid,   _schoolid, QString(),
                                       _username, _AliaName, _level,    _classid}
                               .join(u'`');
    const QString folder = ProgramFolder();
    if (FSetup.ProgramRunning(HistoryProgram)) {
        const QString path = SafeJoin(folder, HistoryMarkerFile);
        if (path.isEmpty() || !writeMarker(path, record))
            qCWarning(ChatDebugLog, "the history program's marker file could not be written");
        return;
    }
    if (QFileInfo::exists(ProgramExecutable(folder, HistoryProgram))) {
        if (FSetup.StartWithSecret(folder, HistoryProgram, {record}, password) == 0)
            qCWarning(ChatDebugLog, "the history program could not be started");
        return;
    }
    MessageDlg(QStringLiteral("历史对局文件丢失，请联络平台客服！"), TMsgButtons::OK, PlatformTitle);
}

} // namespace chat
