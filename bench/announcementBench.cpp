// The chat tool's announcements: the synchronisation of 1,000 announcements (frame 46 with
// 1,000 ids none of which is stored, request 36, the records in frame-47 chunks of 8 KB,
// parsed, the store rewritten in one transaction and the list drawn), and the editor's table
// of 1,000 records, 125 to all 1,000 of them of the class shown, built, laid out and painted.
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <mutex>

#include "bench/benchMain.h"
#include "bench/benchSizes.h"
#include "chat/FrameGonggaoShow.h"
#include "chat/chatHost.h"
#include "chat/chatState.h"
#include "chat/chatStore.h"
#include "chat/common.h"
#include "chat/gonggaoF.h"
#include "common/dayTime.h"
#include "common/myUtils.h"
#include "platform/ui/testmain/testPaths.h"

namespace {

using namespace chat;

class TQuietHost : public TChatHost {
public:
    void SetChatTitle(const QString&) override {}
    void ShowChatArea() override {}
    void ShowRightLayout(TSelfUserObj&) override {}
    void HideAnnouncementArea() override {}
    void HideLoadingLayout() override {}
    void ManageAnnouncements(TSelfUserObj&) override {}
    void AddANewClass() override {}
};

void put(QByteArray& Bytes, uint32_t Value, int Width)
{
    for (int i = 0; i < Width; ++i)
        Bytes.append(char((Value >> (8 * i)) & 0xFF));
}

void putText(QByteArray& Bytes, const QString& Text)
{
    const QByteArray base64 = Base64EncodeText(Text).toLatin1();
    put(Bytes, uint32_t(base64.size()), 2);
    Bytes += base64;
}

struct TAnnouncementBench {
    QTemporaryDir Dir;
    TChatState State;
    std::unique_ptr<TChatStore> Store;
    TQuietHost Host;

    TAnnouncementBench()
    {
        WriteEmptyChatStore(Dir.filePath("chat.db"));
        Store = std::make_unique<TChatStore>(Dir.filePath("chat.db"), QString());
        State.SelfUser = std::make_unique<TSelfUserObj>();
        State.SelfUser->Fid = 7;
        State.SelfUser->FSchoolId = 900;
        State.SelfUser->classidArray = {1, 2, 3};
    }
};

void BM_SyncOf1000Announcements(benchmark::State& state)
{
    TAnnouncementBench b;
    QByteArray ids;
    QByteArray records;
    const double date = DateTimeToDays(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    uint64_t dateBits = 0;
    std::memcpy(&dateBits, &date, sizeof date);
    for (uint32_t id = 1; id <= 1'000; ++id) {
        put(ids, id, 4);
        put(ids, 1, 2);
        put(records, id, 4);
        put(records, 30, 4);
        put(records, id % 4 == 0 ? 0xFFFF : id % 4, 2);
        put(records, 1, 2);
        put(records, 1, 1);
        put(records, uint32_t(dateBits), 4);
        put(records, uint32_t(dateBits >> 32), 4);
        putText(records, QStringLiteral("第%1号公告：下周的围棋课安排").arg(id));
        putText(records, QStringLiteral("同学们好，下周三下午的围棋课改在三楼活动室，请按时到达。"
                                        "带好棋盘和练习册。"));
        putText(records, QStringLiteral("https://example.org/notice/%1").arg(id));
    }
    constexpr qsizetype chunkSize = 8 * 1024;
    const auto count = uint16_t((records.size() + chunkSize - 1) / chunkSize);
    std::vector<QByteArray> chunks;
    for (uint16_t i = 0; i < count; ++i) {
        QByteArray chunk;
        put(chunk, i + 1u, 2);
        put(chunk, count, 2);
        chunk += records.mid(i * chunkSize, chunkSize);
        chunks.push_back(chunk);
    }
    for (auto _ : state) {
        state.PauseTiming();
        b.State.AnnouncementList.Clear();
        b.State.SendFrameList.clear();
        b.Store->RewriteAnnouncements(900, {});
        TGonggaoShowF frame(b.State, b.Store.get(), b.Host);
        frame.resize(830, 558);
        state.ResumeTiming();
        frame.ReceiveAllAnnouncementID(ids);
        for (const QByteArray& chunk : chunks)
            frame.SetInfoStream(chunk, 47);
        if (b.State.AnnouncementList.Count() != 1'000 || frame.ListBox1->count() != 1'000)
            state.SkipWithError("records missing");
    }
}
BENCHMARK(BM_SyncOf1000Announcements)->Unit(benchmark::kMillisecond);

// The editor shown with a list of 1,000 records of which Listed are of its class, its page and
// table drawn once.
struct TEditorBench {
    TAnnouncementBench b;
    TgonggaoFrame frame{b.State, b.Store.get(), b.Host};

    explicit TEditorBench(int Listed)
    {
        for (int i = 0; i < 1'000; ++i) {
            auto a = std::make_unique<TAnnouncement>();
            a->fid = NextAnnouncementFid(b.State);
            a->fclassid = int16_t(i < Listed ? 1 : 2);
            a->fStatus = uint8_t(i % 3 == 0 ? 0 : i % 3 == 1 ? 1 : 99);
            a->ftitle = QStringLiteral("第%1号公告：下周的围棋课安排").arg(i);
            a->fcontent =
                QStringLiteral("同学们好，下周三下午的围棋课改在三楼活动室，请按时到达。");
            b.State.AnnouncementList.Add(QString(), std::move(a));
        }
        frame.PackageFile = testpaths::BuildPath(QStringLiteral(CHAT_ASSETS_DIR "/chat/chat.dat"));
        frame.theCurClassId = 1;
        frame.show();
        frame.init();
    }
};

// The editor shown with a list of 1,000 records of which State.range(0) are of its class: the
// table built into the page, the page handed to the browser, laid out and its first screen
// painted, as the teacher waits for it. (A browser that is not shown lays nothing out.)
void BM_DrawGGListOf1000(benchmark::State& state)
{
    const auto listed = int(state.range(0)); // records of the table's class
    TEditorBench e(listed);
    TgonggaoFrame& frame = e.frame;
    if (frame.PageText().isEmpty())
        state.SkipWithError("no template");
    QImage screen(frame.HtPanel1->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.DrawGGList();
        frame.HtPanel1->render(&screen);
    }
    if (frame.HtPanel1->document()->size().height() < listed * 20.0)
        state.SkipWithError("the table is not laid out");
    state.SetComplexityN(listed);
}
BENCHMARK(BM_DrawGGListOf1000)
    ->Apply([](benchmark::internal::Benchmark* B) { bench::Doubling(B, 125, 1'000); })
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// Where the time of BM_DrawGGListOf1000/1000 goes, one step of it at a time on the page of its
// 1,000 rows: /0 the page as handed to the browser (DisplayText), /1 that text read into a
// document of the browser's font (a document without a layout lays nothing out), /2 read and
// laid out at the browser's width, /3 the first screen of the laid-out browser painted.
void BM_DrawGGListSteps(benchmark::State& state)
{
    TEditorBench e(1'000);
    TgonggaoFrame& frame = e.frame;
    const QString page = frame.DisplayText();
    const QFont font = frame.HtPanel1->document()->defaultFont();
    const qreal width = frame.HtPanel1->viewport()->width();
    QImage screen(frame.HtPanel1->size(), QImage::Format_ARGB32_Premultiplied);
    qreal height = 0;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(frame.DisplayText());
            break;
        case 3:
            frame.HtPanel1->render(&screen);
            break;
        default: {
            QTextDocument document;
            document.setDefaultFont(font);
            document.setHtml(page);
            if (state.range(0) == 2) {
                document.setTextWidth(width);
                height = document.size().height();
            }
        }
        }
    }
    if (state.range(0) == 2 && height != frame.HtPanel1->document()->size().height())
        state.SkipWithError("the document is not laid out as the browser lays it out");
}
BENCHMARK(BM_DrawGGListSteps)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
