// The voice classroom's road: the student's main form in this process over a private install,
// on the local platform server's classroom link with its seeded class in room 1, a test voice
// player that has always played what it was given, the form's pump, the class screen's clock
// and the server's clock moved on by the road. The start, the countdown before the class, the
// class with its boards and chat, the break, the answer choice, the homework, the praise and
// the question at the end.
#include <QDir>

#include "classroom/MainUnit.h"
#include "classroom/XBoardFrame.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/classForm.h"
#include "e2e/support/e2eFixture.h"
#include "tools/screens/tour/roads.h"
#include "tools/screens/tour/tour.h"

namespace screens {

namespace {

const QString ClassIssue = QStringLiteral("U-07");
constexpr uint32_t ClassRoom = 1;

void WalkTheClass(TTour& Tour, const e2e::TServerProcess& Server)
{
    e2e::TClassForm student;
    classroom::TWQBoardFrame* screen = nullptr;
    const bool started =
        student.Start(Server, ClassRoom, QStringLiteral("stu3300"), QStringLiteral("pass3300"),
                      [&screen](QWidget* Host, classroom::TClassroomState& State) {
                          auto frame = classroom::MakeWQBoardFrame(Host, State);
                          screen = static_cast<classroom::TWQBoardFrame*>(frame.get());
                          // The screen's clock runs with the server's, by the road.
                          screen->UseManualTimers();
                          return frame;
                      });
    if (!started)
        return Tour.Fault(QStringLiteral("the form ends at once"));
    classroom::TYYForm& form = *student.Form;
    form.resize(TTour::DrawWidth, TTour::DrawHeight);
    form.show();
    Tour.Step(QStringLiteral("starting"), ClassIssue);

    if (!student.PumpUntil([&] { return screen && screen->ClassInfoLayout->isVisible(); }, 20000))
        return Tour.Fault(QStringLiteral("the room is not entered: ") +
                          QString::fromUtf8(Server.Log().right(2000)));
    // The end asks whether to keep the class and leaves on the answer (the box's first
    // button, keeping it): the screen is drawn with the question, before the leaving.
    bool asked = false;
    screen->OnSendOut = [&, leave = screen->OnSendOut](QString Word) {
        if (Word.startsWith(QLatin1String("Leave 1")) && !asked) {
            asked = true;
            Tour.Step(QStringLiteral("class-end"), ClassIssue);
        }
        leave(std::move(Word));
    };
    Tour.Step(QStringLiteral("countdown"), ClassIssue);
    Tour.Sizes(form, ClassIssue);

    // The class, each step of the server's clock a step of the screen's clock and of the
    // praise it plays.
    const auto stepped = [&](int64_t Ms) {
        screen->Timer1.Advance(Ms);
        if (const auto& praise = form.State().AnimationFrame)
            praise->Timer1.Advance(Ms);
    };
    const auto reach = [&](const QString& Why, const std::function<bool()>& Until) {
        if (student.RunClassUntil(Server, ClassRoom, true, Until, 1000, 140, stepped) && Until())
            return true;
        Tour.Fault(QStringLiteral("the class does not reach ") + Why);
        return false;
    };
    if (!reach(QStringLiteral("its chat"), [&] { return !screen->chatInfoList.empty(); }))
        return;
    Tour.Step(QStringLiteral("class"), ClassIssue);
    Tour.MarkDocs();
    if (!reach(QStringLiteral("its break"), [&] { return screen->PauseLayout->isVisible(); }))
        return;
    Tour.Step(QStringLiteral("break"), ClassIssue);
    if (!reach(QStringLiteral("its choice"), [&] { return screen->NowSelectPoint == 1; }))
        return;
    Tour.Step(QStringLiteral("choice"), ClassIssue);
    if (!reach(QStringLiteral("the homework set"),
               [&] { return screen->tishiLayout->isVisible(); }))
        return;
    Tour.Step(QStringLiteral("homework-set"), ClassIssue);
    if (!reach(QStringLiteral("its homework"),
               [&] { return screen->ClassWorkF && screen->Layout3->isVisible(); }))
        return;
    Tour.Step(QStringLiteral("homework"), ClassIssue);
    if (!reach(QStringLiteral("its praise"), [&] { return screen->AnimationLayout->isVisible(); }))
        return;
    Tour.Step(QStringLiteral("praise"), ClassIssue);
    if (!reach(QStringLiteral("its end"), [&] { return asked; }))
        return;
    // The program ends on the leaving.
    if (!student.PumpUntil([&] { return student.Ends > 0; }))
        Tour.Fault(QStringLiteral("the program does not end after the class"));
}

} // namespace

void SabruneRoad(TTour& Tour)
{
    e2e::TInstall install;
    e2e::TServerProcess server;
    // The server's clock moves only with the road's steps, so that the class reaches the same
    // place at every step on every run.
    if (!install.AddAssets() ||
        !server.Start(devserver::test::SeedDir(), install.SettingsFile(),
                      install.File(QStringLiteral("devserver.log")),
                      {QStringLiteral("--clock"), QStringLiteral("manual")})) {
        Tour.Fault(QStringLiteral("no install or server: ") + server.StartFault());
        return;
    }
    Tour.SetProgramFolder(install.Path());
    WalkTheClass(Tour, server);
}

} // namespace screens
