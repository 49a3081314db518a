// The hall's chat relay: hall frames in, frames out (exact bytes), with two or more hall
// sessions of the seed's school 101 logged in.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

#include "../../game/tests/gameClient.h"
#include "chatPeers.h"
#include "common/dayTime.h"
#include "devserver/chat/chatRelay.h"
#include "devserver/devServer.h"
#include "devserver/game/gameFrames.h"

namespace devserver::chat::test {

namespace {

using devserver::test::TServerFixture;

// The seed's accounts.
constexpr uint32_t Stu3300 = 1001, Stu3350 = 1002, Teacher1 = 1005, Idle01 = 2001;

// W8, W16 and W32 return the bytes of one field, so an expected frame body can be written as a sum
// of its fields in wire order.
QByteArray W8(uint32_t V)
{
    return TWireWriter().U8(V).Data();
}
// Signed fields are written through this too: 0xFFFF has the same bytes as the i16 value -1.
QByteArray W16(uint32_t V)
{
    return TWireWriter().U16(V).Data();
}
QByteArray W32(uint32_t V)
{
    return TWireWriter().U32(V).Data();
}

// Reads an i16 byte count and that many base64 bytes, and returns the text. It moves the reader
// on, so some loops call it just to step over a field.
QString B64Text(TWireReader& R)
{
    return QString::fromUtf8(QByteArray::fromBase64(R.Bytes(R.I16())));
}

// Reads a time sent as a double counting days. The eight bytes are copied in the machine's own
// byte order, and memcpy avoids reading a double from an unaligned address.
double ReadDays(TWireReader& R)
{
    const QByteArray b = R.Bytes(8);
    double d = 0;
    std::memcpy(&d, b.constData(), 8);
    return d;
}

// The data of a paged frame of one page.
QByteArray OnePage(const std::optional<TFrame>& F)
{
    // A marker text is returned instead of touching an empty optional, so a missing frame shows up
    // as a failed comparison in the caller.
    if (!F)
        return "none";
    TWireReader r(F->Body);
    // The header is the page number, counted from 1, and the number of pages; what remains after
    // it is the data.
    if (r.I16() != 1 || r.I16() != 1)
        return "not one page";
    return r.Rest();
}

// Each test runs a server of its own and talks to it through real hall connections. Frames prove
// what clients are told; the relay's state and the log prove what sends no frame.
class ChatRelay : public ::testing::Test {
protected:
    ChatRelay() : Server(QString(), {QStringLiteral("game_silence_ms=0")}) {}

    void SetUp() override { ASSERT_TRUE(Server.Started()) << Server.StartFault().toStdString(); }

    // Logs in an account with the password found in the server's state. Login returns once the
    // link has gone quiet and drops the frames read meanwhile, so a test starts without the
    // login's leftovers.
    std::unique_ptr<THallClient> In(const QByteArray& Name)
    {
        QString password;
        Server.Run([&](TDevServer& S) {
            password = S.Context().State.FindAccount(QString::fromLatin1(Name))->Password;
        });
        auto c = std::make_unique<THallClient>();
        // EXPECT is needed because ASSERT cannot be used in a function that returns a value; the
        // client is returned even if its login failed.
        EXPECT_TRUE(c->Login(Server.Port(QStringLiteral("hall")), Name, password.toLatin1()))
            << Name.constData();
        return c;
    }

    // Copies the state on the server thread, so a condition that waits for a change must call this
    // on every try.
    QJsonObject ChatState()
    {
        QJsonObject state;
        Server.Run([&](TDevServer& S) {
            state =
                static_cast<THallServer*>(S.Module(QStringLiteral("hall")))->Relay().StateJson();
        });
        return state;
    }

    TServerFixture Server;
};

} // namespace

TEST_F(ChatRelay, SelfInformationCarriesTheAdministratorFlagAndTaughtClasses)
{
    struct Case {
        const char* Name;
        uint8_t Admin;
        QList<int> Classes;
    };
    for (const Case& c : {Case{"teacher1", 0, {1, 2}}, Case{"admin1", 1, {2}},
                          Case{"stu3300", 0, {1, 2}}, Case{"stu2500", 0, {}}}) {
        auto u = In(c.Name);
        const QByteArray& self = u->Self;
        // The fields checked are the last ones of frame 3, so they are counted from its end: two
        // flag bytes, a two-byte count and two bytes a class. With two classes that is 8 bytes,
        // with none 4.
        const qsizetype tail = 2 + 2 + 2 * c.Classes.size();
        TWireReader r(self.right(tail));
        EXPECT_EQ(r.U8(), 1) << c.Name; // validation
        EXPECT_EQ(r.U8(), c.Admin) << c.Name;
        // A different number of classes would also shift the start of the tail, so the flags above
        // are checked reliably only together with this count.
        EXPECT_EQ(r.I16(), c.Classes.size()) << c.Name;
        for (int id : c.Classes)
            EXPECT_EQ(r.U16(), id) << c.Name;
    }
}

TEST_F(ChatRelay, PrivateMessageLiveThenHeldThenFetchedOnce)
{
    // The order of the logins matters: a must be in the hall first to get the notice that b has
    // come.
    auto a = In("stu3300");
    auto b = In("stu3350");
    auto notice = a->Expect(FrameOnlineNotice);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->Body, W8(1) + W32(Stu3350) + W8(1));

    b->Send(KindRoster); // b's chat tool is linked
    // a and b have separate connections, so nothing orders their requests. Waiting for this answer
    // makes sure that b counts as linked before a writes.
    ASSERT_TRUE(b->Expect(FrameOnline));
    // The request names the receiver, while the frame that b gets names the sender. The base64
    // text passes through unchanged.
    a->Send(KindPrivate, TWireWriter().I32(Stu3350).U8(1).Data() + RequestText("aGk="));
    auto live = b->Expect(FramePrivate);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->Body, W32(Stu3300) + W8(1) + HallText("aGk="));

    b->Peer.Close();
    // The next message must not be sent before the server has noticed that b is gone, or it could
    // still be treated as live.
    notice = a->Expect(FrameOnlineNotice);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->Body, W8(0) + W32(Stu3350) + W8(1));
    a->Send(KindPrivate, TWireWriter().I32(Stu3350).U8(1).Data() + RequestText("b2s="));
    // Counts private messages alone, since the list may also have school and class messages for
    // the same account.
    const auto heldPrivate = [&] {
        int n = 0;
        for (const QJsonValue& m : ChatState()["held"].toObject()["stu3350"].toArray())
            n += m["kind"].toString() == QLatin1String("private");
        return n;
    };
    // The test has no answer frame to wait for here, so it polls the state until the message is
    // held.
    ASSERT_TRUE(devserver::test::WaitFor([&] { return heldPrivate() == 1; }));

    auto b2 = In("stu3350");
    b2->Send(KindRoster);
    auto online = b2->Expect(FrameOnline);
    ASSERT_TRUE(online);
    // The list is made of pairs of member id and a byte, and it includes the asking client itself.
    EXPECT_EQ(online->Body, W32(Stu3300) + W8(1) + W32(Stu3350) + W8(1));
    auto unread = b2->Expect(FrameUnreadCounts);
    ASSERT_TRUE(unread);
    // One sender with one message: "aGk=" was delivered live and is not counted, "b2s=" is.
    EXPECT_EQ(unread->Body, W32(Stu3300) + W8(1));
    // Members playing: idle01 plays the seeded game 1 on server 1.
    const QByteArray playing = OnePage(b2->Expect(FramePlaying));
    // The data is a server number, a count and that many pairs of member and game. The pair is
    // searched for, so other members may be playing as well.
    TWireReader p(playing);
    EXPECT_EQ(p.U16(), 1);
    const int32_t k = p.I32();
    bool found = false;
    for (int i = 0; i < k; ++i) {
        const uint32_t member = p.U32();
        const uint16_t game = p.U16();
        found = found || (member == Idle01 && game == 1);
    }
    EXPECT_TRUE(found);
    // Nothing left over shows that the count agrees with the pairs sent.
    EXPECT_TRUE(p.AtEnd());

    b2->Send(KindPrivateHeld, W32(Stu3300));
    // The sender's id stands once in front; after it each message has its time, a byte and its
    // text.
    TWireReader held(OnePage(b2->Expect(FramePrivatePages)));
    EXPECT_EQ(held.U32(), Stu3300);
    // Day 46000 is 9 December 2025 in this count.
    EXPECT_GT(ReadDays(held), 46000.0); // a day of this century
    EXPECT_EQ(held.U8(), 1);
    EXPECT_EQ(held.Bytes(held.I16()), "b2s=");
    EXPECT_TRUE(held.AtEnd());

    b2->Send(KindRoster);
    // Fetching the messages removed them. The counts frame still comes, but with an empty body.
    unread = b2->Expect(FrameUnreadCounts);
    ASSERT_TRUE(unread);
    EXPECT_TRUE(unread->Body.isEmpty());
}

// Sends three rounds, "one", "two" and "three", before, during and after b's link. The held list
// must in the end have the first and third but not the second.
TEST_F(ChatRelay, MessagesGoLiveOnlyWhileTheReceiversChatToolIsLinked)
{
    // stu3350 is in the hall without a chat tool, then links one, then closes it (kind 47).
    auto a = In("stu3300");
    auto b = In("stu3350");
    // Gives entries such as "private one": the state shows the text decoded, although it was sent
    // as "b25l".
    const auto heldFor3350 = [&] {
        QStringList texts;
        for (const QJsonValue& m : ChatState()["held"].toObject()["stu3350"].toArray())
            texts << m["kind"].toString() + u' ' + m["text"].toString();
        return texts;
    };
    // The account may already have held messages from the seed, so later lists are compared with
    // this one as their beginning.
    const QStringList seeded = heldFor3350();
    // One connection sends the three kinds, so they are handled in this order and the held list
    // can be compared exactly.
    const auto sendAll = [&](const QByteArray& Base64) {
        a->Send(KindPrivate, TWireWriter().I32(Stu3350).U8(1).Data() + RequestText(Base64));
        a->Send(KindSchool, W8(1) + RequestText(Base64));
        a->Send(KindClass, W16(1) + W8(1) + RequestText(Base64));
    };
    const QStringList heldFirst{QStringLiteral("private one"), QStringLiteral("school one"),
                                QStringLiteral("class one")};
    sendAll("b25l");
    ASSERT_TRUE(devserver::test::WaitFor([&] { return heldFor3350() == seeded + heldFirst; }))
        << heldFor3350().join(u'|').toStdString();
    // Being held is not enough: b's hall connection must not have been sent the messages as well.
    for (const TFrame& f : b->Drain())
        EXPECT_TRUE(f.Type != FramePrivate && f.Type != FrameSchool && f.Type != FrameClass)
            << int(f.Type);

    // Linked: its roster request hears of the held private message; the next ones go live.
    b->Send(KindRoster);
    auto unread = b->Expect(FrameUnreadCounts);
    ASSERT_TRUE(unread);
    // The roster request reports the private message but does not take it out; the last comparison
    // still expects it to be held.
    EXPECT_TRUE(unread->Body.contains(W32(Stu3300)));
    sendAll("dHdv");
    // Expect keeps frames of other kinds for later, so this does not depend on the order in which
    // the three arrive.
    for (uint8_t kind : {FramePrivate, FrameSchool, FrameClass}) {
        auto f = b->Expect(kind);
        ASSERT_TRUE(f) << int(kind);
        EXPECT_TRUE(f->Body.endsWith(HallText("dHdv"))) << int(kind);
    }

    // Closed: held again though its main client stays in the hall.
    b->Send(KindChatGone);
    // The closing is seen in the log. Without this wait, a's next messages could overtake it on
    // the other connection and go out live.
    ASSERT_TRUE(devserver::test::WaitFor(
        [&] { return !Server.Log().filter("kind 47: the chat tool has gone").isEmpty(); }));
    sendAll("dGhyZWU=");
    const QStringList heldThird{QStringLiteral("private three"), QStringLiteral("school three"),
                                QStringLiteral("class three")};
    // Equality also shows that "two" is absent: a message delivered live is not held in addition.
    ASSERT_TRUE(devserver::test::WaitFor([&] {
        return heldFor3350() == seeded + heldFirst + heldThird;
    })) << heldFor3350().join(u'|').toStdString();
}

TEST_F(ChatRelay, SeededHeldMessagesCountsPagesAndDetails)
{
    auto a = In("stu3300");
    a->Send(KindRoster);
    auto unread = a->Expect(FrameUnreadCounts);
    ASSERT_TRUE(unread);
    // Pairs of sender and number: three messages from stu3350 and two from teacher1.
    EXPECT_EQ(unread->Body, W32(Stu3350) + W8(3) + W32(Teacher1) + W8(2));

    a->Send(KindGroupCounts);
    auto counts = a->Expect(FrameGroupCounts);
    ASSERT_TRUE(counts);
    // The school's count comes first, then a pair for each class. Class 2 is listed although it
    // has nothing waiting.
    EXPECT_EQ(counts->Body, W8(2) + W16(1) + W8(3) + W16(2) + W8(0));

    a->Send(KindPrivateHeld, W32(Stu3350));
    TWireReader p(OnePage(a->Expect(FramePrivatePages)));
    EXPECT_EQ(p.U32(), Stu3350);
    QStringList texts;
    // The times and bytes are not checked here, but they must be read to keep the reader at the
    // start of the next message.
    while (!p.AtEnd()) {
        ReadDays(p);
        p.U8();
        texts << B64Text(p);
    }
    EXPECT_EQ(texts, (QStringList{"你好，明天一起下棋吗？", "我在大厅等你。", "记得带上棋谱。"}));

    a->Send(KindSchoolHeld);
    TWireReader s(OnePage(a->Expect(FrameSchoolPages)));
    QList<uint32_t> senders;
    // School messages come from different members, so every record has its own sender, unlike the
    // private page with one in front.
    while (!s.AtEnd()) {
        senders << s.U32();
        ReadDays(s);
        s.U8();
        B64Text(s);
    }
    EXPECT_EQ(senders, (QList<uint32_t>{1006, Teacher1}));

    // The class id takes four bytes in the request but two in the answer.
    a->Send(KindClassHeld, W32(1));
    TWireReader c(OnePage(a->Expect(FrameClassPages)));
    EXPECT_EQ(c.U16(), 1);
    int n = 0;
    for (; !c.AtEnd(); ++n) {
        c.U32();
        ReadDays(c);
        c.U8();
        B64Text(c);
    }
    // Agrees with the 3 counted for class 1 before the fetch.
    EXPECT_EQ(n, 3);

    a->Send(KindGroupCounts);
    counts = a->Expect(FrameGroupCounts);
    ASSERT_TRUE(counts);
    // Fetching emptied both groups, while the classes stay listed with 0.
    EXPECT_EQ(counts->Body, W8(0) + W16(1) + W8(0) + W16(2) + W8(0));

    // Details of a member; an unknown id gets the id alone.
    a->Send(KindDetails, W32(Stu3350));
    auto details = a->Expect(FrameDetails);
    ASSERT_TRUE(details);
    // The body is compared as a whole, so the eight zero bytes at its end are part of the format
    // too.
    EXPECT_EQ(details->Body, TWireWriter()
                                 .U32(Stu3350)
                                 .U8(1) // female
                                 .F64(BirthdayDays(QStringLiteral("2014-11-20")))
                                 .U32(110)
                                 .U32(51)
                                 .U32(28)
                                 .Zeros(8)
                                 .Data());
    // The expected frame above uses the same function, so this fixed value is what pins its
    // result: days counted from 30 December 1899.
    EXPECT_EQ(BirthdayDays(QStringLiteral("2014-11-20")), 41963);
    a->Send(KindDetails, W32(99999));
    details = a->Expect(FrameDetails);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->Body, W32(99999));
}

TEST_F(ChatRelay, SchoolAndClassMessagesAndAClassMessageFromOutsideRefused)
{
    // Two members of class 1 and a student of another school, who must receive nothing of what
    // follows.
    auto a = In("stu3300");
    auto b = In("stu3350");
    auto other = In("stu2500"); // school 102
    // b's chat tool is linked; a's is by its first message.
    b->Send(KindRoster);
    ASSERT_TRUE(b->Expect(FrameOnline));
    a->Send(KindSchool, W8(1) + RequestText("c2No"));
    // The sender gets the message back like the other members of the school.
    for (THallClient* u : {a.get(), b.get()}) {
        auto f = u->Expect(FrameSchool);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Body, W32(Stu3300) + W8(1) + HallText("c2No"));
    }
    b->Send(KindClass, W16(1) + W8(1) + RequestText("Y2xz"));
    for (THallClient* u : {a.get(), b.get()}) {
        auto f = u->Expect(FrameClass);
        ASSERT_TRUE(f);
        // Compared with a school message, the frame has the class id between the sender and the
        // byte.
        EXPECT_EQ(f->Body, W32(Stu3350) + W16(1) + W8(1) + HallText("Y2xz"));
    }
    b->Send(KindClass, W16(2) + W8(1) + RequestText("bm8="));
    // The refusal is looked for in the log. Waiting for it first means that the silence checked
    // next comes after the server has decided.
    EXPECT_TRUE(devserver::test::WaitFor(
        [&] { return !Server.Log().filter("kind 8 to the class 2 refused").isEmpty(); }));
    // Drain also returns frames kept earlier. a and b have already taken their one class message,
    // so a further one could come only from the refused request, and stu2500 must have none at
    // all.
    for (THallClient* u : {a.get(), b.get(), other.get()}) {
        for (const TFrame& f : u->Drain())
            EXPECT_NE(f.Type, FrameClass);
    }
    EXPECT_TRUE(Server.Log().filter("Y2xz").isEmpty()); // texts are never logged

    // Held for teacher1, who was not in the hall: the school one and the class one.
    const QJsonArray held = ChatState()["held"].toObject()["teacher1"].toArray();
    QStringList texts;
    for (const QJsonValue& m : held)
        texts << m["kind"].toString() + u' ' + m["text"].toString();
    // The texts are searched for rather than counted, because the seed may hold other messages for
    // teacher1.
    EXPECT_TRUE(texts.contains(QStringLiteral("school sch")));
    EXPECT_TRUE(texts.contains(QStringLiteral("class cls")));
    EXPECT_FALSE(texts.contains(QStringLiteral("class no")));
}

// Follows announcements through publishing, changing and deleting. The parts depend on each other:
// the edits and the deletion use id 5, which the publishing part created.
TEST_F(ChatRelay, AnnouncementsPublishEditDeleteAndFetch)
{
    auto t = In("teacher1");
    auto s = In("stu3300");
    auto d = In("admin1");
    // Three text fields in base64, "Title", "Body" and an empty one, which is still sent with its
    // count.
    const QByteArray texts = RequestText("VGl0bGU=") + RequestText("Qm9keQ==") + RequestText("");
    struct Publish {
        const char* Who;
        uint16_t Class;
        const char* Fault;
        QByteArray Answer;
    };
    // The next id is 5 (the seed holds 1 to 4); a refusal or a failure takes none.
    const Publish table[] = {
        {"stu3300", 1, nullptr, W8(2) + W32(0)},
        {"teacher1", 0xFFFF, nullptr, W8(2) + W32(0)},
        {"teacher1", 2, "hall:annfail@teacher1", W8(0) + W32(0)},
        {"teacher1", 1, nullptr, W8(1) + W32(5)},
        {"admin1", 0xFFFF, nullptr, W8(1) + W32(6)},
    };
    for (const Publish& p : table) {
        THallClient* u = QByteArray(p.Who) == "stu3300"    ? s.get()
                         : QByteArray(p.Who) == "teacher1" ? t.get()
                                                           : d.get();
        // The switch names teacher1 and is cleared after the row's answer, so it spoils one
        // publication and the next row succeeds.
        if (p.Fault) {
            ASSERT_TRUE(Server.SetFault(p.Fault));
        }
        // Class 0xFFFF is -1 as a signed number and addresses the whole school.
        u->Send(KindPublish, W16(p.Class) + W8(1) + texts);
        auto answer = u->Expect(FramePublished);
        ASSERT_TRUE(answer) << p.Who;
        // The first byte is 1 for published, 2 for refused and 0 for failed; the id is 0 unless it
        // was published. A teacher may write to class 1 but not to the school, admin1 may.
        EXPECT_EQ(answer->Body, p.Answer) << p.Who << " " << p.Class;
        Server.ClearFaults();
    }
    // Each published one went to the whole school, after the publisher's frame 40.
    for (THallClient* u : {t.get(), s.get(), d.get()}) {
        // While the answers were awaited, Expect kept these frames, so they are still found here.
        // The first being 5 and the second 6 shows that the refused and failed ones were not sent
        // round.
        auto first = u->Expect(FrameNewAnnouncement);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->Body, W32(Teacher1) + W32(5) + TWireWriter().I16(1).I16(1).Data() + W8(4) +
                                   HallText("VGl0bGU=") + HallText("Qm9keQ==") + HallText(""));
        auto second = u->Expect(FrameNewAnnouncement);
        ASSERT_TRUE(second);
        // Skips the four bytes of the publisher and takes the next eight: id 6, version 1 and
        // class -1 for the whole school.
        EXPECT_EQ(second->Body.mid(4, 8), W32(6) + TWireWriter().I16(1).I16(-1).Data());
    }

    // Lowers the number of changes an announcement takes to one, so the second edit already
    // reaches the limit.
    ASSERT_TRUE(Server.SetFault("hall:edits=1"));
    const QByteArray edit = TWireWriter().I32(5).U8(1).Data() + RequestText("TmV3") +
                            RequestText("Qm9keQ==") + RequestText("aHR0cA==");
    struct Edit {
        THallClient* Who;
        int32_t Result;
    };
    // The results are 1 for changed, 4 for the limit reached and 3 for no right. The student comes
    // last and still gets 3, so the right is checked before the limit.
    for (const Edit& e : {Edit{t.get(), 1}, Edit{t.get(), 4}, Edit{s.get(), 3}}) {
        e.Who->Send(KindEdit, edit);
        auto answer = e.Who->Expect(FrameEdited);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Body, TWireWriter().I32(5).I32(e.Result).Data());
    }
    auto changed = s->Expect(FrameEditNotice);
    ASSERT_TRUE(changed);
    // The notice carries version 2, one more than at publishing, and the new texts.
    EXPECT_EQ(changed->Body, W32(5) + TWireWriter().I16(2).Data() + W8(4) + HallText("TmV3") +
                                 HallText("Qm9keQ==") + HallText("aHR0cA=="));

    struct Delete {
        THallClient* Who;
        int32_t Id;
        int32_t Result;
    };
    // The student's attempt comes first, while the announcement still exists, so 3 means no right.
    // An id that is not there gives 0.
    for (const Delete& e : {Delete{s.get(), 5, 3}, Delete{t.get(), 5, 1}, Delete{t.get(), 99, 0}}) {
        e.Who->Send(KindDelete, W32(uint32_t(e.Id)));
        auto answer = e.Who->Expect(FrameDeleted);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Body, TWireWriter().I32(e.Id).I32(e.Result).Data());
    }
    auto gone = s->Expect(FrameDeleteNotice);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->Body, W32(5));

    s->Send(KindAnnouncementIds);
    auto ids = s->Expect(FrameAnnouncementIds);
    ASSERT_TRUE(ids);
    // Pairs of id and version. 5 is missing because it was deleted, and 4 belongs to another
    // school.
    EXPECT_EQ(ids->Body,
              TWireWriter().U32(1).I16(1).U32(2).I16(2).U32(3).I16(1).U32(6).I16(1).Data());
}

TEST_F(ChatRelay, AnAnnouncementTakesThreeChangesByDefault)
{
    auto t = In("teacher1");
    const QByteArray edit = TWireWriter().I32(2).U8(1).Data() + RequestText("TmV3") +
                            RequestText("Qm9keQ==") + RequestText("");
    // With no switch set, three edits succeed and the fourth gets 4. Refused edits leave the
    // version alone, so it goes from 2 to 5.
    for (int32_t result : {1, 1, 1, 4}) {
        t->Send(KindEdit, edit);
        auto answer = t->Expect(FrameEdited);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Body, TWireWriter().I32(2).I32(result).Data());
    }
    for (const QJsonValue& a : ChatState()["announcements"].toArray()) {
        if (a["id"].toInt() == 2) {
            EXPECT_EQ(a["version"].toInt(), 5); // seeded at 2
        }
    }
}

TEST_F(ChatRelay, LongAnnouncementInTwoChunksAndChunkLoss)
{
    auto s = In("stu3300");
    // 3 is the long one of class 2; 4 is of another school and is not given.
    s->Send(KindAnnouncements, W32(3) + W32(4));
    QByteArray records;
    // A chunk starts with its number, counted from 1, and the total. The pieces are joined before
    // they are read, because the cut may fall inside a field.
    for (uint16_t i = 1; i <= 2; ++i) {
        auto chunk = s->Expect(FrameAnnouncementChunk);
        ASSERT_TRUE(chunk);
        TWireReader r(chunk->Body);
        EXPECT_EQ(r.U16(), i);
        EXPECT_EQ(r.U16(), 2);
        EXPECT_LE(r.Remaining(), ChunkData);
        records += r.Rest();
    }
    // The order is id, publisher, class, version, a byte, the time and three texts. The class
    // comes before the version here, the reverse of the new-announcement frame.
    TWireReader r(records);
    EXPECT_EQ(r.U32(), 3u);
    EXPECT_EQ(r.U32(), Teacher1);
    EXPECT_EQ(r.I16(), 2);
    EXPECT_EQ(r.I16(), 1);
    EXPECT_EQ(r.U8(), 3);
    QString when;
    // The time has to convert to a date; which date it is does not matter to the test.
    ASSERT_TRUE(DaysToText(ReadDays(r), when));
    EXPECT_EQ(B64Text(r), QStringLiteral("二班讲义"));
    const QString content = B64Text(r);
    EXPECT_TRUE(content.startsWith(QStringLiteral("第二课：第1段：")));
    // Base64 makes four characters of three bytes, so over 9000 bytes of text need more than 12000
    // in the record.
    EXPECT_GT(content.toUtf8().size(), 9000);
    EXPECT_EQ(B64Text(r), QString());
    // Also shows that announcement 4, which was asked for as well, added no record.
    EXPECT_TRUE(r.AtEnd());

    ASSERT_TRUE(Server.SetFault("hall:chunkloss"));
    s->Send(KindAnnouncements, W32(3));
    auto only = s->Expect(FrameAnnouncementChunk);
    ASSERT_TRUE(only);
    // The header still promises two chunks, so a client can tell that one is missing.
    EXPECT_EQ(only->Body.left(4), W16(1) + W16(2));
    EXPECT_TRUE(s->Drain().isEmpty());
}

// The watcher is connected to the hall while the players use game connections, so this covers the
// way from the game to the relay's frames.
TEST_F(ChatRelay, AWatchedGameMoveByMoveUntilItEnds)
{
    using game::test::TGameClient;
    auto a = In("stu3300");
    TGameClient black(Server), white(Server);
    ASSERT_TRUE(black.Login(QStringLiteral("stu3350"), QStringLiteral("pass3350")));
    ASSERT_TRUE(white.Login(QStringLiteral("teacher1"), QStringLiteral("teach001")));
    const auto start = devserver::test::HttpGet(devserver::test::LoopbackHost(),
                                                Server.Port(QStringLiteral("web")),
                                                "/_dev/start?black=stu3350&white=teacher1");
    ASSERT_EQ(start.Status, 200) << start.Body.constData();
    const int32_t id = QJsonDocument::fromJson(start.Body).object().value("game").toInt();
    // toInt gives 0 when the answer has no usable game number, so a positive id is required before
    // it is used.
    ASSERT_GT(id, 0);
    // Both players are of the school: one frame 52 for each.
    for (uint32_t member : {Stu3350, Teacher1}) {
        auto started = a->Expect(FrameGameState);
        ASSERT_TRUE(started);
        EXPECT_EQ(started->Body, W32(member) + W16(1) + W16(uint32_t(id)) + W8(1));
    }

    // Server and game number together name a game; watching, unwatching and the move frames use
    // these same four bytes.
    const QByteArray which = TWireWriter().I16(1).I16(id).Data();
    a->Send(KindWatch, which);
    auto info = a->Expect(FrameGameInfo);
    ASSERT_TRUE(info);
    TWireReader r(info->Body);
    EXPECT_EQ(r.I16(), 1);
    EXPECT_EQ(r.I16(), id);
    EXPECT_EQ(r.U32(), Stu3350);
    EXPECT_EQ(r.U16(), 101);
    // The name is UTF-16, and the count before it is in bytes, not characters.
    EXPECT_EQ(FromUtf16Be(r.Bytes(r.I16())), QStringLiteral("小红"));
    EXPECT_EQ(r.U32(), Teacher1);
    EXPECT_EQ(r.U16(), 101);
    EXPECT_EQ(FromUtf16Be(r.Bytes(r.I16())), QStringLiteral("王老师"));
    EXPECT_EQ(r.U8(), 0); // type
    r.U8();               // status
    r.U16();              // free time
    EXPECT_EQ(r.U8(), 0); // handicap
    EXPECT_EQ(r.Bytes(r.I16()), "7.5");
    // This field holds the moves so far, and the game has none yet.
    EXPECT_EQ(r.Bytes(r.I16()), "");
    EXPECT_TRUE(r.AtEnd());

    const auto move = [&](TGameClient& Player, const QByteArray& Point) {
        Player.Send(game::OpMove, TWireWriter().I16(id).Data() + game::test::Text16(Point));
    };
    move(black, "QD");
    auto step = a->Expect(FrameGameMove);
    ASSERT_TRUE(step);
    // 5 is the length of "B[QD]". A live move comes without the semicolon that closes each move in
    // the list of earlier ones.
    EXPECT_EQ(step->Body, which + W8(5) + "B[QD]");

    a->Send(KindUnwatch, which);
    // The unwatching is confirmed through the state, since white's move on another connection
    // could otherwise be handled first.
    ASSERT_TRUE(
        devserver::test::WaitFor([&] { return ChatState()["watches"].toArray().isEmpty(); }));
    move(white, "DD");
    // White's own move frame proves that the server has played the move, so the silence after it
    // means that a was left out.
    EXPECT_TRUE(white.Expect(game::KindMove).has_value());
    EXPECT_TRUE(a->Drain().isEmpty());

    // Watched again: the moves so far, then the end.
    a->Send(KindWatch, which);
    info = a->Expect(FrameGameInfo);
    ASSERT_TRUE(info);
    // 12 is two moves of six characters, including DD, which was played while a was not watching.
    EXPECT_TRUE(info->Body.endsWith(TWireWriter().I16(12).Data() + "B[QD];W[DD];"));
    black.Send(game::OpResign, TWireWriter().I16(id).Data());
    for (uint32_t member : {Stu3350, Teacher1}) {
        auto ended = a->Expect(FrameGameState);
        ASSERT_TRUE(ended);
        // The ended game is reported for each player, with 0 in place of 1 and then the result
        // text "1" with its length.
        EXPECT_EQ(ended->Body, W32(member) + W16(1) + W16(uint32_t(id)) + W8(0) +
                                   TWireWriter().I16(1).Data() + "1");
    }
    // The end of the game removes the watch without a request from the client.
    EXPECT_TRUE(ChatState()["watches"].toArray().isEmpty());

    // A game that is not there.
    a->Send(KindWatch, TWireWriter().I16(1).I16(999).Data());
    info = a->Expect(FrameGameInfo);
    ASSERT_TRUE(info);
    // An unknown game is answered by the server number and -1 alone, so a client must check the
    // game number before it reads further.
    EXPECT_EQ(info->Body, TWireWriter().I16(1).I16(-1).Data());
}

TEST_F(ChatRelay, SilentIgnoredKindsAndABrokenFrame)
{
    auto a = In("stu3300");
    auto b = In("stu3350");
    // Clears the notice of b's login, which would otherwise spoil the check for silence below.
    a->Drain();
    // The switch names stu3350, so b's roster request goes unanswered, while a's silence is due to
    // the kinds it sends.
    ASSERT_TRUE(Server.SetFault("hall:chatsilent@stu3350"));
    b->Send(KindRoster);
    for (uint8_t kind : {18, 20, 23, 30})
        a->Send(kind);
    EXPECT_TRUE(b->Drain().isEmpty());
    EXPECT_TRUE(a->Drain().isEmpty());
    Server.ClearFaults();
    // A private message whose text count runs past the frame closes that connection.
    b->Send(KindPrivate, TWireWriter().I32(Stu3300).U8(1).U16(50).Data() + "abc");
    // The count says 50 bytes but three follow. The server gives up this connection instead of
    // reading past the frame.
    EXPECT_TRUE(b->Peer.WaitClosed());
    auto notice = a->Expect(FrameOnlineNotice);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->Body, W8(0) + W32(Stu3350) + W8(1));
    // The broken frame must cost b's connection alone, so a still gets its roster answered.
    a->Send(KindRoster);
    EXPECT_TRUE(a->Expect(FrameOnline).has_value());
}

TEST(ChatRelayText, GameResultTexts)
{
    struct Case {
        const char* Code;
        const char* Counted;
        const char* Text;
    };
    // Without a counted score the code is passed on as it is. With one, the sign chooses 7 for
    // plus and 6 for minus, followed by the two totals without the difference: "68.5:65:+3.5"
    // becomes "7 68.5:65".
    for (const Case& c :
         {Case{"0", "", "0"}, Case{"4", "", "4"}, Case{"8", "", "8"},
          Case{"+3.5", "68.5:65:+3.5", "7 68.5:65"}, Case{"-1.5", "68.5:70:-1.5", "6 68.5:70"}}) {
        EXPECT_EQ(GameResultText(QString::fromLatin1(c.Code), QString::fromLatin1(c.Counted)),
                  QByteArray(c.Text));
    }
}

} // namespace devserver::chat::test
