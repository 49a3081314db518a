// The main form's life: its size limits, keys, the lobby's words, the pump and the close
// sequence.
#include "client/shell/tests/shellFixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QtTest/QTest>
#include <future>

#include "common/myUtils.h"

namespace {

using shelltest::TRecordingLobby;
using shelltest::TShellFixture;

struct Form : TShellFixture {
    // Writes a one-account file before the form is made, then logs in through Image2Click, which
    // has to create a lobby; tests reach it afterwards through LastLobby. The check is an EXPECT
    // because an ASSERT cannot be used in a method that returns a value.
    std::unique_ptr<TForm2> LoggedIn()
    {
        WriteFile(QStringLiteral("system/newaccount.txt"), {QStringLiteral("amy Amy pw 1")});
        auto form = MakeForm();
        form->Image2Click();
        EXPECT_NE(LastLobby, nullptr);
        return form;
    }
};

TEST_F(Form, WindowSnapsBackTo1000By720)
{
    auto form = MakeForm();
    form->resize(1200, 900);
    form->show();
    form->resize(640, 480);
    QApplication::processEvents();
    EXPECT_GE(form->width(), 1000);
    EXPECT_GE(form->height(), 720);
    // The two limits act separately: a width of 1300 is kept while the height of 650 goes up to at
    // least 720.
    form->resize(1300, 650);
    QApplication::processEvents();
    EXPECT_EQ(form->width(), 1300);
    EXPECT_GE(form->height(), 720);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Qelvar"));
}

// Three presses, one save: Control must be the sole modifier, so Ctrl+Shift+S and a plain S add no
// call.
TEST_F(Form, CtrlSWritesTheLobbysDebugFile)
{
    auto form = LoggedIn();
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(form.get(), Qt::Key_S);
    EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("saveDebugFile")).size(), 1);
}

TEST_F(Form, DisplayFallbackWritesTheSwitchAndStartsTheUpdater)
{
    auto form = MakeForm();
    // The answers are used up in order: the first Ctrl+F1 gets No, the second Yes. No leaves
    // neither a switch file nor an updater start. Terminated and UpdaterStarts are counters of the
    // fixture, so the test runs on after the form has asked to end.
    MessageRecorder()->Answers = {mrNo, mrYes};
    QTest::keyClick(form.get(), Qt::Key_F1, Qt::ControlModifier);
    ASSERT_EQ(MessageRecorder()->Messages.size(), 1);
    EXPECT_EQ(MessageRecorder()->Messages[0].Text,
              QStringLiteral("如果有黑屏、闪屏等显示问题请点击 [是] ，若没有，请点击 [否] "));
    EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("平台提示"));
    EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::YesNo);
    EXPECT_FALSE(QFile::exists(SystemFile(QStringLiteral("invalid.txt"))));
    EXPECT_EQ(UpdaterStarts, 0);

    QTest::keyClick(form.get(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(SystemFile(QStringLiteral("invalid.txt"))));
    EXPECT_EQ(Terminated, 1);
    EXPECT_EQ(UpdaterStarts, 1);
    QTest::keyClick(form.get(), Qt::Key_F1); // F1 alone asks nothing
    EXPECT_EQ(MessageRecorder()->Messages.size(), 2);
}

TEST_F(Form, F2TogglesTheParentPanelOnlyForAParent)
{
    auto form = LoggedIn();
    form->show();
    QTest::keyClick(form.get(), Qt::Key_F2);
    EXPECT_TRUE(form->jiazhangLayout->isHidden());
    // The role is set by hand, since the account logged in above does not open the panel. With
    // role 6 the key works with Alt as well as alone.
    form->selfRoleid = 6;
    QTest::keyClick(form.get(), Qt::Key_F2, Qt::AltModifier);
    EXPECT_FALSE(form->jiazhangLayout->isHidden());
    // The panel keeps 30 pixels from the right edge: in a form 1000 wide, a panel of 200 would
    // start at 770.
    EXPECT_EQ(form->jiazhangLayout->x(), form->width() - form->jiazhangLayout->width() - 30);
    QTest::keyClick(form.get(), Qt::Key_F2);
    EXPECT_TRUE(form->jiazhangLayout->isHidden());
    // Just two calls are recorded, so the first F2, pressed without the parent role, did not reach
    // the lobby.
    EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("SetShowchildStatus")),
              (QStringList{QStringLiteral("SetShowchildStatus 1"),
                           QStringLiteral("SetShowchildStatus 0")}));
}

TEST_F(Form, LobbyWordsKeepTheUsersFields)
{
    auto form = LoggedIn();
    QString word = QStringLiteral("userinfo amy`艾米`1`9`77`3100`");
    form->TreatHallCommand(word);
    EXPECT_EQ(form->selfUsername, QStringLiteral("amy"));
    EXPECT_EQ(form->selfAliasName, QStringLiteral("艾米"));
    EXPECT_EQ(form->selfRoleid, 1);
    EXPECT_EQ(form->selfSchoolid, 9);
    EXPECT_EQ(form->selfUserId, 77);
    EXPECT_EQ(form->myScore, 3100);
    EXPECT_EQ(form->selfPassword, QStringLiteral("pw"));

    // A field that is no number ends the word; what came before stays.
    QString bad = QStringLiteral("userinfo bob`Bob`0`x`5`6`");
    // Emptied so that the last check can tell whether a word cut short fills the password in
    // again. Reading stops at "x": name and role are already bob and 0, the school is still 9 from
    // the first word, and the password stays empty.
    form->selfPassword.clear();
    form->TreatHallCommand(bad);
    EXPECT_EQ(form->selfUsername, QStringLiteral("bob"));
    EXPECT_EQ(form->selfRoleid, 0);
    EXPECT_EQ(form->selfSchoolid, 9);
    EXPECT_TRUE(form->selfPassword.isEmpty());

    // "rankinfo" loses its outer blanks, while "rankinfo1" keeps its text down to the last
    // backquote. The longer word must not be taken for the shorter one, or rankInfo would end up
    // as something other than "5k".
    QString rank = QStringLiteral("rankinfo  5k  "), rank1 = QStringLiteral("rankinfo1 3100`5k`");
    QString other = QStringLiteral("showbm 1");
    form->TreatHallCommand(rank);
    form->TreatHallCommand(rank1);
    form->TreatHallCommand(other);
    EXPECT_EQ(form->rankInfo, QStringLiteral("5k"));
    EXPECT_EQ(form->rankinfo1, QStringLiteral("3100`5k`"));
}

// Closing takes two steps: close() is refused and starts Timer7, and the timer's tick asks the
// lobby. A lobby that disagrees stops the timer and leaves the form open, so a later close has to
// start the sequence anew. The tick is called by hand to avoid waiting for the interval.
TEST_F(Form, CloseRequestWaitsForTheLobbysAgreement)
{
    auto form = LoggedIn();
    form->show();
    LastLobby->CanClose = false;
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Timer7.isActive());
    form->Timer7Timer();
    EXPECT_FALSE(form->Timer7.isActive());
    EXPECT_EQ(Terminated, 0);
    EXPECT_TRUE(form->isVisible());

    LastLobby->CanClose = true;
    form->close();
    EXPECT_TRUE(form->Timer7.isActive());
    form->Timer7Timer();
    EXPECT_EQ(Terminated, 1);
}

TEST_F(Form, CloseWithTheChatToolRegisteredTellsItToExitFirst)
{
    auto form = MakeForm();
    form->ChatToolOnline = true;
    form->FormCloseQuery();
    ASSERT_EQ(form->ChatDataList.size(), 1u);
    // Length 1 in two bytes, low byte first, then kind 0x63, which is 99. While the chat tool is
    // still registered the ticks keep Timer7 running; the first tick after it has gone ends the
    // program.
    EXPECT_EQ(form->ChatDataList.front().toHex(), QByteArray("010063"));
    form->Timer7Timer();
    EXPECT_TRUE(form->Timer7.isActive());
    EXPECT_EQ(Terminated, 0);
    form->ChatToolOnline = false;
    form->Timer7Timer();
    EXPECT_EQ(Terminated, 1); // no lobby: nothing else to wait for
}

// Unlike a close request, this button ends the program within the click and does not start Timer7.
TEST_F(Form, ExitButtonEndsAtOnce)
{
    auto form = MakeForm();
    form->Image21->click();
    EXPECT_EQ(Terminated, 1);
    EXPECT_FALSE(form->Timer7.isActive());
}

TEST_F(Form, PumpServesOneHallFrameATickOutsideTheQueueLock)
{
    auto form = LoggedIn();
    // The announcement's handler runs while the hall thread must still reach the queue.
    bool queueFree = false;
    LastLobby->OnSendOut = [&](QString&) {
        // The count is asked for from a second thread, as the hall's thread would do. Were the
        // queue's lock held during the handler, the answer would not be ready within two seconds
        // and queueFree would stay false.
        auto other = std::async(std::launch::async, [&] { return form->Hall.ReceivedCount(); });
        queueFree = other.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    };
    const QByteArray text = Base64EncodeText(QStringLiteral("公告")).toLatin1();
    QByteArray frame;
    // The length covers the kind, the two bytes of the text's own length and the text: 8
    // characters of Base64 give 11. Both high bytes are written as zero, so the text must stay
    // short enough for one-byte lengths.
    frame.append(char(text.size() + 3)).append('\0').append(char(65));
    frame.append(char(text.size())).append('\0').append(text);
    // The same frame is queued twice, so that one entry is left after the first tick and shows
    // that a tick takes a single frame.
    TMemoryStream a(frame), b(frame);
    form->Hall.OnHallFrameReceived(a);
    form->Hall.OnHallFrameReceived(b);
    form->Timer6Timer();
    EXPECT_TRUE(queueFree);
    EXPECT_EQ(form->Hall.ReceivedCount(), 1);
    EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("SetGonggao")),
              QStringList{QStringLiteral("SetGonggao 公告")});
    form->Timer6Timer();
    EXPECT_EQ(form->Hall.ReceivedCount(), 0);
    // Items for the chat tool are taken one a tick and dropped while none is connected.
    form->QueueFrameForChatTool(QByteArray("\x01\x00\x1E", 3));
    form->Timer6Timer();
    EXPECT_TRUE(form->ChatDataList.empty());
}

TEST_F(Form, TwoFormsOverOneFolderKeepTheirOwnState)
{
    WriteFile(QStringLiteral("system/newaccount.txt"),
              {QStringLiteral("amy Amy pwa 1"), QStringLiteral("bob Bob pwb 1")});
    auto first = MakeForm();
    TRecordingLobby* firstLobby = nullptr;
    first->Image2Click();
    // Kept at once, because the second login makes LastLobby point to the other form's lobby.
    firstLobby = LastLobby;
    auto second = MakeForm();
    second->ComboBox1->setCurrentIndex(1);
    second->Image2Click();
    ASSERT_NE(firstLobby, LastLobby);
    // section(u' ', 3) skips the call's name and two more words and leaves user and password.
    // value(0) gives an empty string if there was no call, so the check fails instead of reading
    // past the list.
    EXPECT_EQ(firstLobby->CallsOf(QStringLiteral("SetServerInfo")).value(0).section(u' ', 3),
              QStringLiteral("amy pwa"));
    EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("SetServerInfo")).value(0).section(u' ', 3),
              QStringLiteral("bob pwb"));
    // A hall frame of one form's queue stays there.
    TMemoryStream frame(QByteArray("\x01\x00\x02", 3));
    first->Hall.OnHallFrameReceived(frame);
    EXPECT_EQ(first->Hall.ReceivedCount(), 1);
    EXPECT_EQ(second->Hall.ReceivedCount(), 0);
    EXPECT_EQ(first->myUserName, QStringLiteral("amy"));
    EXPECT_EQ(second->myUserName, QStringLiteral("bob"));
}

} // namespace

namespace {

TEST_F(Form, DisplayFallbackStartsTheUpdaterOfTheProgramFolder)
{
    // A stand-in updater that records its start in the program folder.
    QFile updater(Folder() + QStringLiteral("Tolquin.exe"));
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    // "$#" writes the number of arguments, so "0" means a start without any. The relative file
    // name makes the record land in the updater's working folder, which has to be the program
    // folder.
    updater.write("#!/bin/sh\necho \"$#\" > started.txt\n");
    updater.close();
    updater.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ExeOwner);
    auto options = Options();
    // Without this hook the form starts the updater by its own means, which is what is tested
    // here.
    options.StartUpdater = nullptr;
    TForm2 form(options);
    MessageRecorder()->Answers = {mrYes};
    form.ShowDisplayFallbackDialog();
    EXPECT_EQ(Terminated, 1);
    // The updater runs as a process of its own. The shell creates started.txt before echo writes
    // to it, so the wait is for content and not for the file.
    ASSERT_TRUE(
        loopback::WaitUntil([&] { return !ReadText(QStringLiteral("started.txt")).isEmpty(); }));
    EXPECT_EQ(ReadText(QStringLiteral("started.txt")).trimmed(), QStringLiteral("0"));
}

} // namespace

namespace {

TEST_F(Form, UpdaterPackageIsPolledForFromTheStart)
{
    auto form = MakeForm();
    EXPECT_TRUE(form->Timer2.isActive());
    EXPECT_EQ(form->Timer2.interval(), 5000);
    // The mark of a finished updater, with nothing to apply: one tick stops the polling.
    WriteFile(QStringLiteral("configs/ready.ini"), {QStringLiteral("1")});
    // Called directly instead of waiting five seconds for Timer2. The mark is removed as well, so
    // it is not found again.
    form->HandOver.PollUpdateReady();
    EXPECT_FALSE(form->Timer2.isActive());
    EXPECT_FALSE(QFile::exists(Folder() + QStringLiteral("configs/ready.ini")));
}

} // namespace
