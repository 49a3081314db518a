// The chat tool's message view and roster tree, offscreen at the tool's sizes: a repaint
// after a scroll through 500 messages, a page of 30 older messages inserted and repainted,
// the wrapping of one long message, and a roster tree of 2,000 members in seven groups, all
// expanded, repainted with every row in view painted anew.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "bench/benchMain.h"
#include "chat/FrameChatShow.h"
#include "common/selfListView.h"
#include "platform/rtl/paths.h"
#include "platform/ui/scrollBar.h"

namespace {

// Head pictures and tails under a program folder of the benchmark's own.
struct TPictures {
    QTemporaryDir Folder;
    TPictures()
    {
        QDir().mkpath(Folder.filePath("chat/touxiang"));
        QDir().mkpath(Folder.filePath("chat/liaotian"));
        QImage head(36, 36, QImage::Format_ARGB32);
        head.fill(QColor(80, 120, 200));
        for (int i = 0; i < 8; ++i)
            head.save(Folder.filePath(QStringLiteral("chat/touxiang/%1.png").arg(i)));
        QImage tail(8, 11, QImage::Format_ARGB32);
        tail.fill(QColor(0xA3, 0xD4, 0xED));
        tail.save(Folder.filePath("chat/liaotian/xiaosanjiao.png"));
        tail.save(Folder.filePath("chat/liaotian/xiaosanjiao2.png"));
        SetProgramFolder(Folder.path());
    }
};

QString MessageText(int i)
{
    static const QString words[] = {
        QStringLiteral("老师好"), QStringLiteral("今天的作业我做完了，请您看看第三题对不对"),
        QStringLiteral("好的，下午三点在教室见，记得带上棋盘和棋子，我们复习一下上周的死活题"),
        QStringLiteral("ok")};
    return words[i % 4];
}

// A shown view of Count messages, the paging switched off.
struct TViewFixture {
    TPictures Pictures;
    std::unique_ptr<chat::TChatFrame> Frame = std::make_unique<chat::TChatFrame>();

    explicit TViewFixture(int Count)
    {
        Frame->WrapTrace() = chat::TTraceFile(QString());
        Frame->LoadTimer().SetManual();
        Frame->resize(618, 511);
        Frame->SetNoMoreMessage(true);
        Fill(Count);
        Frame->show();
        QCoreApplication::processEvents();
    }
    void Fill(int Count)
    {
        for (int i = 0; i < Count; ++i)
            Frame->ReceiveAMsg(MessageText(i), QStringLiteral("用户%1").arg(i % 8),
                               QString::number(i % 8), 1, 1 + i % 2, 46000.5 + i / 1440.0);
    }
};

void BM_ChatViewScroll500(benchmark::State& state)
{
    TViewFixture f(500);
    TScrollBar* bar = f.Frame->ScrollBar();
    double v = bar->HighValue();
    double step = -37;
    for (auto _ : state) {
        v += step;
        if (v < 100 || v > bar->HighValue())
            step = -step;
        bar->SetValue(v);
        f.Frame->ChatListView()->repaint();
    }
}
BENCHMARK(BM_ChatViewScroll500)->Unit(benchmark::kMicrosecond);

void BM_ChatViewInsertPage30(benchmark::State& state)
{
    TViewFixture f(60);
    int inserted = 0;
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i)
            f.Frame->InsertAMsg(MessageText(i), QStringLiteral("旧消息"), QString::number(i % 8), 1,
                                1 + i % 2, 46000.0 - i / 1440.0);
        f.Frame->RepainTheView();
        f.Frame->ChatListView()->repaint();
        inserted += 30;
        if (inserted >= 600) {
            // A fresh conversation now and then, so the list stays at a real size.
            state.PauseTiming();
            f.Frame->ClearAll();
            f.Frame->SetNoMoreMessage(true);
            f.Fill(60);
            inserted = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ChatViewInsertPage30)->Unit(benchmark::kMicrosecond);

void BM_WrapChatText2000(benchmark::State& state)
{
    TViewFixture f(0);
    QString text;
    while (text.size() < 2000)
        text += MessageText(int(text.size()) % 3) + QChar(13);
    text.truncate(2000);
    chat::TSelfListItem row;
    for (auto _ : state) {
        f.Frame->WrapChatText(&row, text, 300);
        benchmark::DoNotOptimize(row.ContentHeight);
    }
    state.counters["lines"] = double(row.theTextList.size());
}
BENCHMARK(BM_WrapChatText2000)->Unit(benchmark::kMicrosecond);

// The roster: seven groups of members, each group row and member row 50 high with a head
// picture, a name and a rank, every group expanded; every row in view is painted anew.
void BM_RosterTree2000Repaint(benchmark::State& state)
{
    TSelfListView list;
    TScrollBar bar;
    list.resize(260, 600);
    list.SetFVScrollBar(&bar);
    std::vector<int> records(2007);
    QImage head(35, 35, QImage::Format_ARGB32_Premultiplied);
    head.fill(QColor(80, 120, 200));
    const TDrawItem painter = [&head](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                      float&) {
        auto* row = static_cast<TSelfListItem*>(Sender);
        Canvas.fillRect(DST, QColor(0xF5, 0xF5, 0xF5));
        Canvas.drawImage(QPointF(8, 7), head);
        Canvas.setPen(Qt::black);
        Canvas.drawText(DST.adjusted(50, 0, 0, 0), Qt::AlignVCenter, row->Text);
    };
    size_t record = 0;
    for (int g = 0; g < 7; ++g) {
        auto group = std::make_unique<TSelfListItem>();
        group->SetFWidth(258);
        group->SetFHeight(30);
        group->SetData(&records[record++]);
        group->Text = QStringLiteral("%1段 (%2)").arg(g + 1).arg(2000 / 7);
        group->OnDrawItem = painter;
        TSelfListItem* added = list.Add(std::move(group));
        for (int i = g; i < 2000; i += 7) {
            auto member = std::make_unique<TSelfListItem>();
            member->SetFWidth(248);
            member->SetFHeight(50);
            member->SetData(&records[record++]);
            member->Text = QStringLiteral("学生%1 %2段").arg(i).arg(g + 1);
            member->OnDrawItem = painter;
            added->AddItem(std::move(member));
        }
        added->SetFCollapse(true);
    }
    list.show();
    QCoreApplication::processEvents();
    double v = 0;
    for (auto _ : state) {
        v += 613;
        if (v > bar.HighValue())
            v = 0;
        bar.SetValue(v);
        for (int i = 0; i < list.Count(); ++i)
            list.Items(i)->Invalidate();
        list.repaint();
    }
    state.counters["rows"] = double(list.Count());
}
BENCHMARK(BM_RosterTree2000Repaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
