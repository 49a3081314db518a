#pragma once
// Helpers of the lobby tests: a lobby over a temporary program folder with its words, sounds
// and messages recorded; the rows and frames the game server sends; a listener on any
// loopback address; a scripted web server.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "client/net/LinkSocketUnit.h"
#include "client/net/mainhall.h"
#include "client/net/tests/netTestUtils.h"
#include "common/myUtils.h"
#include "common/myUtilsItems.h"
#include "platform/media/sound.h"
#include "platform/net/tests/loopback.h"
#include "platform/net/tests/scriptedPages.h"
#include "platform/os/settings.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace lobbytest {

// A game-server frame: the 16-bit length, the kind, the fields.
inline QByteArray Frame(int Kind, const QByteArray& Fields = {})
{
    return HallFrame(TBytes().u8(Kind).raw(Fields));
}

// The frame of one text line (kind 55), which the decoder passes on unchanged.
inline QByteArray LineFrame(const QByteArray& Line)
{
    return Frame(55, TBytes().b16(Line.constData()));
}

// One user of the lists.
struct TUserSpec {
    TUserSpec(int32_t I, const QString& N, int32_t S = 1200, int32_t Sc = 7, int32_t R = 0)
        : Id(I), Name(N), Score(S), School(Sc), Role(R)
    {
    }
    int32_t Id;
    QString Name;
    int32_t Score;
    int32_t School;
    int32_t Role;
    int32_t Brave = 100;
    bool CanDare = true;
    QString Alias; // the name when empty
    QString Where = QStringLiteral("北京");
};

// The row of a user after the code "210003 " or "240001 ".
inline QString UserRow(const TUserSpec& U)
{
    return QStringLiteral("%1 %2 %3 %4 3 4 %5 %6 1_%7 %8_1 %9 1 1")
        .arg(U.Id)
        .arg(U.Name, U.Alias.isEmpty() ? U.Name : U.Alias)
        .arg(U.Score)
        .arg(U.School)
        .arg(U.Where)
        .arg(U.Brave)
        .arg(U.Role)
        .arg(U.CanDare ? 1 : 0);
}

// The row of a game after "210004 " or "240003 ": id, white, black, handicap, komi, status,
// free time, type.
inline QString GameRow(int32_t Id, int32_t White, int32_t Black, int32_t Handi = 0,
                       int32_t Type = 0)
{
    return QStringLiteral("%1 %2 %3 %4 6.5 1 600 %5 1")
        .arg(Id)
        .arg(White)
        .arg(Black)
        .arg(Handi)
        .arg(Type);
}

// A listener on a loopback address of choice (127.0.0.N) and a port (0: a free one).
class TAddressListener {
public:
    TAddressListener(const char* Address, int Port)
    {
        FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(FFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, Address, &a.sin_addr);
        a.sin_port = htons(uint16_t(Port));
        FBound =
            ::bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(FFd, 8) == 0;
        socklen_t len = sizeof a;
        ::getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &len);
        FPort = ntohs(a.sin_port);
    }
    ~TAddressListener() { ::close(FFd); }
    TAddressListener(const TAddressListener&) = delete;
    TAddressListener& operator=(const TAddressListener&) = delete;

    bool Bound() const { return FBound; }
    int Port() const { return FPort; }
    // The next connection, while the lobby's events run, within BoundMs.
    loopback::TPeer Accept(int BoundMs = 3000) const
    {
        int fd = -1;
        loopback::WaitUntil(
            [&] {
                pollfd p{FFd, POLLIN, 0};
                if (::poll(&p, 1, 0) > 0)
                    fd = ::accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC);
                return fd >= 0;
            },
            BoundMs);
        return loopback::TPeer(fd);
    }

private:
    int FFd = -1;
    int FPort = 0;
    bool FBound = false;
};

// The scripted web server of the lobby tests.
using TPages = loopback::TScriptedPages;

// A lobby whose room and challenge operations are recorded. With RecordOnly off the user
// menu and the friend requests are recorded and then made as well.
class TRecordingLobby : public TmainhallFrame {
public:
    using TmainhallFrame::TmainhallFrame;
    void ChallengeUser(int32_t UserId) override { Challenged.append(UserId); }
    void ShowUserMenu(const QString& RowText) override
    {
        Menus.append(RowText);
        if (!RecordOnly)
            TmainhallFrame::ShowUserMenu(RowText);
    }
    void SendFriendRequest(const QString& UserName, int32_t Action, int32_t List) override
    {
        FriendRequests.append(UserName + u' ' + QString::number(Action) + u' ' +
                              QString::number(List));
        if (!RecordOnly)
            TmainhallFrame::SendFriendRequest(UserName, Action, List);
    }
    QList<int32_t> Challenged;
    QStringList Menus, FriendRequests;
    bool RecordOnly = true;
};

// A room that records what its window was told.
class TRecordingRoom : public TLocalRoom {
public:
    using TLocalRoom::TLocalRoom;
    void ChangeQipan(const QString& Style) override { Styles.append(Style); }
    void changeCanPlayWav(bool Value) override { Sounds.append(Value); }
    void AddInformation(const QString& Text, const QColor&) override { Information.append(Text); }
    void AddOutSpeaker(const QString& Text) override { Spoken.append(Text); }
    QStringList Styles;
    QList<bool> Sounds;
    QStringList Information, Spoken;
};

// The common fixture: a lobby on a fresh program folder, the account "me" (password
// "secret"), its words, sounds and messages recorded. Web pages fail at once unless a test
// starts its own page server.
class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        SetProgramFolder(Dir.path());
        QDir(Dir.path()).mkpath(QStringLiteral("system"));
        SetSoundRecorder(&Sounds);
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNo;
        Settings.WebPort = loopback::ClosedPort();
    }
    void TearDown() override
    {
        Lobby.reset();
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone;
        SetSoundRecorder(nullptr);
        ResetSchoolList();
        SetProgramFolder(QString());
    }

    // Creates the lobby and initialises it.
    TRecordingLobby& Make()
    {
        Lobby = std::make_unique<TRecordingLobby>(Settings);
        Lobby->FonSendOut = [this](QString& Word) { Words.append(Word); };
        Lobby->resize(1200, 800);
        Lobby->Init();
        return *Lobby;
    }
    // Logs in without a peer (port 0: the link queues its frames and never connects).
    TRecordingLobby& MakeOffline(const QString& Host = QStringLiteral("127.0.0.1"))
    {
        Make();
        Lobby->SetServerInfo(Host, 0, QStringLiteral("me"), QStringLiteral("secret"));
        return *Lobby;
    }
    void Feed(const QString& Line)
    {
        QString line = Line;
        Lobby->TreatHallLine(line);
    }
    // Both lists as the game server sends them.
    void LoadLists(const QList<TUserSpec>& Users, const QStringList& Games = {})
    {
        Feed(QStringLiteral("210003 --start--"));
        for (const TUserSpec& u : Users)
            Feed(QStringLiteral("210003 ") + UserRow(u));
        Feed(QStringLiteral("210003 --stop--"));
        Feed(QStringLiteral("210004 --start--"));
        for (const QString& g : Games)
            Feed(QStringLiteral("210004 ") + g);
        Feed(QStringLiteral("210004 --stop--"));
    }
    // The frames queued since the last call.
    QByteArray Sent()
    {
        const QByteArray all =
            Lobby->TcpConnector ? Lobby->TcpConnector->QueuedBytes() : QByteArray();
        const QByteArray fresh = all.mid(FSentMark);
        FSentMark = all.size();
        return fresh;
    }
    void ForgetSent() { Sent(); }
    // The ids of the listed users and games, in list order.
    QList<int32_t> UserOrder() const
    {
        QList<int32_t> ids;
        for (const THallUserEntry& e : Lobby->AllUsers)
            ids.append(e.User->ID);
        return ids;
    }
    QList<int32_t> GameOrder() const
    {
        QList<int32_t> ids;
        for (const THallGameEntry& e : Lobby->AllMatches)
            ids.append(e.Match->id);
        return ids;
    }
    QStringList ChatTexts() const
    {
        QStringList texts;
        for (const TChatInfo* line : Lobby->ChatInfoList)
            texts.append(line->info);
        return texts;
    }
    void WriteFile(const QString& Relative, const QByteArray& Bytes)
    {
        QFile f(Dir.filePath(Relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }

    // Adds a room with a tab of its own.
    TRecordingRoom& AddRoom(int32_t GameId, int32_t GameType)
    {
        auto room = std::make_unique<TRecordingRoom>(GameId);
        room->gameType = GameType;
        auto* tab = new QWidget;
        Lobby->TabControl1->addTab(tab, QStringLiteral(" 对局 ") + QString::number(GameId));
        room->SetTabItem(tab);
        TRecordingRoom& r = *room;
        Lobby->LocalRooms.push_back(std::move(room));
        return r;
    }

    QTemporaryDir Dir;
    TPlatformSettings Settings;
    std::unique_ptr<TRecordingLobby> Lobby;
    QStringList Words;
    TSoundRecorder Sounds;
    int64_t FSentMark = 0;
};

// Bytes from Peer while the lobby's events run, until Count have come or BoundMs pass.
inline QByteArray Collect(const loopback::TPeer& Peer, qsizetype Count, int BoundMs = 3000)
{
    QByteArray got;
    loopback::WaitUntil(
        [&] {
            got += Peer.Receive(Count - got.size(), 1);
            return got.size() >= Count;
        },
        BoundMs);
    return got;
}

// The peer's side of the link's text challenge: sends one and reads the 30-byte answer line.
inline bool AnswerChallenge(const loopback::TPeer& Peer)
{
    return Peer.Send("200001 C\r") && Collect(Peer, 30).size() == 30;
}

// Hex of bytes with blanks, for readable comparisons ("02 00 08 01").
inline std::string Hex(const QByteArray& Bytes)
{
    return Bytes.toHex(' ').toUpper().toStdString();
}

} // namespace lobbytest
