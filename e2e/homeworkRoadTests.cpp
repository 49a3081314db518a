// The homework road: the local platform server program on free ports serves the resource
// packages, Velcaro's main form runs in this process over a temporary program folder with its
// timers ticked by the test, and what lands in qmvr/ is compared with what the server lists.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "common/zipPackage.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "go/board/vg_boards_fordead_work_forstudent.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "homework/ChapterDashboardF.h"
#include "homework/ChapterListUnit.h"
#include "homework/ChooseHomeWork.h"
#include "homework/ClassListUnit.h"
#include "homework/ClassifyF.h"
#include "homework/CommonUtils.h"
#include "homework/DBHelperForChapter.h"
#include "homework/ExerciseBranchF.h"
#include "homework/LocalExercise.h"
#include "homework/StudentPreviewF.h"
#include "homework/TeacherArrangedWorkF.h"
#include "homework/chapterSource.h"
#include "homework/imageData.h"
#include "homework/lylf.h"
#include "homework/mainfrm.h"
#include "homework/skinList.h"
#include "homework/videoPlayF.h"
#include "homework/zuoyeF.h"
#include "platform/media/mediaPlayer.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;
using homework::TForm1;

// The state page's array Name, each entry's fields Keys joined by blanks.
QStringList StateRows(TServerProcess& Server, const char* Name,
                      std::initializer_list<const char*> Keys);

// The start page as the form sees it, counting how it was prepared.
class THomeworkRoadStartPage : public homework::TStartPageBase {
public:
    using TStartPageBase::TStartPageBase;
    void Prepare(const QString& AClassType) override { Prepared.append(AClassType); }
    QStringList Prepared;
};

// One listed package: its version and size, and the bytes the server sends from 0.
struct THomeworkRoadPackage {
    int32_t Version = 0;
    int64_t Size = 0;
    QByteArray Bytes;
};

// The server program over a temporary program folder, and the homework form over it.
class HomeworkRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageRecorder()->Clear();
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(),
                                 Folder.filePath(QStringLiteral("configs/platform.ini")),
                                 Folder.filePath(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
        readListed();
    }
    void TearDown() override
    {
        Form.reset();
        MessageRecorder()->Clear();
    }

    QString dataFile(const QString& Name) const
    {
        return Folder.filePath(QStringLiteral("qmvr/") + Name);
    }

    // The student's packages as the version page lists them, each fetched whole.
    void readListed()
    {
        const auto [status, body] =
            Server.Control(QStringLiteral("/dudizuzaduz/hezi/teachclass/gethmver.php?lb=1"));
        ASSERT_EQ(status, 200);
        const QStringList fields = QString::fromLatin1(body).split(u'~');
        for (qsizetype i = 0; i + 2 < fields.size(); i += 5) {
            if (fields[i].isEmpty())
                continue;
            THomeworkRoadPackage p;
            p.Version = fields[i + 1].toInt();
            p.Size = fields[i + 2].toLongLong();
            const auto [s, bytes] = Server.Control(
                QStringLiteral("/dudizuzaduz/hezi/teachclass/hmdownload.php?fname=%1&fstart=0")
                    .arg(fields[i]));
            ASSERT_EQ(s, 200) << fields[i].toStdString();
            p.Bytes = bytes;
            Listed[fields[i]] = p;
        }
        ASSERT_GE(Listed.size(), 2u);
        FFetchedHere = downloads().size();
    }

    // Switch on alone, or none when empty.
    bool setSwitch(const QString& Switch)
    {
        if (Server.Control(QStringLiteral("/_dev/fault?clear=homework")).first != 200)
            return false;
        return Switch.isEmpty() ||
               Server.Control(QStringLiteral("/_dev/fault?set=homework:") + Switch).first == 200;
    }

    // A new form for the seeded student (the one before it ended first), shown.
    TForm1& start(bool RealStartPage = false)
    {
        Form.reset();
        MessageRecorder()->Clear();
        Due.clear();
        Opened.clear();
        TForm1::TOptions o;
        o.ProgramFolder = Folder.path();
        o.LaunchRecord = QStringLiteral("stu3300`101`0");
        o.WebServiceUrl = Server.Settings().WebUrl(Server.Settings().MainWebHost, QString());
        o.LibraryUrl = o.WebServiceUrl;
        o.ManualTimers = true;
        if (RealStartPage)
            o.StartPageFactory = [](homework::THomeworkContext& Context, QWidget* Parent) {
                auto* page = new homework::TChooseWorkFrame(Context, Parent);
                page->playAnimation.SetManual();
                return page;
            };
        else
            o.StartPageFactory = [](homework::THomeworkContext&, QWidget* Parent) {
                return new THomeworkRoadStartPage(Parent);
            };
        // The platform homework frame, its timers ticked by the test.
        Zuoye = nullptr;
        o.StudentFrames.ZuoyeFrame = [this](homework::THomeworkContext& Context, QWidget* Parent) {
            auto* frame = new homework::TzuoyeFrame(Context, Parent);
            frame->Timer1.SetManual();
            frame->Timer2.SetManual();
            Zuoye = frame;
            return frame;
        };
        Arranged = nullptr;
        o.StudentFrames.TeacherArrangedFrame = [this](homework::THomeworkContext& Context,
                                                      QWidget* Parent) {
            Arranged = new homework::TTEArrangedWorkFrame(Context, Parent);
            return Arranged;
        };
        Classify = nullptr;
        o.StudentFrames.ClassifyFrame = [this](homework::THomeworkContext& Context,
                                               QWidget* Parent) {
            Classify = new homework::TClassifyFrame(Context, Parent);
            Classify->Timer1.SetManual();
            return Classify;
        };
        // The course list as the program binds it, with the real chapter page; its players
        // are test players and the download's short wait returns at once.
        ClassList = nullptr;
        Players.clear();
        o.StudentFrames.ClassListFrame = [this](homework::THomeworkContext& Context,
                                                QWidget* Parent) {
            Context.DelayFunction = [](int32_t) {};
            Context.MediaPlayers = [this] {
                auto p = std::make_unique<media::TTestMediaPlayer>();
                Players.push_back(p.get());
                return p;
            };
            ClassList = new homework::TClassListFrame(Context, Parent);
            ClassList->Timer1.SetManual();
            ClassList->ChapterDashboard = homework::MakeChapterDashboard;
            return ClassList;
        };
        o.OnPageDue = [this](const QString& Page) { Due.append(Page); };
        o.OnPageOpened = [this](const QString& Page) { Opened.append(Page); };
        Form = std::make_unique<TForm1>(std::move(o));
        Form->show();
        return *Form;
    }

    // Waits until the update has ended (Timer1 on) or failed with a message; then ticks the
    // one-second Timer1 when it runs. False when neither came within the bound.
    bool finishUpdate()
    {
        const bool ended = WaitUntil(
            [this] { return Form->Timer1.Enabled() || !MessageRecorder()->Messages.isEmpty(); },
            30000);
        if (ended && Form->Timer1.Enabled())
            Form->Timer1.Advance(1000);
        return ended;
    }

    // Every listed package in qmvr/ equal to the server's bytes, and no partial left.
    void expectAllPresent() const
    {
        for (const auto& [name, p] : Listed) {
            QFile f(dataFile(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            EXPECT_EQ(f.size(), p.Size) << name.toStdString();
            EXPECT_TRUE(f.readAll() == p.Bytes) << name.toStdString();
            EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("tmp_") + name)))
                << name.toStdString();
            if (name.endsWith(QStringLiteral(".dat"))) {
                std::unique_ptr<tZipRecord> rec;
                UpPackage(dataFile(name), rec);
                ASSERT_TRUE(rec) << name.toStdString();
                EXPECT_EQ(rec->version, p.Version) << name.toStdString();
            }
        }
    }

    // The partials in qmvr/, by package name: their lengths.
    std::map<QString, int64_t> partials() const
    {
        std::map<QString, int64_t> out;
        for (const QFileInfo& f :
             QDir(Folder.filePath(QStringLiteral("qmvr"))).entryInfoList({"tmp_*"}, QDir::Files))
            out[f.fileName().mid(4)] = f.size();
        return out;
    }

    // The fstart of every download request the server saw from the forms, by package, in
    // order.
    std::vector<std::pair<QString, int64_t>> downloads() const
    {
        return requests(QStringLiteral("hmdownload"), FFetchedHere);
    }

    // The fname and fstart of every request of the page whose path holds Page, in order, the
    // first Skip left out.
    std::vector<std::pair<QString, int64_t>> requests(const QString& Page, size_t Skip = 0) const
    {
        std::vector<std::pair<QString, int64_t>> out;
        size_t skip = Skip;
        const QJsonObject state =
            QJsonDocument::fromJson(Server.Control(QStringLiteral("/_dev/homework/state")).second)
                .object();
        for (const QJsonValue& r : state.value(QStringLiteral("requests")).toArray()) {
            const QJsonObject o = r.toObject();
            if (!o.value(QStringLiteral("page")).toString().contains(Page))
                continue;
            if (skip > 0) {
                --skip;
                continue;
            }
            const QJsonObject q = o.value(QStringLiteral("query")).toObject();
            out.emplace_back(q.value(QStringLiteral("fname")).toString(),
                             q.value(QStringLiteral("fstart")).toString().toLongLong());
        }
        return out;
    }

    // The textbook road. Whether the course list shows its level (its loading picture gone).
    bool levelShown() const { return !ClassList->Layout5->isVisible(); }

    // The real start page's textbook tile: the course shelf at its top level, shown.
    homework::TClassListFrame* openShelf()
    {
        TForm1& f = start(true);
        if (!finishUpdate())
            return nullptr;
        auto* page = dynamic_cast<homework::TChooseWorkFrame*>(f.StartPage());
        if (!page)
            return nullptr;
        page->Image3Click();
        return ClassList && WaitUntil([this] { return levelShown(); }, 20000) ? ClassList : nullptr;
    }

    // Clicks tile I of the shown level; true once what it opened is shown: the next level, or
    // a course's chapter list with its chapters.
    bool openTile(int I)
    {
        ClassList->FClassLessonManager[size_t(I)]->Click();
        return WaitUntil(
            [this] {
                homework::TChapterFrame* c = ClassList->FChapterListF;
                return levelShown() &&
                       (!ClassList->lyt_chapter->isVisible() || (c && !c->Image5->isVisible()));
            },
            20000);
    }

    // The chapter list of course 111, the first book of folder 11, its chapters shown.
    homework::TChapterFrame* openCourse()
    {
        if (!openShelf() || !openTile(0) || !openTile(0))
            return nullptr;
        return ClassList->FChapterListF;
    }

    // Opens chapter tile I, answers its question with Yes and waits until the download has
    // ended (its thread let go). Question receives the question; false when none was asked.
    static bool downloadChapter(homework::TChapterFrame& Chapters, int I,
                                QString* Question = nullptr)
    {
        Chapters.FChapterManager[size_t(I)]->Click();
        if (Chapters.lyt_showMessage->isHidden())
            return false;
        if (Question)
            *Question = Chapters.txt_msgContent->text();
        Chapters.img_sureBtnClick();
        return WaitUntil([&] { return !Chapters.FDownloadChapterThread; }, 30000);
    }

    // The stored chapter Id of course 111, or null.
    std::unique_ptr<homework::TSingleChapterItem> storedChapter(const QString& Id)
    {
        return homework::TChapterDBHelper::GetInstance(Form->Context(),
                                                       dataFile(QStringLiteral("teachclass.db")))
            .SearchChapterByClassIDAndChapterID(QStringLiteral("111"), Id);
    }

    // Where a chapter source is kept.
    QString sourceFile(const QString& Name) const
    {
        return Folder.filePath(homework::chapterSource::StoredFileName(Name));
    }

    // Whether a chapter tile shows the downloaded flag.
    bool flaggedDownloaded(const homework::TSingleChapter& Tile) const
    {
        return Tile.FDownloadStatusFlag->Picture() == Form->ImageData()->base_imageList.Bitmap(12);
    }

    TPrivateHome Home;
    QTemporaryDir Folder;
    TServerProcess Server;
    std::map<QString, THomeworkRoadPackage> Listed;
    std::unique_ptr<TForm1> Form;
    homework::TzuoyeFrame* Zuoye = nullptr;
    homework::TTEArrangedWorkFrame* Arranged = nullptr;
    homework::TClassifyFrame* Classify = nullptr;
    homework::TClassListFrame* ClassList = nullptr;
    std::vector<media::TTestMediaPlayer*> Players;
    QStringList Due;
    QStringList Opened;
    // The downloads readListed made itself.
    size_t FFetchedHere = 0;
};

TEST_F(HomeworkRoad, FreshInstallDownloadsEveryPackageAndOpensTheStartPage)
{
    TForm1& f = start();
    ASSERT_TRUE(finishUpdate()) << Server.Log().toStdString();
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty())
        << MessageRecorder()->Texts().join(u'|').toStdString();
    EXPECT_EQ(Due, QStringList({"start"}));
    EXPECT_EQ(Opened, QStringList({"start"}));
    ASSERT_NE(f.StartPage(), nullptr);
    EXPECT_EQ(static_cast<THomeworkRoadStartPage*>(f.StartPage())->Prepared, QStringList({"1"}));
    expectAllPresent();
    EXPECT_EQ(downloads().size(), Listed.size());

    // The next start finds every package current and fetches nothing.
    start();
    ASSERT_TRUE(finishUpdate());
    EXPECT_EQ(Opened, QStringList({"start"}));
    EXPECT_EQ(downloads().size(), Listed.size());
}

TEST_F(HomeworkRoad, TheStartPageCyclesTheDownloadedCoversAndProblemsLoadLocally)
{
    TForm1& f = start(true);
    ASSERT_TRUE(finishUpdate()) << Server.Log().toStdString();
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty())
        << MessageRecorder()->Texts().join(u'|').toStdString();
    auto* page = dynamic_cast<homework::TChooseWorkFrame*>(f.StartPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Image6->isHidden()) << "a student has no back button";
    ASSERT_EQ(page->FBookWorkIconList.size(), 3);
    ASSERT_TRUE(page->playAnimation.Enabled());

    // The covers come in the order second, third, first, each the downloaded member's picture.
    std::unique_ptr<tZipRecord> covers;
    UpPackage(dataFile(QStringLiteral("bookIcon.dat")), covers);
    for (int i : {1, 2, 0, 1}) {
        page->playAnimation.Advance(300);
        TMemoryStream member;
        ASSERT_TRUE(covers->LoadFileFromPackage(page->FBookWorkIconList[i], member));
        EXPECT_EQ(page->Image3->Picture(), QImage::fromData(homework::StreamToBytes(&member))
                                               .convertToFormat(page->Image3->Picture().format()))
            << i;
    }

    // Every problem of every inner package of the downloaded homework.dat reads as a record;
    // the school's textbook tree beside them and the lessons' lists in them are texts.
    homework::TLocalExerciseManager& local = homework::TLocalExerciseManager::GetInstance(
        f.Context(), dataFile(QStringLiteral("homework.dat")));
    ASSERT_NE(local.TotalZipRecord(), nullptr);
    const std::unique_ptr<TStringList> inner = local.TotalZipRecord()->getFileList();
    ASSERT_TRUE(inner);
    int problems = 0, packages = 0;
    for (const QString& line : inner->Lines()) {
        const QString name = line.section(u'|', 0, 0);
        if (name.endsWith(QLatin1String(".txt")))
            continue;
        ++packages;
        tZipRecord* package = local.GetZipRecord(name);
        EXPECT_EQ(local.GetZipRecord(name), package);
        const std::unique_ptr<TStringList> members = package->getFileList();
        ASSERT_TRUE(members) << name.toStdString();
        for (const QString& m : members->Lines()) {
            if (m.section(u'|', 0, 0).endsWith(QLatin1String(".txt")))
                continue;
            TMemoryStream record;
            ASSERT_TRUE(package->LoadFileFromPackage(m.section(u'|', 0, 0), record));
            record.SetPosition(0);
            go::work::TAliasQipu q;
            EXPECT_NO_THROW(q.LoadFromStream(record)) << m.toStdString();
            EXPECT_GT(q.Count(), 0) << m.toStdString();
            ++problems;
        }
    }
    EXPECT_EQ(packages, 3);
    EXPECT_GE(problems, 3);
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

TEST_F(HomeworkRoad, BrokenTransfersResumeOrStartOverOnTheNextStart)
{
    // "truncate": the transfer breaks off; the message, then the page opens anyway, and the
    // partial stays.
    ASSERT_TRUE(setSwitch(QStringLiteral("truncate")));
    start();
    ASSERT_TRUE(finishUpdate());
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"网络异常，请检查网络链接"}));
    EXPECT_EQ(MessageRecorder()->Messages.value(0).Title, QStringLiteral("平台提示"));
    EXPECT_EQ(Opened, QStringList({"start"}));
    const std::map<QString, int64_t> cut = partials();
    ASSERT_EQ(cut.size(), 1u);
    const auto [name, length] = *cut.begin();
    EXPECT_GT(length, 0);
    EXPECT_LT(length, Listed[name].Size);
    EXPECT_FALSE(QFile::exists(dataFile(name)));

    // The next start resumes from the partial's length and completes.
    ASSERT_TRUE(setSwitch({}));
    size_t before = downloads().size();
    start();
    ASSERT_TRUE(finishUpdate());
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_EQ(Opened, QStringList({"start"}));
    ASSERT_GT(downloads().size(), before);
    EXPECT_EQ(downloads()[before], std::make_pair(name, length));
    expectAllPresent();

    // "nostart": a partial of half a package is resumed, the server sends the whole package,
    // longer than listed: the partial is deleted, the user told, nothing put in place.
    const auto& [other, package] = *Listed.begin();
    ASSERT_TRUE(other.endsWith(QStringLiteral(".dat")));
    const int64_t half = package.Bytes.size() / 2;
    ASSERT_TRUE(QFile::remove(dataFile(other)));
    {
        QFile f(dataFile(QStringLiteral("tmp_") + other));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(package.Bytes.left(half));
    }
    ASSERT_TRUE(setSwitch(QStringLiteral("nostart")));
    before = downloads().size();
    start();
    ASSERT_TRUE(finishUpdate());
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"网络异常，请检查网络链接"}));
    ASSERT_EQ(downloads().size(), before + 1);
    EXPECT_EQ(downloads().back(), std::make_pair(other, half));
    EXPECT_TRUE(partials().empty());
    EXPECT_FALSE(QFile::exists(dataFile(other)));

    // With the switch off the next start fetches it from 0 and completes.
    ASSERT_TRUE(setSwitch({}));
    start();
    ASSERT_TRUE(finishUpdate());
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_EQ(downloads().back(), std::make_pair(other, int64_t(0)));
    expectAllPresent();
}

TEST_F(HomeworkRoad, AStalledDownloadEndsWithTheForm)
{
    ASSERT_TRUE(setSwitch(QStringLiteral("stall")));
    start();
    // The server has sent the first bytes of a package and holds the rest back.
    QString stalled;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const auto& [name, length] : partials())
                if (length > 0)
                    stalled = name;
            return !stalled.isEmpty();
        },
        30000));
    ASSERT_NE(Form->DownloadThread(), nullptr);
    EXPECT_TRUE(Opened.isEmpty());
    // The form's end stops and joins the thread while the server still holds the transfer;
    // the partial stays for a later resume and the package is not put in place.
    Form.reset();
    EXPECT_FALSE(QFile::exists(dataFile(stalled)));
    EXPECT_GT(partials()[stalled], 0);
    EXPECT_LT(partials()[stalled], Listed[stalled].Size);
}

TEST_F(HomeworkRoad, AFailedVersionPageShowsTheMessageAndNoPage)
{
    ASSERT_TRUE(setSwitch(QStringLiteral("error")));
    TForm1& f = start();
    ASSERT_TRUE(finishUpdate());
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"网络异常，请检查网络链接"}));
    EXPECT_FALSE(f.Timer1.Enabled());
    EXPECT_TRUE(Due.isEmpty());
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_TRUE(downloads().empty());
    EXPECT_TRUE(QDir(Folder.filePath(QStringLiteral("qmvr"))).isEmpty());
}

} // namespace

namespace {

// The scores the server recorded for the seeded student's homework 101.
QStringList PlatformScores(TServerProcess& Server)
{
    QStringList out;
    const QJsonObject state =
        QJsonDocument::fromJson(Server.Control(QStringLiteral("/_dev/homework/state")).second)
            .object();
    for (const QJsonValue& v : state.value(QStringLiteral("scores")).toArray()) {
        const QJsonObject o = v.toObject();
        out << o.value(QStringLiteral("user")).toString() + u' ' +
                   o.value(QStringLiteral("zuoyeid")).toString() + u' ' +
                   o.value(QStringLiteral("score")).toString();
    }
    return out;
}

} // namespace

TEST_F(HomeworkRoad, PlatformHomeworkIsListedSolvedAndScored)
{
    TForm1& f = start(true);
    ASSERT_TRUE(finishUpdate()) << Server.Log().toStdString();
    auto* page = dynamic_cast<homework::TChooseWorkFrame*>(f.StartPage());
    ASSERT_NE(page, nullptr);
    page->Image1Click();
    ASSERT_NE(Zuoye, nullptr);
    Zuoye->Timer2.Advance(300);
    homework::TSkinListBox& list = *Zuoye->ulbx_platformWork;
    // The student's six issues, 101 to 103 first.
    ASSERT_EQ(list.Count(), 6) << Zuoye->ssText->text().toStdString();
    EXPECT_EQ(list.LabelText(0, "ulab_title"), QStringLiteral("第一期：吃子练习"));
    EXPECT_EQ(list.LabelText(1, "ulab_result"), "--");
    EXPECT_EQ(list.LabelText(2, "ulab_result"), QStringLiteral("★★★★"));

    // Homework 102: its two problems, each answered at its record's point.
    list.ClickButton(1);
    ASSERT_TRUE(WaitUntil([this] { return Zuoye->lylFrame && !Zuoye->lyt_lyl->isHidden(); }, 10000))
        << MessageRecorder()->Texts().join(u'|').toStdString();
    homework::TlylFrame& practice = *Zuoye->lylFrame;
    practice.Timer3.SetManual();
    ASSERT_EQ(practice.ProblemCount(), 2);
    const std::pair<int, int> answers[] = {{16, 17}, {3, 4}}; // pq4 B[pq], pq1 B[cd]
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        practice.xBoard->CurX = answers[i].first;
        practice.xBoard->CurY = answers[i].second;
        practice.xBoard->IndicatorClick();
        EXPECT_EQ(practice.FAnswerArray.value(i), 1) << practice.Text2->text().toStdString();
        practice.Image3MouseUp();
        practice.Timer3.Advance(300);
    }
    practice.Image12Click();
    EXPECT_TRUE(Zuoye->lyt_lyl->isHidden());
    ASSERT_TRUE(WaitUntil([this] { return Zuoye->Timer2.Enabled(); }, 10000))
        << MessageRecorder()->Texts().join(u'|').toStdString();
    EXPECT_TRUE(PlatformScores(Server).contains("stu3300 102 100"))
        << PlatformScores(Server).join(u'|').toStdString();
    // The list reloads with the stars of the new score.
    Zuoye->Timer2.Advance(300);
    ASSERT_EQ(list.Count(), 6);
    EXPECT_EQ(list.LabelText(1, "ulab_result"), QStringLiteral("★★★★★"));

    // The page's failures: the notice, and no rows; the web switches for this student only.
    const std::pair<QString, QString> faults[] = {
        {"homework:error", QStringLiteral("获取作业信息失败,请检查网络连接！")},
        {"web:empty@stu3300", QStringLiteral("无法获取作业信息！！请咨询平台管理方！！")},
        {"web:refuse@stu3300", QStringLiteral("获取作业信息失败,请检查网络连接！")},
    };
    for (const auto& [fault, notice] : faults) {
        ASSERT_TRUE(setSwitch({}));
        ASSERT_EQ(Server.Control(QStringLiteral("/_dev/fault?clear=web")).first, 200);
        ASSERT_EQ(Server.Control(QStringLiteral("/_dev/fault?set=") + fault).first, 200)
            << fault.toStdString();
        page->Image1Click();
        Zuoye->Timer2.Advance(300);
        EXPECT_EQ(Zuoye->ssText->text(), notice) << fault.toStdString();
        EXPECT_EQ(list.Count(), 0);
        Zuoye->Timer1.Advance(2000);
        EXPECT_TRUE(Zuoye->ssLayout->isHidden());
    }
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/fault?clear=web")).first, 200);
    ASSERT_TRUE(setSwitch({}));
}

namespace {

// The state page's array Name, each entry's fields Keys joined by blanks.
QStringList StateRows(TServerProcess& Server, const char* Name,
                      std::initializer_list<const char*> Keys)
{
    QStringList out;
    const QJsonObject state =
        QJsonDocument::fromJson(Server.Control(QStringLiteral("/_dev/homework/state")).second)
            .object();
    for (const QJsonValue& v : state.value(QString::fromLatin1(Name)).toArray()) {
        QStringList fields;
        for (const char* key : Keys)
            fields << v.toObject().value(QString::fromLatin1(key)).toVariant().toString();
        out << fields.join(u' ');
    }
    return out;
}

} // namespace

TEST_F(HomeworkRoad, SchoolHomeworkIsGatheredPractisedAndSubmitted)
{
    TForm1& f = start(true);
    ASSERT_TRUE(finishUpdate()) << Server.Log().toStdString();
    auto* page = dynamic_cast<homework::TChooseWorkFrame*>(f.StartPage());
    ASSERT_NE(page, nullptr);
    page->Image2Click();
    ASSERT_NE(Arranged, nullptr);
    homework::TSkinListBox& list = *Arranged->ulbox_historyArranged;
    ASSERT_TRUE(WaitUntil([&] { return list.Count() >= 2 && Arranged->Image5->isHidden(); }, 10000))
        << MessageRecorder()->Texts().join(u'|').toStdString();
    EXPECT_EQ(list.LabelText(0, "ulab_title"), QStringLiteral("吃子练习（一）"));
    EXPECT_EQ(list.LabelText(0, "ulab_classroom"), QStringLiteral("三年级一班"));
    EXPECT_EQ(list.LabelText(0, "ulab_result"), "-----");

    // Sources 1, 3 and 2 (two from the library host), in issue order.
    list.ClickButton(0);
    ASSERT_TRUE(WaitUntil([&] { return Arranged->FGathered && !Arranged->FGathering; }, 10000));
    QStringList sources;
    for (int i = 0; i < Arranged->FGathered->Works.Count(); ++i)
        sources << Arranged->FGathered->Works.Objects(i)->FileSource;
    EXPECT_EQ(sources, (QStringList{"1", "1", "3", "2", "2"}))
        << MessageRecorder()->Texts().join(u'|').toStdString();
    ASSERT_NE(Arranged->lylFrame, nullptr);
    homework::TlylFrame& practice = *Arranged->lylFrame;
    EXPECT_EQ(practice.ProblemCount(), 5);
    EXPECT_FALSE(Arranged->lyt_lyl->isHidden());

    // Submitted unanswered: a score of 0 goes as 1, with its detail; the list shows it.
    practice.Image12Click();
    ASSERT_TRUE(
        WaitUntil([&] { return !StateRows(Server, "results", {"user"}).isEmpty(); }, 10000));
    const QStringList results = StateRows(Server, "results", {"user", "serial", "score", "detail"});
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].startsWith("stu3300 20240305093000 1 5|0|")) << results[0].toStdString();
    ASSERT_TRUE(
        WaitUntil([&] { return list.LabelText(0, "ulab_result") == QStringLiteral("★"); }, 10000));

    // The library host failing for one problem: it is skipped, the rest practised.
    MessageRecorder()->Clear();
    ASSERT_TRUE(setSwitch(QStringLiteral("error@free1")));
    list.ClickButton(0);
    ASSERT_TRUE(WaitUntil(
        [&] { return !Arranged->FGathering && Arranged->FGathered->Streams.Count() == 4; }, 10000));
    EXPECT_EQ(Arranged->lylFrame->ProblemCount(), 4);
    const QStringList texts = MessageRecorder()->Texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts[0].startsWith("Error in @PickUpCustomedStream error is"));
    EXPECT_TRUE(texts[0].endsWith(" FileName is free1"));
    ASSERT_TRUE(setSwitch({}));
}

TEST_F(HomeworkRoad, CategoryPracticeIsPreviewedPractisedAndReported)
{
    TForm1& f = start(true);
    ASSERT_TRUE(finishUpdate()) << Server.Log().toStdString();
    auto* page = dynamic_cast<homework::TChooseWorkFrame*>(f.StartPage());
    ASSERT_NE(page, nullptr);
    page->Image4Click();
    ASSERT_NE(Classify, nullptr);
    Classify->Timer1.Advance(1000);
    ASSERT_FALSE(Classify->FRootCatagoryContainerManager[0]->isHidden());
    Classify->FRootCatagoryContainerManager[0]->Click();
    ASSERT_FALSE(Classify->FSubCatagoryContainerManager[0]->isHidden());
    Classify->FSubCatagoryContainerManager[0]->Click();
    EXPECT_FALSE(Classify->lyt_preview->isHidden());
    ASSERT_NE(Classify->FSelectedClassifyStreamList, nullptr);
    ASSERT_GT(Classify->FSelectedClassifyStreamList->Count(), 0);
    homework::studentpreview::TClassifyPreviewFrame& preview = *Classify->FPreviewFrame;
    ASSERT_FALSE(preview.Card(0)->isHidden());
    preview.Card(0)->FBoardImg->OnClick();
    ASSERT_NE(Classify->lylFrame, nullptr);
    EXPECT_FALSE(Classify->lyt_lyl->isHidden());
    EXPECT_EQ(Classify->lylFrame->ProblemCount(), Classify->FSelectedClassifyStreamList->Count());
    Classify->lylFrame->Image6Click();
    EXPECT_TRUE(Classify->lyt_lyl->isHidden());

    Classify->img_backClick();
    ASSERT_TRUE(
        WaitUntil([&] { return !StateRows(Server, "reports", {"kind"}).isEmpty(); }, 10000));
    const QStringList reports = StateRows(Server, "reports", {"user", "kind", "line", "g"});
    ASSERT_EQ(reports.size(), 1);
    const QString root = Classify->FRootCatagoryManager[0]->Name;
    const QString sub = Classify->FRootCatagoryManager[0]->GetItem(0)->Name;
    EXPECT_EQ(reports[0], QStringLiteral("stu3300 3 1`") + root + QStringLiteral("`1`") + sub +
                              QStringLiteral("` 1"));
    EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("classifyHistory.txt"))));
}

TEST_F(HomeworkRoad, TheTextbookShelfLeadsToADownloadedChapterAndItsPage)
{
    ASSERT_TRUE(openShelf()) << Server.Log().toStdString();
    // The icons are fetched and indexed; the shelf is sorted by seq.
    EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("localIcon.txt"))));
    ASSERT_NE(ClassList->FClassLessonManager[0]->ClassData(), nullptr);
    EXPECT_EQ(ClassList->FClassLessonManager[0]->ClassData()->ClassId, "11");
    ASSERT_TRUE(openTile(0));
    ASSERT_NE(ClassList->FClassLessonManager[0]->ClassData(), nullptr);
    EXPECT_EQ(ClassList->FClassLessonManager[0]->ClassData()->ClassId, "111");
    EXPECT_TRUE(ClassList->img_next->isVisible()); // 7 books
    ASSERT_TRUE(openTile(0));
    homework::TChapterFrame* chapters = ClassList->FChapterListF;
    ASSERT_NE(chapters, nullptr);
    ASSERT_FALSE(chapters->FChapterManager[0]->isHidden());
    ASSERT_NE(Form->ImageData()->base_imageList.Bitmap(11),
              Form->ImageData()->base_imageList.Bitmap(12));
    EXPECT_FALSE(flaggedDownloaded(*chapters->FChapterManager[0]));

    // Chapter 1: three video parts and its exercises, each file counted on the panel.
    QString question;
    ASSERT_TRUE(downloadChapter(*chapters, 0, &question));
    EXPECT_EQ(question, QStringLiteral("该课程尚未下载，是否现在下载?"));
    ASSERT_TRUE(WaitUntil([&] { return !StateRows(Server, "downloadRecords", {"user"}).isEmpty(); },
                          30000));
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty())
        << MessageRecorder()->Texts().join(u'|').toStdString();
    EXPECT_EQ(chapters->tishiText->text(), QStringLiteral("下载完成！"));
    EXPECT_EQ(chapters->Text7->text(), QStringLiteral("正在下载第4个文件,请稍候..."));
    EXPECT_TRUE(chapters->downloadLayout->isHidden());
    EXPECT_TRUE(flaggedDownloaded(*chapters->FChapterManager[0]));
    EXPECT_EQ(StateRows(Server, "downloadRecords", {"user", "series", "book", "chapter"}),
              QStringList({QStringLiteral("stu3300 11 111 1")}));
    auto stored = storedChapter(QStringLiteral("1"));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->FSrcCount, 4);
    for (int32_t i = 0; i < stored->FSrcCount; ++i) {
        const homework::TChapterSourceItem& s = *stored->GetChapterSource(i);
        EXPECT_EQ(QFileInfo(sourceFile(s.SourceName)).size(), s.Size) << s.SourceName.toStdString();
    }

    // Opened again it is current: the popup, then the video from its first part on.
    chapters->FChapterManager[0]->Click();
    EXPECT_TRUE(chapters->lyt_showMessage->isHidden());
    ASSERT_FALSE(chapters->lyt_chapterDetail->isHidden());
    EXPECT_EQ(chapters->txt_title->text(), QStringLiteral("第 1 课 气"));
    chapters->img_playVideoClick();
    ASSERT_TRUE(chapters->FChapterDashboardFrame);
    auto* page =
        dynamic_cast<homework::TChapterDashboardFrame*>(chapters->FChapterDashboardFrame->Frame());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(chapters->lyt_historyBoard->isHidden());
    ASSERT_NE(page->FPlayVideoFrame, nullptr);
    auto* player = static_cast<media::TTestMediaPlayer*>(page->FPlayVideoFrame->Player());
    const auto played = [&] {
        QStringList names;
        for (const QString& f : player->Files)
            names << QFileInfo(f).fileName();
        return names;
    };
    const auto stem = [](const char* Name) {
        return QFileInfo(homework::chapterSource::StoredFileName(QString::fromLatin1(Name)))
            .fileName();
    };
    EXPECT_EQ(played(), QStringList({stem("rm111-1_1.mov")}));
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(page->PlayingButtons());
    player->Finish();
    EXPECT_EQ(played(), QStringList({stem("rm111-1_1.mov"), stem("rm111-1_2.mov")}));
    page->img_backClick();
    EXPECT_TRUE(chapters->lyt_historyBoard->isHidden());

    // Its practice: the twenty problems of its exercise package.
    chapters->FChapterManager[0]->Click();
    chapters->img_doExerciseClick();
    ASSERT_NE(page->lylFrame, nullptr);
    EXPECT_FALSE(page->lyt_lyl->isHidden());
    EXPECT_EQ(page->lylFrame->ProblemCount(), 20);
    page->lylFrame->Image6Click();
    EXPECT_TRUE(chapters->lyt_historyBoard->isHidden());
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty())
        << MessageRecorder()->Texts().join(u'|').toStdString();

    // Leaving at the top level saves and reports the position.
    chapters->BackPress();
    ClassList->Image2Click();
    ClassList->Image2Click();
    ASSERT_TRUE(
        WaitUntil([&] { return !StateRows(Server, "reports", {"kind"}).isEmpty(); }, 10000));
    EXPECT_EQ(StateRows(Server, "reports", {"kind", "line"}),
              QStringList({QStringLiteral("2 11-111-1")}));
    EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("bookworkHistory.txt"))));
}

TEST_F(HomeworkRoad, AnExercisesOnlyChapterOpensItsBranchesWithoutThePopup)
{
    homework::TChapterFrame* chapters = openCourse();
    ASSERT_NE(chapters, nullptr) << Server.Log().toStdString();
    // Chapter 5: one exercise package of 45 problems.
    homework::TSingleChapter& tile = *chapters->FChapterManager[4];
    EXPECT_EQ(tile.FTitle, QStringLiteral("练习题"));
    EXPECT_EQ(tile.FContent, QStringLiteral("连接"));
    ASSERT_TRUE(downloadChapter(*chapters, 4));
    EXPECT_EQ(chapters->tishiText->text(), QStringLiteral("下载完成！"));
    ASSERT_TRUE(storedChapter(QStringLiteral("5")));

    tile.Click();
    EXPECT_TRUE(chapters->lyt_chapterDetail->isHidden());
    EXPECT_FALSE(chapters->lyt_historyBoard->isHidden());
    auto* page =
        dynamic_cast<homework::TChapterDashboardFrame*>(chapters->FChapterDashboardFrame->Frame());
    ASSERT_NE(page, nullptr);
    homework::TExerciseBranchFrame* branches = page->FExerciseBranchFrame;
    ASSERT_NE(branches, nullptr);
    EXPECT_FALSE(page->lyt_exerciseBranch->isHidden());
    EXPECT_EQ(branches->BranchCount(), 3);
    EXPECT_EQ(branches->txt_className->text(), QStringLiteral("入门第一册"));
    // The last branch holds the five problems past forty.
    branches->Tiles()[2]->Click();
    ASSERT_NE(page->lylFrame, nullptr);
    EXPECT_FALSE(page->lyt_lyl->isHidden());
    EXPECT_EQ(page->lylFrame->ProblemCount(), 5);
    EXPECT_EQ(page->lylFrame->Text3->text(), QStringLiteral("41/45"));
    page->lylFrame->Image6Click();
    EXPECT_FALSE(page->lyt_exerciseBranch->isHidden());
    branches->Image6Click();
    EXPECT_TRUE(chapters->lyt_historyBoard->isHidden());
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty())
        << MessageRecorder()->Texts().join(u'|').toStdString();
}

TEST_F(HomeworkRoad, APublishedSourceIsAllThatTheUpdateFetches)
{
    homework::TChapterFrame* chapters = openCourse();
    ASSERT_NE(chapters, nullptr) << Server.Log().toStdString();
    ASSERT_TRUE(downloadChapter(*chapters, 0));
    ASSERT_TRUE(storedChapter(QStringLiteral("1")));

    const struct {
        const char* What;
        QString Query;
    } cases[] = {
        {"a new edition of a source", "course=111&chapter=1&source=rm111-1.exercise"},
        {"a source more", "course=111&chapter=1&source=rm111-1_2.mov&add=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const auto [status, body] =
            Server.Control(QStringLiteral("/_dev/homework/publish?") + c.Query);
        ASSERT_EQ(status, 200) << body.toStdString();
        std::vector<std::pair<QString, int64_t>> changed;
        for (const QJsonValue& v :
             QJsonDocument::fromJson(body).object().value(QStringLiteral("sources")).toArray())
            changed.emplace_back(v.toObject().value(QStringLiteral("name")).toString(), 0);
        ASSERT_EQ(changed.size(), 1u);

        // The course opened again asks for its chapters again.
        chapters->BackPress();
        ASSERT_TRUE(openTile(0));
        const size_t before = requests(QStringLiteral("kcdownload")).size();
        QString question;
        ASSERT_TRUE(downloadChapter(*chapters, 0, &question));
        EXPECT_EQ(question, QStringLiteral("该课程需要更新，是否现在更新？"));
        EXPECT_EQ(chapters->tishiText->text(), QStringLiteral("下载完成！"));
        EXPECT_TRUE(MessageRecorder()->Messages.isEmpty())
            << MessageRecorder()->Texts().join(u'|').toStdString();
        EXPECT_EQ(requests(QStringLiteral("kcdownload"), before), changed);

        // The store holds the chapter as listed now, every file whole: it opens directly.
        const homework::TSingleChapterItem& listed = *chapters->FChapterList[0];
        auto stored = storedChapter(QStringLiteral("1"));
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->FSrcCount, listed.FSrcCount);
        for (int32_t i = 0; i < listed.FSrcCount; ++i) {
            const homework::TChapterSourceItem& s = *listed.GetChapterSource(i);
            EXPECT_EQ(stored->GetChapterSource(i)->SourceName, s.SourceName);
            EXPECT_EQ(stored->GetChapterSource(i)->Version, s.Version);
            EXPECT_EQ(QFileInfo(sourceFile(s.SourceName)).size(), s.Size)
                << s.SourceName.toStdString();
        }
        chapters->FChapterManager[0]->Click();
        EXPECT_TRUE(chapters->lyt_showMessage->isHidden());
        EXPECT_FALSE(chapters->lyt_chapterDetail->isHidden());
        chapters->img_closeDetailClick();
    }
    ASSERT_TRUE(WaitUntil(
        [&] { return StateRows(Server, "downloadRecords", {"user"}).size() == 3; }, 10000));
}

TEST_F(HomeworkRoad, ABrokenChapterDownloadStoresNothingAndResumesItsFile)
{
    homework::TChapterFrame* chapters = openCourse();
    ASSERT_NE(chapters, nullptr) << Server.Log().toStdString();
    const homework::TChapterSourceItem& first = *chapters->FChapterList[0]->GetChapterSource(0);
    const QString name = first.SourceName;
    const int64_t size = first.Size;
    ASSERT_GT(size, 1);

    enum class TLeft { Nothing, Partial, Whole };
    const QString network = QStringLiteral("网络连接异常，请检查网络状态");
    const struct {
        const char* Switch;
        QString Message;
        bool Resumes; // asked from the length of the file left before, else from 0
        TLeft File;   // the first source's file afterwards
    } steps[] = {
        // An empty body for a new file: no file is left.
        {"zerosource", QStringLiteral("下载视频资源出错，请稍后重试"), false, TLeft::Nothing},
        // Cut off half way: the bytes that came stay for the next attempt.
        {"truncate", network, false, TLeft::Partial},
        // The resume answered with the whole file: longer than listed, it is deleted.
        {"nostart", network, true, TLeft::Nothing},
        {"truncate", network, false, TLeft::Partial},
        // The next attempt resumes and the chapter is complete.
        {"", QString(), true, TLeft::Whole},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Switch);
        ASSERT_TRUE(setSwitch(QString::fromLatin1(s.Switch)));
        MessageRecorder()->Clear();
        const int64_t had =
            QFileInfo::exists(sourceFile(name)) ? QFileInfo(sourceFile(name)).size() : 0;
        const size_t before = requests(QStringLiteral("kcdownload")).size();
        ASSERT_TRUE(downloadChapter(*chapters, 0));
        EXPECT_EQ(MessageRecorder()->Texts(),
                  s.Message.isEmpty() ? QStringList() : QStringList({s.Message}));
        const auto fetched = requests(QStringLiteral("kcdownload"), before);
        ASSERT_FALSE(fetched.empty());
        EXPECT_EQ(fetched[0], std::make_pair(name, s.Resumes ? had : int64_t(0)));
        const QFileInfo file(sourceFile(name));
        switch (s.File) {
        case TLeft::Nothing:
            EXPECT_FALSE(file.exists());
            break;
        case TLeft::Partial:
            EXPECT_GT(file.size(), 0);
            EXPECT_LT(file.size(), size);
            break;
        case TLeft::Whole:
            EXPECT_EQ(file.size(), size);
            break;
        }
        // A failed download tries no later file and leaves no trace in the store.
        const bool whole = s.File == TLeft::Whole;
        if (!whole) {
            EXPECT_EQ(fetched.size(), 1u);
        }
        EXPECT_EQ(storedChapter(QStringLiteral("1")) != nullptr, whole);
        EXPECT_EQ(flaggedDownloaded(*chapters->FChapterManager[0]), whole);
        EXPECT_EQ(chapters->tishiText->text() == QStringLiteral("下载完成！"), whole);
        EXPECT_TRUE(chapters->downloadLayout->isHidden());
        EXPECT_TRUE(chapters->Layout1->isEnabled());
    }
    // Only the finished download is recorded.
    ASSERT_TRUE(WaitUntil([&] { return !StateRows(Server, "downloadRecords", {"user"}).isEmpty(); },
                          10000));
    EXPECT_EQ(StateRows(Server, "downloadRecords", {"chapter"}), QStringList({"1"}));
}

TEST_F(HomeworkRoad, ADamagedChapterStoreIsReportedAndTheDownloadedFilesStay)
{
    // Garbage, and a store cut after its first page's header.
    const QByteArray damaged[] = {QByteArray(4096, '\xA5'),
                                  QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\x01')};
    ASSERT_TRUE(QDir().mkpath(dataFile(QString())));
    QFile store(dataFile(QStringLiteral("teachclass.db")));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly) && store.write(damaged[0]) == damaged[0].size());
    store.close();
    homework::TChapterFrame* chapters = openCourse();
    ASSERT_NE(chapters, nullptr) << Server.Log().toStdString();
    for (const QByteArray& bytes : damaged) {
        ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    store.write(bytes) == bytes.size());
        store.close();
        MessageRecorder()->Clear();
        chapters->tishiText->clear();
        ASSERT_TRUE(downloadChapter(*chapters, 0));
        EXPECT_EQ(MessageRecorder()->Texts(),
                  QStringList({homework::TChapterFrame::ChapterNotStoredText}));
        EXPECT_NE(chapters->tishiText->text(), QStringLiteral("下载完成！"));
        EXPECT_FALSE(flaggedDownloaded(*chapters->FChapterManager[0]));
        const homework::TSingleChapterItem& chapter = *chapters->FChapterList[0];
        for (int32_t i = 0; i < chapter.FSrcCount; ++i) {
            const homework::TChapterSourceItem& s = *chapter.GetChapterSource(i);
            EXPECT_EQ(QFileInfo(sourceFile(s.SourceName)).size(), s.Size)
                << s.SourceName.toStdString();
        }
        // The damaged store is left as it was.
        ASSERT_TRUE(store.open(QIODevice::ReadOnly));
        EXPECT_EQ(store.readAll(), bytes);
        store.close();
    }
}

TEST_F(HomeworkRoad, ACutCatalogueReplyShowsNoEntryAndTheIndexStays)
{
    ASSERT_TRUE(openShelf()) << Server.Log().toStdString();
    QFile index(dataFile(QStringLiteral("localIcon.txt")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray lines = index.readAll();
    index.close();
    const auto shownTiles = [this] {
        QStringList ids;
        for (homework::TSingleClassLesson* t : ClassList->FClassLessonManager)
            if (!t->isHidden() && t->ClassData())
                ids << t->ClassData()->ClassId;
        return ids;
    };
    const QStringList top = shownTiles();
    ASSERT_EQ(top, QStringList({"11", "20", "30"}));

    // Folder 11 answered with half its JSON: no whole document, so no entry is read; nothing
    // is fetched and the index is as it was.
    ASSERT_TRUE(setSwitch(QStringLiteral("garbage")));
    const size_t icons = requests(QStringLiteral("kcicon")).size();
    ASSERT_TRUE(openTile(0));
    EXPECT_TRUE(shownTiles().isEmpty());
    EXPECT_EQ(requests(QStringLiteral("kcicon")).size(), icons);
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_EQ(index.readAll(), lines);
    index.close();

    // Back at the top the level comes from the index; the folder reads again once the
    // replies are whole.
    ClassList->Image2Click();
    EXPECT_EQ(shownTiles(), top);
    ASSERT_TRUE(setSwitch({}));
    ASSERT_TRUE(openTile(0));
    EXPECT_EQ(shownTiles().size(), 6);
    EXPECT_TRUE(ClassList->img_next->isVisible());
}
