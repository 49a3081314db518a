// The game room fits in its tab at the main window's smallest size (a tab of 996 x 692 when
// the window is 1000 x 720) and at 1600 x 1000 (1596 x 972), in every mode and button set:
// idle with the replay buttons, a seat with the game's buttons, a teacher watching, counting
// with its result buttons, and the opponent's submitted result over the board.
#include "fakeOwner.h"
#include "platform/ui/testmain/windowFit.h"

namespace room_test {
namespace {

using RoomFitTest = RoomTest;

TEST_F(RoomFitTest, EveryModeFitsInTheTabOfTheSmallestAndALargeWindow)
{
    const struct {
        const char* Why;
        TAliasBoardType Mode;
        int Role;
        bool Result;
    } cases[] = {
        {"idle", taBTLocal, 0, false},
        {"a seat", taBTSelfblack, 0, false},
        {"a teacher watching", taBTObserve, 1, false},
        {"counting", taBTCalc, 0, false},
        {"the opponent's result", taBTCalc, 0, true},
    };
    for (const auto& c : cases) {
        TFakeOwner owner;
        owner.Room->selfRoleID = c.Role;
        owner.Room->Setboardtype(c.Mode);
        if (c.Result)
            owner.Room->Layout8->show();
        owner.Tab->show();
        for (QSize size : {QSize(996, 692), QSize(1596, 972)}) {
            SCOPED_TRACE(testing::Message()
                         << c.Why << " at " << size.width() << " x " << size.height());
            windowfit::Resize(*owner.Tab, size);
            owner.Room->setGeometry(owner.Tab->rect());
            EXPECT_TRUE(windowfit::Fits(*owner.Tab));
        }
    }
}

} // namespace
} // namespace room_test
