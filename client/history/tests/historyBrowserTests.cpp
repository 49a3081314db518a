// The game-history browser: its rank texts and reply reader, its queries, replies, paging,
// record tabs and complaints, against a scripted page helper.

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include "client/history/historyF.h"
#include "client/history/historyRank.h"
#include "client/history/historyReply.h"
#include "client/history/tests/browserTestUtil.h"
#include "platform/ui/testmain/syntheticInput.h"

using namespace history_test;

namespace {

// The address SetUserInfo("alice") asks for. It is a key of the scripted table, so it must match
// the request character for character, the order of the parameters included.
const QString GamesOfAlice = QStringLiteral("/dudizuzaduz/searchbyname.php?user_name=alice&type=0"
                                            "&curpage=0");
// Alice (black) beat bob; one review of it; three pages.
const QString AliceReply =
    QStringLiteral("gamelist2:1`1001`2026-12-01`bob[3k]`-1`0`120`黑中盘胜`19`1`alice`bob\r\n"
                   "gamelist2:0`1002`2026-12-02`carol`3`吃3`40`白胜`13`1`carol`alice\r\n"
                   "page:1`3`Alice`3k\r\n");

// Builds a frame whose network is the scripted table: every request of the frame ends in
// Pages.Requests, every form in Pages.Posts, and every word it sends to the main window in Words.
class HistoryBrowser : public BrowserFixture {
protected:
    void SetUp() override
    {
        // The base goes first, so the program folder is set and the message recorder is empty
        // before the frame is built.
        BrowserFixture::SetUp();
        Frame = std::make_unique<history::ThistoryFrame>(nullptr, Settings, Pages.Net());
        Frame->resize(1200, 800);
        Frame->Init();
        Frame->SetServerName(QStringLiteral("web.test"));
        Frame->SetOnSendOut([this](QString& W) { Words << W; });
    }
    void TearDown() override
    {
        // The frame goes while the program folder is still set; the base clears it last.
        Frame.reset();
        // Qt frees widgets given to deleteLater only when this event is delivered, so it is
        // delivered here and nothing is left over for the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BrowserFixture::TearDown();
    }
    // Logs in as Self with Role (0 a pupil, 1 a teacher, 6 a parent) and lists alice's games. Self
    // may be someone other than alice, which the complaint test uses.
    void ListAlice(int Role = 0, const QString& Self = QStringLiteral("alice"))
    {
        Frame->SetMyUserInfo(Self, Role);
        // The reply has to be in the table before SetUserInfo, which sends its request at once.
        Pages.Answer(GamesOfAlice, AliceReply);
        Frame->SetUserInfo(QStringLiteral("alice"));
    }
    // at() throws when the row is missing, so a list that is too short fails the test instead of
    // reading past its end.
    const THistoryGame& Game(size_t I) const { return *Frame->historyGameList.at(I); }
    // Scripts the record page of one game. Size picks the page as well: 13 with id 1002 gives
    // "getqipu13.php?qipuid=1002".
    void AnswerRecord(const QString& Id, int Size = 19)
    {
        Pages.Answer(QStringLiteral("/dudizuzaduz/getqipu%1.php?qipuid=%2").arg(Size).arg(Id),
                     QStringLiteral("first line\r\nB[DD];W[PP];B[DP];"));
    }

    // Reset in TearDown rather than left to the destructor: Words is declared later and would be
    // destroyed first, while the frame's send-out function still writes to it.
    std::unique_ptr<history::ThistoryFrame> Frame;
    QStringList Words;
};

} // namespace

TEST(HistoryRank, CodesLettersAndHandicaps)
{
    struct TCase {
        QString In, Code, Letters;
    };
    // Code reads the whole text as one rank and falls back to the trimmed text in capitals, so
    // "26k" gives "26K" where "25K" gives "25级". Letters replaces each small k and d wherever it
    // stands and leaves capitals and p alone, so "ak1d" gives "a级1段" and "25K" stays.
    const TCase cases[] = {
        {"3k", "3级", "3级"},      {"7p", "七段", "7p"}, {"abc", "ABC", "abc"},
        {"25K", "25级", "25K"},    {"9d", "9段", "9段"}, {"26k", "26K", "26级"},
        {"5k", "5级", "5级"},      {"3d", "3段", "3段"}, {"ak1d", "AK1D", "a级1段"},
        {" bob ", " BOB ", "bob"}, {"1P", "初段", "1P"}, {"", "", ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(history::RankCodeToText(c.In), c.Code) << c.In.toStdString();
        EXPECT_EQ(history::RankLettersToText(c.In), c.Letters) << c.In.toStdString();
    }
    EXPECT_EQ(history::HandicapText("吃5", 19), "吃子练习:先吃5获胜");
    // The board size matters for an even game: the same "0" gives 6目半 on 13 lines and 7目半 on 19.
    EXPECT_EQ(history::HandicapText("0", 13), "分先:黑贴6目半");
    EXPECT_EQ(history::HandicapText("0", 19), "分先:黑贴7目半");
    EXPECT_EQ(history::HandicapText("1", 19), "让先:黑贴半目");
    EXPECT_EQ(history::HandicapText("4", 19), "让4子 黑贴半目");
}

TEST(HistoryReplyReader, RowsMarkersAndBadNumbers)
{
    // One text with rows of every kind, good and bad, to show that a bad row costs only itself and
    // the rows after it are still read.
    const history::THistoryReply r = history::ReadHistoryReply(
        "nameinfo: 找到 \n"
        "gamelist2:1`1001`d1`bob3k`-1`0`120`黑胜`19`1`alice`bob\n"
        "gamelist2:x`1003`d1`bob`-1`0`120`黑胜`19`1`alice`bob\n"
        "pingluninfo:t1`d2`ignored`501`0`1001`d1`bob`2`1`99`白胜`13`2`bob`alice\n"
        "gamelist1:1004`d3`ann5k`ben2d`0`77`白胜`19`ann`ben\n"
        "namelist:7`安`一小`1d`5000`10`6`4`60%`an`x\n"
        "page:2`5`Alice` 3k \n"
        "page:q`5`Broken`3k\n"
        "other:1\n");
    // The text also holds "gamelist1" and "namelist" rows, yet it has one marker, that of the
    // user's games.
    EXPECT_EQ(r.Marker, history::THistoryMarker::UserGames);
    ASSERT_EQ(r.Games.size(), 3u); // the row with iamblack "x" is skipped
    EXPECT_EQ(r.Games[0]->oppname, "bob3级");
    // The second game comes from the "pingluninfo" row, which carries two numbers: 501 is the
    // review's own and goes to pingqiid, 1001 is the reviewed game's and goes to id.
    EXPECT_EQ(r.Games[1]->qiputype, 1);
    EXPECT_EQ(r.Games[1]->pingqiname, "t1");
    EXPECT_EQ(r.Games[1]->pingqiid, "501");
    EXPECT_EQ(r.Games[1]->id, "1001");
    EXPECT_EQ(r.Games[1]->boardsize, 13);
    EXPECT_EQ(r.Games[2]->blackname, "ann5级");
    EXPECT_EQ(r.Games[2]->whitename, "ben2段");
    ASSERT_EQ(r.Names.size(), 1u);
    EXPECT_EQ(r.Names[0]->Fusername, "an");
    EXPECT_EQ(r.Names[0]->Flevel, "1段");
    ASSERT_TRUE(r.Page);
    // The later row "page:q" has no valid number, so the page read before it stays.
    EXPECT_EQ(r.Page->Current, 2);
    EXPECT_EQ(r.Page->Name, "Alice");
    EXPECT_EQ(r.Tips, QStringList{"找到"});
    // A single field is enough for the marker, and its row need not be the first line.
    EXPECT_EQ(history::ReadHistoryReply("x\ngamelist1:1").Marker,
              history::THistoryMarker::FoundGame);
    EXPECT_EQ(history::ReadHistoryReply("namelist:1").Marker, history::THistoryMarker::Names);
}

// No page is scripted here, so every request fails as unreachable; the test compares the addresses
// alone and then checks that the failures left the frame as it was.
TEST_F(HistoryBrowser, QueriesEncodeEveryValue)
{
    Frame->SetMyUserInfo(QStringLiteral("t 1"), 1);
    // The second argument is the page and the third the type, so 2 and 3 come out as
    // "type=3&curpage=2".
    Frame->GetHistoryRecord("al ice", 2, 3, {}, {}, 0);
    // The blanks around the name are cut off before it is encoded as UTF-8, three bytes for each
    // of the two characters.
    Frame->nameEdit->setText(QStringLiteral(" 张三 "));
    Frame->SearchByName();
    // Unencoded, this text would end the number at 12 and add a parameter x to the query.
    Frame->numberEdit->setText(QStringLiteral("12&x=1"));
    Frame->SearchByNumber();
    Frame->SetUserInfo_EX(QStringLiteral("t 1"), QStringLiteral("23&a"));
    Frame->SetMyUserInfo(QStringLiteral("pupil"), 0);
    // The 3 in the last place leaves no trace in this address, while the teacher's list above
    // sends a "sortby".
    Frame->GetHistoryRecord("pupil", 1, 2, {}, {}, 3);
    const QStringList expected = {
        "/dudizuzaduz/searchbyname.php?user_name=al%20ice&type=3&curpage=2",
        "/dudizuzaduz/searchbyname.php?chinesename=%E5%BC%A0%E4%B8%89",
        "/dudizuzaduz/searchbyname.php?bianhao=12%26x%3D1",
        "/dudizuzaduz/studentQipu.php?hname=t%201&school_id=23%26a&curpage=0&sortby=0",
        "/dudizuzaduz/searchbyname.php?user_name=pupil&type=2&curpage=1",
    };
    EXPECT_EQ(Pages.Requests, expected);
    // Every request failed: nothing changed.
    EXPECT_EQ(Frame->Curmethod, 0);
    EXPECT_TRUE(Frame->historyGameList.empty());
    EXPECT_EQ(Frame->titleText->text(), "XXX的对局记录");
    // Empty boxes send nothing.
    Frame->nameEdit->setText("  ");
    Frame->numberEdit->clear();
    Frame->SearchByName();
    Frame->SearchByNumber();
    EXPECT_EQ(Pages.Requests.size(), expected.size());
}

// Each step works on the state the step before it left, so the order matters: a user's games, a
// further page without a marker, a found game, then a list of names.
TEST_F(HistoryBrowser, RepliesReplaceOnlyWhatTheirMarkerSays)
{
    ListAlice();
    ASSERT_EQ(Frame->historyGameList.size(), 2u);
    EXPECT_EQ(Frame->curUserId, "alice");
    EXPECT_EQ(Frame->workListView->Count(), 2);
    // Name and rank come from the "page" row, Alice and 3k, not from the login name "alice".
    EXPECT_EQ(Frame->titleText->text(), "Alice[3级] 的对局记录");
    EXPECT_EQ(Frame->bottomTitle->text(), Frame->titleText->text());

    // No marker: the games stay, the review joins them, page and tip act.
    Pages.Answer("/dudizuzaduz/searchbyname.php?user_name=alice&type=0&curpage=2",
                 "pingluninfo:t1`d2`x`501`1`1001`d1`bob`-1`0`120`黑胜`19`1`alice`bob\n"
                 "page:2`3`Alice`3k\ngameinfo:没有更多\n");
    // The first reply said page 1 of 3, so this asks for curpage=2, the address scripted above.
    Frame->NextPage();
    // Two games from the first reply and one review from this one.
    EXPECT_EQ(Frame->historyGameList.size(), 3u);
    EXPECT_EQ(Frame->historyGameList.back()->qiputype, 1);
    EXPECT_EQ(Frame->curpage, 2);
    EXPECT_EQ(Frame->tipPanel->Text(), "没有更多");
    EXPECT_FALSE(Frame->tipPanel->isHidden());
    EXPECT_TRUE(Frame->tipPanel->Timer.isActive());
    // The list is locked as long as the tip shows. Expire does by hand what the timer would do
    // later, so the test need not wait.
    EXPECT_FALSE(Frame->listArea->isEnabled());
    Frame->tipPanel->Expire();
    EXPECT_TRUE(Frame->listArea->isEnabled());

    // A found game: other heads, no pager; a bad row is skipped, the rest read.
    Pages.Answer("/dudizuzaduz/searchbyname.php?bianhao=1004",
                 "gamelist1:1003`d3`ann`ben`0`zz`白胜`19`ann`ben\n"
                 "gamelist1:1004`d3`ann`ben`0`77`白胜`19`ann`ben\n");
    Frame->numberEdit->setText("1004");
    Frame->SearchByNumber();
    // The first row has "zz" where a number belongs, so game 1003 is dropped and 1004 remains.
    ASSERT_EQ(Frame->historyGameList.size(), 1u);
    EXPECT_EQ(Game(0).id, "1004");
    // A game found by its number belongs to no listed user, so the columns name black and white,
    // and the user and the pager go.
    EXPECT_EQ(Frame->GameHeads[2], "黑方");
    EXPECT_EQ(Frame->GameHeads[3], "白方");
    EXPECT_TRUE(Frame->pagerBar->isHidden());
    EXPECT_TRUE(Frame->curUserId.isEmpty());

    // Names: the user list shows, its "查 看" lists that user.
    Pages.Answer("/dudizuzaduz/searchbyname.php?chinesename=an",
                 "namelist:1`安`一小`1d`5000`10`6`4`60%`an`x\n");
    Frame->nameEdit->setText("an");
    Frame->SearchByName();
    EXPECT_TRUE(Frame->gamePanel->isHidden());
    EXPECT_FALSE(Frame->namePanel->isHidden());
    ASSERT_EQ(Frame->nameList.size(), 1u);
    EXPECT_EQ(Frame->historyGameList.size(), 1u); // the game list is kept
    // Column 9 is the "查 看" column of the name list.
    Frame->clickNameItem(*Frame->nameList[0], 9);
    EXPECT_EQ(Pages.Last(), "/dudizuzaduz/searchbyname.php?user_name=an&type=0&curpage=0");
}

TEST_F(HistoryBrowser, PagingAndTheJumpBox)
{
    struct TCase {
        int Current, Count;
        bool Prev, Next;
        QString Text;
    };
    // The previous button shows from page 2 on and the next button up to the page before the last,
    // so a single page has neither.
    const TCase cases[] = {
        {1, 1, false, false, "当前:第1页(共1页)"},
        {1, 3, false, true, "当前:第1页(共3页)"},
        {2, 3, true, true, "当前:第2页(共3页)"},
        {3, 3, true, false, "当前:第3页(共3页)"},
    };
    Frame->SetMyUserInfo("alice", 0);
    for (const TCase& c : cases) {
        Pages.Answer(GamesOfAlice, QStringLiteral("gamelist2:1`1001`d`bob`-1`0`1`r`19`1`a`b\n"
                                                  "page:%1`%2`Alice`3k")
                                       .arg(c.Current)
                                       .arg(c.Count));
        // The address is the same in each round; only the scripted reply behind it changes.
        Frame->SetUserInfo("alice");
        EXPECT_EQ(!Frame->prevButton->isHidden(), c.Prev) << c.Current << "/" << c.Count;
        EXPECT_EQ(!Frame->nextButton->isHidden(), c.Next) << c.Current << "/" << c.Count;
        EXPECT_EQ(Frame->pageText->text(), c.Text);
    }
    // A page past the count changes nothing.
    Pages.Answer(GamesOfAlice, "page:5`3`Alice`3k");
    Frame->SetUserInfo("alice");
    // The text is still that of the last case in the table, 3 of 3.
    EXPECT_EQ(Frame->pageText->text(), "当前:第3页(共3页)");

    Pages.Answer(GamesOfAlice, "page:3`3`Alice`3k");
    Frame->SetUserInfo("alice");
    const qsizetype before = Pages.Requests.size();
    // With page 3 of 3 showing, none of these may send a request: no number, an empty box, the
    // page already shown, a page below the range, and a number with a blank before it.
    for (const QString& typed : {QStringLiteral("2a"), QString(), QStringLiteral("3"),
                                 QStringLiteral("-1"), QStringLiteral(" 2")}) {
        Frame->jumpEdit->setText(typed);
        Frame->JumpToPage();
    }
    EXPECT_EQ(Pages.Requests.size(), before);
    Frame->jumpEdit->setText("2");
    Frame->JumpToPage();
    EXPECT_EQ(Pages.Last(), "/dudizuzaduz/searchbyname.php?user_name=alice&type=0&curpage=2");
    Frame->PrevPage();
    // Page 2 is not scripted, so the jump failed and the frame still stands on page 3; going back
    // therefore asks for page 2 once more.
    EXPECT_EQ(Pages.Last(), "/dudizuzaduz/searchbyname.php?user_name=alice&type=0&curpage=2");
    Frame->HeadClicked(4);
    // A click on a sorting head starts again at page 0 with the new type, 2 for head 4.
    EXPECT_EQ(Pages.Last(), "/dudizuzaduz/searchbyname.php?user_name=alice&type=2&curpage=0");
    Frame->HeadClicked(5);
    // The type is kept although this request fails too.
    EXPECT_EQ(Frame->curtype, 3);
    const qsizetype heads = Pages.Requests.size();
    // Head 1 does not sort, so nothing is sent.
    Frame->HeadClicked(1);
    EXPECT_EQ(Pages.Requests.size(), heads);
}

TEST_F(HistoryBrowser, TeachersStudentsListAndBottomButton)
{
    Frame->SetMyUserInfo("t1", 1);
    // The captions follow the role given to SetMyUserInfo; no list has to be loaded for them.
    EXPECT_EQ(Frame->TabControl1->tabText(0), "学生对局");
    EXPECT_EQ(Frame->myGamesButton->text(), "学生对局表");
    Pages.Answer("/dudizuzaduz/studentQipu.php?hname=t1&school_id=23&curpage=0&sortby=0",
                 "gamelist2:1`1001`d`bob`-1`0`1`r`19`1`alice`bob\npage:2`4`T`1d");
    Frame->SetUserInfo_EX("t1", "23");
    EXPECT_EQ(Frame->titleText->text(), "学生对局记录");
    // The page of the students' list is kept in nowPage, taken from the "page" row, here 2 of 4.
    EXPECT_EQ(Frame->nowPage, 2);
    Frame->MyGames();
    // The button returns to the page last shown, with the teacher and school of the earlier call,
    // instead of starting at page 0.
    EXPECT_EQ(Pages.Last(), "/dudizuzaduz/studentQipu.php?hname=t1&school_id=23&curpage=2"
                            "&sortby=0");
}

TEST_F(HistoryBrowser, RoomsOpenOnceAndCloseAfterTheirWord)
{
    ListAlice();
    const QString observe19 = "/dudizuzaduz/getqipu19.php?qipuid=1001";
    AnswerRecord("1001");
    // Column 7 holds the watch picture; the board size of the row, 19, picks the page.
    Frame->clickUserItem(Game(0), 7);
    EXPECT_EQ(Pages.Last(), observe19);
    ASSERT_EQ(Frame->LocalRooms.size(), 1u);
    history::TLocalRoom* room = Frame->LocalRooms[0].get();
    EXPECT_EQ(room->GameIndex, 1001);
    // Alice's name and rank are those of the "page" row, and the colour comes from the leading 1
    // of the game row.
    EXPECT_EQ(Frame->TabControl1->tabText(1), "编号:1001 Alice[3级] 执黑对 bob[3级]");
    // The three moves of the scripted record; its first line is not counted as a move.
    EXPECT_EQ(room->SelfMatchWindow->selfPu->GetTotalSteps(), 3);

    // Open already: the tab comes forward without a request; a comment id of that number too.
    Frame->TabControl1->setCurrentIndex(0);
    // Counted before both attempts, so a request from either of them would show.
    const qsizetype before = Pages.Requests.size();
    Frame->clickUserItem(Game(0), 7);
    Frame->TreatItemCommand("pinglun 19`1001`1001`1`bob`0`r`d`");
    EXPECT_EQ(Pages.Requests.size(), before);
    EXPECT_EQ(Frame->TabControl1->currentIndex(), 1);

    // Three rooms; closing the second keeps the third findable.
    AnswerRecord("1002", 13);
    Frame->clickUserItem(Game(1), 7);
    EXPECT_EQ(Pages.Last(), "/dudizuzaduz/getqipu13.php?qipuid=1002");
    // With a blank after the 19 the command asks the 13 page, while "observe 19`1009" further down
    // asks the 19 one; the answer is scripted to suit.
    AnswerRecord("1005", 13);
    Frame->TreatItemCommand("observe 19 `1005`0`x`0`r`d`");
    EXPECT_EQ(Pages.Last(), "/dudizuzaduz/getqipu13.php?qipuid=1005");
    ASSERT_EQ(Frame->LocalRooms.size(), 3u);
    // A QPointer turns null when its widget is destroyed, which is how the test tells a tab that
    // has left the list from one that is freed.
    QPointer<QWidget> secondTab = Frame->LocalRooms[1]->TabItem;
    // The call comes from the board that is being closed, so freeing its tab at once would destroy
    // an object whose code is still running.
    Frame->LocalRooms[1]->SelfMatchWindow->CloseBoard();
    ASSERT_EQ(Frame->LocalRooms.size(), 2u);
    EXPECT_TRUE(secondTab); // freed only after the word returned
    // The game list's own tab and the rooms 1001 and 1005.
    EXPECT_EQ(Frame->TabControl1->count(), 3);
    EXPECT_EQ(Frame->TabControl1->currentIndex(), 2);
    // processEvents alone does not deliver deferred deletes, so they are sent explicitly first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(secondTab);
    // Index 1 is now room 1005, moved up by the closing of 1002. Closing it must remove that room
    // and not the one at its old position.
    Frame->LocalRooms[1]->SelfMatchWindow->CloseBoard();
    EXPECT_EQ(Frame->LocalRooms.size(), 1u);
    EXPECT_EQ(Frame->LocalRooms[0]->GameIndex, 1001);

    // A board's "pos" reaches the main window.
    QString pos = "pos";
    Frame->LocalRooms[0]->SelfMatchWindow->OnSendOut(pos);
    EXPECT_EQ(Words, QStringList{"pos"});

    // An empty move text opens nothing.
    Pages.Answer("/dudizuzaduz/getqipu19.php?qipuid=1009", "only the first line\r\n  ");
    Frame->TreatItemCommand("observe 19`1009`0`x`0`r`d`");
    EXPECT_EQ(Frame->LocalRooms.size(), 1u);
}

TEST_F(HistoryBrowser, CommentedRecordsOpenOnlyFromARecordStream)
{
    ListAlice();
    const QString page19 = "/dudizuzaduz/getpingqipu19.php?qipuid=501";
    // Status 200 with an error page: a good status is not enough, the bytes must be a record
    // stream.
    Pages.AnswerBytes(page19, QByteArray("<html>error</html>"));
    Frame->TreatItemCommand("pinglun 19`501`1001`1`bob`0`黑胜`d1`");
    EXPECT_EQ(Pages.Last(), page19);
    EXPECT_TRUE(Frame->LocalRooms.empty());
    // The bytes of a refused reply must not stay in the shared stream, where the next record would
    // meet them.
    EXPECT_EQ(Frame->StreamFromHTTP.Size(), 0);
    // The opposite case: the bytes are a good record, but status 404 marks the reply as failed.
    Pages.AnswerBytes(page19, ReviewStream(), 404);
    Frame->TreatItemCommand("pinglun 19`501`1001`1`bob`0`黑胜`d1`");
    EXPECT_TRUE(Frame->LocalRooms.empty());

    Pages.AnswerBytes(page19, ReviewStream());
    Frame->TreatItemCommand("pinglun 19`501`1001`1`bob`0`黑胜`d1`");
    ASSERT_EQ(Frame->LocalRooms.size(), 1u);
    // The room goes by the review's number 501, while its tab shows the number of the game, 1001.
    EXPECT_EQ(Frame->LocalRooms[0]->GameIndex, 501);
    // The opponent's name is taken from the command as it stands, so bob has no rank here, unlike
    // in the tab of an observed game.
    EXPECT_EQ(Frame->TabControl1->tabText(1), "编号:1001 Alice[3级] 执黑对 bob");
    EXPECT_EQ(Frame->CurQipuId, "501");
    EXPECT_EQ(Frame->StreamFromHTTP.Size(), 0);
    EXPECT_EQ(Frame->LocalRooms[0]->SelfMatchWindow->selfPu->GetTotalSteps(), 3);

    // The same bytes serve again: what differs is the page, chosen by the 13 in the command.
    Pages.AnswerBytes("/dudizuzaduz/getpingqipu13.php?qipuid=502", ReviewStream());
    Frame->TreatItemCommand("pinglun 13`502`1002`0`carol`0`白胜`d2`");
    EXPECT_EQ(Pages.Last(), "/dudizuzaduz/getpingqipu13.php?qipuid=502");
    EXPECT_EQ(Frame->LocalRooms.size(), 2u);
}

TEST_F(HistoryBrowser, ComplaintsRightsCoolDownAndFailure)
{
    // A pupil about a game that is not his: the tip and no panel.
    ListAlice(0, "dave");
    // Column 8 is the complaint column.
    Frame->clickUserItem(Game(0), 8);
    EXPECT_EQ(Frame->tipPanel->Text(), "只可投诉自己的对局！");
    EXPECT_TRUE(Frame->tousuPanel->isHidden());
    Frame->tipPanel->Expire();

    // His own game: the panel with its lines.
    Frame->SetMyUserInfo("alice", 0);
    Frame->clickUserItem(Game(0), 8);
    ASSERT_FALSE(Frame->tousuPanel->isHidden());
    EXPECT_EQ(Frame->tousuInfo->text(), "对局信息：Alice[3级] 执黑对 bob[3级] 黑中盘胜");
    EXPECT_EQ(Frame->tousuNumber->text(), "对局编号：1001");
    EXPECT_EQ(Frame->tousu_id, "1001");
    EXPECT_FALSE(Frame->listArea->isEnabled());

    // "fail": the failure tip, the panel stays, no cool-down.
    Pages.Answer("/dudizuzaduz/tousu.php", "fail");
    Frame->SubmitTousu();
    EXPECT_EQ(Frame->tipPanel->Text(), "你的网络连接中断，投诉失败！请检查网络！");
    EXPECT_FALSE(Frame->tousuPanel->isHidden());
    // 60 is the resting value, which means that no cool-down is running.
    EXPECT_EQ(Frame->tousuCount, 60);

    // The second reason; sent; then the cool-down from 59 down to 1.
    Frame->tousuReasons->button(2)->setChecked(true);
    Pages.Answer("/dudizuzaduz/tousu.php", "success");
    Frame->SubmitTousu();
    // The failed attempt was posted too, so the accepted one is the second.
    ASSERT_EQ(Pages.Posts.size(), 2);
    const QList<THttpFormField> fields = Pages.Posts.last();
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0].Name + "=" + fields[0].Value, "myname=alice");
    EXPECT_EQ(fields[1].Name + "=" + fields[1].Value, "qipuid=1001");
    EXPECT_EQ(fields[2].Name + "=" + fields[2].Value, "tousu_comm=2");
    EXPECT_EQ(Frame->tipPanel->Text(), "投诉提交成功!");
    EXPECT_TRUE(Frame->tousuPanel->isHidden());
    EXPECT_TRUE(Frame->tousuTimer.isActive());
    // Each round submits first and then ticks: the first tip says 59, the last says 1, and the
    // tick after that one brings the count back to 60 and stops the timer.
    for (int left = 59; left >= 1; --left) {
        Frame->SubmitTousu();
        ASSERT_EQ(Frame->tipPanel->Text(),
                  QStringLiteral("请不要频繁发送投诉信息！%1秒后可再次投诉！").arg(left));
        Frame->TousuTick();
    }
    EXPECT_EQ(Frame->tousuCount, 60);
    EXPECT_FALSE(Frame->tousuTimer.isActive());
    // Still the two posts from before: the 59 attempts during the cool-down never reached the
    // network.
    EXPECT_EQ(Pages.Posts.size(), 2);

    // A teacher may complain about any game; a parent gets no panel.
    Frame->CancelTousu();
    Frame->SetMyUserInfo("t1", 1);
    Frame->clickUserItem(Game(1), 8);
    EXPECT_FALSE(Frame->tousuPanel->isHidden());
    Frame->CancelTousu();
    Frame->SetMyUserInfo("p1", 6);
    Frame->clickUserItem(Game(1), 8);
    EXPECT_TRUE(Frame->tousuPanel->isHidden());
}

TEST_F(HistoryBrowser, ColumnsOfThePointer)
{
    EXPECT_EQ(history::GameColumnAt(0, 840), 0);
    // Column 0 of a list 840 wide covers 0 to 79, so 79 and 80 test both sides of its edge; 839 is
    // the last point inside, and 840 is already outside and gives -1.
    EXPECT_EQ(history::GameColumnAt(79, 840), 0);
    EXPECT_EQ(history::GameColumnAt(80, 840), 1);
    EXPECT_EQ(history::GameColumnAt(680, 840), 7);
    EXPECT_EQ(history::GameColumnAt(839, 840), 8);
    EXPECT_EQ(history::GameColumnAt(840, 840), -1);
    // The name list divides the same width differently: its columns go on to 9, while the game
    // list ends at 8.
    EXPECT_EQ(history::NameColumnAt(770, 840), 9);
    // The rows paint without a fault, pictures missing.
    ListAlice();
    Frame->show();
    QImage canvas(1200, 800, QImage::Format_ARGB32);
    // render makes the rows paint into the picture at once. A message shown on the way would land
    // in the recorder, which must stay empty.
    Frame->workListView->render(&canvas);
    EXPECT_TRUE(Texts().isEmpty());
}

TEST_F(HistoryBrowser, RowsListedBeforeTheListIsShownSpanItAndOpenFromTheWatchPicture)
{
    // A watch picture of one colour, to find where the row draws it.
    QDir(Folder.path()).mkpath(QStringLiteral("radiz"));
    QImage eye(16, 16, QImage::Format_ARGB32);
    eye.fill(QColor(255, 0, 255));
    ASSERT_TRUE(eye.save(Folder.filePath(QStringLiteral("radiz/guankan.png"))));

    // The main window lists the user's games while the page is still hidden: the list takes
    // its width only when the page comes forward, and the rows must follow it.
    ListAlice();
    Frame->show();
    QCoreApplication::processEvents();
    TSelfListView* list = Frame->workListView;
    ASSERT_GT(list->width(), 600);
    ASSERT_EQ(list->Count(), 2);
    // The rows were made while the page was hidden, so this width can only be right if they were
    // resized when the list got its own.
    EXPECT_EQ(list->Items(0)->Width(), float(list->width() - 14));

    // The list is drawn into a picture and searched for the colour, so the test finds the watch
    // picture where it is really painted and needs no fixed column position.
    QImage drawn(list->size(), QImage::Format_ARGB32);
    list->render(&drawn);
    // The rows start below the header; 15 further down lies inside the first one.
    const int rowMiddle = int(list->HeaderHeight()) + 15;
    int left = -1, right = -1;
    for (int x = 0; x < drawn.width(); ++x)
        if (drawn.pixelColor(x, rowMiddle) == QColor(255, 0, 255)) {
            // left keeps the first matching point and right moves on to the last; with matches
            // from 600 to 615 the click lands at 607.5.
            left = left < 0 ? x : left;
            right = x;
        }
    ASSERT_GE(left, 0) << "the first row draws no watch picture";

    AnswerRecord("1001");
    // A real click on the list, unlike the direct clickUserItem calls above, so the way from the
    // pointer's place to row and column is tested too.
    synthetic::Click(list, QPointF((left + right) / 2.0, rowMiddle));
    EXPECT_EQ(Pages.Last(), "/dudizuzaduz/getqipu19.php?qipuid=1001");
    EXPECT_EQ(Frame->LocalRooms.size(), 1u);
    // The complaint column lies next to the watch column, so a click taken for its neighbour would
    // open this panel.
    EXPECT_TRUE(Frame->tousuPanel->isHidden());
}
