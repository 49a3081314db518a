// The home's files: a layout of 300 goods loaded from its file (decoded, checked with the
// server's version answer, and every sprite made with its pictures from the home package),
// and a package check with both packages current (two version pages asked on loopback).
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <thread>

#include "client/user/homeFiles.h"
#include "common/homeText.h"
#include "common/zipPackage.h"

namespace {

// Input files are prepared before the timed loop in a temporary folder: packages written through
// BuildPackage or WritePackage, and a coded layout for the load. The layout benchmark gets its
// page replies in process from homeBenchOk, while the package check talks to an HTTP server
// running on a second thread. THomeFiles is built on a scene and a services object owned by the
// benchmark, so both are declared before it and are destroyed after it. A wrong result marks the
// run as skipped with an error, so a load that did nothing can't pass for a fast one.
QByteArray homeBenchPng(int Size)
{
    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A home package of 40 goods kinds, every fourth animated with four frames.
QByteArray homeBenchPackage()
{
    QByteArray list;
    QList<TPackageMember> members;
    for (int id = 1; id <= 40; ++id) {
        const bool animated = id % 4 == 0;
        // The last number has to agree with the pictures added below. Kind 4 gives "4 60 60 10
        // Moving 1 Animation Loop 100 4" with 4-1.png to 4-4.png; kind 5 gives "NoAnimation" and
        // 1, with 5-1.png alone.
        list += QStringLiteral("%1 60 60 10 Moving 1 %2 Loop 100 %3\r\n")
                    .arg(id)
                    .arg(animated ? u"Animation" : u"NoAnimation")
                    .arg(animated ? 4 : 1)
                    .toLatin1();
        for (int k = 1; k <= (animated ? 4 : 1); ++k)
            members << TPackageMember{QStringLiteral("%1-%2.png").arg(id).arg(k), homeBenchPng(64)};
    }
    members << TPackageMember{QStringLiteral("new1.txt"), list};
    return BuildPackage(members, 3);
}

THttpReply homeBenchOk()
{
    THttpReply r;
    r.Ok = true;
    r.Status = 200;
    r.Body = "ok";
    return r;
}

void BM_HomeLoadLayoutOf300(benchmark::State& state)
{
    QTemporaryDir dir;
    THomeShared shared;
    // The reply is made in process, so the measured load contains no network time.
    THomeServices services(shared, [](const QString&, const QList<THttpFormField>&, int32_t,
                                      int32_t) { return homeBenchOk(); });
    services.viewUserName = QStringLiteral("stu3300");
    THomeScene scene;
    THomeFiles files(scene, services);
    files.SetFolders(dir.path());
    {
        // The block ends the file's life here, which flushes and closes it before the package is
        // loaded from the same path.
        QFile f(files.HomePackagePath(1));
        f.open(QIODevice::WriteOnly);
        f.write(homeBenchPackage());
    }
    files.testZipFile = std::make_unique<tZipRecord>();
    files.testZipFile->Load(files.HomePackagePath(1));
    files.ReadGoodsInfo();
    QByteArray layout = EncodeHomeText(QStringLiteral("12~301~stu3300")).toLatin1() + "\r\n";
    for (int i = 1; i <= 300; ++i)
        layout += EncodeHomeText(QStringLiteral("%1~%2~%3~%4~%5~%6~%7~1")
                                     .arg(i)
                                     .arg(10.25 + i)
                                     .arg(20.5 + i)
                                     .arg(70.25 + i)
                                     .arg(80.5 + i)
                                     .arg(i)
                                     .arg(i % 40 + 1))
                      .toLatin1() +
                  "\r\n";
    {
        QFile f(files.LayoutFilePath(1));
        f.open(QIODevice::WriteOnly);
        f.write(layout);
    }
    for (auto _ : state) {
        // Both lists are emptied in the timed part, so the count of 300 below can come only from
        // this pass; freeing the previous goods is therefore part of the figure.
        scene.theImgStreamList.Clear();
        scene.PlacedObjects.clear();
        files.LoadLocalGoodsData(1);
        if (scene.theImgStreamList.Count() != 300)
            state.SkipWithError("the layout did not load");
    }
}
BENCHMARK(BM_HomeLoadLayoutOf300)->Unit(benchmark::kMillisecond);

void BM_HomePackageCheckBothCurrent(benchmark::State& state)
{
    httplib::Server pages;
    pages.Post("/Pellory/myhome/getHomeFileVersion.php",
               [](const httplib::Request&, httplib::Response& res) {
                   res.set_content("ok", "text/html");
               });
    const int port = pages.bind_to_any_port("127.0.0.1");
    std::thread serving([&pages] { pages.listen_after_bind(); });
    // The server runs on its own thread, so the benchmark waits until it is listening before any
    // request is sent.
    while (!pages.is_running())
        std::this_thread::yield();

    QTemporaryDir dir;
    THomeShared shared;
    THomeServices services(shared);
    // The port is whichever one was free, and the folder repeats that of the Post route, so a page
    // name added to this link reaches the handler above.
    services.ServerLink = QStringLiteral("http://127.0.0.1:%1/Pellory/myhome/").arg(port);
    THomeScene scene;
    int builds = 0;
    THomeFileHooks hooks;
    hooks.BuildHomeScene = [&builds] { ++builds; };
    THomeFiles files(scene, services, hooks);
    files.SetFolders(dir.path());
    WritePackage(files.HomePackagePath(1), {{QStringLiteral("bg.png"), homeBenchPng(200)}}, 3);
    WritePackage(files.PublicPackagePath(), {{QStringLiteral("homelist.txt"), "1\r\n2\r\n3\r\n"}},
                 2);
    for (auto _ : state) {
        if (files.LoadFile(1) != 1)
            state.SkipWithError("the check did not pass");
    }
    // The stop comes before the join: listen_after_bind returns only once the server is stopped,
    // so joining first would wait for ever.
    pages.stop();
    serving.join();
}
BENCHMARK(BM_HomePackageCheckBothCurrent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
