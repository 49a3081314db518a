/*
 * Takes a connection from its first byte to a finished login, then hands its frames to the derived
 * class. The client answers a text challenge, then a framed one, then sends account and password,
 * and FStep allows just one kind of message at a time. Received feeds the text lines first and the
 * frames after them, and restarts the silence watch when it is not running. OnLoggedIn and OnLeft
 * form a pair: the second is called only for a connection that got as far as the first.
 */
#include "devserver/game/linkLogin.h"

#include "devserver/game/gameFrames.h"
#include "devserver/handshakes.h"
#include "devserver/serverContext.h"
#include "platform/rtl/encoding.h"

namespace devserver::game {

TLinkLogin::TLinkLogin(TServerContext& Context, TGamePeer& Peer)
    : FContext(Context), FPeer(Peer), FLines(1024), FFrames(TFrameReader::TLength::I16, 32767),
      FSilence(Context.Clock)
{
}

// Accepts every account; a derived class returns a reason here to turn one away after its password
// has matched.
QString TLinkLogin::Refusal(const TAccount& Account) const
{
    (void)Account;
    return {};
}

void TLinkLogin::Started()
{
    FLinkChallenge = FContext.Handshakes.MakeChallenge();
    FPeer.Send(StringToAnsi(QStringLiteral("200001 ") + FLinkChallenge) + '\r');
    // With this switch the login challenge goes out together with the text one, before the client
    // has answered. FLoginChallengeSent then keeps TextLine from making a second challenge, which
    // would replace the one the client is answering.
    if (FPeer.On(QStringLiteral("coalesce")))
        SendLoginChallenge();
    FLastHeard = FContext.Clock.Now();
    WatchSilence();
}

void TLinkLogin::SendLoginChallenge()
{
    FLoginChallenge = FContext.Handshakes.MakeChallenge();
    FLoginChallengeSent = true;
    FPeer.Send(
        Frame16(KindLoginChallenge, TWireWriter().Bytes16(FLoginChallenge.toLatin1()).Data()));
}

void TLinkLogin::WatchSilence()
{
    const int64_t limit = SilenceLimit();
    if (limit <= 0 || FClosed)
        return;
    // The timer is not moved for each piece of data; it checks when it fires. With a limit of
    // 60000, a start at 0 and data at 40000, it fires at 60000, finds 20000 ms of silence and is
    // set again for 100000.
    FSilence.StartAt(FLastHeard + limit, [this, limit] {
        if (FContext.Clock.Now() - FLastHeard >= limit) {
            FPeer.Close(QStringLiteral("nothing heard for %1 ms").arg(limit));
            return;
        }
        WatchSilence();
    });
}

void TLinkLogin::Received(const QByteArray& Bytes)
{
    if (FClosed)
        return;
    FLastHeard = FContext.Clock.Now();
    // The watch does not run while the limit is 0 or less, so a limit set later takes effect with
    // the next data.
    if (!FSilence.Active())
        WatchSilence();
    if (FStep == TStep::LinkAnswer) {
        FLines.Append(Bytes);
        QByteArray line;
        // The step is tested for each line because a right answer ends the text part, and what
        // follows it is no longer lines.
        while (FStep == TStep::LinkAnswer && !FPeer.Closing() && FLines.Next(line))
            TextLine(line);
        if (FStep == TStep::LinkAnswer || FPeer.Closing())
            return;
        // One read can hold the answer and the first frames behind it, so the bytes left over move
        // to the frame reader instead of being lost.
        FFrames.Append(FLines.TakeBuffered());
    } else {
        FFrames.Append(Bytes);
    }
    TFrame frame;
    while (!FPeer.Closing() && FFrames.Next(frame)) {
        if (FStep == TStep::Done)
            OnFrame(frame);
        else
            LoginFrame(frame);
    }
}

void TLinkLogin::TextLine(const QByteArray& Line)
{
    const QString text = AnsiToString(Line).trimmed();
    const QStringList f = text.split(u' ', Qt::SkipEmptyParts);
    // A blank line is skipped, and any other line that is not the answer goes to CloseOnEarlyLine.
    if (f.value(0) != QLatin1String("300001")) {
        if (!text.isEmpty())
            CloseOnEarlyLine(FPeer, text);
        return;
    }
    const bool right =
        FPeer.On(QStringLiteral("acceptany")) || LinkAnswerRight(FLinkChallenge, f.value(1));
    FPeer.Log(QStringLiteral("300001 answer %1").arg(right ? "right" : "wrong"));
    if (!right) {
        FPeer.Close(QStringLiteral("wrong answer"));
        return;
    }
    FStep = TStep::LoginAnswer;
    if (!FLoginChallengeSent)
        SendLoginChallenge();
}

void TLinkLogin::LoginFrame(const TFrame& Frame)
{
    // An unknown opcode maps to Done, which never equals FStep here, since Received sends frames
    // to OnFrame from that step on. A frame out of turn is logged and dropped, and the login goes
    // on waiting.
    const TStep wanted = Frame.Type == OpLoginAnswer ? TStep::LoginAnswer
                         : Frame.Type == OpAccount   ? TStep::Account
                         : Frame.Type == OpPassword  ? TStep::Password
                                                     : TStep::Done;
    if (wanted != FStep) {
        FPeer.Log(QStringLiteral("opcode %1 before the login, ignored").arg(Frame.Type));
        return;
    }
    TWireReader r(Frame.Body);
    const QByteArray text = r.Bytes(r.U8());
    switch (FStep) {
    case TStep::LoginAnswer: {
        const bool right =
            FPeer.On(QStringLiteral("acceptany")) ||
            FContext.Handshakes.LoginAnswerRight(FLoginChallenge, QString::fromLatin1(text));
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

void TLinkLogin::Password(const QByteArray& Password)
{
    const TAccount* account = FContext.State.FindAccount(FAccount);
    QString fault;
    if (FPeer.On(QStringLiteral("refuse")))
        fault = QStringLiteral("refuse");
    else if (!account)
        fault = QStringLiteral("unknown account");
    else if (!SameBytes(Password, account->Password.toLatin1()))
        fault = QStringLiteral("wrong password");
    else
        fault = Refusal(*account);
    // The log takes at most 40 characters of the name, which is whatever the client sent.
    if (!fault.isEmpty()) {
        FPeer.Log(QStringLiteral("login of \"%1\" refused: %2").arg(FAccount.left(40), fault));
        FPeer.Close(fault);
        return;
    }
    // Uses the name stored with the account, not the text the client typed.
    FUser = account->Name;
    FPeer.SetUser(FUser);
    // SetUser may close the connection through a switch. Leaving before the step becomes Done
    // keeps Closed from calling OnLeft for a user who never came in.
    if (FPeer.Closing())
        return;
    FStep = TStep::Done;
    FPeer.Log(QStringLiteral("logged in"));
    OnLoggedIn();
}

void TLinkLogin::Closed()
{
    // Abort may run this while another call is still under way, so the flag is set first and a
    // second call does nothing.
    if (FClosed)
        return;
    FClosed = true;
    FSilence.Stop();
    if (FStep == TStep::Done)
        OnLeft();
}

} // namespace devserver::game
