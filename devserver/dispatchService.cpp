#include "devserver/dispatchService.h"

#include "devserver/handshakes.h"
#include "devserver/serverContext.h"
#include "devserver/webPages.h"
#include "devserver/wire.h"
#include "platform/rtl/encoding.h"

namespace devserver {

namespace {

class TDispatchHandler : public TLinkHandler {
public:
    explicit TDispatchHandler(TSession& Session) : FSession(Session) {}

    void Started() override
    {
        FChallenge = FSession.Context().Handshakes.MakeDispatchChallenge();
        SendLine(QStringLiteral("200001 %1 %2").arg(FChallenge.first).arg(FChallenge.second));
        if (FSession.On("coalesce") && !FSession.On("refuse")) {
            SendHall();
            FAnswered = true;
        }
    }

    void Received(const QByteArray& Bytes) override
    {
        FLines.Append(Bytes);
        QByteArray raw;
        while (!FSession.Closing() && FLines.Next(raw)) {
            const QString line = AnsiToString(raw).trimmed();
            if (!line.startsWith(QLatin1String("300001"))) {
                if (!FAnswered && !line.isEmpty()) {
                    CloseOnEarlyLine(FSession, line);
                    return;
                }
                FSession.Log(QStringLiteral("unhandled line \"%1\"").arg(line.left(40)));
                continue;
            }
            if (FSession.On("refuse")) {
                FSession.Log(QStringLiteral("300001 refused"));
                FSession.Abort(QStringLiteral("refuse"));
                return;
            }
            int32_t x = 0, y = 0;
            const bool right =
                FSession.On("acceptany") || (ReadDispatchAnswer(line, x, y) &&
                                             FSession.Context().Handshakes.DispatchAnswerRight(
                                                 FChallenge.first, FChallenge.second, x, y));
            FSession.Log(QStringLiteral("300001 answer %1").arg(right ? "right" : "wrong"));
            if (right && !FAnswered) {
                FAnswered = true;
                SendHall();
            }
        }
    }

private:
    void SendLine(const QString& Line) { FSession.Send(StringToAnsi(Line) + '\r'); }

    void SendHall()
    {
        TServerContext& c = FSession.Context();
        const QString port = FSession.On("badport")
                                 ? QStringLiteral("8o03")
                                 : QString::number(c.Ports.value(QStringLiteral("hall")));
        SendLine(QStringLiteral("200002 %1`%2").arg(c.ServiceHost(), port));
    }

    TSession& FSession;
    TLineReader FLines;
    std::pair<int32_t, int32_t> FChallenge;
    bool FAnswered = false;
};

} // namespace

bool ReadDispatchAnswer(const QString& Line, int32_t& X, int32_t& Y)
{
    const QStringList f = Line.split(u' ', Qt::SkipEmptyParts);
    bool okX = false, okY = false;
    if (f.size() != 3 || f[0] != QLatin1String("300001"))
        return false;
    X = f[1].toInt(&okX);
    Y = f[2].toInt(&okY);
    return okX && okY;
}

QList<TSwitchDecl> TDispatchService::OwnSwitches() const
{
    return {{QStringLiteral("null"), TSwitchValue::None},
            {QStringLiteral("badport"), TSwitchValue::None}};
}

void TDispatchService::AddPages(TWebPages& Pages)
{
    Pages.Add(
        QStringLiteral("/teacherAdmin/getDispatch.php"),
        [this](const TPageRequest& Request) {
            if (FContext.Switches.On(Link(), Request.Value(QStringLiteral("a")),
                                     QStringLiteral("null")))
                return TPageReply::Text(QStringLiteral("null"));
            return TPageReply::Text(
                QStringLiteral("%1 %2`").arg(FContext.ServiceHost()).arg(Port()));
        },
        true);
}

std::unique_ptr<TLinkHandler> TDispatchService::NewHandler(TSession& Session)
{
    return std::make_unique<TDispatchHandler>(Session);
}

} // namespace devserver
