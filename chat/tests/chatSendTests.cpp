// Sending from the chat pane: the relay frames of the three kinds of conversation, the record
// cached, the message shown and stored; blank input, line breaks, the input's limit; the
// conversation's entry going to the top of the chat list; a failing store reported once.
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "chat/chatGroupItem.h"
#include "chat/chatPane.h"
#include "chat/tests/chatEntriesSupport.h"
#include "common/myUtils.h"
#include "platform/db/sqlDatabase.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace chat_send_test {

using namespace chat;
using chat::test::TChatTool;

// Puts a chat pane on a ready chat tool and sends through the pane's Image5, then follows the
// message to the relay frames, the view, the cache, the store and the chat list. Show picks the
// conversation by setting the view's type and id, and Type fills the input; both come before the
// click, because the handler reads them then. The pane uses the tool's state, store and
// conversations, so tool is declared first and outlives it. Some tests build a tool or a pane of
// their own, to start from empty lists or to leave out the store.
class ChatSend : public ::testing::Test {
protected:
    ChatSend()
    {
        // The pane's constructor does not take the chat list, so it is set here; the tests on the
        // order of the entries depend on it.
        pane.ChatList = tool.ChatList.get();
        MessageRecorder()->Clear();
    }
    void Show(uint8_t Kind, int32_t Id)
    {
        tool.View->CurrentChatType = Kind;
        tool.View->CurrentUserID = Id;
    }
    void Type(const QString& Text) { pane.InputMemo->setPlainText(Text); }
    QString Input() const { return pane.InputMemo->toPlainText(); }

    TChatTool tool;
    // Must stay below tool: members are built in the order of declaration and this one uses the
    // other.
    TChatPane pane{tool.State, tool.Store.get(), *tool.Conversations};
};

struct TSendCase {
    const char* Name;
    uint8_t Kind;
    int32_t Id;
    const char* Frame; // the frame's head before the Base64 text, as hex
    const char* Entry; // the chat list's entry moved to the top
};

TEST_F(ChatSend, AMessageIsShownQueuedCachedAndStoredForEachKind)
{
    // In the private head, 1002 is ea 03 00 00, four bytes with the low byte first; the class id
    // has just two, 0c 00. The school's head carries no id. Its conversation id is 0, yet its
    // entry is listed under the school's own id, 900.
    const TSendCase cases[] = {
        {"private to 1002", ChatTypePrivate, 1002, "04 06 ea 03 00 00 01", "1:1002"},
        {"the school", ChatTypeSchool, 0, "04 07 01", "3:900"},
        {"class 12", ChatTypeClass, 12, "04 08 0c 00 01", "2:12"},
    };
    for (const TSendCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new tool for each kind, so the counts of one below start from empty lists.
        TChatTool t;
        TChatPane p(t.State, t.Store.get(), *t.Conversations);
        p.ChatList = t.ChatList.get();
        t.View->CurrentChatType = c.Kind;
        t.View->CurrentUserID = c.Id;
        p.InputMemo->setPlainText(QStringLiteral("你好"));
        p.Image5Click();

        const QByteArray base64 = Base64EncodeText(QStringLiteral("你好")).toLatin1();
        // The text's length follows the head, low byte first, and the whole body gets a length in
        // front in the same form. The six UTF-8 bytes of the text make 8 Base64 characters: 08 00.
        // The private body then has 7 + 2 + 8 = 17 bytes, so its frame begins with 11 00.
        QByteArray body = QByteArray::fromHex(c.Frame);
        body += char(base64.size() & 0xFF);
        body += char(base64.size() >> 8);
        body += base64;
        QByteArray frame;
        frame += char(body.size() & 0xFF);
        frame += char(body.size() >> 8);
        frame += body;
        EXPECT_EQ(t.TakeFrames(), QStringList({QString::fromLatin1(frame.toHex(' '))}));
        EXPECT_EQ(t.Shown(), QStringList({QStringLiteral("1你好")}));
        EXPECT_EQ(p.InputMemo->toPlainText(), QString());

        // The tool's clock must stand at this moment, as the cached and the stored time are
        // compared with it exactly.
        const QDateTime sentAt(QDate(2024, 3, 15), QTime(9, 1));
        const TOwnedList<TMessageObj>& cache =
            c.Kind == ChatTypePrivate ? t.State.PrivateMsgList : t.State.GroupMsgList;
        ASSERT_EQ(cache.Count(), 1);
        const TMessageObj& cached = cache[0];
        EXPECT_EQ(cached.fid, 7);
        // A school message has neither a receiver nor a class: both fields are 0. Messages to the
        // school and to a class share one cache, so the class id tells them apart.
        EXPECT_EQ(cached.FReceiveID, c.Kind == ChatTypePrivate ? 1002 : 0);
        EXPECT_EQ(cached.FClassid, c.Kind == ChatTypeClass ? 12 : 0);
        EXPECT_EQ(cached.FContent, QStringLiteral("你好"));
        EXPECT_EQ(cached.FTime, sentAt);
        // This is the id of the stored row, as the comparison below shows; it stays 0 when storing
        // fails.
        EXPECT_GT(cached.MsgID, 0);

        if (c.Kind == ChatTypePrivate) {
            // The conversation's history query finds it with the own id first.
            const auto rows = t.Store->NewestMessages(7, 1002);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].id, cached.MsgID);
            EXPECT_EQ(rows[0].fuserid1, 7);
            EXPECT_EQ(rows[0].fuserid2, 1002);
            EXPECT_EQ(rows[0].ftime, sentAt);
            EXPECT_EQ(rows[0].realname, QStringLiteral("我"));
            EXPECT_EQ(rows[0].headid, "3");
            EXPECT_EQ(rows[0].status, 1);
        } else {
            // For the school the class id is 0, so its messages are found by class 0 and school
            // 900.
            const auto rows = t.Store->NewestGroupMessages(c.Id, 900);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].id, cached.MsgID);
            EXPECT_EQ(rows[0].fuserid, 7);
            EXPECT_EQ(rows[0].selfuserid, 7);
            EXPECT_EQ(rows[0].classid, c.Id);
            EXPECT_EQ(rows[0].schoolid, 900);
            EXPECT_EQ(rows[0].ftype, 1);
            EXPECT_EQ(rows[0].realName, QStringLiteral("我"));
        }
        EXPECT_EQ(t.Entries(), QStringList({QString(c.Entry)}));
    }
}

TEST_F(ChatSend, ConversationsOneCannotWriteToSendNothingAndEmptyTheInput)
{
    // Ids that do not fit their kind: a member id must be above 0, the school takes no id other
    // than 0, and a class id must be above 0 and fit two bytes, which 70000 does not (the largest
    // is 65535). Kind 9 does not exist.
    const std::pair<uint8_t, int32_t> shown[] = {{ChatTypePrivate, 0},   {ChatTypePrivate, -1},
                                                 {ChatTypeSchool, 12},   {ChatTypeClass, 0},
                                                 {ChatTypeClass, 70000}, {9, 5}};
    for (const auto& [kind, id] : shown) {
        SCOPED_TRACE(QStringLiteral("%1:%2").arg(kind).arg(id).toStdString());
        Show(kind, id);
        Type("hello");
        pane.Image5Click();
        EXPECT_TRUE(tool.TakeFrames().isEmpty());
        EXPECT_TRUE(tool.Shown().isEmpty());
        // The text is dropped here, unlike blank input, which stays.
        EXPECT_EQ(Input(), QString());
    }
    EXPECT_EQ(tool.State.PrivateMsgList.Count() + tool.State.GroupMsgList.Count(), 0);
    EXPECT_TRUE(tool.Store->NewestMessages(7, 0).empty());
    EXPECT_TRUE(tool.Entries().isEmpty());
}

TEST_F(ChatSend, BlanksAndLineBreaksAloneSendNothingAndStayInTheInput)
{
    Show(ChatTypePrivate, 5);
    Type(" \r\n\t\n  ");
    pane.Image5Click();
    // The edit turns CR LF into a single line feed, so the text comes back one character shorter
    // but otherwise as typed.
    EXPECT_EQ(Input(), " \n\t\n  ");
    EXPECT_TRUE(tool.TakeFrames().isEmpty());
    EXPECT_TRUE(tool.Shown().isEmpty());
    EXPECT_EQ(tool.State.PrivateMsgList.Count(), 0);
}

TEST_F(ChatSend, OnlyTheLineBreaksInsideTheTextAreSent)
{
    Show(ChatTypePrivate, 5);
    Type("\n\n  first\nsecond  \n\n");
    synthetic::Click(pane.Image5, QPointF(10, 10));
    const QString sent = QStringLiteral("first\nsecond");
    EXPECT_EQ(tool.Shown(), QStringList({"1" + sent}));
    EXPECT_EQ(tool.State.PrivateMsgList[0].FContent, sent);
    EXPECT_EQ(tool.Store->NewestMessages(7, 5).at(0).fcontent, sent);
    const QStringList frames = tool.TakeFrames();
    ASSERT_EQ(frames.size(), 1);
    const QByteArray frame = QByteArray::fromHex(frames[0].toLatin1());
    // The text starts at byte 11: two bytes of frame length, two of command, four of member id,
    // one more byte and two of text length.
    EXPECT_EQ(Base64DecodeText(QString::fromLatin1(frame.mid(11))), sent);
}

TEST_F(ChatSend, TheSentConversationsEntryGoesToTheTop)
{
    for (int id : {20, 21, 22, 23, 24})
        tool.Member(id, "m" + QString::number(id));
    // Member 5 is added last, so its move to the top after the send cannot come from the order of
    // adding.
    for (int id : {20, 21, 22, 23, 24, 5})
        tool.ChatList->AddChatList(tool.MemberOf(id));
    Show(ChatTypePrivate, 5);
    Type("x");
    pane.Image5Click();
    EXPECT_EQ(tool.Entries(), QStringList({"1:5", "1:20", "1:21", "1:22", "1:23", "1:24"}));
    EXPECT_EQ(tool.EntryRecords(), tool.Entries());

    // A message from someone else updated another entry last: the conversation's entry moves.
    tool.Conversations->ReceivePrivateMessage(23, 1, "other");
    Show(ChatTypePrivate, 22);
    Type("y");
    pane.Image5Click();
    EXPECT_EQ(tool.Entries(), QStringList({"1:22", "1:5", "1:20", "1:21", "1:23+1", "1:24"}));

    // A first message to a member without an entry lists the chat at the top.
    Show(ChatTypePrivate, 6);
    Type("z");
    pane.Image5Click();
    EXPECT_EQ(tool.Entries().first(), "1:6");
    EXPECT_EQ(tool.EntryRecords(),
              QStringList({"1:6", "1:22", "1:5", "1:20", "1:21", "1:23", "1:24"}));
}

TEST_F(ChatSend, AFailingStoreIsReportedOnceAndTheInputIsEmptied)
{
    {
        // A second connection drops the table while the tool's own store stays open, so its later
        // inserts fail. The block closes this connection before anything is sent.
        TSqlDatabase other(tool.Dir.filePath("chat.db"));
        other.Exec("drop table message");
    }
    Show(ChatTypePrivate, 5);
    for (const char* text : {"one", "two"}) {
        Type(text);
        pane.Image5Click();
        EXPECT_EQ(Input(), QString());
    }
    EXPECT_EQ(tool.TakeFrames().size(), 2);
    EXPECT_EQ(tool.Shown(), QStringList({"1one", "1two"}));
    // Two messages failed to be stored, yet one report is expected; the pane remembers that it has
    // told the user.
    ASSERT_EQ(MessageRecorder()->Messages.size(), 1);
    EXPECT_FALSE(MessageRecorder()->Messages[0].Text.isEmpty());
    ASSERT_EQ(tool.State.PrivateMsgList.Count(), 2);
    // The message is cached although it was not stored, and 0 marks that it has no row.
    EXPECT_EQ(tool.State.PrivateMsgList[1].MsgID, 0);
}

TEST_F(ChatSend, WithoutAStoreTheMessageIsStillShownAndSent)
{
    // Without a store the pane still needs the state and the conversations; its chat list is left
    // unset here as well.
    TChatPane bare(tool.State, nullptr, *tool.Conversations);
    Show(ChatTypeClass, 12);
    bare.InputMemo->setPlainText("hi");
    bare.Image5Click();
    bare.InputMemo->setPlainText("again");
    bare.Image5Click();
    EXPECT_EQ(tool.TakeFrames().size(), 2);
    EXPECT_EQ(tool.Shown(), QStringList({"1hi", "1again"}));
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"Sorry, I can not find the database file"}));
}

TEST_F(ChatSend, TheInputTakesNoMoreThanARelayFrameCarries)
{
    Show(ChatTypePrivate, 5);
    // Characters of three UTF-8 bytes each, past the limit.
    Type(QString(TChatPane::MaxInputLength + 500, QChar(0x4E2D)));
    // The edit itself cuts the text, so the limit holds before anything is encoded.
    EXPECT_EQ(Input().size(), TChatPane::MaxInputLength);
    pane.Image5Click();
    const QStringList frames = tool.TakeFrames();
    ASSERT_EQ(frames.size(), 1);
    // The 2 is the length in front, which does not count towards the payload. Three-byte
    // characters are the hard case: three bytes become four Base64 characters, so each one takes
    // four bytes in the frame.
    EXPECT_LE(QByteArray::fromHex(frames[0].toLatin1()).size(), 2 + TRelayFrameWriter::MaxPayload);
}

} // namespace chat_send_test
