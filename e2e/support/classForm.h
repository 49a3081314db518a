#pragma once
// One student's classroom main form in this process on the local platform server's classroom
// link, as the end-to-end roads and the screen tour drive it: a test voice player that has
// always played what it was given, the form's clock and pump run by hand, the server's clock
// moved on a second at a time.

#include <QJsonObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "classroom/MainUnit.h"
#include "e2e/support/e2eFixture.h"
#include "platform/media/voicePlayer.h"

namespace e2e {

// The state of classroom Room on Server (/_dev/classroom/state), or an empty object.
QJsonObject ClassRoomState(const TServerProcess& Server, uint32_t Room);

// The bytes the server has handed to the last connection of Account on Server's classroom
// link; -1 when it has none.
int64_t ClassBytesSent(const TServerProcess& Server, const QString& Account);

struct TClassForm {
    std::shared_ptr<media::TTestVoicePlayer> Player;
    std::unique_ptr<classroom::TYYForm> Form;
    QString UserName; // the account the form logs in with
    // The bytes the form's link has read and handed on, over its last connection.
    std::shared_ptr<std::atomic<int64_t>> Taken = std::make_shared<std::atomic<int64_t>>(0);
    int64_t NowMs = 0;       // the form's clock
    int64_t PlayedMs = 0;    // the voice the player had played at the last tick
    int Ends = 0;            // the program's ends the form asked for
    bool RunsCycles = false; // the road runs the link's cycles
    // Told after every tick with its length and the frames the link held before it.
    std::function<void(int64_t TickUs, int Queued)> OnTick;

    // Starts the form of User (with Password) for Room on Server's classroom link, its
    // class screen made by Frames; with ByHand the road runs the link's cycles. False when the
    // form asked to end at once.
    bool Start(const TServerProcess& Server, uint32_t Room, const QString& User,
               const QString& Password, classroom::TBoardFrameFactory Frames, bool ByHand = false);
    // Milliseconds of voice the player was given.
    int64_t VoiceGivenMs() const;
    // One 25 ms tick of the form: the voice has played everything it was given, then the pump.
    void Pump();
    // The last tick played all the voice given and released every board frame due by it.
    bool Released() const;
    // Pumps until Condition holds, up to BoundMs of wall time.
    bool PumpUntil(const std::function<bool()>& Condition, int BoundMs = 5000);
    // Moves the server's clock on, FirstStepMs first and then a second at a time, until Until
    // holds or the class has ended, at most MaxSteps steps. After each step the form is pumped
    // until its link has read everything the server sent and the form has taken it, its
    // requests are out and, in a class with voice, the voice clock has reached the class time;
    // Stepped, when set, is then told the step's length.
    bool RunClassUntil(const TServerProcess& Server, uint32_t Room, bool WithVoice,
                       const std::function<bool()>& Until, int64_t FirstStepMs = 1000,
                       int MaxSteps = 140, const std::function<void(int64_t)>& Stepped = {});
};

} // namespace e2e
