#pragma once
// Helpers of the room and challenge tests: a game window that records the lobby's calls (and
// still does what the real window does), a lobby whose rooms get such windows, and the frames
// a builder of the link queues, for comparison.

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTabBar>
#include <functional>

#include "client/net/tests/lobbyTestSupport.h"
#include "client/play/gameboard.h"

namespace lobbytest {

// A game window that lists the lobby's calls as "Name argument" texts.
class TRecordingWindow : public play::TMatchWindow {
public:
    using play::TMatchWindow::TMatchWindow;

    void StartShowBoard() override { note(u"StartShowBoard"), TMatchWindow::StartShowBoard(); }
    void ClearAll() override { note(u"ClearAll"), TMatchWindow::ClearAll(); }
    void ResetSize(int32_t Size) override
    {
        note(u"ResetSize", QString::number(Size));
        TMatchWindow::ResetSize(Size);
    }
    void LoadStepsBuffer(const QString& Moves, uint8_t Type) override
    {
        note(u"LoadStepsBuffer", Moves + u' ' + QString::number(Type));
        TMatchWindow::LoadStepsBuffer(Moves, Type);
    }
    void StartSelfGame() override { note(u"StartSelfGame"), TMatchWindow::StartSelfGame(); }
    void ReceiveStep(const QString& Move) override
    {
        note(u"ReceiveStep", Move);
        TMatchWindow::ReceiveStep(Move);
    }
    void SetwhiteTime(int32_t Value) override
    {
        note(u"SetwhiteTime", QString::number(Value));
        TMatchWindow::SetwhiteTime(Value);
    }
    void SetblackTime(int32_t Value) override
    {
        note(u"SetblackTime", QString::number(Value));
        TMatchWindow::SetblackTime(Value);
    }
    void Setboardtype(TAliasBoardType Value) override
    {
        note(u"Setboardtype", QString::number(int(Value)));
        TMatchWindow::Setboardtype(Value);
    }
    void receiveInformation(const QString& Text) override
    {
        note(u"receiveInformation", Text);
        TMatchWindow::receiveInformation(Text);
    }
    // The questions are only noted: their answers are the window's own business.
    void OppWantPeace() override { note(u"OppWantPeace"); }
    void OppDeclinePeace() override { note(u"OppDeclinePeace"); }
    void OppWantCount() override { note(u"OppWantCount"); }
    void OppDeclineCount() override { note(u"OppDeclineCount"); }
    void ReceiveMove(const QString& Marks, int32_t Way) override
    {
        note(u"ReceiveMove", Marks + u' ' + QString::number(Way));
    }
    void ReceiveResult(const QString& Text) override { note(u"ReceiveResult", Text); }
    void SelfGameStartBroken() override { note(u"SelfGameStartBroken"); }
    void SelfGameBrokenBack() override { note(u"SelfGameBrokenBack"); }
    void AddUserIn(const QString& Info) override { note(u"AddUserIn", Info); }
    void AddUserOut(const QString& Info) override { note(u"AddUserOut", Info); }
    void AddKibitz(const QString& Text) override { note(u"AddKibitz", Text); }
    void AddInformation(const QString& Text, const QColor& Colour) override
    {
        note(u"AddInformation", Text + u' ' + Colour.name(QColor::HexArgb).toUpper());
        TMatchWindow::AddInformation(Text, Colour);
    }
    void ShowNetOk() override { note(u"ShowNetOk"); }
    void changeCanPlayWav(bool Value) override
    {
        note(u"changeCanPlayWav", Value ? QStringLiteral("1") : QStringLiteral("0"));
        TMatchWindow::changeCanPlayWav(Value);
    }
    void SetQiziandBoard(const QString& Style) override
    {
        note(u"SetQiziandBoard", Style);
        TMatchWindow::SetQiziandBoard(Style);
    }
    void SetMatchType(TMatchType Type) override
    {
        note(u"SetMatchType", QString::number(int(Type)));
        TMatchWindow::SetMatchType(Type);
    }
    void FreeAll() override { note(u"FreeAll"), TMatchWindow::FreeAll(); }

    // The calls whose name is Name, as their arguments.
    QStringList Args(QStringView Name) const
    {
        QStringList found;
        for (const QString& c : Calls) {
            if (c.section(u' ', 0, 0) == Name)
                found.append(c.section(u' ', 1));
        }
        return found;
    }
    // Says a word as the window does.
    void Say(const QString& Word)
    {
        QString text = Word;
        if (OnSendOut)
            OnSendOut(text);
    }

    QStringList Calls;

private:
    void note(QStringView Name, const QString& Arg = QString())
    {
        Calls.append(Arg.isNull() ? Name.toString() : Name.toString() + u' ' + Arg);
    }
};

// The fixture of the room and challenge tests: an offline lobby whose rooms get recording
// windows, the account "me" (id 1) and a few players.
class RoomLobbyTest : public LobbyTest {
protected:
    TRecordingLobby& MakeRooms(int32_t OwnScore = 3300, int32_t OwnRole = 0)
    {
        Windows.clear();
        FSentMark = 0;
        MakeOffline();
        Lobby->RoomWindowFactory = [this](QWidget* Tab) {
            auto* w = new TRecordingWindow(Tab, Lobby->RoomShared);
            Windows.append(w);
            return w;
        };
        Own = TUserSpec(1, QStringLiteral("me"), OwnScore, 7, OwnRole);
        return *Lobby;
    }
    // Lists the own account, the given users and games.
    void List(const QList<TUserSpec>& Others, const QStringList& Games = {})
    {
        QList<TUserSpec> all = {Own};
        all += Others;
        LoadLists(all, Games);
        ForgetSent();
        MessageRecorder()->Clear();
    }
    // The rooms made, the lists holding two games: the own account (1) plays black against
    // 1234 ("白方") in game 12; users 99 and 98 play game 13.
    void MakeRoomsWithTwoGames()
    {
        MakeRooms(3300);
        TUserSpec opp(1234, QStringLiteral("opp"), 3300);
        opp.Alias = QStringLiteral("白方");
        List({opp, TUserSpec(99, QStringLiteral("w99"), 3300),
              TUserSpec(98, QStringLiteral("b98"), 3300)},
             {GameRow(12, 1234, 1), GameRow(13, 99, 98)});
    }
    TRecordingWindow& Window(int i = -1) { return *Windows[i < 0 ? Windows.size() - 1 : i]; }
    // The room tabs' captions, the hall's left out.
    QStringList Captions() const
    {
        QStringList c;
        for (int i = 1; i < Lobby->TabControl1->count(); ++i)
            c.append(Lobby->TabControl1->tabText(i));
        return c;
    }
    // Runs the queued calls (a room closed inside its own word is freed by one).
    static void RunQueued()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The frames that Build queues on a link of its own.
    QByteArray Frames(const std::function<void(TServerData&)>& Build) const
    {
        TServerData link(Settings);
        Build(link);
        return link.QueuedBytes();
    }
    void CreateWav(const QString& Relative)
    {
        QDir(Dir.path()).mkpath(QStringLiteral("wav"));
        WriteFile(Relative, "RIFF");
    }

    TUserSpec Own{1, QStringLiteral("me")};
    QList<TRecordingWindow*> Windows;
};

} // namespace lobbytest
