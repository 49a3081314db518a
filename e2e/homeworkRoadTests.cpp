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
#include "e2e/e2eFixture.h"
#include "homework/mainfrm.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;
using homework::TForm1;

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
    TForm1& start()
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
        o.StartPageFactory = [](homework::THomeworkContext&, QWidget* Parent) {
            return new THomeworkRoadStartPage(Parent);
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
        std::vector<std::pair<QString, int64_t>> out;
        size_t skip = FFetchedHere;
        const QJsonObject state =
            QJsonDocument::fromJson(Server.Control(QStringLiteral("/_dev/homework/state")).second)
                .object();
        for (const QJsonValue& r : state.value(QStringLiteral("requests")).toArray()) {
            const QJsonObject o = r.toObject();
            if (!o.value(QStringLiteral("page")).toString().contains(QStringLiteral("hmdownload")))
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

    TPrivateHome Home;
    QTemporaryDir Folder;
    TServerProcess Server;
    std::map<QString, THomeworkRoadPackage> Listed;
    std::unique_ptr<TForm1> Form;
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
