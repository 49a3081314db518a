// The home scene frame: painting the scene of a home of 60 goods (10 animated) at 1280 × 800,
// smooth and in the low-pixel mode, the first build of the scene from current packages with a
// layout of those 60 goods (the home pages answered in process), and a drag over them.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <numbers>

#include "bench/benchMain.h"
#include "client/user/MyHome.h"
#include "common/homeText.h"
#include "common/zipPackage.h"
#include "platform/ui/messageBox.h"

namespace {

// One set of packages and one layout file, written to a shared folder before the benchmarks run,
// feeds all the benchmarks here. frameBenchFrame makes a home frame on that folder whose page
// requests are answered by frameBenchReply, and builds the scene if asked. The benchmarks then
// stop the drawing thread and drive the frame directly, through PaintNow, BuildHomeScene or the
// mouse handlers. Ids and positions in the layout are relied on later by the drag, so the two have
// to change together.
QByteArray frameBenchPng(QSize Size, QColor Colour)
{
    QImage image(Size, QImage::Format_ARGB32);
    image.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// 60 goods kinds of 120 × 120 pictures; every sixth is animated with four frames.
void writeFrameBenchPackages(const QString& Folder)
{
    QDir(Folder).mkpath(QStringLiteral("myhome"));
    QByteArray list;
    QList<TPackageMember> home{
        {QStringLiteral("bg.png"), frameBenchPng({1280, 800}, Qt::darkGreen)}};
    // Kinds 6, 12 and so on to 60 are animated, which makes 10 of them with 40 pictures, beside 50
    // still kinds with one picture apiece. The last number of the list line has to match the
    // pictures added for that kind.
    for (int id = 1; id <= 60; ++id) {
        const bool animated = id % 6 == 0;
        list += QStringLiteral("%1 120 120 10 Moving 0.9 %2 Loop 100 %3\r\n")
                    .arg(id)
                    .arg(animated ? u"Animation" : u"NoAnimation")
                    .arg(animated ? 4 : 1)
                    .toLatin1();
        // The hue id * 5 runs from 5 to 300, within the 0 to 359 that QColor::fromHsv accepts.
        for (int k = 1; k <= (animated ? 4 : 1); ++k)
            home << TPackageMember{QStringLiteral("%1-%2.png").arg(id).arg(k),
                                   frameBenchPng({120, 120}, QColor::fromHsv(id * 5, 200, 200))};
    }
    home << TPackageMember{QStringLiteral("new1.txt"), list};
    WritePackage(Folder + QStringLiteral("/myhome/home1.dat"), home, 1);
    QList<TPackageMember> shared{{QStringLiteral("homelist.txt"), "1\r\n2\r\n3\r\n"}};
    for (int n = 1; n <= 3; ++n)
        shared << TPackageMember{QStringLiteral("b%1.png").arg(n),
                                 frameBenchPng({104, 98}, Qt::gray)}
               << TPackageMember{QStringLiteral("b%1-1.png").arg(n),
                                 frameBenchPng({104, 98}, Qt::white)};
    for (const char* name :
         {"bg_light01.png", "left1.png", "left2.png", "tools_1.png", "tools_2.png", "tools_3.png",
          "tools_4.png", "up1.png", "up2.png", "rightBj.png", "up.png", "down.png",
          "rightlight.png", "footer_left.png", "footer_right.png", "f1.png", "f2.png", "gold1.png",
          "gold2.png"})
        shared << TPackageMember{QString::fromLatin1(name), frameBenchPng({60, 60}, Qt::blue)};
    WritePackage(Folder + QStringLiteral("/myhome/public.dat"), shared, 1);
    QByteArray layout = EncodeHomeText(QStringLiteral("5~61~stu3300")).toLatin1() + "\r\n";
    // Goods 25 gets x = 5 * 120 = 600 and y = 2 * 110 = 220, so its line is
    // "25~600~220~720~340~125~25~1". Rows step by 110 while goods are 120 high, so neighbouring
    // rows overlap by 10. The lowest edge is 660 + 120 = 780 and the rightmost 1080 + 120 = 1200,
    // both inside the 1280 by 800 scene.
    for (int i = 1; i <= 60; ++i) {
        const double x = (i % 10) * 120.0;
        const double y = (i / 10) * 110.0;
        layout += EncodeHomeText(QStringLiteral("%1~%2~%3~%4~%5~%6~%7~1")
                                     .arg(i)
                                     .arg(x)
                                     .arg(y)
                                     .arg(x + 120)
                                     .arg(y + 120)
                                     .arg(100 + i)
                                     .arg(i))
                      .toLatin1() +
                  "\r\n";
    }
    // The name carries the same stu3300 that frameBenchFrame sets as the viewed user; the two have
    // to agree.
    QFile f(Folder + QStringLiteral("/myhome/item1-stu3300.txt"));
    f.open(QIODevice::WriteOnly);
    f.write(layout);
}

THttpReply frameBenchReply(const QString& Url)
{
    THttpReply r;
    r.Ok = true;
    r.Status = 200;
    // The part after the last slash picks the reply: a link ending in "/getUserGold.php" gets
    // "100" and any other gets "ok". A query after the page name would make the comparison fail.
    const QString page = Url.section(u'/', -1);
    r.Body = page == QLatin1String("getUserGold.php") ? "100" : "ok";
    return r;
}

// Shared is held by the caller and has to outlive the returned frame. Sizes, folder, link and user
// names are set before MyHomeFrameCreate, which builds from them; with Build false the caller
// makes that call itself.
std::unique_ptr<TMyHomeFrame1> frameBenchFrame(THomeShared& Shared, const QString& Folder,
                                               bool Build)
{
    // Both callables look only at the link and answer at once, so the host name in ServerLink is
    // never contacted through them.
    auto f = std::make_unique<TMyHomeFrame1>(
        Shared, nullptr,
        [](const QString& Url, const QList<THttpFormField>&, int32_t, int32_t) {
            return frameBenchReply(Url);
        },
        [](const QString& Url, int32_t, int32_t) { return frameBenchReply(Url); });
    f->resize(1280, 800);
    f->HomeFrameClientWidth = 1280;
    f->HomeFrameClientHeight = 800;
    f->ProgramFolder = Folder;
    f->ServerLink = QStringLiteral("http://asset.host/Pellory/myhome/");
    f->selfUserName = f->viewUserName = QStringLiteral("stu3300");
    if (Build)
        f->MyHomeFrameCreate(1, 1);
    return f;
}

// Benchmark functions receive nothing but their state, so the folder reaches them through this
// variable, filled by Prepare in main.
QString FrameBenchFolder;

void BM_HomeScenePaint60Goods(benchmark::State& state)
{
    THomeShared shared;
    auto f = frameBenchFrame(shared, FrameBenchFolder, true);
    // With the drawing thread stopped, the paints measured are the ones this loop asks for.
    f->StopDrawThread();
    f->isLowPixel = state.range(0) != 0;
    // The limit lies above the 60 goods, so goods without the scene's other sprites don't meet it,
    // and neither does a scene whose layout failed to load.
    if (f->theImgStreamList.Count() < 68)
        state.SkipWithError("the scene was not built with its goods");
    for (auto _ : state)
        f->PaintBox1->PaintNow();
}
BENCHMARK(BM_HomeScenePaint60Goods)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HomeSceneBuild60Goods(benchmark::State& state)
{
    THomeShared shared;
    auto f = frameBenchFrame(shared, FrameBenchFolder, false);
    // The frame's first creation happens outside the timed loop; the passes measure the rebuilding
    // of the scene alone.
    f->MyHomeFrameCreate(1, 1);
    for (auto _ : state) {
        // The thread is stopped again in each pass, before the lists it may draw from are emptied.
        // Emptying them also means that the count below proves this pass's build and not an
        // earlier one.
        f->StopDrawThread();
        f->theImgStreamList.Clear();
        f->PlacedObjects.clear();
        f->BuildHomeScene();
        if (f->theImgStreamList.Count() < 68)
            state.SkipWithError("the scene was not built with its goods");
    }
}
BENCHMARK(BM_HomeSceneBuild60Goods)->Unit(benchmark::kMillisecond);

// A selected goods dragged round a circle over the 60 goods: each pointer move with the
// hover test, the goods, highlight and tools moved and the repaint asked; /1 also paints the
// scene into its back buffer as that repaint will.
void BM_HomeDragMove60Goods(benchmark::State& state)
{
    THomeShared shared;
    auto f = frameBenchFrame(shared, FrameBenchFolder, true);
    f->StopDrawThread();
    const bool paint = state.range(0) != 0;
    // Goods 25 of the layout: 600 … 720 across, 220 … 340 down.
    f->PaintBox1MouseDown(Qt::LeftButton, 660, 280);
    // The sixth field of the layout line is 100 + i, so goods 25 is expected as id 125. Without a
    // selected, moving goods the loop would time plain hovering.
    if (f->Files.selectImgId != 125 || !f->goodsIsMoving)
        state.SkipWithError("the goods was not selected");
    int step = 0;
    for (auto _ : state) {
        // Each pass advances one degree and the circle closes after 360. The pointer stays within
        // 340 to 940 across and 200 to 600 down, inside the frame; at step 90 it is at (640, 600).
        const double t = (step++ % 360) * std::numbers::pi / 180;
        f->PaintBox1MouseMove(float(640 + 300 * std::cos(t)), float(400 + 200 * std::sin(t)));
        if (paint)
            f->PaintBox1->PaintNow();
    }
    f->PaintBox1MouseUp(Qt::LeftButton, 640, 400);
}
BENCHMARK(BM_HomeDragMove60Goods)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(
        argc, argv, {.Folder = true, .Messages = true, .Prepare = [](const QString& Folder) {
                         // The path is stored and the packages are written once, so their making
                         // is in no benchmark's time.
                         FrameBenchFolder = Folder;
                         writeFrameBenchPackages(FrameBenchFolder);
                     }});
}
