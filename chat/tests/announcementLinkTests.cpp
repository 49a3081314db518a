// The announcements over the relay link, against the stand-in of the main client: the
// synchronisation, a publish answered by frame 40, an edit and a delete.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "chat/FrameGonggaoShow.h"
#include "chat/chatStore.h"
#include "chat/gonggaoF.h"
#include "chat/localClient.h"
#include "chat/tests/chatEntriesSupport.h"
#include "chat/tests/relayPeer.h"
#include "chat/tests/rosterSupport.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/testPaths.h"

using chat::test::Hex;
using chat::test::RelayFrame;
using chat::test::TBody;

namespace {

struct TLinkedTool {
    chat::test::TRelayPeer Peer;
    QTemporaryDir Dir;
    chat::TChatState State;
    std::unique_ptr<chat::TChatStore> Store;
    chat::test::TRecordingHost Host;
    std::unique_ptr<chat::TGonggaoShowF> List;
    std::unique_ptr<chat::TgonggaoFrame> Editor;
    std::unique_ptr<chat::TUserListPanel> Roster;

    TLinkedTool()
    {
        chat::WriteEmptyChatStore(Dir.filePath("chat.db"));
        Store = std::make_unique<chat::TChatStore>(Dir.filePath("chat.db"), QString());
        State.SelfUser = std::make_unique<chat::TSelfUserObj>();
        State.SelfUser->Fid = 7;
        State.SelfUser->FSchoolId = 900;
        State.SelfUser->classidArray = {3};
        List = std::make_unique<chat::TGonggaoShowF>(State, Store.get(), Host);
        Editor = std::make_unique<chat::TgonggaoFrame>(State, Store.get(), Host);
        Editor->PackageFile = testpaths::BuildPath(CHAT_ASSETS_DIR "/chat/chat.dat");
        Editor->theCurClassId = 3;
        Roster = std::make_unique<chat::TUserListPanel>(State, Store.get(),
                                                        chat::TClassDataConfig{}, nullptr, false);
        MessageRecorder()->Clear();
    }
    // The link is stopped before any member is destroyed, since it still works on State until
    // then.
    ~TLinkedTool() { chat::StopRelayLink(State); }

    // The main window's dispatcher, as far as these frames go: every frame received is handed
    // to its reader; answers the types handed over.
    QList<int> Dispatch()
    {
        std::deque<QByteArray> frames;
        {
            // The lock covers just the swap, so the link can go on queueing frames while the
            // readers run.
            std::lock_guard lock(State.FrameListLock);
            frames.swap(State.ReceiveFrameList);
        }
        QList<int> types;
        for (const QByteArray& frame : frames) {
            // Two length bytes and a type are the least a frame can have; a shorter one has no
            // type to read.
            if (frame.size() < 3)
                continue;
            const auto type = uint8_t(frame[2]);
            const QByteArray body = frame.mid(3);
            types << type;
            switch (type) {
            case 40:
                // The roster first gives the record its result; redrawing before that would show
                // the old status.
                Roster->ReadFrame(40, body);
                Editor->DrawGGList();
                break;
            case 41:
                List->ReadFromStream_New(body);
                break;
            case 43:
                List->DeleteAnAnnouncement(chat::TRelayReader(body).I32());
                break;
            case 45:
                List->UpdateAnAnnouncement(body);
                break;
            case 46:
                List->ReceiveAllAnnouncementID(body);
                break;
            case 47:
                List->SetInfoStream(body, type);
                break;
            default:
                break;
            }
        }
        return types;
    }
    // Dispatches until Condition holds, a few seconds at most.
    bool DispatchUntil(const std::function<bool()>& Condition)
    {
        QElapsedTimer timer;
        timer.start();
        // The condition is tested before the first dispatch, so nothing is consumed when it
        // already holds. The short sleep gives the link time to deliver, and false after five
        // seconds lets the test fail instead of hanging.
        while (!Condition()) {
            if (timer.elapsed() > 5000)
                return false;
            Dispatch();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    QList<int32_t> StoredIds()
    {
        QList<int32_t> ids;
        for (const chat::TAnnouncementRow& row : Store->PublishedAnnouncements(900))
            ids << row.gid;
        // Sorted here, so that the expectations do not depend on the order in which the store
        // answers.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

// One announcement as frame 47 carries it. The fields have no names on the wire, so their order
// and widths have to agree with what the list reads.
QByteArray Record(uint32_t Id, int16_t Class, const QString& Title)
{
    return TBody()
        .U32(Id)
        .U32(30)
        .U16(uint16_t(Class))
        .U16(1)
        .U8(1)
        .Time(QDateTime(QDate(2026, 5, 6), QTime(7, 8)))
        .Text(Title)
        .Text(QStringLiteral("内容"))
        .Text(QString());
}

} // namespace

TEST(AnnouncementLink, SynchronisePublishEditAndDelete)
{
    TLinkedTool t;
    // The store holds 1 (current) and 2 (gone from the server).
    for (int32_t gid : {1, 2})
        t.Store->InsertReceivedAnnouncement(gid, 30, 3, 900, QStringLiteral("t%1").arg(gid), "c", 1,
                                            QDateTime::currentDateTime(), 1, QString());
    // The server knows 1 and 8. Against a store of 1 and 2 this means that 2 has to go, 1 stays
    // and 8 has to be fetched.
    t.Peer.Answer(Hex("0423"), {RelayFrame(TBody().U8(46).U32(1).U16(1).U32(8).U16(1))});
    const QByteArray records = Record(8, 3, QStringLiteral("远足"));
    // The record is cut after 20 bytes, past its 13 bytes of leading numbers, so neither part can
    // be read alone and the list has to join part 1 of 2 with part 2 of 2.
    t.Peer.Answer(Hex("0424"), {RelayFrame(TBody().U8(47).U16(1).U16(2).Raw(records.left(20))),
                                RelayFrame(TBody().U8(47).U16(2).U16(2).Raw(records.mid(20)))});
    t.Peer.Answer(Hex("0420"), {RelayFrame(TBody().U8(40).U8(1).U32(77))});
    // Started after the answers are set up, so that no request can reach the peer before it knows
    // its reply.
    ASSERT_TRUE(chat::StartRelayLink(t.State, t.Peer.Port(), {}));

    t.List->AddGGList();
    ASSERT_TRUE(t.DispatchUntil([&] { return t.List->isLoadGG; }));
    EXPECT_EQ(t.StoredIds(), (QList<int32_t>{1, 8}));
    EXPECT_EQ(t.Host.Calls, QStringList{"loaded"});
    EXPECT_EQ(t.List->ListBox1->count(), 2);

    // A publish: "发送中" until frame 40 says it is done.
    t.Editor->init();
    t.Editor->HtPanel1UrlClick(QUrl("fabu"));
    t.Editor->Timer1Timer();
    t.Editor->Edit1->setText(QStringLiteral("家长会"));
    t.Editor->Memo1->setPlainText(QStringLiteral("周五"));
    t.Editor->Button1Click();
    // Entries 0 and 1 are the synchronised announcements, so the new one is at 2.
    const chat::TAnnouncement& published = t.State.AnnouncementList[2];
    const QString fid = QString::number(published.fid);
    // Cannot race with the answer: even if frame 40 has already arrived, it takes effect only when
    // it is dispatched.
    EXPECT_TRUE(t.Editor->TableText().contains(
        QStringLiteral("<span id=\"d%1\"><font color=\"#0000ff\">发送中</font></span>").arg(fid)));
    ASSERT_TRUE(t.DispatchUntil([&] { return published.fStatus == 1; }));
    EXPECT_EQ(published.serverDBid, 77);
    EXPECT_TRUE(
        t.Editor->TableText().contains(QStringLiteral("<span id=\"d%1\">成功</span>").arg(fid)));
    EXPECT_TRUE(t.Editor->TableText().contains(
        QStringLiteral("<a href=\"xiugai\" tid=\"%1\">编辑</a>").arg(fid)));

    // An edit goes out as request 34, a delete as request 33.
    t.Editor->HtPanel1UrlClick(QUrl("xiugai?tid=" + fid));
    t.Editor->Timer1Timer();
    t.Editor->Edit1->setText(QStringLiteral("家长会改期"));
    t.Editor->Button1Click();
    // A delete asks first and goes on at mrOk. The shared recorder gets its neutral answer back
    // right after.
    MessageRecorder()->DefaultAnswer = mrOk;
    t.Editor->HtPanel1UrlClick(QUrl("shanchu?tid=" + fid));
    t.Editor->Timer1Timer();
    MessageRecorder()->DefaultAnswer = mrNone;
    // Two requests of the synchronisation, then publish, edit and delete. They travel over the
    // link, so the test waits for the peer to have them.
    ASSERT_TRUE(t.Peer.WaitReceived(5));
    const QList<QByteArray> sent = t.Peer.Received();
    ASSERT_GE(sent.size(), 5);
    EXPECT_EQ(sent[0], Hex("0200 0423"));
    // Numbers go low byte first: this asks for announcement 8 alone, the one the store lacked.
    EXPECT_EQ(sent[1], Hex("0600 0424 08000000"));
    // Byte 3 is the command, after two length bytes and the kind.
    EXPECT_EQ(uint8_t(sent[2][3]), 32);
    EXPECT_EQ(uint8_t(sent[3][3]), 34);
    // 4D is 77, the id that frame 40 gave the publish, so the delete uses the server's id and not
    // the local fid.
    EXPECT_EQ(sent[4], Hex("0600 0421 4D000000"));
    EXPECT_EQ(t.State.AnnouncementList.Count(), 2);
}
