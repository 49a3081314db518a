// The lobby and its game rooms fit in the main window at its smallest size (1000 x 720, which
// the lobby fills) and at 1600 x 1000: the hall, a room where this account plays, a watched
// room and counting.
#include "client/net/tests/roomTestSupport.h"
#include "platform/ui/testmain/windowFit.h"

using namespace lobbytest;

namespace {

class LobbyWindowFit : public RoomLobbyTest {
protected:
    void SetUp() override
    {
        RoomLobbyTest::SetUp();
        MakeRoomsWithTwoGames();
        Lobby->show();
    }
    // Whether the lobby fits at the main window's smallest size and at a large one.
    void FitsAtBothSizes(const char* State)
    {
        for (QSize size : {QSize(1000, 720), QSize(1600, 1000)}) {
            SCOPED_TRACE(testing::Message()
                         << State << " at " << size.width() << " x " << size.height());
            windowfit::Resize(*Lobby, size);
            EXPECT_TRUE(windowfit::Fits(*Lobby));
        }
    }
};

TEST_F(LobbyWindowFit, TheHallAndEveryKindOfRoomFit)
{
    FitsAtBothSizes("the hall");
    Feed(QStringLiteral("230004 12 B 600 0 3 30 1234 1"));
    ASSERT_EQ(Lobby->TabControl1->count(), 2);
    Lobby->TabControl1->setCurrentIndex(1);
    FitsAtBothSizes("a played room");
    Window().Setboardtype(taBTCalc);
    FitsAtBothSizes("counting");
    Feed(QStringLiteral("250019 13 600 600"));
    Lobby->TabControl1->setCurrentIndex(Lobby->TabControl1->count() - 1);
    FitsAtBothSizes("a watched room");
}

} // namespace
