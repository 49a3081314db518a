/*
 * Drives the arranged-homework frame against two local HTTP servers: one answers the class, series
 * and score-upload pages with text a test can change, the other hands out game records by name.
 * The fixture writes a small problem package to a temporary folder and points the frame's context
 * at both servers. A frame test sets the page texts with Set, calls Show to load the list and Open
 * to gather one issue, then inspects the frame, the recorded messages and the uploads. Page
 * handlers and the test body share those texts under one mutex. Page parsing and star ratings are
 * tested without the fixture.
 */
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "common/zipPackage.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameTip.h"
#include "homework/LocalExercise.h"
#include "homework/TeacherArrangedWorkF.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/lylf.h"
#include "homework/skinList.h"
#include "homework/tests/scriptedPages.h"
#include "platform/media/sound.h"
#include "platform/net/tests/loopback.h"
#include "platform/ui/messageBox.h"

namespace homework {
namespace arrangedtest {

// One issue of the series page.
QString Issue(const QString& Title, const QString& Date, const QString& Works,
              const QString& Serial, const QString& ClassId, const QString& Score)
{
    // join puts ~ only between the nine fields, so the closing ~ is added by hand; without it two
    // issues set one after the other would run together. Grade, school number "9" and teacher are
    // the same for each issue.
    return QStringList{Title, "初级", Date, Works, Serial, ClassId, "9", Score, "王老师"}.join(
               u'~') +
           u'~';
}

// A record of one move at X, Y.
QByteArray Record(uint8_t X, uint8_t Y)
{
    go::work::TAliasQipu r;
    r.BoardSize = 19;
    r.AddStep(X, Y, 1);
    TMemoryStream out;
    r.SaveToStream(out);
    return out.Bytes();
}

// The problem-library host: records by file name, as bytes; "empty" answers nothing, "down"
// answers 500, any other name 404.
class TLibraryHost {
public:
    TLibraryHost()
    {
        // An unlisted name, or a request without the parameter, ends in 404. "empty" differs from
        // a failure: it keeps the success status and sends no bytes, so the two cases can be told
        // apart by status alone.
        FHttp.Server.Get("/wxqipuku/student_getqipu.php",
                         [](const httplib::Request& Req, httplib::Response& Res) {
                             const std::string a = Req.get_param_value("a");
                             QByteArray body;
                             if (a == "f9")
                                 body = Record(9, 9);
                             else if (a == "f10")
                                 body = Record(10, 10);
                             else if (a == "down")
                                 Res.status = 500;
                             else if (a != "empty")
                                 Res.status = 404;
                             Res.set_content(body.toStdString(), "application/octet-stream");
                         });
        // Started only after the route is registered, so no request can come in before there is a
        // handler for it.
        FHttp.Start();
    }
    TLibraryHost(const TLibraryHost&) = delete;
    TLibraryHost& operator=(const TLibraryHost&) = delete;
    QString Host() const { return FHttp.Url(); }

private:
    hwtest::TTestHttp FHttp;
};

// The context holds plain pointers to FImages and FTip, and the frame works on that context, so
// these members must outlive the frame. TearDown destroys the frame explicitly, before any member
// goes.
class ArrangedWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message recorder outlives a single test, so texts left by the previous one are
        // dropped first; several tests compare the whole list of messages.
        MessageRecorder()->Clear();
        SetSoundRecorder(&Sounds);
        // The temporary folder starts empty, so the subfolder must exist before the package is
        // written into it. The package is nested: homework.dat has packages as members, and the
        // records lie inside those.
        QDir(FDir.path()).mkpath("qmvr");
        // p12.dat holds q7 and q8; p5.dat q1.
        WritePackage(FDir.filePath("qmvr/homework.dat"),
                     {{"p12.dat", BuildPackage({{"q7", Record(3, 3)}, {"q8", Record(4, 4)}}, 1)},
                      {"p5.dat", BuildPackage({{"q1", Record(5, 5)}}, 1)}},
                     1);
        // QTemporaryDir::path() ends without a separator, so one is added here.
        FContext.ProgramFolder = FDir.path() + u'/';
        FContext.CurrentRoleId = "0";
        // The space is deliberate: it shows up as %20 in the class request and must come back as a
        // space in the upload.
        FContext.CurrentUserName = "kid 1";
        FContext.ImageData = &FImages;
        FContext.TipFrame = FTip.get();
        FContext.WebServiceUrl = Pages.Host();
        FContext.LibraryUrl = Library.Host();
        // Built only once the context is filled. The frame also writes to this same context:
        // opening an issue sets the practice flags that a test later reads from FContext.
        Frame = std::make_unique<TTEArrangedWorkFrame>(FContext, nullptr);
        Frame->resize(TTEArrangedWorkFrame::DesignWidth, TTEArrangedWorkFrame::DesignHeight);
        Frame->OnSendOut = [this](QString& Msg) { Words << Msg; };
        // The handler reads the field anew on each request, so a later Set changes the next answer
        // without registering the page again.
        Pages.On("/dudizuzaduz/hezi/teachclass/getclassname.php",
                 [this](const httplib::Request&) { return Get(FClasses); });
        Pages.On("/dudizuzaduz/hezi/zuoye/getzuoyelist_shb.php",
                 [this](const httplib::Request&) { return Get(FSeries); });
        // Stores each upload as its parameters a to g joined by commas in that fixed order. A
        // parameter that was not sent leaves an empty place, so a missing one shows up in the
        // comparison.
        Pages.On("/dudizuzaduz/hezi/zuoye/tijiaocj.php", [this](const httplib::Request& R) {
            std::lock_guard<std::mutex> lock(FLock);
            QStringList fields;
            for (const char* k : {"a", "b", "c", "d", "e", "f", "g"})
                fields << QString::fromStdString(R.get_param_value(k));
            FUploads << fields.join(u',');
            return QStringLiteral("ok");
        });
    }
    void TearDown() override
    {
        // The order matters: the frame goes first, then running request threads are waited for,
        // and only then is their runner released. The wait uses EXPECT, not ASSERT, so that a
        // timeout still lets the remaining cleanup run.
        Frame.reset();
        EXPECT_TRUE(loopback::WaitUntil(
            [] {
                return !THttpThreadRunner::Exists() ||
                       THttpThreadRunner::GetInstance().ThreadCount() == 0;
            },
            20000));
        THttpThreadRunner::ReleaseInstance();
        // The recorder is a member of this fixture, so it is unhooked before it is destroyed.
        SetSoundRecorder(nullptr);
    }
    // Returns a copy taken under the lock. Field must be one of the texts guarded by FLock.
    QString Get(const QString& Field)
    {
        std::lock_guard<std::mutex> lock(FLock);
        return Field;
    }
    void Set(QString& Field, const QString& Text)
    {
        std::lock_guard<std::mutex> lock(FLock);
        Field = Text;
    }
    QStringList Uploads()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FUploads;
    }
    // Matches by prefix, so the query after the page's path plays no part. The count covers the
    // whole test, not just the latest Show.
    int RequestsOf(const QString& Page)
    {
        int n = 0;
        for (const QString& r : Pages.Requests())
            n += r.startsWith(Page) ? 1 : 0;
        return n;
    }
    // Shows the frame and waits for the list, its notice or a message.
    void Show()
    {
        // List and notice are reset so that what an earlier Show left cannot end the wait at once.
        // Messages are not reset here: a caller that expects a new one clears the recorder first.
        // ASSERT in this helper leaves only the helper, and the test itself goes on.
        Frame->ulbox_historyArranged->Clear();
        Frame->txt_historyArranged->hide();
        Frame->Prepare();
        ASSERT_TRUE(loopback::WaitUntil(
            [&] {
                return Frame->ulbox_historyArranged->Count() > 0 ||
                       !Frame->txt_historyArranged->isHidden() ||
                       !MessageRecorder()->Texts().isEmpty();
            },
            10000));
        // Whatever else was on its way has come too.
        ASSERT_TRUE(loopback::WaitUntil([&] { return Frame->Image5->isHidden(); }, 10000));
    }
    QString Column(int Row, const char* Name) const
    {
        return Frame->ulbox_historyArranged->LabelText(Row, QString::fromLatin1(Name));
    }
    // Opens row Index and waits for the practice frame.
    void Open(int Index)
    {
        // Needs a filled list, so Show comes first. The wait asks for both a result and no
        // gathering still running.
        Frame->ulbox_historyArranged->ClickButton(Index);
        ASSERT_TRUE(
            loopback::WaitUntil([this] { return Frame->FGathered && !Frame->FGathering; }, 10000));
    }

    QTemporaryDir FDir;
    THomeworkContext FContext;
    TImageDataModule FImages;
    std::unique_ptr<TTipFrame> FTip = std::make_unique<TTipFrame>();
    TSoundRecorder Sounds;
    std::unique_ptr<TTEArrangedWorkFrame> Frame;
    QStringList Words;
    // Guards FClasses, FSeries and FUploads, which page handlers and the test body both use.
    std::mutex FLock;
    // Name and id alternate, each closed by ~.
    QString FClasses = QStringLiteral("一班~c1~二班~c2~");
    QString FSeries;
    QStringList FUploads;
    TLibraryHost Library;
    // Last: its handlers read the fields above until it has stopped.
    hwtest::TScriptedPages Pages;
};

} // namespace arrangedtest

using arrangedtest::ArrangedWorkTest;
using arrangedtest::Issue;

TEST(ArrangedWorkPages, IssuesItemsAndClassesRead)
{
    // The same list goes through all three reads, which shows that each read replaces the earlier
    // contents instead of adding to them.
    TWorkSeriesList list;
    // Within the works field | separates works and the backquote separates their parts. The | at
    // the end of the first issue's works adds no third, empty work.
    const QString body =
        Issue("第一期", "2026-03-04", "1`p12`q7.sgf|2`p3`f9`1`0|", "31", "c1", "85") +
        Issue("第二期", "2026-03-05", "3`p5`q1.sgf", "32", "c9", "0");
    ASSERT_EQ(ReadWorkSeries(body, list), TSeriesRead::Issues);
    ASSERT_EQ(list.size(), 2u);
    const THistoryWorkSeries& first = *list[0];
    EXPECT_EQ(first.Title, QStringLiteral("第一期"));
    EXPECT_EQ(first.ArrangeDate, QDate(2026, 3, 4));
    EXPECT_EQ(first.SeriesNumber, "31");
    EXPECT_EQ(first.ClassRoomID, "c1");
    EXPECT_EQ(first.SchoolID, "9");
    EXPECT_EQ(first.Score, "85");
    EXPECT_EQ(first.CreatorName, QStringLiteral("王老师"));
    ASSERT_EQ(first.FHomeworkManager.size(), 2u);
    const TSingleHomeWork& local = *first.FHomeworkManager[0].second;
    EXPECT_EQ(local.FileSource, "1");
    // The work id is everything after the source, backquotes included: "1`p12`q7.sgf" gives source
    // 1 and id "p12`q7.sgf", whose first part plus ".dat" names the package.
    EXPECT_EQ(local.WorkID, "p12`q7.sgf");
    EXPECT_EQ(local.PackageName, "p12.dat");
    EXPECT_EQ(local.FileName, "q7.sgf");
    EXPECT_EQ(local.BelongTo, "31");
    const TSingleHomeWork& library = *first.FHomeworkManager[1].second;
    EXPECT_EQ(library.FileSource, "2");
    EXPECT_EQ(library.WorkID, "p3`f9`1`0");
    EXPECT_EQ(library.PackageName, "p3.dat");
    EXPECT_EQ(library.FileName, "f9");
    EXPECT_EQ(library.NeedResponse, "1");
    EXPECT_EQ(library.BlackFirst, "0");
    EXPECT_EQ(list[1]->FHomeworkManager.size(), 1u);

    // A lone 0 means no homework even with blanks and a line end around it, and it also empties
    // the list.
    EXPECT_EQ(ReadWorkSeries(" 0 \r\n", list), TSeriesRead::NoHomework);
    EXPECT_TRUE(list.empty());
    // A broken issue: those before it stay.
    EXPECT_EQ(ReadWorkSeries(Issue("a", "2026-01-01", "1`p`q", "1", "c", "0") +
                                 Issue("b", "01/02/2026", "1`p`q", "2", "c", "0") +
                                 Issue("c", "2026-01-03", "1`p`q", "3", "c", "0"),
                             list),
              TSeriesRead::Broken);
    // Reading stops at the date "01/02/2026", which is not in year-month-day form. Issue c is well
    // formed but comes after it, so it is not read.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Title, "a");

    TClassRoomList classes;
    // The last id lacks its closing ~ here and still counts, giving two classes.
    ReadClassList(QStringLiteral("一班~c1~二班~c2"), classes);
    EXPECT_EQ(classes.Count(), 2);
    EXPECT_EQ(ClassNameOf(classes, "c2"), QStringLiteral("二班"));
    EXPECT_EQ(ClassNameOf(classes, "c3"), QString());
    ReadClassList(QString(), classes);
    EXPECT_EQ(classes.Count(), 0);
}

TEST(ArrangedWorkPages, ScoresShowAsStars)
{
    // One star for each full 20 points: 99 gives 4, 59 gives 2. Scores from 1 to 19 would round
    // down to none but still get one star, and only 0 shows the dashes.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "-----"}, {"100", "★★★★★"}, {"80", "★★★★"}, {"99", "★★★★"}, {"60", "★★★"},
        {"59", "★★"},   {"40", "★★"},     {"39", "★"},    {"1", "★"},
    };
    for (const auto& [score, stars] : cases)
        EXPECT_EQ(ArrangedStars(score), QString::fromUtf8(stars)) << score;
}

TEST_F(ArrangedWorkTest, ListShowsClassesDatesAndStars)
{
    // Class c9 is not on the class page, so the second row shows the text for all classes instead
    // of a name.
    Set(FSeries, Issue("第一期", "2026-03-04", "1`p12`q7.sgf", "31", "c2", "85") +
                     Issue("第二期", "2026-03-05", "1`p12`q8.sgf", "32", "c9", "0") +
                     Issue("第三期", "2026-03-06", "1`p12`q8.sgf", "33", "c1", "100"));
    Show();
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty());
    ASSERT_EQ(Frame->ulbox_historyArranged->Count(), 3);
    EXPECT_TRUE(Frame->txt_historyArranged->isHidden());
    EXPECT_EQ(Column(0, "ulab_title"), QStringLiteral("第一期"));
    EXPECT_EQ(Column(0, "ulab_grade"), QStringLiteral("初级"));
    EXPECT_EQ(Column(0, "ulab_classroom"), QStringLiteral("二班"));
    EXPECT_EQ(Column(1, "ulab_classroom"), QStringLiteral("全部"));
    EXPECT_EQ(Column(0, "ulab_date"), "2026-03-04");
    EXPECT_EQ(Column(0, "ulab_result"), QStringLiteral("★★★★"));
    EXPECT_EQ(Column(1, "ulab_result"), "-----");
    EXPECT_EQ(Column(2, "ulab_creatorName"), QStringLiteral("王老师"));
    EXPECT_EQ(Frame->ulbox_historyArranged->Item(0).IconIndex, 0);
    EXPECT_EQ(Frame->ulbox_historyArranged->Item(1).IconIndex, 1);
    EXPECT_EQ(Frame->ulbox_historyArranged->Item(2).IconIndex, 2);
    // The user name goes encoded.
    EXPECT_EQ(Pages.Requests().first(), "/dudizuzaduz/hezi/teachclass/getclassname.php?f=kid%201");

    // Rows and fonts follow the list's size against its design size of 596 x 380.
    Frame->show();
    Frame->resize(2 * TTEArrangedWorkFrame::DesignWidth, 2 * TTEArrangedWorkFrame::DesignHeight);
    // Delivers the pending events, so that the list has its new size before it is read back below.
    QCoreApplication::processEvents();
    const QSize list = Frame->ulbox_historyArranged->size();
    // The result is cut, not rounded: a list 950 high gives 950 / 380 * 45 = 112.5, so 112.
    EXPECT_EQ(Frame->ulbox_historyArranged->ItemHeight, int(list.height() / 380.0 * 45));
    EXPECT_EQ(Frame->ulbox_historyArranged->Labels[0].Font.pixelSize(),
              int(list.width() / 596.0 * 12));
    // Holds only from a list height of 853 up, since 852 still gives 100; it catches rows that
    // were not scaled at all.
    EXPECT_GT(Frame->ulbox_historyArranged->ItemHeight, 100);

    Words.clear();
    Frame->Image22->Click();
    EXPECT_EQ(Words, QStringList{"close"});
}

TEST_F(ArrangedWorkTest, NoHomeworkFailuresAndBrokenPagesShowTheirNotices)
{
    Set(FSeries, "0");
    Show();
    EXPECT_FALSE(Frame->txt_historyArranged->isHidden());
    EXPECT_EQ(Frame->txt_historyArranged->text(), QStringLiteral("暂无布置学校作业"));
    EXPECT_TRUE(Frame->ulbox_historyArranged->isHidden());
    EXPECT_EQ(Frame->ulbox_historyArranged->Count(), 0);

    // A failing class request: its message, and no series request.
    Set(FSeries, Issue("a", "2026-01-01", "1`p12`q7.sgf", "1", "c1", "0"));
    Set(FClasses, "error");
    // The first Show already asked for the series page, so the count is taken now and must not
    // have grown afterwards.
    const int before = RequestsOf("/dudizuzaduz/hezi/zuoye/getzuoyelist_shb.php");
    Show();
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("班级信息获取失败，请检查网络链接")});
    EXPECT_EQ(RequestsOf("/dudizuzaduz/hezi/zuoye/getzuoyelist_shb.php"), before);
    EXPECT_TRUE(Frame->Image5->isHidden());

    // A broken issue keeps the issues before it.
    MessageRecorder()->Clear();
    Set(FClasses, "一班~c1~");
    Set(FSeries, Issue("a", "2026-01-01", "1`p12`q7.sgf", "1", "c1", "0") +
                     Issue("b", "x", "1`p12`q7.sgf", "2", "c1", "0"));
    Show();
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("学校作业解析有误，请稍后重试！")});
    // Show may return on the message alone, so the surviving row gets a wait of its own.
    ASSERT_TRUE(
        loopback::WaitUntil([&] { return Frame->ulbox_historyArranged->Count() == 1; }, 5000));
    EXPECT_EQ(Column(0, "ulab_title"), "a");

    // The series page failing.
    MessageRecorder()->Clear();
    Set(FSeries, "error");
    Show();
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("作业获取失败，请检查网络链接")});
}

TEST_F(ArrangedWorkTest, AnIssueGathersItsProblemsInOrderPairedWithTheirWork)
{
    // Local q7, a missing member, library f9, an empty library reply, a failing library
    // fetch, local p5 q1 (source 3), library f10, and q7 once more.
    Set(FSeries, Issue("第一期", "2026-03-04",
                       "1`p12`q7.sgf|1`p12`q9.sgf|2`p3`f9`1`0|2`p3`empty`0`0|1`p5`q1.sgf|"
                       "3`p5`q1.sgf|2`p3`f10`0`1|1`p12`q7.sgf|4`p12`q8.sgf",
                       "31", "c1", "0"));
    Show();
    Open(0);
    const TGatheredIssue& g = *Frame->FGathered;
    QStringList keys, files;
    // The two lists run in parallel, and the loop below uses one index for both.
    ASSERT_EQ(g.Streams.Count(), g.Works.Count());
    for (int i = 0; i < g.Streams.Count(); ++i) {
        keys << g.Streams.Strings(i);
        files << g.Works.Objects(i)->FileName;
    }
    // Nine works go in and four come out. The missing q9 and the empty reply drop out, the
    // repeated q7 and the two p5 entries each appear once, and the work with source 4 is left out
    // although p12.dat holds q8.
    EXPECT_EQ(keys, (QStringList{"p12`q7.sgf", "p3`f9`1`0", "p5`q1.sgf", "p3`f10`0`1"}));
    EXPECT_EQ(files, (QStringList{"q7.sgf", "f9", "q1.sgf", "f10"}));
    EXPECT_EQ(g.Works.Objects(1)->NeedResponse, "1");
    EXPECT_EQ(g.Streams.Objects(1)->Size(), arrangedtest::Record(9, 9).size());
    EXPECT_FALSE(Frame->lyt_lyl->isHidden());
    ASSERT_NE(Frame->lylFrame, nullptr);
    EXPECT_TRUE(FContext.PracticeWorkMode);
    EXPECT_TRUE(FContext.PracticeSubmitEnabled);
    EXPECT_EQ(Frame->lylFrame->ProblemCount(), 4);
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty())
        << MessageRecorder()->Texts().join('\n').toStdString();
}

TEST_F(ArrangedWorkTest, ALibraryFailureIsShownAndItsProblemSkipped)
{
    Set(FSeries,
        Issue("第一期", "2026-03-04", "2`p3`down`0`0|2`p3`gone`0`0|1`p12`q7.sgf", "31", "c1", "0"));
    Show();
    Open(0);
    EXPECT_EQ(Frame->FGathered->Streams.Count(), 1);
    EXPECT_EQ(Frame->FGathered->Works.Objects(0)->FileName, "q7.sgf");
    // Each failed fetch says so.
    const QStringList texts = MessageRecorder()->Texts();
    // The texts are then looked up by file name, so the order in which the two fetches fail does
    // not matter.
    ASSERT_EQ(texts.size(), 2) << texts.join('\n').toStdString();
    for (const QString& text : texts)
        EXPECT_TRUE(text.startsWith("Error in @PickUpCustomedStream error is"))
            << text.toStdString();
    EXPECT_EQ(texts.filter(" FileName is down").size(), 1);
    EXPECT_EQ(texts.filter(" FileName is gone").size(), 1);
}

TEST_F(ArrangedWorkTest, ASubmissionIsUploadedAndTheListReadAgain)
{
    // Title and serial contain spaces to show that both survive the trip through the request.
    Set(FSeries, Issue("第 一期", "2026-03-04", "1`p12`q7.sgf", "3 1", "c1", "0"));
    Show();
    Open(0);
    // Everything after "submit 0 " must arrive unchanged as parameter e. Its closing & has to be
    // encoded on the way, or it would end the parameter early.
    QString line = QStringLiteral("submit 0 1|0|1:W[KK]&");
    Frame->HandlePracticeEvent(line);
    // The first request came from Show; the second shows that the list is read again after the
    // upload.
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return RequestsOf("/dudizuzaduz/hezi/zuoye/getzuoyelist_shb.php") == 2; }, 10000));
    EXPECT_EQ(Uploads(), QStringList{QStringLiteral("kid 1,3 1,第 一期,1,1|0|1:W[KK]&,1,1")});
    // After the reload the issue is still the open one: a second submission names it too.
    ASSERT_TRUE(loopback::WaitUntil([&] { return Frame->Image5->isHidden(); }, 10000));
    ASSERT_NE(Frame->FCurrentSelectHomework, nullptr);
    EXPECT_EQ(Frame->FCurrentSelectHomework->SeriesNumber, "3 1");

    QString close = QStringLiteral("close");
    Frame->HandlePracticeEvent(close);
    EXPECT_TRUE(Frame->lyt_lyl->isHidden());
}

} // namespace homework
