/*
 * Serves the update link as a dialogue of text lines, each opened by a six-character code.
 * Received bytes collect in a line reader, Line picks a branch by the code, and Answer and Lists
 * send the replies. Started has to come first, because it makes the challenge that Answer later
 * checks. FAccepted opens the way to the lists and FGreeted keeps the greeting from going out
 * twice. The session's switches bend single steps of this path for tests of the client.
 */
#include "devserver/updateService.h"

#include "devserver/handshakes.h"
#include "devserver/serverContext.h"
#include "devserver/wire.h"
#include "platform/rtl/encoding.h"

namespace devserver {

namespace {

class TUpdateHandler : public TLinkHandler {
public:
    explicit TUpdateHandler(TSession& Session)
        : FSession(Session)
    {
    }

    void Started() override
    {
        FChallenge = FSession.Context().Handshakes.MakeChallenge();
        SendLine(QStringLiteral("200001 ") + FChallenge, !FSession.On("nocr"));
        if (FSession.On("coalesce")) {
            // The greeting goes out with the challenge, before the answer is in: the
            // client may ask for the lists first, and its answer is checked when it comes.
            SendLine(QStringLiteral("200002"), !FSession.On("nocr"));
            // Answer sees this flag and does not send a second 200002. FAccepted, set with it,
            // lets a 333332 through before the answer; a wrong answer still closes the session in
            // Answer.
            FGreeted = true;
            FAccepted = true;
        }
    }

    void Received(const QByteArray& Bytes) override
    {
        FLines.Append(Bytes);
        QByteArray raw;
        // One read may hold several lines or part of one. Closing is asked before each line, so
        // lines behind one that closed the session are not handled.
        while (!FSession.Closing() && FLines.Next(raw))
            Line(AnsiToString(raw).trimmed());
    }

private:
    void SendLine(const QString& Line, bool Cr = true)
    {
        FSession.Send(StringToAnsi(Line) + (Cr ? QByteArray("\r") : QByteArray()));
    }

    void Line(const QString& Line)
    {
        // The code is six characters and one separator follows, hence mid(7) in the branches:
        // "333332 stu1" gives the user "stu1".
        const QString code = Line.left(6);
        if (code == QLatin1String("300001")) {
            Answer(Line.mid(7));
        } else if (code == QLatin1String("333332")) {
            const QString user = Line.mid(7).trimmed();
            if (!FAccepted) {
                FSession.Log(QStringLiteral("333332 before a right answer: closed"));
                FSession.Close(QStringLiteral("list asked for before the challenge"));
                return;
            }
            // A request without a name keeps the user the session already has.
            if (!user.isEmpty())
                FSession.SetUser(user);
            FSession.Log(QStringLiteral("333332 list asked for"));
            Lists();
        } else if (code == QLatin1String("400001")) {
            FSession.Log(QStringLiteral("400001 %1").arg(Line.mid(7).trimmed()));
            FSession.Close(QStringLiteral("the check is over"));
        } else if (!FAccepted && !Line.isEmpty()) {
            CloseOnEarlyLine(FSession, Line);
        } else {
            FSession.Log(QStringLiteral("unhandled line \"%1\"").arg(Line.left(40)));
        }
    }

    void Answer(const QString& AnswerText)
    {
        if (FSession.On("refuse")) {
            FSession.Log(QStringLiteral("300001 refused"));
            FSession.Abort(QStringLiteral("refuse"));
            return;
        }
        // With "acceptany" the check is skipped altogether, so even an empty answer counts as
        // right.
        const bool right = FSession.On("acceptany") ||
                           FSession.Context().Handshakes.UpdateAnswerRight(FChallenge, AnswerText);
        FSession.Log(QStringLiteral("300001 answer %1").arg(right ? "right" : "wrong"));
        if (!right) {
            FSession.Close(QStringLiteral("wrong answer"));
            return;
        }
        FAccepted = true;
        if (!FGreeted) {
            FGreeted = true;
            SendLine(QStringLiteral("200002"), !FSession.On("nocr"));
        }
    }

    void Lists()
    {
        TServerContext& c = FSession.Context();
        // Each list stands between a "1" line and a "2" line under its own code, so the client can
        // tell an empty list from one still coming. These lines end in a CR even under "nocr".
        SendLine(QStringLiteral("333333 1"));
        for (const TManifestEntry& e : c.State.Data().Manifest)
            SendLine(QStringLiteral("333333 ") + e.Line());
        SendLine(QStringLiteral("333333 2"));
        SendLine(QStringLiteral("333337 1"));
        for (int port : c.DeadPorts.Take(c.ServiceHost(), int(FSession.Number("deadservers"))))
            SendLine(QStringLiteral("333337 %1 %2").arg(c.ServiceHost()).arg(port));
        SendLine(QStringLiteral("333337 %1 %2")
                     .arg(c.ServiceHost())
                     .arg(c.Ports.value(QStringLiteral("download"))));
        SendLine(QStringLiteral("333337 2"));
    }

    TSession& FSession;
    TLineReader FLines;
    QString FChallenge;
    bool FAccepted = false;
    bool FGreeted = false;
};

} // namespace


QList<TSwitchDecl> TUpdateService::OwnSwitches() const
{
    // The handler also asks for "refuse", "acceptany" and "coalesce", which are not among the
    // switches declared here.
    return {{QStringLiteral("nocr"), TSwitchValue::None},
            {QStringLiteral("deadservers"), TSwitchValue::Count}};
}

std::unique_ptr<TLinkHandler> TUpdateService::NewHandler(TSession& Session)
{
    return std::make_unique<TUpdateHandler>(Session);
}


} // namespace devserver
