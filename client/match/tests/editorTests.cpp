// The set-up editor: the round-start check in both forms, the lines of "gc.txt" and "sj.txt"
// byte for byte, the readers of the pages' answers, the couplings of the fields, loading a
// match, the submit's checks and posts, the round-time upload and the refusals of the pairing
// button; posts go to a scripted page server, messages to the recorder.

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "client/match/tests/teacherFixture.h"

using namespace teacher_test;
using matchcentre::TRoundTime;

namespace {

// Turns "19:00" into "2026-05-01 19:00:00", the full form in which the round starts are stored.
// SetRound uses the same day, so both kinds of entry can be compared.
QString At(const char* Time)
{
    return QStringLiteral("2026-05-01 ") + QLatin1String(Time) + QStringLiteral(":00");
}

// Numbers the times from 1 in the order given, then sorts them as the editor keeps them. A time
// out of order is therefore still possible: 19:00, 20:30, 20:00 puts round 3 half an hour before
// round 2.
std::vector<TRoundTime> Rounds(std::initializer_list<const char*> Times)
{
    std::vector<TRoundTime> list;
    int32_t round = 0;
    for (const char* t : Times)
        list.push_back({++round, At(t)});
    matchcentre::SortRoundTimes(list);
    return list;
}

TEST(RoundTimes, TheCheckWantsOrderAndAnHourBetweenRounds)
{
    // A privileged school is freed from the hour between rounds but not from their order. Loud
    // decides about missing rounds: rounds 1 and 3 of 3 fail when loud and pass when quiet. A
    // single entry of three fails both ways, when quiet without a message. 19:00 to 19:30 is too
    // close, while exactly one hour passes.
    const struct {
        const char* What;
        std::vector<TRoundTime> List;
        int32_t Rounds;
        bool Loud;
        bool Privileged;
        bool Ok;
        const char* Message;
    } cases[] = {
        {"out of order", Rounds({"19:00", "20:30", "20:00"}), 3, true, false, false,
         "第3轮时间必须晚于第2轮时间,请重新设置!!"},
        {"out of order, quiet", Rounds({"19:00", "20:30", "20:00"}), 3, false, false, false,
         "第3轮时间必须晚于第2轮时间,请重新设置!!"},
        {"out of order, privileged", Rounds({"19:00", "20:30", "20:00"}), 3, true, true, false,
         "第3轮时间必须晚于第2轮时间,请重新设置!!"},
        {"too close", Rounds({"19:00", "19:30", "21:00"}), 3, true, false, false,
         "第1轮和第2轮之间间隔时间过短(须大于1小时),请重新设置时间!!"},
        {"too close, privileged", Rounds({"19:00", "19:30", "21:00"}), 3, true, true, true, ""},
        {"an hour apart", Rounds({"19:00", "20:00", "21:00"}), 3, true, false, true, ""},
        {"one entry, loud", Rounds({"19:00"}), 3, true, false, false, "请设置所有轮次开赛时间!!"},
        {"one entry, quiet", Rounds({"19:00"}), 3, false, false, false, ""},
        {"rounds 1 and 3 of 3, loud", {{3, At("21:00")}, {1, At("19:00")}}, 3, true, false, false,
         "未设置所有轮次开赛时间,请进行调整!!"},
        {"rounds 1 and 3 of 3, quiet", {{3, At("21:00")}, {1, At("19:00")}}, 3, false, false, true,
         ""},
    };
    for (const auto& c : cases) {
        const matchcentre::TRoundCheck check =
            matchcentre::ValidateRoundTimes(c.List, c.Rounds, c.Loud, c.Privileged);
        // Result and message are compared separately, because a failed check may have an empty
        // message.
        EXPECT_EQ(check.Ok, c.Ok) << c.What;
        EXPECT_EQ(check.Message, QString::fromUtf8(c.Message)) << c.What;
    }
}

TEST(RoundTimes, TheListKeepsOneEntryPerRoundHighestFirst)
{
    std::vector<TRoundTime> list;
    matchcentre::SetRoundTime(list, 2, At("20:00"));
    // Round 10 has to come before round 2, which shows that the order is by number and not by
    // text.
    matchcentre::SetRoundTime(list, 10, At("23:00"));
    matchcentre::SetRoundTime(list, 1, At("18:00"));
    // Setting round 1 again replaces 18:00 with 19:00 and adds no second entry.
    matchcentre::SetRoundTime(list, 1, At("19:00"));
    EXPECT_EQ(list, (std::vector<TRoundTime>{{10, At("23:00")}, {2, At("20:00")}, {1, At("19:00")}}));
    // Number and time alternate and each is closed by a backtick, the last one included.
    EXPECT_EQ(matchcentre::RoundTimesRecord(list),
              QStringLiteral("10`2026-05-01 23:00:00`2`2026-05-01 20:00:00`1`2026-05-01 19:00:00`"));
    // The last entry is round 1, since the list runs from the highest round down.
    EXPECT_EQ(matchcentre::RoundTimeLine(list.back()), QStringLiteral("第1轮：2026-05-01 19:00:00"));
}

TEST(EditorReplies, OnlyAWholeMatchIdCountsAsCreated)
{
    // Blanks and line ends around the reply are allowed, but after the word ok there must be
    // exactly one number that is not negative and fits 32 bits. "ok 99999999999" fails for its
    // size and "okay 5" because ok must stand as a word of its own.
    const struct {
        const char* Reply;
        std::optional<int32_t> Id;
    } cases[] = {{"ok 3581", 3581}, {" ok 7\r\n", 7},   {"ok", std::nullopt},
                 {"ok abc", std::nullopt}, {"ok 12 13", std::nullopt}, {"ok -5", std::nullopt},
                 {"okay 5", std::nullopt}, {"fail", std::nullopt},     {"ok 99999999999", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(matchcentre::ReadCreateMatchReply(QString::fromUtf8(c.Reply)), c.Id) << c.Reply;
}

TEST(EditorReplies, TheRoundStartsReadOnlyWhole)
{
    // Wraps the reader so that the cases can be written as plain UTF-8 literals.
    const auto read = [](const char* Reply) {
        return matchcentre::ReadRoundTimesReply(QString::fromUtf8(Reply));
    };
    const auto two = read("ok 11 1`2026-05-01 19:00:00`2`2026-05-01 20:00:00`");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->MatchId, 11);
    // The reader keeps the order of the reply, here ascending; it does not sort.
    EXPECT_EQ(two->Times,
              (std::vector<TRoundTime>{{1, At("19:00")}, {2, At("20:00")}}));
    // An id without any round start is a valid answer with an empty list, which differs from a
    // reply that cannot be read.
    const auto none = read("ok 11");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->Times.empty());
    // One bad part refuses the entire reply, so no half-read list can come out. The cases are a
    // wrong first word, an id that is no number, a round without its time, a round that is no
    // number, round 0, month 13, a time that is no date, and a round given twice.
    for (const char* bad : {"fail", "ok x 1`2026-05-01 19:00:00`", "ok 11 1`2026-05-01 19:00:00`2`",
                            "ok 11 a`2026-05-01 19:00:00`", "ok 11 0`2026-05-01 19:00:00`",
                            "ok 11 1`2026-13-01 19:00:00`", "ok 11 1`tomorrow`",
                            "ok 11 1`2026-05-01 19:00:00`1`2026-05-01 20:00:00`"})
        EXPECT_FALSE(read(bad)) << bad;
}

// The editor of a teacher of school 101 with its posts scripted by page.
class Editor : public TeacherTab {
protected:
    // What one post carried, kept so that a test can check it after the click has returned.
    struct TPost {
        QString Page;
        QMap<QString, QString> Fields;
        QString FileName;
        QByteArray Content;
    };

    Editor()
    {
        // Takes the place of the real post. Each call is noted in posts and then answered from
        // postReplies, so nothing goes over the network.
        frame->SetHttpPost([this](const QString& Url, const QList<THttpFormField>& Fields,
                                  const QList<THttpFormFile>& Files, int32_t, int32_t) {
            TPost post;
            // Cuts off the fixed start of the address by its length, which leaves names such as
            // "creatematch.php". Those names are the keys of postReplies.
            post.Page = Url.mid(QStringLiteral("http://web:80/dudizuzaduz/newbisai/").size());
            for (const THttpFormField& f : Fields)
                post.Fields.insert(f.Name, f.Value);
            for (const THttpFormFile& f : Files) {
                // The upload must use this form field name. Only one file is kept per post; a
                // second would overwrite the first.
                EXPECT_EQ(f.Name, QStringLiteral("content"));
                post.FileName = f.FileName;
                post.Content = f.Data;
            }
            // Noted before the answer is looked up, so a post that fails is counted as well.
            posts << post;
            return ScriptedReply(postReplies, post.Page);
        });
    }

    const matchcentre::TMatchEditor& E() const { return frame->Editor(); }
    // The teacher of School opens the editor of a new match.
    void NewMatch(int32_t School = 101)
    {
        // Starts with an empty list of matches. The school decides whether the editor treats the
        // teacher as privileged.
        Teacher({}, School);
        frame->NewMatchClicked();
        // Messages from signing in or opening the editor are dropped, so a test sees only those it
        // causes itself.
        messages.Clear();
    }
    // Goes through the fields and the button as a user would, so the editor's own check runs and
    // may add a message. Round counts from 1 and must exist in the round box, so the number of
    // rounds has to be chosen first.
    void SetRound(int Round, const char* Time)
    {
        E().Round->setCurrentIndex(Round - 1);
        E().Date->setDate(QDate(2026, 5, 1));
        E().Time->setTime(QTime::fromString(QLatin1String(Time), QStringLiteral("HH:mm")));
        frame->SetRoundTimeClicked();
    }
    QStringList BoxLines() const
    {
        QStringList lines;
        for (int i = 0; i < E().TimesBox->count(); ++i)
            lines << E().TimesBox->item(i)->text();
        return lines;
    }
    // Latin-1 maps each byte to one character, so a comparison of the text is a comparison of the
    // bytes. A missing file gives an empty string.
    QString FileText(const char* Name) const
    {
        QFile f(folder.path() + u'/' + QLatin1String(Name));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    std::map<QString, QString> postReplies; // page → reply; a page without one fails
    QList<TPost> posts;
};

TEST_F(Editor, TheFieldsStartOnTheirInitialEntries)
{
    NewMatch();
    EXPECT_FALSE(frame->EditorLayer()->isHidden());
    EXPECT_TRUE(frame->SchoolListArea()->isHidden());
    EXPECT_EQ(E().IdLabel->text(), QStringLiteral("比赛编号：暂无（新比赛）"));
    // -1 stands for a match that has not been created yet; a submit sends this value as mid.
    EXPECT_EQ(frame->NowSchoolGAmeId, -1);
    EXPECT_EQ(E().Type->currentText(), QStringLiteral("19路围空比赛"));
    EXPECT_EQ(E().Entrants->currentText(), QStringLiteral("自由报名"));
    EXPECT_EQ(E().Lower->currentText(), QStringLiteral("9级"));
    EXPECT_EQ(E().Upper->currentText(), QStringLiteral("6段"));
    // The upper bound has one entry more than the lower: Lower ends at index 30 and the unlimited
    // entry sits at 31.
    EXPECT_EQ(E().Upper->itemText(31), QStringLiteral("不限"));
    EXPECT_EQ(E().Lower->count(), 31);
    EXPECT_EQ(E().Time->time(), QTime(19, 0));
    EXPECT_EQ(E().Rounds->currentText(), QStringLiteral("共1轮"));
    EXPECT_EQ(E().Rounds->count(), 13);
    EXPECT_EQ(E().FreeTime->currentText(), QStringLiteral("20分钟"));
    EXPECT_EQ(E().Forfeit->currentText(), QStringLiteral("15分钟"));
    EXPECT_EQ(E().Fee->currentText(), QStringLiteral("5金币"));
    EXPECT_EQ(E().Name->text(), QStringLiteral("Qelvar比赛"));
    EXPECT_EQ(E().Limit->text(), QStringLiteral("100"));
    // The rewards follow from the fee: 5 gold gives the winner 500.
    EXPECT_EQ(E().Winner->text(), QStringLiteral("500"));
    // An ordinary school cannot type its own rewards; they change only through the fee.
    EXPECT_TRUE(E().Winner->isReadOnly());
    EXPECT_TRUE(E().Pairing->isHidden());
    EXPECT_TRUE(E().Captures->isHidden());

    // Cancelling has to restore exactly the two visibilities checked at the start.
    frame->CancelEditorClicked();
    EXPECT_TRUE(frame->EditorLayer()->isHidden());
    EXPECT_FALSE(frame->SchoolListArea()->isHidden());

    NewMatch(644); // the privileged school sets its own rewards
    EXPECT_FALSE(E().Winner->isReadOnly());
    EXPECT_FALSE(E().Loser->isReadOnly());
}

TEST_F(Editor, TypeFormatRoundsEntrantsAndFeeAreCoupled)
{
    NewMatch();
    // A capture match swaps the overtime field for the number of stones to capture and moves both
    // level bounds; the next type swaps the fields back and sets bounds of its own.
    E().Type->setCurrentIndex(2);
    EXPECT_FALSE(E().Captures->isHidden());
    EXPECT_TRUE(E().Byoyomi->isHidden());
    EXPECT_EQ(E().Lower->currentText(), QStringLiteral("25级"));
    EXPECT_EQ(E().Upper->currentText(), QStringLiteral("15级"));
    E().Type->setCurrentIndex(1);
    EXPECT_TRUE(E().Captures->isHidden());
    EXPECT_FALSE(E().Byoyomi->isHidden());
    EXPECT_EQ(E().Lower->currentText(), QStringLiteral("14级"));
    EXPECT_EQ(E().Upper->currentText(), QStringLiteral("10级"));

    // A format of several rounds cannot stand with one round, so the count is raised to 2.
    E().Format->setCurrentIndex(1);
    EXPECT_EQ(E().Rounds->currentText(), QStringLiteral("共2轮"));
    EXPECT_EQ(E().Round->count(), 2);
    // The coupling works the other way too: going back to one round resets the format. The round
    // box shrinks along with it.
    E().Rounds->setCurrentIndex(0);
    EXPECT_EQ(E().Format->currentText(), QStringLiteral("单轮"));
    EXPECT_EQ(E().Round->count(), 1);

    // Only a preset list of entrants needs pairings, so the button shows for entry 0 and hides
    // again for entry 1.
    E().Entrants->setCurrentIndex(0);
    EXPECT_FALSE(E().Pairing->isHidden());
    EXPECT_FALSE(E().RoundLabel->isHidden());
    E().Entrants->setCurrentIndex(1);
    EXPECT_TRUE(E().Pairing->isHidden());

    // The loser gets half of the winner's reward at each fee tested. Entry 5, for instance, gives
    // 500 and 250.
    const struct {
        int Entry;
        const char* Winner;
        const char* Loser;
    } fees[] = {{0, "50", "25"},      {1, "100", "50"},    {5, "500", "250"},
                {6, "1000", "500"}, {7, "2000", "1000"}, {8, "5000", "2500"}};
    for (const auto& f : fees) {
        E().Fee->setCurrentIndex(f.Entry);
        EXPECT_EQ(E().Winner->text(), QLatin1String(f.Winner)) << f.Entry;
        EXPECT_EQ(E().Loser->text(), QLatin1String(f.Loser)) << f.Entry;
    }
}

TEST_F(Editor, RoundStartsAreSetShownAndDroppedWithTheirRounds)
{
    NewMatch();
    // Entries count from 0, so index 4 means five rounds, and the format has to follow to one of
    // several rounds.
    E().Rounds->setCurrentIndex(4);
    EXPECT_EQ(E().Rounds->currentText(), QStringLiteral("共5轮"));
    EXPECT_EQ(E().Format->currentText(), QStringLiteral("多轮积分循环"));
    EXPECT_EQ(E().Round->itemText(4), QStringLiteral("第5轮"));
    // The hours run from 18:00 for round 1 to 22:00 for round 5, each exactly one hour after the
    // last, so no message may appear on the way.
    for (int r = 1; r <= 5; ++r)
        SetRound(r, QStringLiteral("%1:00").arg(17 + r).toLatin1().constData());
    EXPECT_TRUE(messages.Messages.isEmpty());
    // The box lists the highest round first, so the first line is round 5.
    EXPECT_EQ(BoxLines().first(), QStringLiteral("第5轮：2026-05-01 22:00:00"));
    // 18:30 is only thirty minutes after round 1 at 18:00.
    SetRound(2, "18:30"); // the quiet check names the close rounds
    ASSERT_EQ(messages.Messages.size(), 1);
    EXPECT_EQ(messages.Messages[0].Title, QStringLiteral("提示"));
    EXPECT_EQ(messages.Messages[0].Text,
              QStringLiteral("第1轮和第2轮之间间隔时间过短(须大于1小时),请重新设置时间!!"));
    // Puts round 2 back an hour after round 1, so that the rest of the test starts from a valid
    // list.
    SetRound(2, "19:00");

    // With three rounds left, the starts of rounds 4 and 5 must go while the others keep their
    // times.
    E().Rounds->setCurrentIndex(2); // 共3轮
    EXPECT_EQ(BoxLines(), QStringList({QStringLiteral("第3轮：2026-05-01 20:00:00"),
                                       QStringLiteral("第2轮：2026-05-01 19:00:00"),
                                       QStringLiteral("第1轮：2026-05-01 18:00:00")}));
    EXPECT_EQ(E().Round->count(), 3);

    frame->RoundTimeLineClicked(1);
    EXPECT_EQ(E().Round->currentText(), QStringLiteral("第2轮"));
    EXPECT_EQ(E().Time->time(), QTime(19, 0));

    E().Format->setCurrentIndex(0); // one round: no round starts
    EXPECT_TRUE(frame->RoundTimes().empty());
    EXPECT_TRUE(BoxLines().isEmpty());
}

TEST_F(Editor, TheLimitIsOneToTwoHundredExceptForThePrivilegedSchool)
{
    // An ordinary school may set 1 to 200, with blanks around the number allowed; "1e2" is not
    // read as 100. The privileged school may go above 200, but an empty field is refused there
    // too.
    const struct {
        const char* Limit;
        int32_t School;
        bool Posted;
    } cases[] = {{"200", 101, true}, {" 1 ", 101, true}, {"201", 101, false}, {"", 101, false},
                 {"0", 101, false},  {"-5", 101, false}, {"1e2", 101, false}, {"500", 644, true},
                 {"", 644, false}};
    for (const auto& c : cases) {
        NewMatch(c.School);
        // The same frame serves each case, so posts of the case before must not count.
        posts.clear();
        E().Limit->setText(QString::fromUtf8(c.Limit));
        frame->SubmitMatchClicked();
        // No page reply is scripted, so an accepted limit shows itself by the post being made, not
        // by its success.
        EXPECT_EQ(!posts.isEmpty(), c.Posted) << c.Limit << " " << c.School;
        if (!c.Posted) {
            ASSERT_EQ(messages.Messages.size(), 1) << c.Limit;
            EXPECT_EQ(messages.Messages[0].Text, QStringLiteral("请设置正确的参赛人数上限!!"));
            EXPECT_EQ(messages.Messages[0].Title, QStringLiteral("提示"));
        }
    }
}

TEST_F(Editor, TheSubmitChecksRoundsThenRewardsThenTheLimit)
{
    NewMatch(644);
    E().Rounds->setCurrentIndex(2);
    SetRound(1, "19:00");
    // Round 2 is left out on purpose, and the rewards and the limit are made wrong as well, so
    // that the order of the checks can be seen.
    SetRound(3, "21:00");
    E().Winner->setText(QStringLiteral("abc"));
    E().Limit->setText(QString());
    messages.Clear();
    frame->SubmitMatchClicked();
    // Two messages come from the rounds alone, one from the check and one from the submit. The
    // wrong reward and the empty limit are not mentioned, because the first failure ends the
    // submit.
    EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("未设置所有轮次开赛时间,请进行调整!!"),
                                             QStringLiteral("比赛时间设置有问题,请检查!!")}));
    SetRound(2, "20:00");
    messages.Clear();
    frame->SubmitMatchClicked();
    EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("请设置正确奖励数量!!")}));
    // Blanks around the reward are accepted, so the submit gets as far as the limit.
    E().Winner->setText(QStringLiteral(" 70 "));
    messages.Clear();
    frame->SubmitMatchClicked();
    EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("请设置正确的参赛人数上限!!")}));
    EXPECT_TRUE(posts.isEmpty());
    // The file is written only after the checks have passed, so a refused submit leaves nothing in
    // the folder.
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/gc.txt")));
}

TEST_F(Editor, GcAndSjHoldTheirOneLineByteForByte)
{
    NewMatch();
    postReplies[QStringLiteral("creatematch.php")] = QStringLiteral("ok 3581");
    postReplies[QStringLiteral("setbssj.php")] = QStringLiteral("ok");
    // The outer blanks must be cut off, while the inner blank and the ampersand have to survive as
    // %20 and %26.
    E().Name->setText(QStringLiteral("  春季 赛&1 "));
    E().Type->setCurrentIndex(2);
    E().Captures->setCurrentIndex(1);
    E().Lower->setCurrentIndex(16);
    // The unlimited entry exists only in the upper box.
    E().Upper->setCurrentIndex(matchcentre::UnboundedEntry);
    E().Forfeit->setCurrentIndex(2);
    E().FreeTime->setCurrentIndex(8);
    E().Fee->setCurrentIndex(7);
    E().Entrants->setCurrentIndex(0);
    E().Limit->setText(QStringLiteral("64"));
    E().Description->setPlainText(QStringLiteral("三轮\n积分"));
    E().Rounds->setCurrentIndex(2);
    SetRound(1, "19:00");
    SetRound(2, "20:00");
    SetRound(3, "21:00");
    frame->SubmitMatchClicked();

    // The start is 21:00 because the last SetRound left that time in the fields. 1800 and 5400 are
    // seconds, thirty and ninety minutes. The 3 is the number of rounds, 20 the fee and 64 the
    // limit, and the line break in the description becomes %0A. The final 2000 and 1000 are the
    // rewards that belong to the fee.
    const QString gc = QStringLiteral(
        "101`%E6%98%A5%E5%AD%A3%20%E8%B5%9B%261`2026-05-01 21:00:00`1800`5400`5`0`3`20`64`"
        "%E4%B8%89%E8%BD%AE%0A%E7%A7%AF%E5%88%86`2`3200`6399`2000`1000`\r\n");
    // Highest round first, in the same form as RoundTimesRecord, with a line end added.
    const QString sj = QStringLiteral(
        "3`2026-05-01 21:00:00`2`2026-05-01 20:00:00`1`2026-05-01 19:00:00`\r\n");
    EXPECT_EQ(FileText("gc.txt"), gc);
    EXPECT_EQ(FileText("sj.txt"), sj);
    // The match has to be posted first, since the post of the round starts needs the id from its
    // answer.
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].Page, QStringLiteral("creatematch.php"));
    // A new match is sent with mid -1; the second post already carries 3581 from the reply.
    EXPECT_EQ(posts[0].Fields, (QMap<QString, QString>{{"uid", "teacher1"}, {"mid", "-1"}}));
    EXPECT_EQ(posts[0].FileName, QStringLiteral("gc.txt"));
    // The upload must be identical to the file in the folder.
    EXPECT_EQ(posts[0].Content, gc.toLatin1());
    EXPECT_EQ(posts[1].Page, QStringLiteral("setbssj.php"));
    EXPECT_EQ(posts[1].Fields, (QMap<QString, QString>{{"uid", "teacher1"}, {"mid", "3581"}}));
    EXPECT_EQ(posts[1].FileName, QStringLiteral("sj.txt"));
    EXPECT_EQ(posts[1].Content, sj.toLatin1());
    // The round starts' success is told only after the teacher's own upload.
    EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("创建比赛成功")}));
}

TEST_F(Editor, ASubmittedMatchIsUpdatedByTheNextSubmit)
{
    NewMatch();
    // The page gives the same answer to both submits, so the different messages can only come from
    // what the editor remembers.
    postReplies[QStringLiteral("creatematch.php")] = QStringLiteral("ok 3581");
    frame->SubmitMatchClicked();
    EXPECT_EQ(E().IdLabel->text(), QStringLiteral("比赛编号：3581"));
    EXPECT_EQ(frame->NowSchoolGAmeId, 3581);
    EXPECT_EQ(messages.Messages.last().Text, QStringLiteral("创建比赛成功"));
    EXPECT_EQ(messages.Messages.last().Title, QStringLiteral("平台提示"));
    frame->SubmitMatchClicked();
    ASSERT_EQ(posts.size(), 2);
    // The id from the first reply is sent back, which makes the second submit an update instead of
    // a new match.
    EXPECT_EQ(posts[1].Fields.value("mid"), QStringLiteral("3581"));
    EXPECT_EQ(messages.Messages.last().Text, QStringLiteral("比赛更新成功"));
    EXPECT_EQ(posts.size(), 2); // one round: no round starts posted
}

TEST_F(Editor, AFailedSubmitKeepsTheIdAndEveryField)
{
    // Covers a refusal, an id that does not read, a missing id and, as null, a page that gives no
    // answer. All four must end in the same way.
    const char* answers[] = {"fail", "ok abc", "ok", nullptr};
    for (const char* answer : answers) {
        NewMatch();
        postReplies.clear();
        if (answer)
            postReplies[QStringLiteral("creatematch.php")] = QString::fromUtf8(answer);
        E().Name->setText(QStringLiteral("留下"));
        // Two rounds are set so that round starts exist which a failure could lose.
        E().Rounds->setCurrentIndex(1);
        SetRound(1, "19:00");
        SetRound(2, "20:00");
        messages.Clear();
        frame->SubmitMatchClicked();
        EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("创建比赛失败!!")}))
            << (answer ? answer : "no answer");
        EXPECT_EQ(frame->NowSchoolGAmeId, -1);
        EXPECT_EQ(E().IdLabel->text(), QStringLiteral("比赛编号：暂无（新比赛）"));
        EXPECT_EQ(E().Name->text(), QStringLiteral("留下"));
        EXPECT_EQ(frame->RoundTimes().size(), 2u);
        // The last post is still the creation of the match, so no round starts were sent for a
        // match without an id.
        EXPECT_EQ(posts.last().Page, QStringLiteral("creatematch.php"));
    }
}

TEST_F(Editor, LoadingAMatchMapsItsValuesAndFetchesItsRoundStarts)
{
    TGameRecord spring; // three rounds, free registration
    spring.Id = 11;
    TGameRecord preset;
    preset.Id = 12;
    preset.Rounds = 1;
    preset.GameType = 0;
    preset.Type = 2;
    Teacher({spring, preset});
    // The reply lists the rounds ascending; the box must still show round 3 at the top.
    replies[QStringLiteral("getbssj.php")] =
        QStringLiteral("ok 11 1`2026-05-01 19:00:00`2`2026-05-01 20:00:00`3`2026-05-01 21:00:00`");
    // A copy is changed, so the frame's own list of matches stays as it was loaded.
    matchcentre::tSchoolGame game = *frame->SchoolGames()[0];
    // The record holds seconds and the boxes show minutes: 1800 becomes 30 minutes and the 4500
    // below becomes 75.
    game.m_cd = 1800;
    game.bz = 20;
    game.m_ft = 4500;
    game.xz = 3300;
    // 9999 as the upper bound selects the unlimited entry.
    game.xz2 = 9999;
    frame->LoadMatchIntoEditor(game);
    EXPECT_EQ(E().Forfeit->currentText(), QStringLiteral("30分钟"));
    EXPECT_EQ(E().Fee->currentText(), QStringLiteral("20金币"));
    EXPECT_EQ(E().FreeTime->currentText(), QStringLiteral("75分钟"));
    EXPECT_EQ(E().Lower->currentText(), QStringLiteral("9级"));
    EXPECT_EQ(E().Upper->currentText(), QStringLiteral("不限"));
    EXPECT_EQ(E().Winner->text(), QStringLiteral("500"));
    EXPECT_EQ(E().Loser->text(), QStringLiteral("250"));
    EXPECT_EQ(E().Format->currentText(), QStringLiteral("多轮积分循环"));
    EXPECT_EQ(E().Rounds->currentText(), QStringLiteral("共3轮"));
    // After the fetch the round box stands on the first round again.
    EXPECT_EQ(E().Round->currentText(), QStringLiteral("第1轮"));
    EXPECT_EQ(E().Name->text(), QStringLiteral("校内赛"));
    EXPECT_EQ(E().Limit->text(), QStringLiteral("64"));
    EXPECT_EQ(E().Description->toPlainText(), QStringLiteral("说明"));
    EXPECT_EQ(E().IdLabel->text(), QStringLiteral("比赛编号：11"));
    EXPECT_EQ(E().RoundLabel->text(), QStringLiteral("当前：第 2 轮"));
    // The start lies 7200 seconds, two hours, after T0.
    EXPECT_EQ(E().Date->date(), T0().addSecs(7200).date());
    EXPECT_EQ(E().Time->time(), QTime(11, 0));
    // A single request is expected, carrying the id of the match being loaded.
    EXPECT_EQ(requests, QStringList({"getbssj.php?uid=teacher1&mid=11"}));
    EXPECT_EQ(connectTimeouts.last(), 2000);
    EXPECT_EQ(BoxLines().first(), QStringLiteral("第3轮：2026-05-01 21:00:00"));

    // Another match's starts, or starts that do not read, leave the list as it is.
    replies[QStringLiteral("getbssj.php")] = QStringLiteral("ok 99 1`2026-05-02 19:00:00`");
    frame->LoadMatchIntoEditor(game);
    // The second round has no time, so the whole reply is refused, including its readable first
    // pair.
    replies[QStringLiteral("getbssj.php")] = QStringLiteral("ok 11 1`2026-05-02 19:00:00`2`");
    frame->LoadMatchIntoEditor(game);
    EXPECT_EQ(frame->RoundTimes().size(), 3u);

    // A capture match of one round with a preset list and unknown values.
    requests.clear();
    // The second match has one round and a preset list. The values 700, 7 and 1 below match no
    // entry of their boxes, which must then show their initial entries.
    matchcentre::tSchoolGame capture = *frame->SchoolGames()[1];
    capture.m_hd = 3;
    capture.m_cd = 700;
    capture.bz = 7;
    capture.m_ft = 1;
    frame->LoadMatchIntoEditor(capture);
    // A match of one round has no round starts to ask for.
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_EQ(E().Format->currentText(), QStringLiteral("单轮"));
    // The three starts left from the match before must be cleared, or they would appear to belong
    // to this one.
    EXPECT_TRUE(frame->RoundTimes().empty());
    EXPECT_EQ(E().Captures->currentText(), QStringLiteral("先吃3子为胜"));
    EXPECT_TRUE(E().Captures->isEnabled());
    EXPECT_EQ(E().Forfeit->currentText(), QStringLiteral("15分钟"));
    EXPECT_EQ(E().Fee->currentText(), QStringLiteral("5金币"));
    EXPECT_EQ(E().FreeTime->currentText(), QStringLiteral("20分钟"));
    EXPECT_EQ(E().Entrants->currentText(), QStringLiteral("参赛名单预先设置"));
    EXPECT_FALSE(E().Pairing->isHidden());
}

TEST_F(Editor, UpdatingTheRoundStartsHasThreeOutcomes)
{
    NewMatch();
    // Two rounds are needed, because a match of one round has no list of starts to upload.
    E().Rounds->setCurrentIndex(1);
    frame->UpdateRoundTimesClicked();
    EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("该比赛为新比赛,请先设置所有比赛参数!!")}));
    // Set directly, so the match counts as submitted without a scripted creation.
    frame->NowSchoolGAmeId = 40;
    messages.Clear();
    frame->UpdateRoundTimesClicked();
    // An empty list gets a message of its own, before any check of the rounds.
    EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("请设置比赛时间!!")}));
    SetRound(1, "19:00");
    messages.Clear();
    frame->UpdateRoundTimesClicked();
    // One start of two fails the loud check, which reports first; the button then adds its own
    // message.
    EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("请设置所有轮次开赛时间!!"),
                                             QStringLiteral("比赛时间设置错误,请检查!!")}));
    EXPECT_EQ(messages.Messages.last().Title, QStringLiteral("提示"));
    EXPECT_TRUE(posts.isEmpty());

    SetRound(2, "20:00");
    messages.Clear();
    frame->UpdateRoundTimesClicked(); // the page fails
    EXPECT_EQ(messages.Texts(),
              QStringList({QStringLiteral("比赛时间上传失败!!请点击[更新比赛时间]按钮重新提交")}));
    EXPECT_EQ(messages.Messages.last().Title, QStringLiteral("平台提示"));
    // A failed upload keeps the starts, so the user can press the button again without entering
    // them anew.
    EXPECT_EQ(frame->RoundTimes().size(), 2u);
    postReplies[QStringLiteral("setbssj.php")] = QStringLiteral("ok");
    messages.Clear();
    frame->UpdateRoundTimesClicked();
    EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("比赛时间更新成功!!")}));
    // The failed attempt and the successful one each made a post.
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[1].Fields.value("mid"), QStringLiteral("40"));
    postReplies[QStringLiteral("setbssj.php")] = QStringLiteral("no");
    messages.Clear();
    frame->UpdateRoundTimesClicked(); // any other answer is ignored
    EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(Editor, ThePairingButtonWantsANameAndASubmittedMatch)
{
    NewMatch();
    E().Entrants->setCurrentIndex(0);
    // Only blanks, which must count as no name at all.
    E().Name->setText(QStringLiteral("   "));
    frame->PairingButtonClicked();
    E().Name->setText(QStringLiteral("预设赛"));
    // The name is there now, but the match still has no id, so the second refusal applies.
    frame->PairingButtonClicked();
    // One message per click, in this order: the name is checked before the submission.
    EXPECT_EQ(messages.Texts(),
              QStringList({QStringLiteral("请先设置比赛名称!!"),
                           QStringLiteral("请先设置比赛参数，再点击下方 [完成] 按钮提交比赛后，"
                                          "再进行对阵编辑!!")}));
    EXPECT_EQ(messages.Messages[1].Title, QStringLiteral("平台提示"));
}

} // namespace
