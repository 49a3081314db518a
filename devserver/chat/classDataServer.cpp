/*
 * Answers a tool's requests for a school's members or for one class, over a link of frames with
 * 32-bit lengths. The handler sends a random challenge on connecting, checks the proof that comes
 * back, and from then on turns each request into flat records read from the shared server state.
 * Those records are deflated as one block and cut into numbered pages. Switches on the session
 * change single steps, such as the verdict, the page size or what follows the last page.
 */
#include "devserver/chat/classDataServer.h"

#include <QRandomGenerator>

#include "common/handshake.h"
#include "devserver/chat/chatData.h"
#include "devserver/listRecords.h"
#include "devserver/serverContext.h"
#include "devserver/wire.h"

namespace devserver::chat {

namespace {

// An answer travels under the number after its request's: request 2 is answered with type 3,
// request 3 with type 4.
enum : uint8_t {
    ChallengeType = 1, // server: the challenge; client: the proof
    ResultType = 2,    // server: the verdict; client: the members of a school
    MembersType = 3,   // server: member pages; client: one class
    ClassType = 4,     // server: class pages
    Finish5Type = 5,
    Finish7Type = 7,
};
constexpr int ChallengeBytes = 16;
constexpr int ProofBytes = 8;
// What a client frame may hold: the requests are a few bytes.
constexpr int64_t RequestLimit = 1024;

// A name as the records carry it: [u8 n] big-endian UTF-16 ended by CR.
void nameField(TWireWriter& W, const QString& Name)
{
    // 252 bytes are 126 whole UTF-16 units; with the two bytes of the CR the field is at most 254,
    // which fits its u8 count. An empty name still gives a count of 2.
    QByteArray b = ToUtf16Be(Name).left(252);
    b.append('\0').append('\r');
    W.Bytes8(b);
}

// One connection's state: the challenge it was sent, whether a proof has come, and the verdict
// that opens the requests.
class TClassDataHandler : public TLinkHandler {
public:
    explicit TClassDataHandler(TSession& Session)
        : FSession(Session), FFrames(TFrameReader::TLength::U32, RequestLimit)
    {
    }

    void Started() override
    {
        FChallenge.resize(ChallengeBytes);
        for (char& b : FChallenge)
            b = char(QRandomGenerator::global()->bounded(256));
        FSession.Send(Frame32(ChallengeType, FChallenge));
        // With "coalesce" the verdict follows the challenge at once, before a proof can arrive.
        // FAccepted is set here too, so requests are answered from then on and Proof() sends no
        // second verdict.
        if (FSession.On("coalesce")) {
            FCoalesced = true;
            FAccepted = !FSession.On("badproof");
            FSession.Send(Frame32(ResultType, QByteArray(1, char(FAccepted ? 1 : 0))));
        }
    }

    void Received(const QByteArray& Bytes) override
    {
        FFrames.Append(Bytes);
        TFrame frame;
        // One delivery may hold several frames or part of one. Closing is tested before each, so
        // frames queued behind a wrong proof are not handled.
        while (!FSession.Closing() && FFrames.Next(frame))
            Request(frame);
    }

private:
    void Request(const TFrame& F)
    {
        if (F.Type == ChallengeType) {
            Proof(F.Body);
            return;
        }
        // The connection stays open; the request just gets no answer.
        if (!FAccepted) {
            FSession.Log(
                QStringLiteral("request %1 without an accepted proof, not answered").arg(F.Type));
            return;
        }
        TWireReader r(F.Body);
        if (F.Type == ResultType) {
            const int32_t school = r.I32();
            FSession.Log(QStringLiteral("request 2: the members of the school %1").arg(school));
            Answer(MembersType, MemberRecords(FSession.Context().State, school));
        } else if (F.Type == MembersType) {
            const int32_t school = r.I32();
            const int16_t cls = r.I16();
            FSession.Log(
                QStringLiteral("request 3: the class %1 of the school %2").arg(cls).arg(school));
            Answer(ClassType, ClassRecords(FSession.Context().State, school, cls));
        } else {
            FSession.Log(QStringLiteral("request type %1 (%2 bytes) ignored")
                             .arg(F.Type)
                             .arg(F.Body.size()));
        }
    }

    void Proof(const QByteArray& Body)
    {
        if (FProved) {
            FSession.Log(QStringLiteral("a second proof ignored"));
            return;
        }
        // Set before the check, so a wrong proof also uses up the connection's one try.
        FProved = true;
        // The length is tested first, so even "acceptany" needs a body of 8 bytes.
        const bool right =
            Body.size() == ProofBytes &&
            (FSession.On("acceptany") ||
             CheckClassDataProof(FChallenge, Body, FSession.Context().Handshakes.Keys()));
        FSession.Log(QStringLiteral("proof %1").arg(right ? "right" : "wrong"));
        if (FCoalesced) {
            // The verdict has already gone out, so closing is the way left to refuse. If
            // "badproof" made that verdict 0, there is nothing to take back.
            if (!right && FAccepted)
                FSession.Close(QStringLiteral("wrong proof"));
            return;
        }
        FAccepted = right && !FSession.On("badproof");
        FSession.Send(Frame32(ResultType, QByteArray(1, char(FAccepted ? 1 : 0))));
    }

    void Answer(uint8_t Type, const QByteArray& Records)
    {
        // A bare length goes out in place of the pages and finish frames; a switch without a value
        // gives length 0.
        if (const auto bad = FSession.Switch("badlength")) {
            const uint32_t length = bad->isEmpty() ? 0 : bad->toUInt();
            FSession.Log(
                QStringLiteral("answer replaced by a frame length of %1 (badlength)").arg(length));
            FSession.Send(TWireWriter().U32(length).Data());
            return;
        }
        // Clamped while still 64 bits wide, so a huge value becomes 1048576 instead of being cut
        // when narrowed to int.
        const int pageSize = FSession.On("pagesize")
                                 ? int(std::clamp<int64_t>(FSession.Number("pagesize"), 1, 1 << 20))
                                 : DefaultPageSize;
        const QList<QByteArray> pages = PageFrames(Type, Records, pageSize, FSession.On("corrupt"));
        for (const QByteArray& p : pages)
            FSession.Send(p);
        // Finish frames have no body and come after the last page; with both switches on, 5 goes
        // before 7.
        if (FSession.On("finish5"))
            FSession.Send(Frame32(Finish5Type));
        if (FSession.On("finish7"))
            FSession.Send(Frame32(Finish7Type));
        FSession.Log(QStringLiteral("type %1: %2 bytes of records in %3 pages")
                         .arg(Type)
                         .arg(Records.size())
                         .arg(pages.size()));
    }

    TSession& FSession;
    TFrameReader FFrames;
    QByteArray FChallenge;
    bool FProved = false;
    // The verdict as sent, which can differ from the proof's result under "badproof" or
    // "coalesce".
    bool FAccepted = false;
    bool FCoalesced = false;
};

} // namespace

QList<TSwitchDecl> TClassDataServer::OwnSwitches() const
{
    // "badlength" may stand without a number, which Answer() reads as 0.
    return {{QStringLiteral("badproof"), TSwitchValue::None},
            {QStringLiteral("pagesize"), TSwitchValue::Count},
            {QStringLiteral("corrupt"), TSwitchValue::None},
            {QStringLiteral("finish5"), TSwitchValue::None},
            {QStringLiteral("finish7"), TSwitchValue::None},
            {QStringLiteral("badlength"), TSwitchValue::OptionalCount},
            {QStringLiteral("deadaddress"), TSwitchValue::None}};
}

std::unique_ptr<TLinkHandler> TClassDataServer::NewHandler(TSession& Session)
{
    return std::make_unique<TClassDataHandler>(Session);
}

// Records follow each other with no count or separator, so a reader has to walk them field by
// field to the end. A school without members gives empty data.
QByteArray MemberRecords(const TServerState& State, int School)
{
    TWireWriter w;
    for (const TAccount& a : State.Accounts()) {
        if (a.School != School || !IsSchoolMember(a))
            continue;
        w.I32(a.Id);
        nameField(w, a.ShownName);
        // The picture has one byte: 300 travels as 255 and -1 as 0.
        w.I32(a.Rating).U8(uint32_t(std::clamp(a.Picture, 0, 255))).U8(uint32_t(a.Role));
        w.Bytes8(a.Name.toLatin1());
    }
    return w.Data();
}

// Records start with a tag: 1 for a teacher, 2 for an account in the class. An unknown class, or
// one of another school, gives empty data, which Answer() still sends as a page.
QByteArray ClassRecords(const TServerState& State, int School, int Class)
{
    const TChatClass* c = State.Chat.FindClass(Class);
    TWireWriter w;
    if (!c || c->School != School)
        return {};
    // The class's name travels with its teachers; a class without one (just added) names
    // itself once with an empty teacher, so a tool that asks for it still learns its name.
    const QStringList teachers = c->Teachers.isEmpty() ? QStringList{QString()} : c->Teachers;
    for (const QString& teacher : teachers) {
        w.U8(1).U16(uint32_t(c->Id));
        nameField(w, c->Name);
        w.Bytes8(teacher.toLatin1());
    }
    for (const TAccount& a : State.Accounts()) {
        if (a.School == School && a.Classes.contains(c->Id))
            w.U8(2).U16(uint32_t(c->Id)).Bytes8(a.Name.toLatin1());
    }
    return w.Data();
}

// Compression comes before cutting, so a receiver must join all pages in order before inflating.
// For example, 10000 deflated bytes at a page size of 4096 give pages of 4096, 4096 and 1808
// bytes, numbered 1 to 3 of 3.
QList<QByteArray> PageFrames(uint8_t Type, const QByteArray& Records, int PageSize, bool Corrupt)
{
    QByteArray data = Deflate(Records);
    if (Corrupt) {
        // The header stays, so inflating starts and fails inside the data.
        for (qsizetype i = 2; i < data.size(); ++i)
            data[i] = char(data[i] ^ 0x5A);
    }
    // The page numbers are 16 bits: a page size too small for that grows.
    int64_t size = std::max(PageSize, 1);
    // For example, 200000 bytes at size 1 would need 200000 pages; doubling to 2 gives 100000, and
    // to 4 gives 50000, which fits.
    while ((data.size() + size - 1) / size > 65535)
        size *= 2;
    // At least one page, so the asker gets a frame even when there is no data.
    const int pages = int(std::max<int64_t>(1, (data.size() + size - 1) / size));
    QList<QByteArray> frames;
    for (int p = 0; p < pages; ++p) {
        frames << Frame32(Type, TWireWriter()
                                    .U16(uint32_t(p + 1))
                                    .U16(uint32_t(pages))
                                    .Bytes(data.mid(qsizetype(p * size), qsizetype(size)))
                                    .Data());
    }
    return frames;
}

} // namespace devserver::chat
