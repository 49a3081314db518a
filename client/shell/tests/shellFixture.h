#pragma once
// Fixtures of the shell's tests: a temporary program folder, settings whose five mirrors and
// main web host are 127.0.0.1 on a scripted page server, a key file in the folder, and a
// recording lobby frame.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <condition_variable>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "client/shell/lobbyFrame.h"
#include "client/shell/main.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/stringList.h"
#include "platform/ui/messageBox.h"

namespace shelltest {

// Web pages on 127.0.0.1 and a free port; each answer is set by its path (GBK bytes), every
// request is logged with its query, and a path with no answer is a 404.
class TPageServer {
public:
    TPageServer()
    {
        FServer.Get(".*", [this](const httplib::Request& Req, httplib::Response& Res) {
            std::unique_lock<std::mutex> lock(FLock);
            FLog << QString::fromStdString(Req.target);
            const auto file = FFiles.find(QString::fromStdString(Req.path));
            if (file != FFiles.end()) {
                const std::string bytes = file->second.toStdString();
                if (!FTruncate) {
                    Res.set_content(bytes, "application/octet-stream");
                    return;
                }
                // Half the body, then the connection closes.
                Res.set_content_provider(bytes.size(), "application/octet-stream",
                                         [bytes](size_t, size_t, httplib::DataSink& Sink) {
                                             Sink.write(bytes.data(), bytes.size() / 2);
                                             return false;
                                         });
                return;
            }
            const auto page = FPages.find(QString::fromStdString(Req.path));
            if (page == FPages.end()) {
                Res.status = 404;
                return;
            }
            Res.set_content(StringToAnsi(page->second).toStdString(), "text/plain");
        });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
    }
    ~TPageServer()
    {
        while (!FServer.is_running())
            std::this_thread::yield();
        FServer.stop();
        FThread.join();
    }
    int Port() const { return FPort; }
    void Set(const QString& Path, const QString& Body)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FPages[Path] = Body;
    }
    // A file answered as it is (not a text page).
    void SetFile(const QString& Path, const QByteArray& Bytes)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FFiles[Path] = Bytes;
    }
    // Files are then answered with half their body before the connection closes.
    void SetTruncate(bool Value)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FTruncate = Value;
    }
    // Every request's path and query, in order.
    QStringList Log()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FLog;
    }
    // The paths alone.
    QStringList Paths()
    {
        QStringList out;
        for (const QString& t : Log())
            out << t.section(u'?', 0, 0);
        return out;
    }
    void ClearLog()
    {
        std::lock_guard<std::mutex> lock(FLock);
        FLog.clear();
    }

private:
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
    std::mutex FLock;
    std::map<QString, QString> FPages;
    std::map<QString, QByteArray> FFiles;
    bool FTruncate = false;
    QStringList FLog;
};

// A lobby frame that records what the form asks of it.
class TRecordingLobby : public TLobbyFrame {
public:
    explicit TRecordingLobby(QWidget* Parent) : FWidget(new QWidget(Parent)) {}
    QWidget* Widget() override { return FWidget; }
    void SetOnSendOut(TSendOut Handler) override { OnSendOut = std::move(Handler); }
    void Init() override { Calls << QStringLiteral("Init"); }
    void resizeFrame() override { Calls << QStringLiteral("resizeFrame"); }
    void ResizeAll() override { Calls << QStringLiteral("ResizeAll"); }
    void SetUserFile(const QString& Profile) override
    {
        Calls << QStringLiteral("SetUserFile ") + Profile;
    }
    void SetServerInfo(const QString& Host, int32_t Port, const QString& UserName,
                       const QString& Password) override
    {
        Calls << QStringLiteral("SetServerInfo %1 %2 %3 %4")
                     .arg(Host, QString::number(Port), UserName, Password);
    }
    bool checkIfCanClose() override
    {
        Calls << QStringLiteral("checkIfCanClose");
        return CanClose;
    }
    void saveDebugFile() override { Calls << QStringLiteral("saveDebugFile"); }
    void SetGameCanEnter(bool Value) override
    {
        Calls << QStringLiteral("SetGameCanEnter %1").arg(Value);
    }
    // As the lobby does, the text comes back to the form as a word.
    void SetGonggao(const QString& Text) override
    {
        Calls << QStringLiteral("SetGonggao ") + Text;
        QString word = QStringLiteral("gonggaomemo ") + Text;
        Raise(OnSendOut, word);
    }
    void SetShowchildStatus(bool Value) override
    {
        Calls << QStringLiteral("SetShowchildStatus %1").arg(Value);
    }
    void zoomout() override { Calls << QStringLiteral("zoomout"); }
    void CheckHistory() override { Calls << QStringLiteral("CheckHistory"); }
    void CheckZuoye() override { Calls << QStringLiteral("CheckZuoye"); }
    void SetChallengeOn() override { Calls << QStringLiteral("SetChallengeOn"); }
    void SetChallengeOff() override { Calls << QStringLiteral("SetChallengeOff"); }
    void delhaoyou(const QString& UserName) override
    {
        Calls << QStringLiteral("delhaoyou ") + UserName;
    }
    void delblack(const QString& UserName) override
    {
        Calls << QStringLiteral("delblack ") + UserName;
    }
    void MirrorClick(int32_t Index) override
    {
        Calls << QStringLiteral("MirrorClick %1").arg(Index);
    }
    // The calls whose text starts with Prefix.
    QStringList CallsOf(const QString& Prefix) const
    {
        QStringList out;
        for (const QString& c : Calls)
            if (c.startsWith(Prefix))
                out << c;
        return out;
    }

    QStringList Calls;
    TSendOut OnSendOut;
    bool CanClose = true;

private:
    QWidget* FWidget;
};

// A program folder with its settings, a page server and the form's options.
struct TShellFixture : ::testing::Test {
    QTemporaryDir Dir;
    TPageServer Pages;
    TPlatformSettings Settings;
    TRecordingLobby* LastLobby = nullptr;
    int Terminated = 0;
    int UpdaterStarts = 0;
    QList<int> RandomAnswers; // answers of the random source, then 0

    TShellFixture()
    {
        for (QString& host : Settings.MirrorHosts)
            host = QStringLiteral("127.0.0.1");
        Settings.MainWebHost = QStringLiteral("127.0.0.1");
        Settings.WebPort = Pages.Port();
        // Each form's local link on a free port, and no update service a repair could reach.
        Settings.LocalPort = 0;
        Settings.UpdatePort = loopback::ClosedPort();
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone;
    }
    ~TShellFixture() override
    {
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone;
    }
    QString Folder() const { return Dir.path() + u'/'; }
    QString SystemFile(const QString& Name) const
    {
        return Folder() + QStringLiteral("system/") + Name;
    }

    TForm2::TOptions Options()
    {
        TForm2::TOptions o;
        o.ProgramFolder = Folder();
        o.Settings = Settings;
        o.KeyFile = Folder() + QStringLiteral("key/protect.key");
        o.LobbyFactory = [this](QWidget* Parent, const TPlatformSettings&) {
            auto lobby = std::make_unique<TRecordingLobby>(Parent);
            LastLobby = lobby.get();
            return std::unique_ptr<TLobbyFrame>(std::move(lobby));
        };
        o.Random = [this](int) { return RandomAnswers.isEmpty() ? 0 : RandomAnswers.takeFirst(); };
        o.PageConnectTimeout = 1000;
        o.PageReadTimeout = 1000;
        o.DirectoryTimeout = 1000;
        o.Terminate = [this] { ++Terminated; };
        o.StartUpdater = [this] {
            ++UpdaterStarts;
            return true;
        };
        return o;
    }
    std::unique_ptr<TForm2> MakeForm() { return std::make_unique<TForm2>(Options()); }

    // Writes a file under the program folder in the legacy code page.
    void WriteFile(const QString& Relative, const QStringList& Lines) const
    {
        QDir().mkpath(QFileInfo(Folder() + Relative).absolutePath());
        TStringList list;
        for (const QString& l : Lines)
            list.Add(l);
        list.SaveToFile(Folder() + Relative);
    }
    QStringList ReadFile(const QString& Relative) const
    {
        TStringList list;
        list.LoadFromFile(Folder() + Relative);
        return list.Lines();
    }
    QString ReadText(const QString& Relative) const
    {
        QFile f(Folder() + Relative);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return AnsiToString(f.readAll());
    }
};

} // namespace shelltest
