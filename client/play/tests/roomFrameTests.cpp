// The frame: modes and button sets, chat targets, reuse and release, the looks, the shared
// values and the question routine's guard.
#include "fakeOwner.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>

namespace room_test {
namespace {

using FrameTest = RoomTest;

// Drives a complete TMatchWindow through a fake owner and checks what it shows, stores and sends.
// Server lines go in through Line(), button handlers are called directly, and TakeWords() runs
// ahead of a step so that the words compared afterwards stem from that step alone. The fixture's
// room is R(), held by Owner; tests that need a clean or second room build another TFakeOwner, and
// passing Owner->Shared makes two rooms share values. The question tests install their own message
// service, so that a game can end or a room can go while a question is open.
QStringList Targets(const TMatchWindow& Room)
{
    QStringList t;
    for (int i = 0; i < Room.comboTextBox1->count(); ++i)
        t << Room.comboTextBox1->itemText(i);
    return t;
}

// The mode picks the first chat target, 评论 for a watcher and 对手 for a player, and the role adds to
// it: 1 brings 学校公告, and the tested roles from 2 up bring 平台公告 as well. The order matters, because
// entry 0 has to be the selected one.
TEST_F(FrameTest, ModesSetTheButtonSetsMarkersAndChatTargets)
{
    struct Case {
        TAliasBoardType Mode;
        int Role;
        bool Playing; // the playing set, else the replay buttons
        bool Hover;   // the hover marker may appear (black to move)
        QStringList Targets;
    };
    const Case cases[] = {
        {taBTObserve, 0, false, false, {"评论"}},
        {taBTObserve, 1, false, false, {"评论", "学校公告"}},
        {taBTObserve, 2, false, false, {"评论", "学校公告", "平台公告"}},
        {taBTObserve, 5, false, false, {"评论", "学校公告", "平台公告"}},
        {taBTSelfblack, 0, true, true, {"对手"}},
        {taBTSelfblack, 1, true, true, {"对手", "学校公告"}},
        {taBTSelfwhite, 3, true, false, {"对手", "学校公告", "平台公告"}},
    };
    for (const Case& c : cases) {
        // A new room for each case keeps the buttons and targets of one mode from leaking into the
        // next.
        TFakeOwner owner;
        owner.Room->selfRoleID = c.Role;
        owner.Room->Setboardtype(c.Mode);
        TMatchWindow& r = *owner.Room;
        // isHidden() reads the widget's own flag, so the check holds whether or not the window has
        // been shown; isVisible() would depend on the parents too.
        EXPECT_EQ(!r.playLayout->isHidden(), c.Playing) << int(c.Mode);
        EXPECT_EQ(!r.NormalLayout->isHidden(), !c.Playing);
        EXPECT_EQ(owner.Board().NowShowMoveIndicator, c.Hover) << int(c.Mode);
        EXPECT_EQ(Targets(r), c.Targets) << int(c.Mode) << " role " << c.Role;
        EXPECT_EQ(r.comboTextBox1->currentIndex(), 0);
        EXPECT_EQ(owner.Board().BoardType(), c.Mode);
    }
}

TEST_F(FrameTest, PlayingSetHidesTheDrawOfferInSchoolMatches)
{
    // The flag has to be in place before the mode switch, since the button set is checked straight
    // after it.
    R().isBisai = true;
    R().Setboardtype(taBTSelfblack);
    // Image11 offers a draw and Image14 submits a count. Passing (Image10), asking for a count
    // (Image12) and resigning (Image13) stay available in a school match.
    EXPECT_TRUE(R().Image11->isHidden());
    EXPECT_FALSE(R().Image10->isHidden());
    EXPECT_FALSE(R().Image12->isHidden());
    EXPECT_FALSE(R().Image13->isHidden());
    EXPECT_TRUE(R().Image14->isHidden());
}

TEST_F(FrameTest, SwitchingToTheCurrentModeChangesNothing)
{
    Owner->NewGame(taBTSelfblack);
    ASSERT_TRUE(R().Timer1->Enabled());
    // Showing the replay buttons by hand leaves a mark: a real switch to the playing mode would
    // hide them again, so finding them still shown proves that the call returned early.
    R().NormalLayout->show();
    R().Setboardtype(taBTSelfblack);
    EXPECT_TRUE(R().Timer1->Enabled());
    EXPECT_FALSE(R().NormalLayout->isHidden());
}

TEST_F(FrameTest, TheIdleModeStopsTheClocksAndShowsTheReplayButtons)
{
    Owner->NewGame(taBTSelfblack);
    R().Setboardtype(taBTLocal);
    EXPECT_FALSE(R().Timer1->Enabled());
    EXPECT_FALSE(R().NormalLayout->isHidden());
    EXPECT_TRUE(R().playLayout->isHidden());
    // Unlike the watching mode, the idle mode keeps the hover marker, because stones can be placed
    // by clicking there.
    EXPECT_TRUE(Owner->Board().NowShowMoveIndicator);
}

TEST_F(FrameTest, AReusedRoomStartsAFreshGameAndKeepsItsLog)
{
    // The last game ended after one pass, on the move the next game starts with.
    Owner->NewGame(taBTSelfblack);
    // W[WW] is the pass. The game is left with one pass on record and an observer present, both of
    // which the next game must not inherit.
    Owner->Line("250001 12 600 600 B[QD]");
    Owner->Line("250001 12 600 600 W[WW]");
    Owner->Line("240006 7");
    Owner->Line("240004 12 1");
    const QStringList log = Owner->Log();
    // Without an observer at this point, the zero expected after ClearAll would prove nothing.
    ASSERT_EQ(R().ObserverCount(), 1);

    R().ClearAll();
    EXPECT_EQ(R().ObserverCount(), 0);
    EXPECT_EQ(Owner->Log(), log);
    EXPECT_FALSE(R().isPlaying);
    Owner->NewGame(taBTSelfwhite);
    Owner->TakeWords();
    Owner->Line("250001 12 600 600 B[QD]");
    EXPECT_EQ(Owner->At(16, 4), 1);
    Owner->Line("250001 12 600 600 W[WW]");
    Owner->Line("250001 12 600 600 B[DD]");
    Owner->Line("250001 12 600 600 W[WW]");
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    // White passes, black plays DD, white passes again. The value is 1, so neither the last game's
    // pass nor the one before DD is added to the latest.
    EXPECT_EQ(R().HavePassed, 1);
}

TEST_F(FrameTest, AReusedRoomTakesClicksAgain)
{
    Owner->NewGame(taBTSelfblack);
    Owner->Line("240004 12 1");
    ASSERT_FALSE(Owner->Board().CanClick);
    R().ClearAll();
    // The click is tried during a count, which 250012 opens. CC is (3, 3), so clicking the stone
    // there must send its name.
    Owner->Join(taBTObserve, "B[CC];", 13);
    Owner->Line("250012 12 3");
    Owner->TakeWords();
    Owner->Click(3, 3);
    EXPECT_EQ(Owner->TakeWords(), QStringList{"STONE CC"});
}

TEST_F(FrameTest, TheBoardIsASquareCentredInItsArea)
{
    // One size is wide, one tall and one low, so the shorter side of the area is sometimes its
    // width and sometimes its height.
    for (QSize size : {QSize(1012, 715), QSize(700, 900), QSize(1400, 600)}) {
        R().resize(size);
        R().show();
        const QRect area = R().Rectangle1->geometry();
        const QRect board = Owner->Board().geometry();
        EXPECT_EQ(board.width(), board.height());
        EXPECT_EQ(board.width(), qMin(area.width(), area.height()));
        // The board's geometry is relative to its parent, hence the comparison with half the
        // area's size and not with area.center(). The tolerance of 1 covers rounding: a board 600
        // wide starting at 0 ends at 599, so its centre is 299 while 600 / 2 is 300.
        EXPECT_LE(qAbs(board.center().x() - area.width() / 2), 1) << size.width();
        EXPECT_LE(qAbs(board.center().y() - area.height() / 2), 1) << size.width();
    }
}

TEST_F(FrameTest, ChangeQipanTakesBothStonePicturesOrNone)
{
    Folder->Picture("radiz/black2.png", Qt::black);
    Folder->Picture("radiz/white2.png", Qt::white);
    // The first digit selects the stone set, here black2 and white2, and is also what the board
    // reports as its stone type.
    R().ChangeQipan("21");
    EXPECT_EQ(R().blackimg.pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(R().whiteimg.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(Owner->Board().QiziType(), "2");

    // Only the black picture of set 3 exists. Loading it alone would mix two sets, so both old
    // pictures stay, yet the board's stone type still moves on to 3.
    Folder->Picture("radiz/black3.png", Qt::red);
    R().ChangeQipan("31");
    EXPECT_EQ(R().blackimg.pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(Owner->Board().QiziType(), "3");
}

TEST_F(FrameTest, TheStoneTypeIsSharedByTheOwnersRoomsOnly)
{
    // The second room is built on the first one's shared values and sees the change at once; the
    // other has its own set and keeps 11.
    TFakeOwner second(Owner->Shared);
    TFakeOwner other;
    R().Setqizitype("22");
    EXPECT_EQ(second.Room->Shared().StoneType, "22");
    EXPECT_EQ(other.Room->Shared().StoneType, "11");
}

TEST_F(FrameTest, ReplayButtonsSwapTheirPictures)
{
    for (const char* p : {"radiz/a31.png", "radiz/a31-1.png", "radiz/a31-2.png"})
        Folder->Picture(QLatin1String(p), Qt::gray);
    TFakeOwner owner; // made after the pictures exist
    play::TRoomButton* back = owner.Room->Image28;
    EXPECT_EQ(back->CurrentPicture(), "radiz/a31.png");
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    // sendEvent delivers the event before it returns, so the picture can be checked on the next
    // line without running an event loop.
    QCoreApplication::sendEvent(back, &enter);
    EXPECT_EQ(back->CurrentPicture(), "radiz/a31-1.png");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(back, &press);
    EXPECT_EQ(back->CurrentPicture(), "radiz/a31-2.png");
    // Leaving while the button is still pressed goes straight back to the normal picture; no
    // release event is needed in between.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(back, &leave);
    EXPECT_EQ(back->CurrentPicture(), "radiz/a31.png");
    // A button without pictures shows its caption.
    EXPECT_TRUE(owner.Room->Image10->CurrentPicture().isEmpty());
    EXPECT_EQ(owner.Room->Image10->Caption(), "放弃一手");
}

TEST_F(FrameTest, CoordinatesAndMoveNumbersToggle)
{
    Owner->Join(taBTLocal, "B[QD];");
    // The starting value is read, not assumed, so the test holds for either default.
    const bool cor = Owner->Board().ShowCor();
    R().Image20Click();
    EXPECT_NE(Owner->Board().ShowCor(), cor);
    R().Image35Click();
    EXPECT_TRUE(Owner->Board().WriteCount());
    R().Setboardtype(taBTObserve);
    R().Setboardtype(taBTCalc);
    R().Image35Click();
    // The numbers were on before the two mode changes and are on after this click, so the click
    // did not simply flip the value left from the idle mode.
    EXPECT_TRUE(Owner->Board().WriteCount());
}

TEST_F(FrameTest, TheLogTakesTextsAsPlainText)
{
    R().AddInformation("  <b>bold</b> &amp; ");
    // The blanks at both ends are trimmed, while tags and the entity stay as typed. Taken as rich
    // text, the line would read "bold &".
    EXPECT_EQ(Owner->Log().last(), "<b>bold</b> &amp;");
    EXPECT_TRUE(R().Memo1->isReadOnly());
}

TEST_F(FrameTest, NoTimerTicksAfterFreeAll)
{
    Owner->NewGame(taBTSelfblack);
    R().Image16Click(); // the network check's countdown
    R().FreeAll();
    // The timers are still dereferenced here, so FreeAll has to stop them and leave the objects
    // alive.
    for (go::TBoardTimer* t :
         {R().Timer1.get(), R().Timer2.get(), R().Timer4.get(), R().donghuaTimer.get()})
        EXPECT_FALSE(t->Enabled());
    const int black = R().blackTime();
    Owner->TakeWords();
    R().AdvanceTimers(5000);
    EXPECT_EQ(R().blackTime(), black);
    // Every later call is ignored.
    Owner->Line("250001 12 600 600 B[QD]");
    R().Setboardtype(taBTCalc);
    R().receiveInformation("1");
    R().ClearAll();
    EXPECT_EQ(R().selfBoard, nullptr);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    // The network check is allowed again for the owner's other rooms.
    EXPECT_TRUE(Owner->Shared->CanNetCheck);
}

TEST_F(FrameTest, TheOwnerReleasesAWatchingRoomFromInsideItsExitWord)
{
    Owner->Join(taBTObserve, "B[QD];W[DD];");
    R().Image17Click();
    EXPECT_EQ(Owner->Words.last(), "EXITOBS");
    // The room is still inside the click handler that sent the word, so releasing only marks it.
    // The object goes when Flush runs, and Room and Tab then read as null.
    ASSERT_TRUE(Owner->Room);
    EXPECT_TRUE(Owner->Room->Released());
    TFakeOwner::Flush();
    EXPECT_FALSE(Owner->Room);
    EXPECT_FALSE(Owner->Tab);
}

// A message service whose box lets the owner act before the answer comes back, as the event
// loop of a modal box does.
class TActingService : public TMessageService {
public:
    // The answer is yes after Meanwhile has run, so a word that fails to go out afterwards was
    // held back by the room and not by a refusal.
    TModalResult Show(const TMessageRecord& Message) override
    {
        Shown << Message.Text;
        if (Meanwhile)
            Meanwhile();
        return mrYes;
    }
    std::function<void()> Meanwhile;
    QStringList Shown;
};

class QuestionTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        SetMessageService(&Service);
    }
    void TearDown() override
    {
        // The recorder goes back in before Service is destroyed with the fixture; otherwise the
        // registered pointer would outlive its object.
        SetMessageService(Messages);
        RoomTest::TearDown();
    }
    TActingService Service;
};

TEST_F(QuestionTest, ClosingEveryRoomWhileOneAsksTouchesNoReleasedRoom)
{
    TFakeOwner second(Owner->Shared);
    Owner->NewGame(taBTSelfblack);
    second.Join(taBTObserve, "B[QD];");
    // The link fails while the question is open: the owner closes every tab.
    Service.Meanwhile = [&] {
        for (TFakeOwner* o : {Owner.get(), &second})
            o->Release();
        // Flush deletes both rooms while Text9Click is still on the stack. After the answer the
        // handler may not touch a member, and the checks below go through the owners instead of
        // R().
        TFakeOwner::Flush();
    };
    Owner->TakeWords();
    R().Text9Click();
    EXPECT_EQ(Service.Shown, QStringList{"将对方设为好友，是否继续？"});
    EXPECT_FALSE(Owner->Room);
    EXPECT_FALSE(second.Room);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
}

TEST_F(QuestionTest, AnAnswerAfterTheGameEndedSendsNothing)
{
    struct Case {
        const char* Name;
        std::function<void(TMatchWindow&)> Ask;
    };
    const Case cases[] = {
        {"resign", [](TMatchWindow& r) { r.Image13Click(); }},
        {"draw", [](TMatchWindow& r) { r.Image11Click(); }},
        {"opponent's draw", [](TMatchWindow& r) { r.OppWantPeace(); }},
        {"opponent's count", [](TMatchWindow& r) { r.OppWantCount(); }},
        {"friend", [](TMatchWindow& r) { r.Text9Click(); }},
    };
    for (const Case& c : cases) {
        TFakeOwner owner;
        owner.NewGame(taBTSelfblack);
        owner.TakeWords();
        Service.Meanwhile = [&] { owner.Line("240004 12 1"); };
        c.Ask(*owner.Room);
        EXPECT_TRUE(owner.TakeWords().isEmpty()) << c.Name;
        // The reset of a reused room counts as well.
        Service.Meanwhile = [&] { owner.Room->ClearAll(); };
        owner.NewGame(taBTSelfblack);
        owner.TakeWords();
        c.Ask(*owner.Room);
        EXPECT_TRUE(owner.TakeWords().isEmpty()) << c.Name;
    }
}

TEST_F(QuestionTest, TheSubmitQuestionAnsweredAfterTheEndSendsNoResult)
{
    Owner->Join(taBTSelfblack, "B[CC];", 13);
    Owner->Line("250012 12 3");
    // An empty result could keep the room silent for another reason, so the test insists on a
    // result that is ready to send.
    ASSERT_FALSE(R().selfResultStr.isEmpty());
    Owner->TakeWords();
    Service.Meanwhile = [&] { Owner->Line("240004 12 -3.5"); };
    R().Image14Click();
    EXPECT_EQ(Service.Shown.size(), 1);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    // The submit lock is taken only with a result that goes out, so the dropped one leaves
    // submitting allowed.
    EXPECT_TRUE(R().canTijiao);
}

class EmptyFolderTest : public RoomTest {
protected:
    bool FilledFolder() const override { return false; }
    // A game from its start to its end: no sound, no picture, no failure.
    void PlayAGameWithoutFiles();
};

// The same under the match client's policy.
class MatchEmptyFolderTest : public EmptyFolderTest {
protected:
    const play::TRoomPolicy& RoomPolicy() const override { return play::TRoomPolicy::Match(); }
};

// The steps live in a member function because gtest runs a test only for the fixture it names. The
// second TEST_F repeats them with the derived fixture's policy.
TEST_F(EmptyFolderTest, AMissingSoundOrPictureShowsNothingAndRaisesNothing)
{
    PlayAGameWithoutFiles();
}

TEST_F(MatchEmptyFolderTest, AMissingSoundOrPictureShowsNothingAndRaisesNothing)
{
    PlayAGameWithoutFiles();
}

// Walks through the points that would load a file: start, move, pass, new stones, the opponent's
// line lost (250021) and back (240005), the count and the end.
void EmptyFolderTest::PlayAGameWithoutFiles()
{
    Owner->NewGame(taBTSelfblack);
    Owner->Line("250001 12 600 600 B[QD]");
    Owner->Line("250001 12 600 600 W[WW]");
    R().ChangeQipan("21");
    Owner->Line("250021 12 55");
    Owner->Line("240005 12 1");
    Owner->Line("250012 12 3");
    Owner->Line("240004 12 0");
    R().AdvanceTimers(1000);
    EXPECT_TRUE(TakeSounds().isEmpty());
    EXPECT_TRUE(R().bpImage->Picture().isEmpty());
    EXPECT_TRUE(R().donghuaLayout->isHidden());
    // The result line shows that the game really ran to its end, so the silence above does not
    // come from lines that were ignored.
    EXPECT_TRUE(Owner->Log().contains("黑中盘胜"));
}

} // namespace
} // namespace room_test
