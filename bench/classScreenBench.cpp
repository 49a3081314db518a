// The voice classroom's class screen, offscreen, in a class under way: 30 students in the list,
// 100 chat lines and the break clock running. "Resize" lays the screen out for 1600 x 900
// (alternating with 1599 x 900, so that every iteration really re-lays) and paints it whole;
// "ChatRelay" lays the 500 lines of a chat box out again for a new width (alternating by one
// pixel), as the box's resize does.
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "classroom/CommonUse.h"
#include "classroom/XBoardFrame.h"
#include "classroom/vg_boards_lesson.h"
#include "common/myUtils.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

// A class screen in an empty program folder (the pictures it paints itself; the package's
// header pictures are left out), answered by the recorder, with silent sounds.
struct TBenchScreen {
    QTemporaryDir Folder;
    TMessageRecorder Messages;
    TSoundRecorder Sounds;
    classroom::TClassroomState State;
    QWidget Host;
    std::unique_ptr<classroom::TWQBoardFrame> Frame;

    explicit TBenchScreen(int ChatLines)
    {
        SetProgramFolder(Folder.path());
        SetMessageService(&Messages);
        SetSoundRecorder(&Sounds);
        classroom::InitCommonResources(State.Resources);
        State.ClassUserName = QStringLiteral("stu");
        State.ClassAliasName = QStringLiteral("学生甲");
        State.CanSendChat = true;
        Host.resize(1600, 900);
        Frame = std::make_unique<classroom::TWQBoardFrame>(&Host, State);
        Frame->UseManualTimers();
        Frame->resize(1600, 900);
        Host.show();
        Frame->OnSendOut = [](QString) {};
        Frame->SetRoomInfo(QStringLiteral("5`围棋提高班`王老师`tea"));
        Frame->SetCurrentStatus(QStringLiteral("1 1 0 30 1 40"));
        Frame->ReceiveStudentList(QStringLiteral("--start--"));
        for (int i = 0; i < 30; ++i)
            Frame->ReceiveStudentList(QStringLiteral("s%1`学生%1`%2级").arg(i).arg(i % 9 + 1));
        Frame->ReceiveStudentList(QStringLiteral("--stop--"));
        for (int i = 0; i < ChatLines; ++i) {
            const QString text =
                QStringLiteral("学生%1(s%1) 第%2条: 这一手棋下在这里是不是更好一些呢")
                    .arg(i % 30)
                    .arg(i)
                    .repeated(1 + i % 3);
            Frame->ReceiveUserMsg(Base64EncodeText(text), uint8_t(i % 10 == 0 ? 2 : 0));
        }
        Frame->SetPuInfo(QStringLiteral("1`学生甲"));
    }
    ~TBenchScreen()
    {
        Frame.reset();
        State.AnimationFrame.reset();
        State.TishiFrame.reset();
        classroom::FreeCommonResources(State.Resources);
        SetSoundRecorder(nullptr);
        SetMessageService(nullptr);
        SetProgramFolder({});
    }
};

void BM_ClassScreenResizeAndRepaint(benchmark::State& State)
{
    TBenchScreen screen(100);
    classroom::TWQBoardFrame& f = *screen.Frame;
    QImage picture(1600, 900, QImage::Format_ARGB32_Premultiplied);
    int width = 1600;
    for (auto _ : State) {
        width = width == 1600 ? 1599 : 1600;
        f.resize(width, 900);
        f.render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    if (f.xBoard->width() != 900 - 8 || f.StudentListView->ValidNum != 30)
        State.SkipWithError("the screen is not laid out as a class in progress");
}
BENCHMARK(BM_ClassScreenResizeAndRepaint)->Unit(benchmark::kMillisecond);

void BM_ChatBoxRelay500Lines(benchmark::State& State)
{
    TBenchScreen screen(500);
    classroom::TWQBoardFrame& f = *screen.Frame;
    const int base = f.VertScrollBox1->width();
    int width = base;
    for (auto _ : State) {
        width = width == base ? base - 1 : base;
        f.VertScrollBox1->resize(width, f.VertScrollBox1->height());
        f.VertScrollBox1Resize();
        benchmark::DoNotOptimize(f.chatInfoList.back()->geometry());
    }
    if (f.chatInfoList.size() != 500 || f.chatInfoList.back()->width() != width - 22)
        State.SkipWithError("the chat box does not hold 500 lines laid for its width");
}
BENCHMARK(BM_ChatBoxRelay500Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.DummyAudio = true});
}
