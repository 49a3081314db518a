// The main client's shell: one pump tick with empty queues while a hall connector stands,
// and the time from the start of the main form to its window on the screen, against a local
// page server that answers at once (the start-up requests come before the window); a page
// switch of the main window, and the form with its main window built with every picture of the
// bar present; an announcement package shown, and one lobby word handled.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWindow>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <thread>

#include "bench/benchMain.h"
#include "client/shell/announcementView.h"
#include "client/shell/main.h"
#include "client/shell/mainWindow.h"
#include "common/zipPackage.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/stringList.h"

namespace {

// The start-up pages, answered at once by a plain responder thread: one request a
// connection, the body chosen by the path.
class TInstantPages {
public:
    // The thread starts in the initializer list and uses FListener and FStop at once, which works
    // because FThread is declared after both.
    TInstantPages() : FThread([this] { Serve(); }) {}
    ~TInstantPages()
    {
        // The flag goes up before the join, since Serve leaves its loop only on seeing it. The
        // join must end before the listener that Serve uses is destroyed.
        FStop = true;
        FThread.join();
    }
    int Port() const { return FListener.Port(); }

private:
    // Only whole paths match, the query already cut off by Serve; any other path gets "1".
    static QByteArray Body(const QByteArray& Path)
    {
        if (Path == "/getschool.php")
            return StringToAnsi(QStringLiteral("23|第一小学|a\r\n24|二中|b\r\n"));
        if (Path == "/dudizuzaduz/index.htm")
            return StringToAnsi(QStringLiteral("欢迎"));
        if (Path == "/tarnorz/players.htm")
            return "200|80|90|300|10";
        if (Path == "/dudizuzaduz/yhzx/dingwei_ziji.php")
            return "3";
        return "1";
    }
    // Connections are served one after another. An accept that brings no connection goes round
    // again, which is also how an idle thread comes to see FStop.
    void Serve()
    {
        while (!FStop) {
            loopback::TPeer peer = FListener.Accept(50);
            if (!peer.Valid())
                continue;
            QByteArray request;
            // Reads up to the blank line that ends the headers. An empty read stops the wait, and
            // whatever has come by then is still answered.
            while (!request.contains("\r\n\r\n")) {
                const QByteArray more = peer.Receive(1, 1000);
                if (more.isEmpty())
                    break;
                request += more;
            }
            // "GET /getschool.php?x=1 HTTP/1.1" gives "/getschool.php". value() yields an empty
            // array where a part is absent, so a broken request falls through to "1".
            const QByteArray path = request.split(' ').value(1).split('?').value(0);
            const QByteArray body = Body(path);
            // The length counts the encoded bytes, not the characters of the Chinese text.
            peer.Send("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        }
    }

    loopback::TListener FListener;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

// Surroundings for one benchmark: folder, page server and options. The benchmarks declare it
// before their form, so the form is destroyed first, then the server thread is joined, and the
// folder goes last.
struct TShellStart {
    QTemporaryDir Dir;
    TInstantPages Pages;
    TForm2::TOptions Options;

    TShellStart()
    {
        Options.ProgramFolder = Dir.path() + u'/';
        // All these hosts become the local machine, so requests made through them reach Pages on
        // its own port.
        for (QString& host : Options.Settings.MirrorHosts)
            host = QStringLiteral("127.0.0.1");
        Options.Settings.MainWebHost = QStringLiteral("127.0.0.1");
        Options.Settings.WebPort = Pages.Port();
        Options.KeyFile = Dir.path() + QStringLiteral("/protect.key");
        // An empty function, so a form that asks to terminate does not end the benchmark run.
        Options.Terminate = [] {};
        QDir().mkpath(Dir.path() + QStringLiteral("/system"));
        TStringList accounts;
        accounts.Add(QStringLiteral("amy Amy pw 1"));
        accounts.SaveToFile(Dir.path() + QStringLiteral("/system/newaccount.txt"));
    }
};

// The listener plays the hall. The accepted peer is kept until the end so the connection stays
// open, and it sends nothing, which leaves the queues empty. The counter shows whether the socket
// still stood after the loop.
void BM_PumpTickEmptyQueues(benchmark::State& state)
{
    TShellStart start;
    TForm2 form(start.Options);
    loopback::TListener hall;
    form.Hall.SetAccount(QStringLiteral("amy"), QStringLiteral("pw"));
    form.Hall.HallIP = QStringLiteral("127.0.0.1");
    form.Hall.HallPort = hall.Port();
    form.Hall.ConnectHall();
    loopback::TPeer peer = hall.Accept();
    for (auto _ : state)
        form.Timer6Timer();
    state.counters["connected"] = form.Hall.FMainHallSocket ? 1 : 0;
}
BENCHMARK(BM_PumpTickEmptyQueues)->Unit(benchmark::kMicrosecond);

// The clock covers building, showing and waiting. The form's destruction comes after
// SetIterationTime and is not counted.
void BM_WindowAppearsAfterTheStartupRequests(benchmark::State& state)
{
    TShellStart start;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TForm2 form(start.Options);
        form.show();
        // The handle is null until the native window is made, and exposure arrives as an event, so
        // events must be processed while waiting.
        while (!form.windowHandle() || !form.windowHandle()->isExposed())
            QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_WindowAppearsAfterTheStartupRequests)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// Every picture of the navigation bar, 80 x 54, in the program folder.
void WriteBarPictures(const QString& Folder)
{
    // Names are relative and simply appended, so Folder must end with a slash, as ProgramFolder
    // does.
    QStringList names = {QStringLiteral("radiz/b4.png"), QStringLiteral("radiz/b4-1.png"),
                         QStringLiteral("radiz/b1.png"), QStringLiteral("radiz/b1-1.png")};
    // Five pages, two roles and three states give 30 names; with the 4 above and the 8 frames
    // below, 42 in all. PagePictures must know each pair, since its result is used unchecked.
    for (int32_t page : {3, 5, 7, 8, 9})
        for (int32_t role : {0, 1}) {
            const TNavPictures* p = PagePictures(page, role);
            names << QString::fromUtf16(p->Normal) << QString::fromUtf16(p->Hover)
                  << QString::fromUtf16(p->Current);
        }
    for (int i = 1; i <= 8; ++i)
        names << HomeworkFramePicture(i);
    QImage image(80, 54, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    for (const QString& name : names) {
        // QImage::save makes no folders, so each picture's folder is created first.
        QDir().mkpath(QFileInfo(Folder + name).absolutePath());
        image.save(Folder + name);
    }
}

// The two clicks alternate so that each round asks for the other page rather than the one just
// chosen. The pictures are written before the form is built, so they are there whenever it loads
// them.
void BM_PageSwitch(benchmark::State& state)
{
    TShellStart start;
    WriteBarPictures(start.Options.ProgramFolder);
    TForm2 form(start.Options);
    form.show();
    form.Layout1->show();
    form.selfUsername = QStringLiteral("amy");
    bool centre = true;
    for (auto _ : state) {
        // Between the user centre and the match centre: hide, show, raise and the pictures.
        if (centre)
            form.Image12Click();
        else
            form.Image23Click();
        centre = !centre;
    }
    state.counters["page"] = form.CurYPos;
}
BENCHMARK(BM_PageSwitch)->Unit(benchmark::kMicrosecond);

// Only the constructor is timed: the server, the folder and the pictures are made once before the
// loop, and the form is destroyed after the clock is read.
void BM_BuildMainWindowWithEveryPicture(benchmark::State& state)
{
    TShellStart start;
    WriteBarPictures(start.Options.ProgramFolder);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TForm2 form(start.Options);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_BuildMainWindowWithEveryPicture)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// An announcement package of about 2 MB: a page naming 20 pictures of noise (hardly
// compressible), each about 100 KB as PNG.
QByteArray AnnouncementBenchPackage()
{
    QList<TPackageMember> members;
    QString page = QStringLiteral("<h1>公告</h1>");
    // The fixed seed makes the same package in every run.
    QRandomGenerator random(7);
    for (int i = 0; i < 20; ++i) {
        QImage image(160, 160, QImage::Format_ARGB32);
        // A picture holds 160 x 160 pixels of 4 random bytes, 102,400 bytes; noise barely shrinks
        // as PNG, so 20 of them come to about 2 MB.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, random.generate());
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QString name = QStringLiteral("p%1.png").arg(i);
        members.append({name, bytes});
        page += QStringLiteral("<p>第%1张</p><img src=\"%2\">").arg(i).arg(name);
    }
    // The page is complete only after the loop has named every picture, yet it goes in as the
    // first member.
    members.prepend({QStringLiteral("index.htm"), StringToAnsi(page)});
    return BuildPackage(members, 1);
}

// The file is written and closed before the form exists, so no bytes are still buffered when it is
// read.
void BM_AnnouncementPackageShown(benchmark::State& state)
{
    TShellStart start;
    const QByteArray package = AnnouncementBenchPackage();
    QDir().mkpath(start.Options.ProgramFolder + QStringLiteral("gonggao"));
    QFile file(start.Options.ProgramFolder + QStringLiteral("gonggao/bench.dat"));
    file.open(QIODevice::WriteOnly);
    file.write(package);
    file.close();
    TForm2 form(start.Options);
    form.show();
    for (auto _ : state) {
        // Clearing first keeps the previous round's page from standing in the view. Asking for the
        // document's size afterwards forces the layout, which Qt may otherwise put off.
        form.HtPanel1->clear();
        // Read, page set, laid out with every picture decoded.
        form.StartShowGonggao(QStringLiteral("bench.dat"));
        benchmark::DoNotOptimize(form.HtPanel1->document()->size());
    }
    state.counters["bytes"] = double(package.size());
}
BENCHMARK(BM_AnnouncementPackageShown)->Unit(benchmark::kMillisecond);

// The word has three lines ended by CR LF, with backquotes between the fields of the last two. It
// is built afresh each round as a variable of its own, so building it is part of the time.
void BM_HallWord(benchmark::State& state)
{
    TShellStart start;
    TForm2 form(start.Options);
    form.show();
    form.selfUsername = QStringLiteral("amy");
    for (auto _ : state) {
        QString word = QStringLiteral("jiazhang -1\r\n2`kid\r\n0`kid``10.0.0.1`8005`校赛`12`3\r\n");
        form.TreatHallCommand(word);
    }
}
BENCHMARK(BM_HallWord)->Unit(benchmark::kMicrosecond);

} // namespace

// No finishing step is passed, because each benchmark here keeps its form and surroundings as
// locals that are gone when it returns.
int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
