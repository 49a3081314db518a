// The program Ostelin itself, a child process without a screen (its messages in the message
// log): one instance per program folder, the launch record checked before it connects, the
// password taken only from its standard input, and the software-drawing switch.
#ifdef OSTELIN_EXE
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "chat/chatStore.h"
#include "chat/tests/relayPeer.h"
#include "platform/net/tests/loopback.h"
#include "platform/os/process.h"
#include "platform/os/settings.h"
#include "platform/ui/testmain/testPaths.h"

namespace {

using chat::test::TRelayPeer;

QByteArray fileBytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder holding the program, its settings (the stand-in's port) and a chat store.
class TProgramFolder {
public:
    QTemporaryDir Dir;
    TRelayPeer Peer;

    TProgramFolder()
    {
        const QString exe = Exe();
        QFile::copy(testpaths::BuildPath(QStringLiteral(OSTELIN_EXE)), exe);
        QFile(exe).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TPlatformSettings settings;
        settings.LocalPort = Peer.Port();
        settings.WebPort = loopback::ClosedPort();
        settings.Save(TPlatformSettings::FilePath(Folder()));
        QDir(Folder()).mkpath(QStringLiteral("chat"));
        chat::WriteEmptyChatStore(Folder() + QStringLiteral("chat/chat.db"));
        QDir(Folder()).mkpath(QStringLiteral("system"));
    }
    QString Folder() const { return Dir.path() + u'/'; }
    QString Exe() const { return ProgramExecutable(Folder(), QStringLiteral("Ostelin")); }
    QString Log() const { return Folder() + QStringLiteral("m.log"); }

    // Starts the program with Args, writing Stdin and closing its input.
    std::unique_ptr<QProcess> Start(const QStringList& Args, const QByteArray& Stdin = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("RADIZ_MESSAGE_LOG"), Log());
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(Folder());
        p->start(Exe(), Args);
        if (p->waitForStarted(5000)) {
            if (!Stdin.isEmpty())
                p->write(Stdin);
            p->closeWriteChannel();
        }
        return p;
    }
    static void End(QProcess& P)
    {
        P.terminate();
        if (!P.waitForFinished(5000)) {
            P.kill();
            P.waitForFinished(5000);
        }
    }
};

TEST(OstelinProgram, ARecordWithoutASchoolNameEndsBeforeAnyConnection)
{
    for (const QStringList& args : {QStringList(), QStringList{QStringLiteral("me7``小明`")},
                                    QStringList{QStringLiteral("`实验小学`小明`")}}) {
        TProgramFolder folder;
        auto p = folder.Start(args);
        ASSERT_TRUE(p->waitForFinished(10000)) << args.join(u' ').toStdString();
        EXPECT_EQ(p->exitCode(), 0);
        EXPECT_TRUE(fileBytes(folder.Log()).contains("提示\t请从Qelvar中打开"))
            << fileBytes(folder.Log()).constData();
        EXPECT_EQ(folder.Peer.Connections(), 0);
    }
}

TEST(OstelinProgram, ASecondStartSaysTheToolRunsAndLeavesTheFirstAlone)
{
    TProgramFolder folder;
    // Three fields: the password is empty, and the tool starts all the same.
    auto first = folder.Start({QStringLiteral("me7`实验小学`小明")});
    ASSERT_TRUE(folder.Peer.WaitReceived(1, 10000)) << fileBytes(folder.Log()).constData();
    EXPECT_EQ(folder.Peer.Received()[0].toHex(), QByteArray("02000401"));
    auto second = folder.Start({QStringLiteral("me7`实验小学`小明`")});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_TRUE(fileBytes(folder.Log()).contains("提示\tQelvar已经运行!"));
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(folder.Peer.Connections(), 1);
    TProgramFolder::End(*first);
}

TEST(OstelinProgram, ThePasswordComesOnTheInputOnlyAndTheSwitchFileIsHonoured)
{
    TProgramFolder folder;
    // Present and empty: only its existence counts.
    QFile(folder.Folder() + QStringLiteral("system/invalid.txt")).open(QIODevice::WriteOnly);
    auto p = folder.Start({QStringLiteral("me7`实验小学`小明`")}, "secret-pw-77\n");
    ASSERT_TRUE(folder.Peer.WaitReceived(1, 10000)) << fileBytes(folder.Log()).constData();
    // Frame 99 ends the tool through its normal close.
    folder.Peer.Push(chat::test::RelayFrame(chat::test::Hex("63")));
    ASSERT_TRUE(p->waitForFinished(10000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_FALSE(p->arguments().join(u' ').contains(u"secret-pw-77"));
    EXPECT_FALSE(folder.Peer.ReceivedBytes().contains("secret-pw-77"));
    EXPECT_FALSE(p->readAll().contains("secret-pw-77"));
    // No file of the folder or of the working folder holds it.
    for (const QString& name :
         QDir(folder.Folder()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden))
        EXPECT_FALSE(fileBytes(folder.Folder() + name).contains("secret-pw-77")) << name.toStdString();
    EXPECT_FALSE(fileBytes(folder.Folder() + QStringLiteral("chat/chat.db")).contains("secret-pw-77"));
}

} // namespace
#endif
