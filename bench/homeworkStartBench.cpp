// The homework program's start: the download list built from a version reply of 50 packages of
// 1 MB that are all present and current, each read once (target under 200 ms); the picture
// cache's first load of a class skin of 30 pictures (target under 50 ms); and the main form
// from its creation to the student start page against a local server with every package
// current, the one-second wait before the page excluded (target under 300 ms).
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "common/zipPackage.h"
#include "homework/BitmapManager.h"
#include "homework/DownloadReSourceFile.h"
#include "homework/homeworkContext.h"
#include "homework/mainfrm.h"
#include "homework/tests/packageServer.h"

namespace {
QByteArray noiseOf(int Size, uint32_t Seed)
{
    QByteArray bytes(Size, '\0');
    uint32_t x = Seed;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return bytes;
}

// 50 packages of 1 MB in Folder and the reply that lists them at their versions.
QString writeFiftyPackages(const QString& Folder, const QString& Url)
{
    QString reply;
    for (int i = 0; i < 50; ++i) {
        const QString name = QStringLiteral("pkg%1.dat").arg(i);
        WritePackage(Folder + name, {{QStringLiteral("data.bin"), noiseOf(1 << 20, uint32_t(i))}},
                     7, 1);
        reply += QStringLiteral("%1~7~1048600~%2~~").arg(name, Url);
    }
    return reply;
}

class TBenchStartPage : public homework::TStartPageBase {
public:
    using TStartPageBase::TStartPageBase;
    void Prepare(const QString&) override {}
};
} // namespace

static void BM_DownloadListOf50Present(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString reply = writeFiftyPackages(folder, QStringLiteral("http://127.0.0.1/pkg"));
    for (auto _ : state) {
        const homework::TDownloadList list = homework::BuildDownloadList(folder, reply);
        if (!list.List.isEmpty())
            state.SkipWithError("a current package was queued");
    }
}
BENCHMARK(BM_DownloadListOf50Present)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_SkinFirstLoad30(benchmark::State& state)
{
    QTemporaryDir dir;
    QList<TPackageMember> members;
    QByteArray config = "titleangle`5\r\ntitlecolor`1\r\nneedsubmit`1\r\n";
    for (int i = 0; i < 30; ++i) {
        QImage image(320, 240, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(i * 12, 180, 220));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        members.append({QStringLiteral("skin\\p%1.png").arg(i), png});
        config += QStringLiteral("pic%1`p%1.png\r\n").arg(i).toUtf8();
    }
    members.append({QStringLiteral("config.txt"), config});
    const QString path = dir.filePath(QStringLiteral("class_1.dat"));
    WritePackage(path, members, 1);
    for (auto _ : state) {
        homework::THomeworkContext context;
        homework::TSingleBMPSourceItem* item =
            homework::TBitmapManager::GetInstance(context).GetBitmapItemByName(path, "config.txt");
        if (item->PictureCount() != 30)
            state.SkipWithError("the skin did not load whole");
    }
}
BENCHMARK(BM_SkinFirstLoad30)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FormToStartPage(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/qmvr/");
    QDir().mkpath(data);
    hwtest::TPackageServer server;
    QString reply;
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("p%1.dat").arg(i);
        WritePackage(data + name, {{QStringLiteral("m"), noiseOf(100000, uint32_t(i))}}, 3, 1);
        reply += QStringLiteral("%1~3~100000~%2~~").arg(name, server.Url("/pkg"));
    }
    server.SetReply(reply);
    for (auto _ : state) {
        bool opened = false;
        homework::TForm1::TOptions o;
        o.ProgramFolder = dir.path();
        o.LaunchRecord = QStringLiteral("stu`s`0");
        o.WebServiceUrl = server.Url();
        o.ManualTimers = true;
        o.StartPageFactory = [](homework::THomeworkContext&, QWidget* Parent) {
            return new TBenchStartPage(Parent);
        };
        o.OnPageOpened = [&](const QString&) { opened = true; };
        homework::TForm1 form(std::move(o));
        form.show();
        QElapsedTimer guard;
        guard.start();
        while (!form.Timer1.Enabled() && guard.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (!form.Timer1.Enabled())
                QThread::usleep(100);
        }
        form.Timer1.Advance(1000); // the one-second wait, excluded: hand-ticked
        if (!opened)
            state.SkipWithError("the start page did not open");
    }
}
BENCHMARK(BM_FormToStartPage)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
