// The frames' words: the lobby's page words, the user centre's words and the match centre's
// words with the hall frames they queue.
#include <QTabWidget>

#include "client/shell/shellCommands.h"
#include "client/shell/tests/pageDoubles.h"
#include "client/shell/tests/shellFixture.h"
#include "platform/rtl/streams.h"

namespace {

using namespace shelltest;

// The two bases are joined so that each form gets recording doubles for its pages. A test drives
// the form with words and then reads the calls the doubles noted.
struct ShellWords : TShellFixture, TRecordedPages {
    ShellWords()
    {
        // The account has to be on disk before a form is made, because Image2Click logs in with
        // what the form has loaded from it.
        WriteFile(QStringLiteral("system/newaccount.txt"), {QStringLiteral("amy Amy pw 1")});
    }
    std::unique_ptr<TForm2> LoggedOut()
    {
        TForm2::TOptions o = Options();
        Install(o.Pages);
        o.Pages.Classroom = nullptr; // the placeholder
        auto form = std::make_unique<TForm2>(o);
        // A child widget reports isVisible only while its window is shown, so the page checks of
        // the tests depend on this call.
        form->show();
        return form;
    }
    std::unique_ptr<TForm2> LoggedIn(int Role = 0)
    {
        auto form = LoggedOut();
        form->Image2Click();
        // The hall's userinfo word supplies the user's own data without a server. Later tests find
        // its fields again: 23 as the school, 艾米 as the shown name, and 77 and 3100 in the match
        // string.
        Hall(*form, QStringLiteral("userinfo amy`艾米`%1`23`77`3100`").arg(Role));
        return form;
    }
    static void Hall(TForm2& Form, const QString& Word)
    {
        // The copy gives the handler a string of its own to work on, so the caller's word stays as
        // it was.
        QString text = Word;
        Form.TreatHallCommand(text);
    }
    static void Frame(TForm2& Form, const QString& Word)
    {
        QString text = Word;
        Form.TreatFrameCommand(text);
    }
    static void MatchWord(TForm2& Form, const QString& Word)
    {
        QString text = Word;
        Form.TreatMatchCentreCommand(text);
    }
    // Every frame waiting in the hall's out-queue, in hex, oldest first.
    static QStringList QueuedHallFrames(TForm2& Form)
    {
        QStringList out;
        for (;;) {
            // A fresh stream in each round keeps the bytes of one frame out of the next. An empty
            // stream marks the end of the queue. Reading drains it, so a later call sees only
            // frames queued since.
            TMemoryStream frame;
            Form.Hall.TakeHallFrameToSend(frame);
            if (frame.Bytes().isEmpty())
                return out;
            out << QString::fromLatin1(frame.Bytes().toHex());
        }
    }
};

TEST(MatchCentreFrames, FollowTheirTableAndRefuseFieldsThatAreNoFittingNumber)
{
    // Each frame starts with the count of the bytes after it, low byte first, then a code and the
    // fields. "Paire 258" gives 0500 for five bytes, 30 as the code and 02010000, since 258 is
    // 0x0102. Numbers must fit 32 bits without a sign: 4294967295 passes, 4294967296 and -1 do
    // not. Blanks around a number are accepted, hex notation is not. Back and Enter are valid
    // words that make no frame.
    const struct {
        const char* Word;
        const char* Rest;
        const char* Frame; // hex; empty: none
    } rows[] = {
        {"Baoming", "7", "06001d0700000001"},
        {"Cancel", " 7 ", "06001d0700000000"},
        {"Baoming", "4294967295", "06001dffffffff01"},
        {"Update", "", "010025"},
        {"Paire", "258", "05003002010000"},
        {"Baoming", "x", ""},
        {"Baoming", "", ""},
        {"Cancel", "-1", ""},
        {"Paire", "4294967296", ""},
        {"Paire", "0x10", ""},
        {"Back", "", ""},
        {"Enter", "h`1`2`", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.Word) + " " + row.Rest);
        const std::optional<QByteArray> frame =
            MatchCentreFrame(QString::fromLatin1(row.Word), QString::fromLatin1(row.Rest));
        if (*row.Frame == 0) {
            EXPECT_FALSE(frame.has_value());
            continue;
        }
        // The assertion ends the test here if there is no frame, as the next line reads the value.
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->toHex(), QByteArray(row.Frame));
    }
}

TEST_F(ShellWords, MatchCentreWordsQueueTheirFramesGoBackAndEnter)
{
    auto form = LoggedIn();
    // Opened by the user's own word, the centre is told 0 for automatic entry; the hall's
    // entermatch gives 1.
    Frame(*form, QStringLiteral("showgame"));
    ASSERT_NE(Match, nullptr);
    EXPECT_EQ(form->CurYPos, 8);
    EXPECT_TRUE(form->MatchCentreOpened);
    EXPECT_TRUE(Match->Calls.contains(QStringLiteral("SetEnterGame 0")));

    // The frame's words reach the handler through its binding.
    Match->Send(QStringLiteral("Baoming x"));
    // This is checked before the good words are sent, so that a frame queued for the bad number
    // could not hide among theirs.
    EXPECT_EQ(form->Hall.SendCount(), 0);
    Match->Send(QStringLiteral("Baoming 7"));
    Match->Send(QStringLiteral("Cancel 7"));
    Match->Send(QStringLiteral("Update"));
    Match->Send(QStringLiteral("Paire 3"));
    EXPECT_EQ(QueuedHallFrames(*form),
              (QStringList{QStringLiteral("06001d0700000001"), QStringLiteral("06001d0700000000"),
                           QStringLiteral("010025"), QStringLiteral("05003003000000")}));

    // Back only changes pages: the lobby shows again and is told to zoom out once, and no frame
    // goes to the hall.
    MatchWord(*form, QStringLiteral("Back"));
    EXPECT_EQ(form->CurYPos, 7);
    EXPECT_TRUE(form->mainhallLayout->isVisible());
    EXPECT_TRUE(form->MatchLayout->isHidden());
    EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("zoomout")).size(), 1);

    // "Enter" starts the school-match program with the three fields; here it is missing, so
    // only its question is asked.
    MatchWord(*form, QStringLiteral("Enter 10.0.0.1`8005`12`"));
    // The three fields of the word come first, followed by the user's own: name, an empty field,
    // then 3100, 77, role 0 and school 23 from the userinfo word.
    EXPECT_EQ(form->NowBisaiString, QStringLiteral("10.0.0.1`8005`12`amy``3100`77`0`23`"));
    // The queue was drained above, so this covers both Back and Enter.
    EXPECT_EQ(QueuedHallFrames(*form), QStringList{});
}

TEST_F(ShellWords, EnterMatchOpensTheCentreOnceWithAutomaticEntry)
{
    auto form = LoggedIn();
    // Both panels are shown first, so finding them hidden afterwards proves that the word hid
    // them.
    form->hotmatchLayout->show();
    form->gonggaoLayout->show();
    Hall(*form, QStringLiteral("entermatch"));
    ASSERT_NE(Match, nullptr);
    EXPECT_TRUE(Match->Calls.contains(QStringLiteral("SetEnterGame 1")));
    EXPECT_TRUE(form->MatchLayout->isVisible());
    for (QWidget* w :
         {form->mainhallLayout, form->roomLayout, form->bisaiLayout, form->historyLayout,
          form->usercenterLayout, form->zuoyeLayout, form->YYLayout, form->hotmatchLayout,
          form->sccupLayout, form->gonggaoLayout})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // With the centre open, neither the hall's word nor the user's may make it again or tell it
    // anything, so the number of calls must not move.
    const qsizetype calls = Match->Calls.size();
    Hall(*form, QStringLiteral("entermatch"));
    Frame(*form, QStringLiteral("showgame"));
    EXPECT_EQ(Match->Calls.size(), calls);

    // The trailing blank must not keep the 1 from being read.
    Hall(*form, QStringLiteral("bisaistart 1 "));
    EXPECT_TRUE(form->NowBisaiStart);
    Hall(*form, QStringLiteral("bisaistart 0"));
    EXPECT_FALSE(form->NowBisaiStart);
}

TEST_F(ShellWords, HistoryWordsMakeTheBrowserOnceAndListTheirUser)
{
    auto form = LoggedIn();
    // The fields are the user's name, the role and the user whose games are listed. The first word
    // also makes the browser, hence SetOnSendOut and Init ahead of the rest.
    Hall(*form, QStringLiteral("history amy`0`bob`"));
    ASSERT_NE(History, nullptr);
    EXPECT_EQ(History->Calls,
              (QStringList{QStringLiteral("SetOnSendOut"), QStringLiteral("Init"),
                           QStringLiteral("SetServerName 127.0.0.1"),
                           QStringLiteral("SetMyUserInfo amy 0"), QStringLiteral("SetUserInfo bob"),
                           QStringLiteral("SetUserFile ") + form->CurUserProfile}));
    EXPECT_EQ(form->ServerName, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(form->CurYPos, 3);
    EXPECT_TRUE(form->historyLayout->isVisible());
    EXPECT_TRUE(form->mainhallLayout->isHidden());

    History->Calls.clear();
    // history1 carries a school as fourth field and so uses SetUserInfo_EX. The browser already
    // exists: it is only given its data again, without a second Init.
    Hall(*form, QStringLiteral("history1 amy`1`bob`23`"));
    EXPECT_EQ(History->Calls, (QStringList{QStringLiteral("SetServerName 127.0.0.1"),
                                           QStringLiteral("SetMyUserInfo amy 1"),
                                           QStringLiteral("SetUserInfo_EX bob 23"),
                                           QStringLiteral("SetUserFile ") + form->CurUserProfile}));
    // A role that is no number ends the word.
    History->Calls.clear();
    Hall(*form, QStringLiteral("history amy`x`bob`"));
    // The role is checked before anything is passed on, so not even SetServerName is recorded.
    EXPECT_TRUE(History->Calls.isEmpty());
}

TEST_F(ShellWords, ZuoyeMakesTheHomeworkPageOnceAndShowsPageTwo)
{
    auto form = LoggedIn();
    form->ServerName = QStringLiteral("web.example");
    Hall(*form, QStringLiteral("zuoye amy`1`23`"));
    ASSERT_NE(Homework, nullptr);
    // The order changes on the way: the word has name, role, school, while the page is told name,
    // school, role.
    EXPECT_EQ(Homework->Calls,
              (QStringList{QStringLiteral("Init"), QStringLiteral("SetServerName web.example"),
                           QStringLiteral("SetMyUserInfo amy 23 1")}));
    EXPECT_EQ(form->CurYPos, 2);
    EXPECT_TRUE(form->zuoyeLayout->isVisible());
    for (QWidget* w : {form->mainhallLayout, form->MatchLayout, form->roomLayout, form->bisaiLayout,
                       form->historyLayout, form->usercenterLayout})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    Hall(*form, QStringLiteral("zuoye amy`1`23`"));
    EXPECT_EQ(Homework->Calls.count(QStringLiteral("Init")), 1);
}

TEST_F(ShellWords, StartGameOpensATabPerPortAndASecondOnlyActivatesIt)
{
    {
        auto out = LoggedOut();
        // Without a login the word is ignored, so no tab is made. The block destroys this form
        // before the next one is created.
        Frame(*out, QStringLiteral("startgame 10.0.0.1`8005`12`校赛`3`"));
        EXPECT_EQ(out->TabControl1->count(), 0);
    }
    auto form = LoggedIn();
    // The match frame logs in to its server by itself. These two fields are what it is given, as
    // SetServerInfo shows below.
    form->myUserName = QStringLiteral("amy");
    form->Mypassword = QStringLiteral("pw");
    Frame(*form, QStringLiteral("startgame 10.0.0.1`8005`12`校赛`3`"));
    ASSERT_EQ(Matches.size(), 1);
    EXPECT_EQ(Matches[0]->Calls,
              (QStringList{QStringLiteral("SetOnSendOut"), QStringLiteral("Init"),
                           QStringLiteral("SetTest 校赛"), QStringLiteral("SetLunci 3"),
                           QStringLiteral("SetGameid 12"),
                           QStringLiteral("SetServerInfo 10.0.0.1 8005 amy pw"),
                           QStringLiteral("SetUserFile ") + form->CurUserProfile}));
    // A room is looked up by its port, which is why the same port later finds the open tab.
    ASSERT_NE(form->FindSchoolMatchRoom(8005), nullptr);
    EXPECT_EQ(form->TabControl1->tabText(0), QStringLiteral("校赛"));
    EXPECT_TRUE(form->bisaiLayout->isVisible());
    EXPECT_TRUE(form->mainhallLayout->isHidden());

    Frame(*form, QStringLiteral("startgame 10.0.0.2`8006`13`友谊赛`1`"));
    ASSERT_EQ(form->TabControl1->count(), 2);
    EXPECT_EQ(form->TabControl1->currentIndex(), 1);
    // The first port again: its tab in front, nothing made, nothing told the frame.
    Frame(*form, QStringLiteral("startgame 10.0.0.1`8005`12`校赛`3`"));
    EXPECT_EQ(form->TabControl1->count(), 2);
    EXPECT_EQ(form->TabControl1->currentIndex(), 0);
    EXPECT_EQ(Matches.size(), 2);
    // Still the seven calls from when it was made: activating the tab does not set up the frame
    // again.
    EXPECT_EQ(Matches[0]->Calls.size(), 7);
    // One call for each word accepted so far, the one that only activated a tab included.
    EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("SetChallengeOff")).size(), 3);
    // A port that is no number opens nothing.
    Frame(*form, QStringLiteral("startgame 10.0.0.3`x`14`赛`1`"));
    EXPECT_EQ(form->TabControl1->count(), 2);
}

TEST_F(ShellWords, RoomMakesTheHomeOnceWithTheUsersFields)
{
    {
        auto out = LoggedOut();
        Frame(*out, QStringLiteral("room"));
        EXPECT_EQ(Home, nullptr);
    }
    WriteFile(QStringLiteral("system/invalid.txt"), {QStringLiteral("1")});
    auto form = LoggedIn();
    // The rank arrives in a hall word of its own and must come before the home is made, where it
    // is expected as SelfLevel.
    Hall(*form, QStringLiteral("rankinfo1 3段`2800`"));
    Frame(*form, QStringLiteral("room"));
    ASSERT_NE(Home, nullptr);
    EXPECT_EQ(Home->Calls,
              (QStringList{QStringLiteral("SetOnSendOut"), QStringLiteral("CreateMainFrame 1")}));
    EXPECT_EQ(Home->selfUserid, QStringLiteral("amy"));
    // Through this word users view their own home, so the viewed user equals the user logged in.
    EXPECT_EQ(Home->viewUserid, QStringLiteral("amy"));
    EXPECT_EQ(Home->selfUserName, QStringLiteral("艾米"));
    EXPECT_EQ(Home->SelfLevel, QStringLiteral("3段"));
    EXPECT_EQ(Home->SelfSchoolId, QStringLiteral("23"));
    EXPECT_EQ(Home->ShowFrameType, QStringLiteral("MyHome"));
    EXPECT_TRUE(Home->isLowPixel);
    EXPECT_TRUE(form->roomLayout->isVisible());
    EXPECT_TRUE(form->myroomLayout->isVisible());
    for (QWidget* w : {form->mainhallLayout, form->MatchLayout, form->bisaiLayout,
                       form->historyLayout, form->zuoyeLayout, form->usercenterLayout})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    Frame(*form, QStringLiteral("room"));
    // Two calls are all that making the home records; the second word shows it again without
    // adding one.
    EXPECT_EQ(Home->Calls.size(), 2);

    // "gold": the number, shown by the home; a word that is no number changes nothing.
    Frame(*form, QStringLiteral("gold 250"));
    EXPECT_EQ(form->gold, 250);
    Frame(*form, QStringLiteral("gold 2x"));
    EXPECT_EQ(form->gold, 250);
    // The first two calls belong to the making of the home. After them comes a single gold value,
    // as "2x" is refused whole and not read as 2.
    EXPECT_EQ(Home->Calls.mid(2), QStringList{QStringLiteral("SetGoldValue 250")});
}

TEST_F(ShellWords, UserCentreWordsReachTheLobbyAndTheChildPrograms)
{
    auto form = LoggedIn();
    form->Image12Click();
    ASSERT_NE(Centre, nullptr);
    // No home has been opened in this test, so the number has to be kept by the form alone.
    Frame(*form, QStringLiteral("gold 9"));
    EXPECT_EQ(form->gold, 9);
    Centre->Send(QStringLiteral("delhaoyou bob "));
    Centre->Send(QStringLiteral("delblack eve"));
    Centre->Send(QStringLiteral("unknown word"));
    // The prefix "del" matches both kinds of call. The list shows that the blank after bob was
    // dropped and that the unknown word caused no such call.
    EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("del")),
              (QStringList{QStringLiteral("delhaoyou bob"), QStringLiteral("delblack eve")}));
    Centre->Send(QStringLiteral("chuangguan  amy`0`3100`web `"));
    // Blanks between the word and its fields are dropped, but the one inside the last field,
    // before the back-quote, is kept.
    EXPECT_EQ(form->NowCgString, QStringLiteral("amy`0`3100`web `"));
    EXPECT_EQ(form->NowUpdatefilename, QStringLiteral("Pindrel.zip"));
}

} // namespace
