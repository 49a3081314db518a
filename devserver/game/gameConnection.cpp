#include "devserver/game/gameConnection.h"

#include "devserver/game/gameFrames.h"
#include "devserver/game/gameHall.h"
#include "devserver/serverContext.h"
#include "platform/rtl/encoding.h"

namespace devserver::game {

namespace {

// Compares without stopping at the first difference.
bool sameText(const QByteArray& A, const QByteArray& B)
{
    if (A.size() != B.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < A.size(); ++i)
        diff |= uint8_t(A[i]) ^ uint8_t(B[i]);
    return diff == 0;
}

} // namespace

TGameConnection::TGameConnection(TGameHall& Hall, TGamePeer& Peer)
    : FHall(Hall), FPeer(Peer), FLines(1024), FFrames(TFrameReader::TLength::I16, 32767),
      FSilence(Hall.Context().Clock)
{
}

TGameConnection::~TGameConnection()
{
    Closed();
}

void TGameConnection::Started()
{
    TServerContext& c = FHall.Context();
    FLinkChallenge = c.Handshakes.MakeChallenge();
    FPeer.Send(StringToAnsi(QStringLiteral("200001 ") + FLinkChallenge) + '\r');
    // Coalesced: the login challenge goes out with the link's, before the answer is in.
    if (FPeer.On(QStringLiteral("coalesce")))
        SendLoginChallenge();
    FLastHeard = c.Clock.Now();
    WatchSilence();
}

void TGameConnection::SendLoginChallenge()
{
    FLoginChallenge = FHall.Context().Handshakes.MakeChallenge();
    FLoginChallengeSent = true;
    FPeer.Send(Text16Frame(KindLoginChallenge, FLoginChallenge.toLatin1()));
}

void TGameConnection::WatchSilence()
{
    TServerContext& c = FHall.Context();
    const int64_t limit = c.Settings.Number(QStringLiteral("game_silence_ms"));
    if (limit <= 0 || FClosed)
        return;
    FSilence.StartAt(FLastHeard + limit, [this, limit] {
        if (FHall.Context().Clock.Now() - FLastHeard >= limit) {
            FPeer.Close(QStringLiteral("nothing heard for %1 ms").arg(limit));
            return;
        }
        WatchSilence();
    });
}

void TGameConnection::Received(const QByteArray& Bytes)
{
    if (FClosed)
        return;
    FLastHeard = FHall.Context().Clock.Now();
    if (!FSilence.Active())
        WatchSilence();
    if (FStep == TStep::LinkAnswer) {
        FLines.Append(Bytes);
        QByteArray line;
        while (FStep == TStep::LinkAnswer && !FPeer.Closing() && FLines.Next(line))
            TextLine(line);
        if (FStep == TStep::LinkAnswer || FPeer.Closing())
            return;
        FFrames.Append(FLines.TakeBuffered());
    } else {
        FFrames.Append(Bytes);
    }
    TFrame frame;
    while (!FPeer.Closing() && FFrames.Next(frame))
        Frame(frame);
}

void TGameConnection::TextLine(const QByteArray& Line)
{
    const QStringList f = AnsiToString(Line).trimmed().split(u' ', Qt::SkipEmptyParts);
    if (f.value(0) != QLatin1String("300001")) {
        FPeer.Log(QStringLiteral("unhandled line \"%1\"").arg(AnsiToString(Line.left(40))));
        return;
    }
    const bool right = FPeer.On(QStringLiteral("acceptany")) ||
                       FHall.Context().Handshakes.LinkAnswerRight(FLinkChallenge, f.value(1));
    FPeer.Log(QStringLiteral("300001 answer %1").arg(right ? "right" : "wrong"));
    if (!right) {
        FPeer.Close(QStringLiteral("wrong answer"));
        return;
    }
    FStep = TStep::LoginAnswer;
    if (!FLoginChallengeSent)
        SendLoginChallenge();
}

void TGameConnection::Frame(const TFrame& Frame)
{
    if (FStep == TStep::Done) {
        FHall.Request(*this, ReadRequest(Frame));
        return;
    }
    const TStep wanted = Frame.Type == OpLoginAnswer ? TStep::LoginAnswer
                         : Frame.Type == OpAccount   ? TStep::Account
                         : Frame.Type == OpPassword  ? TStep::Password
                                                     : TStep::Done;
    if (wanted != FStep) {
        FPeer.Log(QStringLiteral("opcode %1 before the login, ignored").arg(Frame.Type));
        return;
    }
    const QByteArray text = ReadRequest(Frame).Text;
    switch (FStep) {
    case TStep::LoginAnswer: {
        const bool right =
            FPeer.On(QStringLiteral("acceptany")) ||
            FHall.Context().Handshakes.LoginAnswerRight(FLoginChallenge, QString::fromLatin1(text));
        FPeer.Log(QStringLiteral("opcode 3 login answer %1").arg(right ? "right" : "wrong"));
        if (!right) {
            FPeer.Close(QStringLiteral("wrong login answer"));
            return;
        }
        FStep = TStep::Account;
        FPeer.Send(Frame16(KindAnswerTaken));
        return;
    }
    case TStep::Account:
        FAccount = QString::fromLatin1(text);
        FStep = TStep::Password;
        FPeer.Send(Frame16(KindAccountTaken));
        return;
    case TStep::Password:
        Password(text);
        return;
    case TStep::LinkAnswer:
    case TStep::Done:
        return;
    }
}

void TGameConnection::Password(const QByteArray& Password)
{
    const TAccount* account = FHall.Context().State.FindAccount(FAccount);
    QString fault;
    if (FPeer.On(QStringLiteral("refuse")))
        fault = QStringLiteral("refuse");
    else if (!account)
        fault = QStringLiteral("unknown account");
    else if (!sameText(Password, account->Password.toLatin1()))
        fault = QStringLiteral("wrong password");
    else if (account->Kind == TAccountKind::Robot)
        fault = QStringLiteral("a robot account is played by the server");
    if (!fault.isEmpty()) {
        FPeer.Log(QStringLiteral("login of \"%1\" refused: %2").arg(FAccount.left(40), fault));
        FPeer.Close(fault);
        return;
    }
    FUser = account->Name;
    FPeer.SetUser(FUser);
    if (FPeer.Closing())
        return;
    FStep = TStep::Done;
    FPeer.Log(QStringLiteral("logged in"));
    FHall.LoggedIn(*this);
}

void TGameConnection::Closed()
{
    if (FClosed)
        return;
    FClosed = true;
    FSilence.Stop();
    if (FStep == TStep::Done)
        FHall.Left(*this);
}

} // namespace devserver::game
