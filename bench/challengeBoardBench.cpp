// The level problem board at 1090 x 720, offscreen: a 19-line problem with a 300-node solution
// tree (30 lines of 10 moves from one corner) fetched from the local server's problem page,
// read, loaded, cropped to its corner and painted on its 620 x 620 board area.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "challenge/cgBoardF.h"
#include "devserver/serverThread.h"
#include "go/record/qipuText.h"
#include "platform/rtl/paths.h"

namespace {

// The points of the corner region the lines play in: columns and rows 1 to 10 but the setup
// stone's A1.
QStringList CornerPoints()
{
    QStringList points;
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 10; ++x)
            if (x > 1 || y > 1)
                points << go::GetCorLetter(uint8_t(x)) + go::GetCorLetter(uint8_t(y));
    return points;
}

// challenge.json: the large problem, and a small one the levels need beside it.
QByteArray ChallengeSeed()
{
    const QStringList points = CornerPoints(); // 99
    QJsonArray right, wrong;
    for (int i = 0; i < 30; ++i) {
        QJsonArray line;
        for (int k = 0; k < 10; ++k)
            line.append(points[(i * 7 + k * 13) % points.size()]);
        (i == 0 ? right : wrong).append(line);
    }
    const QJsonObject large{{"name", "large"},   {"size", 19},     {"black", QJsonArray{"AA"}},
                            {"comment", "黑先"}, {"right", right}, {"wrong", wrong}};
    const QJsonObject small{{"name", "small"},
                            {"size", 13},
                            {"black", QJsonArray{"AA"}},
                            {"right", QJsonArray{QJsonArray{"BB"}}}};
    return QJsonDocument(QJsonObject{{"problems", QJsonArray{small, large}}}).toJson();
}

class TBenchData {
public:
    TBenchData()
    {
        write("accounts.json",
              "{\"accounts\": [{\"name\": \"a\", \"password\": \"p\", \"id\": 1, \"shownName\": "
              "\"A\", \"place\": \"B\", \"role\": 0, \"school\": 1, \"rating\": 3300, \"kind\": "
              "\"active\"}]}\n");
        write("pages/players.txt", "1 10\n2 20\n3 30\n4 40\n5 50\n");
        write("updates/manifest.txt", "");
        write("challenge.json", ChallengeSeed());
    }
    QString Path() const { return FDir.path(); }

private:
    void write(const QString& Name, const QByteArray& Bytes)
    {
        QDir().mkpath(QFileInfo(FDir.filePath(Name)).absolutePath());
        QFile f(FDir.filePath(Name));
        f.open(QIODevice::WriteOnly);
        f.write(Bytes);
    }

    QTemporaryDir FDir;
};

void BM_ChallengeProblemFetchToPaint(benchmark::State& State)
{
    TBenchData data;
    devserver::TServerOptions options;
    options.DataDir = data.Path();
    options.AutoPorts = true;
    devserver::TServerThread server(options);
    QString fault;
    if (!server.Start(fault)) {
        State.SkipWithError(fault.toStdString().c_str());
        return;
    }
    TPlatformSettings settings;
    settings.WebPort = server.Port(QStringLiteral("web"));
    challenge::TcgBoardFrame frame(nullptr, settings);
    frame.SetManualTimers();
    frame.resize(challenge::TcgBoardFrame::DesignWidth, challenge::TcgBoardFrame::DesignHeight);
    frame.Init();
    frame.SetCgInfo(13, 1, 1); // a big level of the 19-line problems
    QImage canvas(frame.Layout1->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        frame.qipuList[1].clear();
        frame.FetchProblem(1);
        frame.Layout1->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    if (frame.xBoard->BoardSize() != 19 || frame.mostRight != 13)
        State.SkipWithError("the large problem was not shown cropped");
    server.Stop();
}

BENCHMARK(BM_ChallengeProblemFetchToPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.ProgramFolder = true});
}
