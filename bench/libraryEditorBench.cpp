// The homework program's library board editor on a record of 300 moves: a main line of 240
// moves played by the rules with 20 variations of three moves. The record loaded into the
// board and the move tree (SetQipu: the tree built, the board at the last move), and one move
// entered at the end of the main line with its tree row (the board's word, the move placed,
// the row added and selected). The problem list of an open library of 1,000 problems filled
// again, and one upload of a 50 KB record to a loopback host (the post on its worker, begin to
// end on the UI thread). The editor is 1000 x 700, offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <thread>

#include "bench/benchGame.h"
#include "bench/benchMain.h"
#include "homework/FrameTip.h"
#include "homework/historyboardF.h"
#include "homework/homeworkContext.h"
#include "homework/qipuUpload.h"
#include "homework/uChessLibaraySystemF.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

const QString& Record()
{
    static const QString text = bench::GameWithVariations(240, 3, 12, 20, 3);
    return text;
}

struct TEditor {
    TSoundRecorder Sounds;
    TMessageRecorder Messages;
    homework::THomeworkContext Context;
    homework::TTipFrame Tip;
    std::unique_ptr<homework::ThistoryboardFrame> Frame;

    TEditor()
    {
        SetSoundRecorder(&Sounds);
        SetMessageService(&Messages);
        Context.ProgramFolder = ProgramFolder();
        Context.CurrentUserName = QStringLiteral("teacher1");
        Context.TipFrame = &Tip;
        Tip.Timer1.SetManual();
        Frame = std::make_unique<homework::ThistoryboardFrame>(Context);
        Frame->resize(1000, 700);
        Frame->Timer2.SetManual();
        Frame->InitBoard();
        Frame->SetBoardSize(19);
        Frame->SetQipu(Record());
    }
    ~TEditor()
    {
        Frame.reset();
        SetSoundRecorder(nullptr);
        SetMessageService(nullptr);
    }
    // An empty point of the position shown, as the board's two letters.
    QString EmptyPoint() const
    {
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 19; ++x)
                if (Frame->xBoard->RulesBoard().Board[y][x] == 0)
                    return go::GetCorLetter(uint8_t(x + 1)) + go::GetCorLetter(uint8_t(y + 1));
        return {};
    }
};

void BM_LoadRecord300In20Variations(benchmark::State& State)
{
    TEditor e;
    for (auto _ : State) {
        e.Frame->SetQipu(Record());
        benchmark::DoNotOptimize(e.Frame->t1->Count());
    }
    if (e.Frame->t1->Count() != 240 + 20 * 4 || e.Frame->selfPu->GetCurrentSteps() != 240)
        State.SkipWithError("the tree does not hold every move and heading");
}

void BM_AddMoveWithTreeRow(benchmark::State& State)
{
    TEditor e;
    const QString point = e.EmptyPoint();
    const int32_t rows = e.Frame->t1->Count();
    for (auto _ : State) {
        QString word = QStringLiteral("STEP ") + point;
        e.Frame->msgfromboard(word);
        State.PauseTiming();
        if (e.Frame->t1->Count() != rows + 1)
            State.SkipWithError("the move got no row");
        e.Frame->UndoMove();
        State.ResumeTiming();
    }
}

void BM_FillQuestionList1000(benchmark::State& State)
{
    TEditor e;
    e.Context.LibraryUrl = QStringLiteral("http://127.0.0.1:9");
    homework::TLibrarySystem& store = e.Frame->Library();
    homework::TCMSLibrary* lib = store.Items.AddItem(QStringLiteral("11"));
    lib->Name = QStringLiteral("题库");
    lib->UserName = QStringLiteral("teacher1");
    for (int k = 0; k < 1000; ++k) {
        homework::TCMSQuestion* q = lib->PrjContent.AddItem(QString::number(20240301000000 + k));
        q->Difficulty = QString::number(k % 7 - 1);
        q->NeedUpLoad = k % 3 == 0 ? QStringLiteral("0") : QStringLiteral("1");
        q->HasYingShou = QString::number(k % 2);
        q->BlackFirst = QStringLiteral("0");
    }
    e.Frame->FCurrentLibID = lib->ID;
    e.Frame->CurrentLibName = lib->Name;
    e.Frame->Button50Click();
    for (auto _ : State) {
        e.Frame->FillQuestionList();
        benchmark::DoNotOptimize(e.Frame->QipuListView->Count());
    }
    if (e.Frame->QipuListView->Count() != 1000)
        State.SkipWithError("the list does not hold every problem");
}

void BM_UploadOneRecord50KB(benchmark::State& State)
{
    httplib::Server host;
    host.Post("/wxqipuku/chuti_kushangchuan.php",
              [](const httplib::Request& req, httplib::Response& res) {
                  res.set_content(req.has_file("content") ? "ok" : "fail", "text/plain");
              });
    const int port = host.bind_to_any_port("127.0.0.1");
    std::thread serving([&host] { host.listen_after_bind(); });
    {
        QObject context;
        homework::TQipuUpload upload(&context);
        const QString url =
            QStringLiteral("http://127.0.0.1:%1/wxqipuku/chuti_kushangchuan.php").arg(port);
        const QByteArray record(50 * 1024, 'r');
        const QList<THttpFormField> fields = {
            {QStringLiteral("teacher"), QStringLiteral("teacher1")},
            {QStringLiteral("attr"), QStringLiteral("a")},
            {QStringLiteral("kid"), QStringLiteral("11")}};
        for (auto _ : State) {
            bool ended = false;
            bool ok = false;
            homework::TQipuUpload::TEvents events;
            events.OnEnd = [&](const THttpReply& Reply) {
                ended = true;
                ok = Reply.Ok && Reply.Body == "ok";
            };
            upload.Post(url, fields, record, events);
            QElapsedTimer bound;
            bound.start();
            while (!ended && bound.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (!ok) {
                State.SkipWithError("the host did not take the upload");
                break;
            }
        }
    }
    host.stop();
    serving.join();
}

BENCHMARK(BM_FillQuestionList1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadOneRecord50KB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadRecord300In20Variations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddMoveWithTreeRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.ProgramFolder = true});
}
