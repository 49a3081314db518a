#pragma once
// The match frame's tests: a frame made and set up in the hall's calling order, a small fake
// hall recording every line the frame sends, and a small model of a match (users, live games,
// tables) put straight into the frame's lists. Boxes go to the message recorder, sounds to the
// sound recorder; the program folder is a temporary one with the room's sounds and pictures.

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "client/play/tests/fakeOwner.h"
#include "match/frame/bisaiF.h"
#include "match/frame/tests/webPeer.h"
#include "platform/media/sound.h"
#include "platform/ui/messageBox.h"

namespace frame_test {

// The frame with the state its tests read.
class TTestFrame : public match::bisai::TbisaiFrame {
public:
    using TbisaiFrame::AllItemList;
    using TbisaiFrame::bshistoryList;
    using TbisaiFrame::bshistoryListView;
    using TbisaiFrame::ChatInfoList;
    using TbisaiFrame::checkCount;
    using TbisaiFrame::cjpaimingList;
    using TbisaiFrame::cjpaimingListview;
    using TbisaiFrame::CurgameId;
    using TbisaiFrame::filepath;
    using TbisaiFrame::gameLunci;
    using TbisaiFrame::historyList;
    using TbisaiFrame::historyListView;
    using TbisaiFrame::IplayGame;
    using TbisaiFrame::IsSCCup;
    using TbisaiFrame::MaxBrokenTime;
    using TbisaiFrame::NowNeedGetNewHistory;
    using TbisaiFrame::paimingList;
    using TbisaiFrame::paimingListView;
    using TbisaiFrame::qiziType;
    using TbisaiFrame::Rounds;
    using TbisaiFrame::TbisaiFrame;
    using TbisaiFrame::TimeCountDown;
    using TbisaiFrame::username;
    using TbisaiFrame::WorkListView;

    void Button7Click() override { ++LotteryShown; }
    int LotteryShown = 0;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSoundRecorder(&Sounds);
        Frame = std::make_unique<TTestFrame>(Shared);
        Frame->SetManualTimers();
        // Every page is asked of the scripted web service.
        TPlatformSettings settings;
        settings.MainWebHost = settings.RecordHost = settings.LotteryHost =
            QStringLiteral("127.0.0.1");
        settings.WebPort = Web.Port();
        Frame->SetSettings(settings);
        Frame->RandomDigit = [this] { return Digit; };
        // The hall's calling order for a new match.
        Frame->Init();
        Frame->SetUserFile(QStringLiteral("1`1`1`0`"));
        Frame->SetRounds(3);
        Frame->SetGameid(7);
        Frame->SetLunci(1);
        Frame->SetuserInfo(QStringLiteral("me"), 1, Role, School, QStringLiteral("pw"));
        Frame->onSendout = [this](QString& Line) { Sent << Line; };
        Frame->show();
        Web.Clear(); // the cup check of SetGameid
    }
    void TearDown() override
    {
        Frame.reset();
        Settle();
        SetSoundRecorder(nullptr);
    }

    // Runs the queued calls and deferred deletions.
    static void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    TSingleUser* AddUser(int32_t Id, const QString& Name, int32_t SchoolId = 23, int32_t RoleId = 0)
    {
        auto user = std::make_unique<TSingleUser>();
        user->ID = Id;
        user->username = Name;
        user->aliasname = Name + QStringLiteral("A");
        user->levelscore = 5100;
        user->rank = QStringLiteral("1段");
        user->groupid = SchoolId;
        user->roleid = RoleId;
        return Frame->Lists.AllUsers.Add(std::move(user));
    }
    TSingleMatch* AddGame(int32_t Id, TSingleUser* White, TSingleUser* Black,
                          TMatchType Kind = tmtNormal, uint8_t Handi = 0,
                          TMatchStatus Status = tmMiddle)
    {
        auto game = std::make_unique<TSingleMatch>();
        game->id = Id;
        game->whitePlayer = White;
        game->blackPlayer = Black;
        game->MatchType = Kind;
        game->handi = Handi;
        game->MatchStatus = Status;
        game->freeTime = 600;
        game->komi = QStringLiteral("0");
        return Frame->Lists.AddGame(std::move(game));
    }
    bisai::Ttable* AddTable(int32_t South, int32_t North)
    {
        auto table = std::make_unique<bisai::Ttable>();
        for (auto [id, seat] :
             {std::pair{South, &table->South_Player}, std::pair{North, &table->North_player}}) {
            if (id < 0)
                continue;
            *seat = std::make_unique<TSingleUser>();
            (*seat)->ID = id;
        }
        Frame->Lists.AllTables.push_back(std::move(table));
        return Frame->Lists.AllTables.back().get();
    }
    // The model most tests use: the user (1, "me") plays white against 2 ("opp") at table 2;
    // 3 and 4 play at table 1.
    void SeedModel()
    {
        Me = AddUser(1, QStringLiteral("me"));
        Opp = AddUser(2, QStringLiteral("opp"), 24);
        Third = AddUser(3, QStringLiteral("third"));
        Fourth = AddUser(4, QStringLiteral("fourth"));
        AddTable(3, 4);
        AddTable(2, 1);
    }
    play::TMatchWindow* WindowOf(int32_t GameId) const
    {
        bisai::TLocalRoom* room = Frame->RoomOfGame(GameId);
        return room ? room->SelfMatchWindow() : nullptr;
    }
    QString TabText(int32_t GameId) const
    {
        bisai::TLocalRoom* room = Frame->RoomOfGame(GameId);
        return room ? Frame->TabControl1->tabText(room->TabIndex()) : QString();
    }

    int32_t Role = 0;
    int32_t School = 23;
    int32_t Digit = 7; // a new table's player 1 sits South
    room_test::TProgramFolder Folder;
    TWebPeer Web;
    TMessageRecorder Messages;
    TMessageServiceScope MessagesInUse{&Messages};
    TSoundRecorder Sounds;
    std::shared_ptr<match::TMatchShared> Shared = std::make_shared<match::TMatchShared>();
    std::unique_ptr<TTestFrame> Frame;
    QStringList Sent;
    TSingleUser *Me = nullptr, *Opp = nullptr, *Third = nullptr, *Fourth = nullptr;
};

} // namespace frame_test
