/*
 * Runs a classroom form in step with a server whose clock is moved by hand. RunClassUntil advances
 * the server and the form's clock, then pumps until the form has caught up: the bytes the server
 * reports as sent are taken, the link's queues are empty, due board data is released and, if asked
 * for, the voice is far enough on. The byte count is shared between the counting socket, which the
 * link drives, and the form's owner. Start has to come before any pumping, since it makes the
 * form.
 */
#include "e2e/support/classForm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <algorithm>
#include <utility>

#include "classroom/TCPCon_Thread.h"
#include "classroom/tcpClassSocket.h"

namespace e2e {

namespace {

// The form's socket, counting the bytes its link reads: a read's bytes count once the link
// comes back to the socket, having handed them on as frames.
class TCountingSocket : public classroom::TClassSocket {
public:
    // Starts the shared count again, so after a reconnect it holds the bytes of the new link
    // alone.
    TCountingSocket(std::unique_ptr<classroom::TClassSocket> Inner,
                    std::shared_ptr<std::atomic<int64_t>> Taken)
        : FInner(std::move(Inner)), FTaken(std::move(Taken))
    {
        *FTaken = 0;
    }
    bool Connect(const QString& Host, uint16_t Port, int32_t TimeoutMs) override
    {
        return FInner->Connect(Host, Port, TimeoutMs);
    }
    bool Connected() override
    {
        count();
        return FInner->Connected();
    }
    bool Write(const QByteArray& Bytes) override { return FInner->Write(Bytes); }
    QByteArray Read(int32_t SilenceMs) override
    {
        count();
        QByteArray got = FInner->Read(SilenceMs);
        FLast = got.size();
        return got;
    }
    bool PeerClosed() override { return FInner->PeerClosed(); }
    void Close() override { FInner->Close(); }

private:
    // The exchange leaves FLast at 0, so a read of 300 bytes is added once even when Connected and
    // the next Read both come here.
    void count() { *FTaken += std::exchange(FLast, 0); }

    std::unique_ptr<classroom::TClassSocket> FInner;
    std::shared_ptr<std::atomic<int64_t>> FTaken;
    int64_t FLast = 0;
};

} // namespace

// The last connection listed for Account counts. With none the answer is -1, which any count of
// taken bytes already reaches.
int64_t ClassBytesSent(const TServerProcess& Server, const QString& Account)
{
    const QJsonObject state =
        QJsonDocument::fromJson(Server.Control(QStringLiteral("/_dev/classroom/state")).second)
            .object();
    int64_t sent = -1;
    for (const QJsonValue& c : state.value(QStringLiteral("connections")).toArray()) {
        if (c[QStringLiteral("user")].toString() == Account)
            sent = c[QStringLiteral("sent")].toInteger();
    }
    return sent;
}

QJsonObject ClassRoomState(const TServerProcess& Server, uint32_t Room)
{
    const QJsonObject state =
        QJsonDocument::fromJson(Server.Control(QStringLiteral("/_dev/classroom/state")).second)
            .object();
    for (const QJsonValue& r : state.value(QStringLiteral("rooms")).toArray()) {
        if (uint32_t(r[QStringLiteral("id")].toInt()) == Room)
            return r.toObject();
    }
    // An unknown room gives an empty object, which reads as class time 0 and not begun, so
    // RunClassUntil then waits for no voice.
    return {};
}

bool TClassForm::Start(const TServerProcess& Server, uint32_t Room, const QString& User,
                       const QString& Password, classroom::TBoardFrameFactory Frames, bool ByHand)
{
    RunsCycles = ByHand;
    UserName = User;
    classroom::TYYFormSetup setup;
    setup.LaunchRecord = QStringLiteral("%1`%1``127.0.0.1`%2`%3`room`teacher1`王老师")
                             .arg(User)
                             .arg(Server.Settings().ClassroomPort)
                             .arg(Room);
    setup.Password = Password;
    setup.SocketFactory = [taken = Taken]() -> std::unique_ptr<classroom::TClassSocket> {
        return std::make_unique<TCountingSocket>(classroom::MakeTcpClassSocket(), taken);
    };
    // Either the link's own thread runs its cycles or Pump does, never both.
    setup.RunsLinkThread = !ByHand;
    setup.BoardFrameFactory = std::move(Frames);
    // This callback, like the voice and clock ones, holds the address of this object, which must
    // not move while Form lives.
    setup.OnEndProgram = [this] { ++Ends; };
    setup.VoicePlayerFactory = [this]() -> std::unique_ptr<media::TVoicePlayer> {
        Player = std::make_shared<media::TTestVoicePlayer>();
        Player->KeepsBytes = false;
        return std::make_unique<media::TSharedTestVoicePlayer>(Player);
    };
    setup.ClockMs = [this] { return NowMs; };
    Form = std::make_unique<classroom::TYYForm>(std::move(setup));
    // The road runs the pump itself.
    Form->Timer1.Stop();
    return !Form->EndRequested();
}

int64_t TClassForm::VoiceGivenMs() const
{
    if (!Player || Player->Rate <= 0 || Player->Channels <= 0)
        return 0;
    // Two bytes a sample: at a rate of 8000 with one channel, 16000 bytes make 1000 ms.
    return Player->Appended * 1000 / (int64_t(Player->Rate) * 2 * Player->Channels);
}

void TClassForm::Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Taken before the tick, so voice that Timer1Timer appends counts as played only from the next
    // Pump.
    PlayedMs = VoiceGivenMs();
    if (Player)
        Player->SetPositionMs(PlayedMs);
    int queued = 0;
    if (classroom::TThreadForTCP_New* link = Form->LinkThread()) {
        if (RunsCycles)
            link->RunCycle();
        queued = link->QueuedFrames();
    }
    QElapsedTimer tick;
    tick.start();
    Form->Timer1Timer();
    // Reports microseconds, with the frames that were queued before the tick rather than after it.
    if (OnTick)
        OnTick(tick.nsecsElapsed() / 1000, queued);
    // A pump is worth 25 ms on the form's clock however long it really took, so 40 pumps make a
    // second.
    NowMs += 25;
}

bool TClassForm::Released() const
{
    // Voice came in during the last tick; another Pump has to play it before the voice clock can
    // be judged.
    if (PlayedMs != VoiceGivenMs())
        return false;
    const classroom::TClassBoardFrame* frame = Form->Frame();
    if (Form->QipanDataList.empty() || !frame || !frame->Cleaned || Form->SoundCount <= 1)
        return true;
    // An entry timed exactly at the voice clock is still due: with the clock at 4900, a front
    // entry at 4900 holds this back and one at 4901 does not.
    return int64_t(Form->QipanDataList.front().TimeS) > Form->VoiceClock();
}

bool TClassForm::PumpUntil(const std::function<bool()>& Condition, int BoundMs)
{
    QElapsedTimer bound;
    bound.start();
    // The condition is tested first, so one that already holds costs no pump. The bound is real
    // time, not NowMs.
    while (!Condition()) {
        if (bound.elapsed() > BoundMs)
            return false;
        Pump();
        QThread::yieldCurrentThread();
    }
    return true;
}

bool TClassForm::RunClassUntil(const TServerProcess& Server, uint32_t Room, bool WithVoice,
                               const std::function<bool()>& Until, int64_t FirstStepMs,
                               int MaxSteps, const std::function<void(int64_t)>& Stepped)
{
    for (int s = 0; s < MaxSteps && Ends == 0 && !Until(); ++s) {
        // With FirstStepMs 200 and three steps the server moves on 200, 1000 and 1000 ms.
        const int64_t step = s == 0 ? FirstStepMs : 1000;
        if (!Server.AdvanceClock(step))
            return false;
        // The form's own clock (the wait for a first voice) moves with the server's.
        NowMs += step;
        const QJsonObject room = ClassRoomState(Server, Room);
        const int64_t classTime = std::min<int64_t>(room["classTime"].toInteger(), 120000);
        const bool begun = room["begun"].toBool();
        // What the step sent, and then what the server answered to the form's requests
        // meanwhile.
        for (int64_t sent = ClassBytesSent(Server, UserName), before = -2; sent != before;
             before = sent, sent = ClassBytesSent(Server, UserName)) {
            // The sent count is read again after each wait until two readings agree: 500, 620, 620
            // makes two waits. The start value -2 differs even from -1, so at least one wait is
            // made.
            PumpUntil([&] {
                classroom::TThreadForTCP_New* link = Form->LinkThread();
                if (Ends > 0 || !link)
                    return true;
                // The voice may lag by 400 ms: at class time 5000 a voice clock of 4600 is enough.
                // Past two minutes the capped class time asks for no more than 119600.
                return *Taken >= sent && link->QueuedFrames() == 0 && link->QueuedCommands() == 0 &&
                       Released() &&
                       (!WithVoice || !begun || Form->VoiceClock() + 400 >= classTime);
            });
        }
        if (Stepped)
            Stepped(step);
    }
    // True also when the form ended before Until held, so a caller that cares has to look at Ends.
    return Until() || Ends > 0;
}

} // namespace e2e
