// The level map: the icon positions and the roads' dots, the progress reply and the eight
// rules that open the big levels, the arrows, recording a pass with its reward, the walk and
// the lighting of a passed big level driven by hand, the icons' mouse handling, the layout.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "challenge/chuangguanF.h"
#include "platform/rtl/paths.h"
#include "platform/ui/testmain/testPaths.h"

using namespace challenge;

namespace maptest {

// The text goes out as GBK bytes with status 200, so a test's reply passes through the map's own
// decoding instead of arriving as a ready string.
THttpReply GbkPage(const QString& Text)
{
    THttpReply r;
    r.Ok = true;
    r.Status = 200;
    QStringEncoder gbk("GBK");
    r.Body = gbk(Text);
    return r;
}

// The installed icon positions, as the asset tool writes them.
QByteArray ShippedPositions()
{
    QFile file(testpaths::BuildPath(QStringLiteral(CHALLENGE_ASSETS_DIR "/cgpz.txt")));
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so does not
    // compile in a function that returns bytes. When the file does not open, the test fails here
    // and goes on with an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

// The event is sent straight to W and handled before this returns, with no hit testing. A widget
// lying on top therefore does not stop it, which is why the tests check the overlay through
// OnTopOfIcon and not by clicking.
void Press(QWidget* W, QEvent::Type Type, QPoint At = QPoint(5, 5))
{
    // The last two button arguments follow Qt's convention: the button that caused the event is
    // the left one in both cases, while the set of buttons still held is empty on a release.
    QMouseEvent e(Type, QPointF(At), W->mapToGlobal(QPointF(At)), Qt::LeftButton,
                  Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(W, &e);
}

void ClickOn(QWidget* W)
{
    Press(W, QEvent::MouseButtonPress);
    Press(W, QEvent::MouseButtonRelease);
}

} // namespace maptest

using maptest::GbkPage;

// The plain form X,Y enters at (X+50, Y+5) and leaves at (X+50, Y+100), so 100,200 gives (150,205)
// and (150,300). The word fan swaps the two, and the long form names both points as x&y. Spaces
// around numbers and a small negative X are accepted. A fraction, a half-given pair of points, a
// surplus field or a number far out of range makes the whole group unreadable.
TEST(LevelPositions, GroupsOfTheThreeFormsGiveTheirEntryAndExit)
{
    const struct {
        const char* Group;
        bool Ok;
        QPoint Entry, Exit;
    } rows[] = {
        {"100,200", true, {150, 205}, {150, 300}},
        {" 100 , 200 ", true, {150, 205}, {150, 300}},
        {"100,200,fan", true, {150, 300}, {150, 205}},
        {"100,200,1&2,3&4", true, {1, 2}, {3, 4}},
        {"-20,0,0&0,0&0", true, {0, 0}, {0, 0}},
        {"100", false, {}, {}},
        {"", false, {}, {}},
        {"a,200", false, {}, {}},
        {"1.5,200", false, {}, {}},
        {"100,200,nope", false, {}, {}},
        {"100,200,3&4", false, {}, {}},
        {"100,200,3&4,5", false, {}, {}},
        {"100,200,3&x,5&6", false, {}, {}},
        {"100,200,3&4&5,5&6", false, {}, {}},
        {"100,200,3&4,5&6,7", false, {}, {}},
        {"99999,200", false, {}, {}},
        {"100,200,1&2,3&-99999", false, {}, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Group);
        TLevelPosition p;
        ASSERT_EQ(ReadLevelGroup(QString::fromLatin1(r.Group), p), r.Ok);
        if (r.Ok) {
            EXPECT_EQ(p.Entry, r.Entry);
            EXPECT_EQ(p.Exit, r.Exit);
        }
    }
}

// The first twenty groups count and a surplus one is ignored. Too few groups, or one unreadable
// group among the twenty, fails the whole line, and the fault text tells which case it was.
TEST(LevelPositions, AFirstLineNeedsTwentyGroupsThatRead)
{
    QStringList groups;
    for (int n = 0; n < 20; ++n)
        groups << QStringLiteral("%1,%2").arg(n * 50).arg(n * 30);
    TLevelPositions p;
    QString fault;
    ASSERT_TRUE(ReadLevelPositions(groups.join(u'`') + QStringLiteral("`extra"), p, fault));
    EXPECT_EQ(p[19].X, 950);
    // The last group is n = 19, that is 950,570 in the plain form, so its entry is (950+50,
    // 570+5).
    EXPECT_EQ(p[19].Entry, QPoint(1000, 575));

    EXPECT_FALSE(ReadLevelPositions(groups.mid(0, 19).join(u'`'), p, fault));
    EXPECT_TRUE(fault.contains(QStringLiteral("19 of the 20"))) << fault.toStdString();
    EXPECT_FALSE(ReadLevelPositions(QString(), p, fault));
    QStringList broken = groups;
    broken[6] = QStringLiteral("1,2,up");
    EXPECT_FALSE(ReadLevelPositions(broken.join(u'`'), p, fault));
    // The fault counts groups from one, so the broken index 6 is reported as group 7.
    EXPECT_TRUE(fault.contains(QStringLiteral("group 7"))) << fault.toStdString();
}

TEST(LevelPositions, TheShippedFileWindsWithAllThreeFormsOnTheMap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cgpz.txt"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The extra line would spoil the groups if the reader took in the whole file, so a good result
    // below shows that reading stops at the first line end.
    out.write(maptest::ShippedPositions() + "second line is ignored\r\n");
    out.close();
    QString line, fault;
    ASSERT_TRUE(ReadFirstLine(path, line, fault));
    TLevelPositions p;
    ASSERT_TRUE(ReadLevelPositions(line, p, fault)) << fault.toStdString();
    const QStringList groups = line.split(u'`');
    // The three forms are told apart by their separators: one comma is the plain form, and two
    // ampersands are the form with both points written out. A new set of positions must keep at
    // least one group of each form, and the fan group literally, for this test to pass.
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(),
                            [](const QString& g) { return g.count(u',') == 1; }));
    EXPECT_TRUE(groups.contains(QStringLiteral("180,420,fan")));
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(),
                            [](const QString& g) { return g.count(u'&') == 2; }));
    for (size_t n = 0; n < p.size(); ++n) {
        // Each icon is taken as a square of 100 by 100 map units from its X,Y corner. Comparing n
        // with the smaller m alone covers each pair once.
        EXPECT_TRUE(QRect(0, 0, MapWidth, MapHeight).contains(QRect(p[n].X, p[n].Y, 100, 100)))
            << n;
        // Icons keep clear of each other and of the arrows at the sides.
        for (size_t m = 0; m < n; ++m)
            EXPECT_FALSE(
                QRect(p[n].X, p[n].Y, 100, 100).intersects(QRect(p[m].X, p[m].Y, 100, 100)))
                << n << " " << m;
        // The arrows decide these bounds. At scale 1 the left arrow covers x from 0 to 100 and the
        // right one starts at 1030, as the resize test shows at scale 1.5 with 0, 150 and 1545.
        EXPECT_GE(p[n].X, 100);
        EXPECT_LE(p[n].X + 100, 1026);
    }
    EXPECT_FALSE(ReadFirstLine(dir.filePath(QStringLiteral("none.txt")), line, fault));
}

// The number of dots is the road's length divided by 18, rounded up, and the dots are then spread
// evenly with one on each end. From (100,100) to (130,140) the length is 50, and 50/18 rounds up
// to 3 dots. A length of 0 gives none, and a single dot sits on the start.
TEST(LevelPositions, ARoadHasADotEveryEighteenUnitsFromStartToEnd)
{
    const struct {
        QPoint Start, End;
        int Count;
        QPointF First, Last;
    } rows[] = {
        {{5, 5}, {5, 5}, 0, {}, {}},
        {{0, 0}, {10, 0}, 1, {0, 0}, {0, 0}},
        {{0, 0}, {18, 0}, 1, {0, 0}, {0, 0}},
        {{0, 0}, {19, 0}, 2, {0, 0}, {19, 0}},
        {{0, 0}, {37, 0}, 3, {0, 0}, {37, 0}},
        {{100, 100}, {130, 140}, 3, {100, 100}, {130, 140}},
        {{200, 50}, {200, -130}, 10, {200, 50}, {200, -130}},
    };
    for (const auto& r : rows) {
        const QList<QPointF> dots = RoadDotPlaces(r.Start, r.End);
        ASSERT_EQ(dots.size(), r.Count) << r.End.x() << "," << r.End.y();
        if (r.Count > 0) {
            EXPECT_EQ(dots.first(), r.First);
            EXPECT_EQ(dots.last(), r.Last);
        }
    }
    const QList<QPointF> three = RoadDotPlaces({0, 0}, {37, 0});
    // Three dots leave two gaps over 37 units, so the real spacing is 18.5 and not 18. Eighteen
    // sets the count, while the even spread sets the places.
    EXPECT_DOUBLE_EQ(three[1].x(), 18.5);
}

// The six numbers are three pairs of big and small level, in the order current, first, last. White
// space around the whole reply is dropped, but a missing, empty, fractional or non-numeric field
// rejects it entirely.
TEST(ProgressReply, SixWholeNumbersReadAndAnythingElseIsNoProgress)
{
    TProgressReply r;
    ASSERT_TRUE(ReadProgressReply(QStringLiteral(" 3`5`1`20`3`7\r\n"), r));
    EXPECT_EQ(r.curDaguan, 3);
    EXPECT_EQ(r.CurXiaoguan, 5);
    EXPECT_EQ(r.FirstDaguan, 1);
    EXPECT_EQ(r.FirstXiaoguan, 20);
    EXPECT_EQ(r.LastDaguan, 3);
    EXPECT_EQ(r.LastXiaoguan, 7);
    for (const char* bad : {"", "3`5`1`20`3", "3`5`1`20`3`", "3`5`x`20`3`7", "word",
                            "3`5`1`20`3`7.5", "3 5 1 20 3 7"}) {
        EXPECT_FALSE(ReadProgressReply(QString::fromLatin1(bad), r)) << bad;
    }

    // The word ok alone decides whether the pass counts as recorded. The reward is read from
    // exactly one whole number after it, so "ok many" and "ok 30 more" are still recorded but
    // bring 0.
    const struct {
        const char* Text;
        bool Recorded;
        int Reward;
    } passes[] = {{"ok 30", true, 30},    {"ok", true, 0},    {"ok 0", true, 0},
                  {"ok many", true, 0},   {"fail", false, 0}, {"", false, 0},
                  {"ok 30 more", true, 0}};
    for (const auto& p : passes) {
        bool recorded = false;
        // Starts at -1 so that a reader which leaves the reward untouched is noticed, since the
        // rows expect 0 when there is none.
        int32_t reward = -1;
        ReadPassReply(QString::fromLatin1(p.Text), recorded, reward);
        EXPECT_EQ(recorded, p.Recorded) << p.Text;
        EXPECT_EQ(reward, p.Reward) << p.Text;
    }
}

// Widgets refer to these pictures by bare index, so a gap in the list would show as an empty icon,
// dot or arrow. Small level n uses 3*(n-1) plus its state, which puts the twenty icons at 0 to 59,
// and the road dots follow at 60 to 62 for locked, current and passed.
TEST(MapPictures, EveryIndexOfTheListIsPainted)
{
    const std::vector<QImage>& pictures = MapPictures();
    ASSERT_EQ(int(pictures.size()), MapPictureCount);
    for (size_t i = 0; i < pictures.size(); ++i)
        EXPECT_FALSE(pictures[i].isNull()) << i;
    // Locked, current and passed icons differ at their centre ring.
    EXPECT_NE(pictures[0].pixel(20, 55), pictures[1].pixel(20, 55));
    EXPECT_NE(pictures[1].pixel(20, 55), pictures[2].pixel(20, 55));
}

// Runs a real map frame on a temporary program folder, with answers the test chooses, a fixed
// random number and timers moved by hand. Requests collect in Urls and words to the host in Words.
// Tests that go through a table call TearDown and SetUp themselves for a new map per row.
class LevelMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        // Tables call SetUp repeatedly on one fixture object, so the lists and answers of the
        // previous row have to be cleared here. gtest makes a new object per test, not per row.
        Urls.clear();
        Words.clear();
        ProgressAnswer = PassAnswer = THttpReply();
        // Must be read before the folder is changed below, since TearDown returns to it. A table
        // that calls SetUp again has to call TearDown first, or this would hold the temporary
        // folder.
        Before = QDir::currentPath();
        QFile file(Folder.filePath(QStringLiteral("cgpz.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written anew on each SetUp, because a test may have removed or shortened the file. It
        // has to be in place before init, which reads the positions.
        file.write(maptest::ShippedPositions());
        file.close();
        QDir::setCurrent(Folder.path());
        SetProgramFolder(Folder.path());
        TPlatformSettings settings;
        settings.WebServiceHost = QStringLiteral("10.1.2.3");
        settings.WebPort = 8181;
        Map = std::make_unique<TTchuangguanFrame>(
            nullptr, settings,
            [this](const QString& Url) {
                // Logged before the answer is chosen, so requests meant to fail are seen too. An
                // address that is neither the progress nor the pass page gets a default reply.
                Urls << Url;
                if (Url.contains(QLatin1String("/chuangguan.php")))
                    return ProgressAnswer;
                if (Url.contains(QLatin1String("/jiluchuangguanshu.php")))
                    return PassAnswer;
                return THttpReply();
            },
            [](int) { return 4242; });
        // From here time stands still until a test calls Advance, so the counts of ticks below are
        // exact and do not depend on the machine's speed.
        Map->SetManualTimers();
        Map->resize(MapWidth, MapHeight);
        // Shown because isVisible is false for a child of a hidden window, and Notice and the
        // overlay checks rely on it.
        Map->show();
        Map->OnSendOut = [this](QString& Word) { Words << Word; };
        ASSERT_TRUE(Map->init()) << Map->PositionsFault.toStdString();
        Map->SetServername(QString());
        Map->SetUserid(QStringLiteral("stu3300"));
    }
    void TearDown() override
    {
        // The frame goes first: its callbacks hold this fixture and its positions came from the
        // folder. Leaving the folder matters as well, since Windows does not delete a directory
        // that is the current one when QTemporaryDir cleans up.
        Map.reset();
        QDir::setCurrent(Before);
        SetProgramFolder(QString());
    }

    // Fetches the progress Reply for a player of Role, as the main form starts the map.
    void Load(const QString& Reply, int32_t Role = 0)
    {
        ProgressAnswer = GbkPage(Reply);
        // The role has to be set before the timer runs out, because the reply is turned into open
        // levels at the fetch, and roles 1 to 3 open everything whatever it says.
        Map->SetRoleid(Role);
        Map->StartGetData();
        Map->getTimer.Advance(1000);
    }
    // The icons' states, one digit each.
    QString States() const
    {
        // The digits run in icon order: 0 is locked, 1 is current and 2 is passed. A map without
        // icons gives an empty string.
        QString s;
        for (const TSingleImg* icon : Map->allguan)
            s += QString::number(icon->FStatus);
        return s;
    }
    // A hidden notice reads as empty even if its label still holds the old text, so comparing with
    // an empty string means that nothing is shown.
    QString Notice() const { return Map->ssLayout->isVisible() ? Map->ssText->text() : QString(); }
    static QString Row(int Passed, int Current, int Locked)
    {
        // Builds the text that States gives for a run of passed, then current, then locked icons.
        // Row(7, 1, 12) is seven 2s, one 1 and twelve 0s; the three counts should add up to 20.
        return QString(Passed, u'2') + QString(Current, u'1') + QString(Locked, u'0');
    }
    // Whatever lies on top at the centre of icon N.
    QWidget* OnTopOfIcon(int N) const
    {
        // N counts from one like the small levels, while allguan counts from zero. The centre is
        // mapped into the frame's coordinates because childAt expects them.
        const TSingleImg* icon = Map->allguan[size_t(N - 1)];
        return Map->childAt(icon->mapTo(Map.get(), icon->rect().center()));
    }
    // Ticks the walk to its end; the number of ticks, -1 when it does not end.
    int WalkToTheEnd()
    {
        // The limit of 200 ticks turns a walk that never stops into a failed test instead of a
        // hang. The tick that switches the timer off is counted as well.
        for (int i = 1; i <= 200; ++i) {
            Map->Timer1.Advance(300);
            if (!Map->Timer1.Enabled())
                return i;
        }
        return -1;
    }

    // Stays the same over all the rows of a table; SetUp renews the file in it, not the folder.
    QTemporaryDir Folder;
    QString Before;
    std::unique_ptr<TTchuangguanFrame> Map;
    // Read at the moment of the request, so a test may set them at any time before it advances the
    // timer or records a pass.
    THttpReply ProgressAnswer, PassAnswer;
    QStringList Urls, Words;
};

// The request leaves a full second after StartGetData: nothing at 999 ms, one request at 1000.
// Timer2, which takes other notices away, must be off meanwhile, or the loading notice could
// vanish before the data is there.
TEST_F(LevelMap, TheLoadingNoticeStaysUntilTheProgressArrives)
{
    ProgressAnswer = GbkPage(QStringLiteral("3`5`1`20`3`7"));
    Map->StartGetData();
    EXPECT_EQ(Notice(), QStringLiteral("获取数据中,请稍侯..."));
    EXPECT_FALSE(Map->Timer2.Enabled());
    Map->getTimer.Advance(999);
    EXPECT_TRUE(Urls.isEmpty());
    Map->getTimer.Advance(1);
    ASSERT_EQ(Urls.size(), 1);
    EXPECT_EQ(Urls[0], QStringLiteral("http://10.1.2.3:8181/dudizuzaduz/mobile/chuangguan.php"
                                      "?userid=stu3300&rr=4242"));
    EXPECT_EQ(Notice(), QString());
    EXPECT_FALSE(Map->getTimer.Enabled());
    // The account is carried percent-encoded in UTF-8, on the host's server when it names one.
    Map->SetUserid(QStringLiteral("小明 &x"));
    Map->SetServername(QStringLiteral("web.example"));
    // The space becomes %20 and the ampersand %26. Left as it is, the ampersand would end the
    // userid parameter and start a new one.
    EXPECT_EQ(Map->ProgressUrl(7),
              QStringLiteral("http://web.example:8181/dudizuzaduz/mobile/"
                             "chuangguan.php?userid=%E5%B0%8F%E6%98%8E%20%26x&rr=7"));
}

// Roles 1, 2 and 3 have all 25 big levels passed whatever the reply says; roles 0 and 4 go by it.
// A last big level with 20 passed opens the next one with 0, so 24 and 20 become 25 and 0, but 25
// has no successor and stays full. The map opens on the last big level, with the small level after
// the passed ones current.
TEST_F(LevelMap, TheProgressOpensTheBigLevelsByItsRules)
{
    const struct {
        const char* Reply;
        int Role;
        int First, Last, LastCount, Shown;
        QString States;
        bool Up, Down;
    } rows[] = {
        {"3`5`1`20`3`7", 0, 1, 3, 7, 3, Row(7, 1, 12), true, false},
        {"24`20`1`20`24`20", 0, 1, 25, 0, 25, Row(0, 1, 19), true, false},
        {"25`20`1`20`25`20", 0, 1, 25, 20, 25, Row(20, 0, 0), true, false},
        {"1`1`1`0`1`0", 0, 1, 1, 0, 1, Row(0, 1, 19), false, false},
        // Completing the first open big level opens the one below it.
        {"5`1`5`20`7`3", 0, 4, 7, 3, 7, Row(3, 1, 16), true, false},
        // A current big level below the first open one opens down to it.
        {"2`1`5`3`7`3", 0, 2, 7, 3, 7, Row(3, 1, 16), true, false},
        {"3`5`1`20`3`7", 1, 1, 25, 20, 25, Row(20, 0, 0), true, false},
        {"3`5`1`20`3`7", 2, 1, 25, 20, 25, Row(20, 0, 0), true, false},
        {"1`1`1`0`1`0", 3, 1, 25, 20, 25, Row(20, 0, 0), true, false},
        {"3`5`1`20`3`7", 4, 1, 3, 7, 3, Row(7, 1, 12), true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Reply << " role " << r.Role);
        TearDown();
        SetUp();
        Load(QString::fromLatin1(r.Reply), r.Role);
        EXPECT_EQ(Map->FirstDaguan, r.First);
        EXPECT_EQ(Map->LastDaguan, r.Last);
        EXPECT_EQ(Map->LastXiaoguan, r.LastCount);
        EXPECT_EQ(Map->presentDaGuan, r.Shown);
        EXPECT_EQ(States(), r.States);
        EXPECT_EQ(Map->CanUp, r.Up);
        EXPECT_EQ(Map->CanDown, r.Down);
        // The arrows' pictures go in threes of off, on and pressed: 70 to 72 for the one to lower
        // big levels and 67 to 69 for the one to higher. The map opens on the last big level here,
        // so the second is off in all rows.
        EXPECT_EQ(Map->SkinFMXImage2->Index(), r.Up ? 71 : 70);
        EXPECT_EQ(Map->SkinFMXImage3->Index(), r.Down ? 68 : 67);
        ASSERT_EQ(Words.size(), 1);
        // The word to the host is a 2, the big level's number and its rank text. Exactly one may
        // be sent per load, or the host would be told of a change twice.
        EXPECT_EQ(Words[0],
                  QStringLiteral("2 %1`").arg(r.Shown) + Map->guankaInfo[size_t(r.Shown)]);
        // Twenty icons have nineteen roads between them. Road k, counted from zero, leads into
        // icon k+2, which is the offset the walk tests use.
        ASSERT_EQ(Map->allline.size(), 19u);
    }
    EXPECT_EQ(Map->guankaInfo[3], QStringLiteral("15k-11k"));
    EXPECT_EQ(Map->guankaInfo[16], QStringLiteral("1d"));
}

// A reply that arrives but does not read and a request that fails give different notices. In both
// cases no icons are made, and for an unreadable reply no word goes to the host and no current
// record is kept.
TEST_F(LevelMap, AReplyThatIsNotSixNumbersLeavesTheMapEmpty)
{
    for (const char* reply : {"", "  \r\n", "3`5`1`20`3", "word", "3`5`1`x`3`7"}) {
        SCOPED_TRACE(reply);
        TearDown();
        SetUp();
        Load(QString::fromLatin1(reply));
        EXPECT_EQ(Notice(), QStringLiteral("获取闯关信息错误!"));
        EXPECT_TRUE(Map->allguan.empty());
        EXPECT_TRUE(Words.isEmpty());
        EXPECT_TRUE(Map->currentRecord.isEmpty());
        // Unlike the loading notice, the error goes away by itself after one second of Timer2.
        Map->Timer2.Advance(1000);
        EXPECT_EQ(Notice(), QString());
    }
    TearDown();
    SetUp();
    ProgressAnswer = THttpReply();
    Map->StartGetData();
    Map->getTimer.Advance(1000);
    EXPECT_EQ(Notice(), QStringLiteral("数据获取失败!请检查网络连接!"));
    EXPECT_TRUE(Map->allguan.empty());
    // Without an account nothing is asked.
    Urls.clear();
    Map->SetUserid(QString());
    Map->FetchProgress();
    EXPECT_TRUE(Urls.isEmpty());
}

TEST_F(LevelMap, AMissingOrShortPositionFileFailsInit)
{
    QFile::remove(Folder.filePath(QStringLiteral("cgpz.txt")));
    // SetUp has already run init with success, so this second call shows that the file is read
    // again and that a failure replaces the earlier good result.
    EXPECT_FALSE(Map->init());
    EXPECT_FALSE(Map->PositionsFault.isEmpty());
    QFile file(Folder.filePath(QStringLiteral("cgpz.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(maptest::ShippedPositions().split('`').mid(0, 19).join('`'));
    file.close();
    EXPECT_FALSE(Map->init());
    EXPECT_TRUE(Map->PositionsFault.contains(QStringLiteral("19 of the 20")));
    // The reply itself is good here; without twenty positions there is nowhere to put the icons,
    // so the map stays empty.
    Load(QStringLiteral("3`5`1`20`3`7"));
    EXPECT_TRUE(Map->allguan.empty());
}

// Pressing changes the picture and the release does the move, one big level per click within the
// open range. A big level below the last open one shows as wholly passed, roads included.
TEST_F(LevelMap, TheArrowsMoveBetweenTheOpenBigLevels)
{
    Load(QStringLiteral("3`5`1`20`3`7"));
    Words.clear();
    maptest::Press(Map->SkinFMXImage2, QEvent::MouseButtonPress);
    EXPECT_EQ(Map->SkinFMXImage2->Index(), 72);
    maptest::Press(Map->SkinFMXImage2, QEvent::MouseButtonRelease);
    EXPECT_EQ(Map->presentDaGuan, 2);
    EXPECT_EQ(Words, QStringList{QStringLiteral("2 2`20k-16k")});
    EXPECT_EQ(States(), Row(20, 0, 0));
    for (const auto& road : Map->allline) {
        for (const Tsingleroad* dot : road->alldoze)
            ASSERT_EQ(dot->Index(), 62);
    }
    EXPECT_EQ(Map->SkinFMXImage2->Index(), 71);
    EXPECT_EQ(Map->SkinFMXImage3->Index(), 68);
    maptest::ClickOn(Map->SkinFMXImage2);
    EXPECT_EQ(Map->presentDaGuan, 1);
    EXPECT_FALSE(Map->CanUp);
    EXPECT_EQ(Map->SkinFMXImage2->Index(), 70);
    // An arrow that is off takes no click: it goes to what lies below.
    EXPECT_TRUE(Map->SkinFMXImage2->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Called directly to get past the mouse transparency: the handler has its own check and stays
    // on the first open big level.
    Map->SkinFMXImage2Click();
    EXPECT_EQ(Map->presentDaGuan, 1);

    maptest::Press(Map->SkinFMXImage3, QEvent::MouseButtonPress);
    EXPECT_EQ(Map->SkinFMXImage3->Index(), 69);
    maptest::Press(Map->SkinFMXImage3, QEvent::MouseButtonRelease);
    maptest::ClickOn(Map->SkinFMXImage3);
    EXPECT_EQ(Map->presentDaGuan, 3);
    EXPECT_EQ(States(), Row(7, 1, 12));
    // A road has the state of the icon it leads into. With seven passed, the road into 7 is
    // passed, the one into 8 current and the one into 9 locked.
    EXPECT_EQ(Map->allline[5]->alldoze[0]->Index(), 62); // the road into icon 7
    EXPECT_EQ(Map->allline[6]->alldoze[0]->Index(), 61); // into icon 8
    EXPECT_EQ(Map->allline[7]->alldoze[0]->Index(), 60);
    EXPECT_EQ(Map->SkinFMXImage3->Index(), 67);
    EXPECT_EQ(Words.last(), QStringLiteral("2 3`15k-11k"));
}

// With ismove set, a passed big level starts all locked and Timer3 lights one icon per 60 ms.
// Twenty ticks light the icons and the twenty-first removes the overlay, stops the timer and sets
// its counter back to 0, ready for the next run.
TEST_F(LevelMap, APassedBigLevelLightsIconByIconBehindTheOverlay)
{
    Load(QStringLiteral("3`5`1`20`3`7"));
    Map->ismove = true;
    Map->SkinFMXImage2Click();
    EXPECT_EQ(States(), Row(0, 0, 20));
    EXPECT_TRUE(Map->Layout2->isVisible());
    // The overlay has to lie above the icons, not just be visible, to keep clicks from opening a
    // level while they light up.
    EXPECT_EQ(OnTopOfIcon(1), Map->Layout2);
    for (int t = 1; t <= 20; ++t) {
        Map->Timer3.Advance(60);
        ASSERT_EQ(States(), Row(t, 0, 0).leftJustified(20, u'0')) << t;
    }
    EXPECT_TRUE(Map->Layout2->isVisible());
    Map->Timer3.Advance(60);
    EXPECT_FALSE(Map->Layout2->isVisible());
    EXPECT_FALSE(Map->Timer3.Enabled());
    EXPECT_EQ(Map->timer3time, 0);
    EXPECT_EQ(OnTopOfIcon(1), Map->allguan[0]);
}

TEST_F(LevelMap, AnOpenIconOpensItsSmallLevelOnTheBoard)
{
    Load(QStringLiteral("3`5`1`20`3`7"));
    // Index 7 is small level 8, the current one after seven passed, and index 8 is the first
    // locked one.
    TSingleImg* current = Map->allguan[7];
    TSingleImg* locked = Map->allguan[8];
    EXPECT_EQ(current->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(locked->cursor().shape(), Qt::ForbiddenCursor);
    maptest::ClickOn(locked);
    EXPECT_EQ(Map->cgBoardFrame, nullptr);

    current->IconMouseEnter();
    EXPECT_EQ(current->Index(), 63);
    current->IconMouseLeave();
    // Small level 8 in state 1 has picture 3*7+1 = 22. Hovering and pressing replace it for a
    // while, so leaving or releasing has to put it back.
    EXPECT_EQ(current->Index(), 3 * 7 + 1);
    maptest::Press(current, QEvent::MouseButtonPress);
    EXPECT_EQ(current->Index(), 80);
    maptest::Press(current, QEvent::MouseButtonRelease);
    EXPECT_EQ(current->Index(), 22);
    ASSERT_NE(Map->cgBoardFrame, nullptr);
    // The board takes the map's place; the map waits hidden behind it.
    EXPECT_TRUE(Map->cgBoardLayout->isVisible());
    EXPECT_TRUE(Map->Layout1->isHidden());
    EXPECT_EQ(Map->cgBoardFrame->geometry(), Map->cgBoardLayout->rect());
    EXPECT_EQ(Map->cgBoardFrame->titleText->text(), QStringLiteral("15k-11k 第8关"));
    EXPECT_EQ(Map->cgBoardFrame->presentDaguan, 3);
    EXPECT_EQ(Map->cgBoardFrame->presentXiaoguan, 8);
    EXPECT_EQ(Map->cgBoardFrame->userid, QStringLiteral("stu3300"));
    // The board has a timer of its own and asks for its record one second after opening, for the
    // big and small level the icon stands for.
    Map->cgBoardFrame->Timer1.Advance(1000);
    EXPECT_TRUE(Urls.last().contains(QLatin1String("getchuangguanqipu.php?daguan=3&xiaoguan=8")))
        << Urls.last().toStdString();

    // "close" hides it and brings the map back; a passed icon opens too, on the same board.
    TcgBoardFrame* board = Map->cgBoardFrame;
    QString close = QStringLiteral("close");
    board->FOnsendout(close);
    EXPECT_FALSE(Map->cgBoardLayout->isVisible());
    EXPECT_TRUE(Map->Layout1->isVisible());
    maptest::ClickOn(Map->allguan[2]);
    // The board is kept when it closes and filled again for the next level, so pointers to it stay
    // good and settings left from the last level must be overwritten.
    EXPECT_EQ(Map->cgBoardFrame, board);
    EXPECT_EQ(board->titleText->text(), QStringLiteral("15k-11k 第3关"));
    EXPECT_TRUE(Map->Layout1->isHidden());
}

// A small level below the last passed one is not sent; the last one, a new one or any twentieth
// is. A new pass below 20 raises the count and starts the walk, while a twentieth moves the map to
// the next big level, if there is one, without walking. Points bring a notice and an hxd word. A
// failed request or a refusal leaves the progress as it was.
TEST_F(LevelMap, RecordingAPassDependsOnWhereTheLevelStands)
{
    struct TRow {
        const char* What;
        const char* Progress;
        int Role;
        int Shown, Small;
        const char* Reply; // null: the request fails
        bool Asked;
        int First, Last, LastCount, ShownAfter;
        const char* Hxd; // the word to the host, or null
        QString Notice;
        bool Walks;
    };
    const QString reward = QStringLiteral("恭喜你首次闯过本关! 获得30好学豆!!");
    const QString failed = QStringLiteral("提交记录失败!请检查网络连接!");
    const TRow rows[] = {
        {"replay below", "3`8`1`20`3`7", 0, 3, 3, "ok 30", false, 1, 3, 7, 3, nullptr, {}, false},
        {"replay of the last",
         "3`8`1`20`3`7",
         0,
         3,
         7,
         "ok 0",
         true,
         1,
         3,
         7,
         3,
         nullptr,
         {},
         false},
        {"replay with points", "3`8`1`20`3`7", 0, 3, 7, "ok 30", true, 1, 3, 7, 3, "hxd 30", reward,
         false},
        {"first pass", "3`8`1`20`3`7", 0, 3, 8, "ok 30", true, 1, 3, 8, 3, "hxd 30", reward, true},
        {"not recorded", "3`8`1`20`3`7", 0, 3, 8, "fail", true, 1, 3, 7, 3, nullptr, {}, false},
        {"request failed", "3`8`1`20`3`7", 0, 3, 8, nullptr, true, 1, 3, 7, 3, nullptr, failed,
         false},
        {"twentieth", "3`20`1`20`3`19", 0, 3, 20, "ok 30", true, 1, 4, 0, 4, "hxd 30", reward,
         false},
        {"twentieth at the top", "25`20`1`20`25`19", 0, 25, 20, "ok 30", true, 1, 25, 19, 25,
         "hxd 30", reward, false},
        {"twentieth of the only", "5`20`5`3`5`19", 0, 5, 20, "ok 30", true, 4, 6, 0, 6, "hxd 30",
         reward, false},
        {"twentieth between",
         "3`8`1`20`3`7",
         0,
         2,
         20,
         "ok 0",
         true,
         1,
         3,
         7,
         3,
         nullptr,
         {},
         false},
        {"twentieth of the first",
         "3`8`1`20`3`7",
         0,
         1,
         20,
         "ok 0",
         true,
         1,
         3,
         7,
         2,
         nullptr,
         {},
         false},
        {"a teacher", "1`1`1`0`1`0", 1, 4, 20, "ok 30", true, 1, 25, 20, 4, nullptr, {}, false},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.What);
        TearDown();
        SetUp();
        Load(QString::fromLatin1(r.Progress), r.Role);
        // The level is set by hand after the load, which makes the last open big level the shown
        // one. This stands in for opening an icon and solving it on the board.
        Map->presentDaGuan = r.Shown;
        Map->presentXiaoGuan = r.Small;
        PassAnswer = r.Reply ? GbkPage(QString::fromLatin1(r.Reply)) : THttpReply();
        Urls.clear();
        Words.clear();
        QString ok = QStringLiteral("ok");
        Map->RecordLevelPass(ok);
        EXPECT_EQ(!Urls.isEmpty(), r.Asked);
        if (r.Asked) {
            EXPECT_EQ(Urls[0], QStringLiteral("http://10.1.2.3:8181/dudizuzaduz/mobile/"
                                              "jiluchuangguanshu.php?userid=stu3300&daguan=%1"
                                              "&xiaoguan=%2&rr=4242")
                                   .arg(r.Shown)
                                   .arg(r.Small));
        }
        EXPECT_EQ(Map->FirstDaguan, r.First);
        EXPECT_EQ(Map->LastDaguan, r.Last);
        EXPECT_EQ(Map->LastXiaoguan, r.LastCount);
        EXPECT_EQ(Map->presentDaGuan, r.ShownAfter);
        // Hxd tells here just whether a word is expected; the word looked for is fixed at 30
        // points, so a row with another reward would need its own text.
        EXPECT_EQ(Words.contains(QStringLiteral("hxd 30")), r.Hxd != nullptr);
        EXPECT_EQ(Notice(), r.Notice);
        EXPECT_EQ(Map->Timer1.Enabled(), r.Walks);
    }
    // Passing the twentieth moved the map on with its first icon current.
    TearDown();
    SetUp();
    Load(QStringLiteral("3`20`1`20`3`19"));
    Map->presentXiaoGuan = 20;
    PassAnswer = GbkPage(QStringLiteral("ok 30"));
    QString ok = QStringLiteral("ok");
    Map->RecordLevelPass(ok);
    EXPECT_EQ(States(), Row(0, 1, 19));
    EXPECT_EQ(Map->presentXiaoGuan, 1);
    EXPECT_TRUE(Words.contains(QStringLiteral("2 4`10k-9k")));
    EXPECT_TRUE(Map->CanUp);
    // Big level 4 is now both the shown and the last open one, so the way back is open and the way
    // on is not.
    EXPECT_FALSE(Map->CanDown);
}

// No road leads into icon 1, so the first half of the walk has no steps and WalkOne is 0. The walk
// begins at once on the road into icon 2, at the start point of the second half.
TEST_F(LevelMap, AFirstPassOfTheFirstLevelWalksOnlyIntoTheSecond)
{
    Load(QStringLiteral("1`1`1`0`1`0"));
    Map->presentXiaoGuan = 1;
    PassAnswer = GbkPage(QStringLiteral("ok 30"));
    QString ok = QStringLiteral("ok");
    Map->RecordLevelPass(ok);
    ASSERT_TRUE(Map->Timer1.Enabled());
    EXPECT_EQ(Map->WalkOne, 0);
    const Tsingleline& road = *Map->allline[0];
    EXPECT_EQ(Map->WalkTwo, int(road.alldoze.size()));
    EXPECT_TRUE(Map->Layout2->isVisible());
    Map->Timer1.Advance(300);
    EXPECT_EQ(road.FStatus, 1);
    EXPECT_TRUE(Map->SkinFMXImage1->isVisible());
    EXPECT_EQ(Map->SkinFMXImage1->pos(), QPoint(Map->starttwox, Map->starttwoy));
    // The road lights from locked to current, one dot a tick.
    Map->allline[0]->mytime.Advance(300);
    EXPECT_EQ(road.alldoze[0]->Index(), 61);
    EXPECT_EQ(road.alldoze[1]->Index(), 60);
    EXPECT_EQ(Map->allline[1]->FStatus, 0); // the road on stays as it was
    const int ticks = WalkToTheEnd();
    // One tick was spent above, hence the plus one. The walk takes as many ticks as the road has
    // dots but at least two, since the first starts it and a later one has to end it.
    EXPECT_EQ(ticks + 1, std::max(2, Map->WalkTwo));
    EXPECT_EQ(States(), Row(1, 1, 18));
    EXPECT_FALSE(Map->Layout2->isVisible());
    EXPECT_FALSE(Map->SkinFMXImage1->isVisible());
}

// The walk goes along the road into the level just passed, marks that icon as passed, then follows
// the road into the next. With c1 and c2 dots it takes c1 + c2 + 2 ticks: c1 for the first road,
// one to mark the icon, one to start the second road and c2 to finish it.
TEST_F(LevelMap, AFirstPassFurtherOnWalksTwoRoadsBehindTheOverlay)
{
    Load(QStringLiteral("1`5`1`0`1`4"));
    Map->presentXiaoGuan = 5;
    PassAnswer = GbkPage(QStringLiteral("ok 30"));
    QString ok = QStringLiteral("ok");
    Map->RecordLevelPass(ok);
    Tsingleline& one = *Map->allline[3]; // into icon 5
    Tsingleline& two = *Map->allline[4]; // into icon 6
    const int c1 = int(one.alldoze.size()), c2 = int(two.alldoze.size());
    ASSERT_GE(c1, 2);
    ASSERT_GE(c2, 2);
    EXPECT_EQ(Map->maxtime, c1 + c2 + 2);
    EXPECT_EQ(Map->startonex, int(std::ceil((one.startp.x() - 47) * Map->scaleX)));
    EXPECT_EQ(Map->endonex, int(std::ceil((one.endp.x() - 17) * Map->scaleX)));
    // The step per tick is the distance divided by the number of dots, so the walker reaches the
    // end in c1 ticks. Start and end are already scaled pixels.
    EXPECT_FLOAT_EQ(Map->walkonex, float(Map->endonex - Map->startonex) / c1);
    EXPECT_EQ(OnTopOfIcon(3), Map->Layout2);

    Map->Timer1.Advance(300);
    EXPECT_EQ(one.FStatus, 2);
    ASSERT_TRUE(one.mytime.Enabled());
    // The dots turn from current to passed, one every 300 ms.
    for (int t = 1; t <= c1; ++t) {
        one.mytime.Advance(300);
        ASSERT_EQ(one.alldoze[size_t(t - 1)]->Index(), 62) << t;
        if (t < c1) {
            ASSERT_EQ(one.alldoze[size_t(t)]->Index(), 61) << t;
        }
    }
    // The last dot is lit on tick c1, but the timer notices that no dot is left one tick later.
    one.mytime.Advance(300);
    EXPECT_FALSE(one.mytime.Enabled());

    // Starts at 2 because Timer1 was advanced once above. After c1 ticks in all, icon 5 is still
    // current; it turns to passed on the next one.
    for (int t = 2; t <= c1; ++t)
        Map->Timer1.Advance(300);
    EXPECT_EQ(States(), Row(4, 1, 15));
    Map->Timer1.Advance(300); // c1 + 1
    // For one tick no icon is current: five are passed and fifteen locked. Icon 6 becomes current
    // when the walk arrives there.
    EXPECT_EQ(States(), Row(5, 0, 15));
    Map->Timer1.Advance(300); // c1 + 2
    EXPECT_EQ(two.FStatus, 1);
    EXPECT_EQ(Map->SkinFMXImage1->pos(), QPoint(Map->starttwox, Map->starttwoy));
    EXPECT_TRUE(Map->Layout2->isVisible());
    EXPECT_EQ(WalkToTheEnd() + c1 + 2, Map->maxtime);
    EXPECT_EQ(States(), Row(5, 1, 14));
    EXPECT_FALSE(Map->Layout2->isVisible());
    EXPECT_EQ(OnTopOfIcon(3), Map->allguan[2]);
    EXPECT_EQ(Map->LastXiaoguan, 5);
}

// A board is opened first so that its resizing is checked too. The map is hidden behind it at that
// time, yet its icons and dots must still follow the new size.
TEST_F(LevelMap, AResizeMovesAndScalesEveryIconAndDot)
{
    Load(QStringLiteral("3`5`1`20`3`7"));
    maptest::ClickOn(Map->allguan[0]);
    ASSERT_NE(Map->cgBoardFrame, nullptr);
    // Copies of the rectangles are taken before the resize, because the widgets themselves are
    // moved by it.
    std::vector<QRect> icons, dots;
    for (const TSingleImg* icon : Map->allguan)
        icons.push_back(icon->geometry());
    for (const auto& road : Map->allline)
        for (const Tsingleroad* dot : road->alldoze)
            dots.push_back(dot->geometry());
    Map->resize(1725, 1125);
    EXPECT_DOUBLE_EQ(Map->scaleX, 1.5);
    EXPECT_DOUBLE_EQ(Map->scaleY, 1.5);
    for (size_t i = 0; i < icons.size(); ++i) {
        const QRect now = Map->allguan[i]->geometry();
        // One pixel of tolerance, since positions are rounded to whole pixels both before and
        // after scaling. The sizes are compared exactly.
        EXPECT_NEAR(now.x(), icons[i].x() * 1.5, 1) << i;
        EXPECT_NEAR(now.y(), icons[i].y() * 1.5, 1) << i;
        EXPECT_EQ(now.size(), QSize(165, 165)) << i;
    }
    // Runs on over all roads without starting again, in the same order in which the rectangles
    // were gathered, so dot d is matched with its own old place.
    size_t d = 0;
    for (const auto& road : Map->allline) {
        for (const Tsingleroad* dot : road->alldoze) {
            EXPECT_NEAR(dot->x(), dots[d].x() * 1.5, 1);
            EXPECT_NEAR(dot->y(), dots[d].y() * 1.5, 1);
            EXPECT_EQ(dot->size(), QSize(18, 18));
            ++d;
        }
    }
    EXPECT_EQ(Map->SkinFMXImage3->geometry(), QRect(1545, 503, 150, 120));
    EXPECT_EQ(Map->SkinFMXImage2->geometry(), QRect(0, 503, 150, 120));
    EXPECT_EQ(Map->bgImage->Picture().size(), QSize(1725, 1125));
    EXPECT_EQ(Map->cgBoardFrame->geometry(), QRect(0, 0, 1725, 1125));
    EXPECT_EQ(Map->cgBoardFrame->mainLayout->size(), QSize(1725, 1125));
}
