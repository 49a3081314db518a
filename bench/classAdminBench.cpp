// The chat tool's class administration, offscreen: a class of 200 members (10 teachers, 190
// students) shown in both tile lists, laid out and painted, out of a school of 2,000; the
// member editor's search over the 1,900 students of that school; the "提交" comparison of
// two sets of 500 login names, and the whole "提交" of a student editor that finds its 500
// members unchanged.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QHostAddress>
#include <QLineEdit>
#include <QListWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <random>

#include "chat/chatMain.h"
#include "chat/chatStore.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A shown chat window on a listening stand-in of the main client, its school of Members
// members (the first Teachers of them teachers); every Step-th member is in class 5.
class TSchoolWindow {
public:
    TSchoolWindow(int Members, int Teachers, int Step)
    {
        App();
        SetMessageService(&Messages);
        SetProgramFolder(Dir.path() + u'/');
        QDir(Dir.path()).mkpath(QStringLiteral("chat"));
        chat::WriteEmptyChatStore(Dir.filePath(QStringLiteral("chat/chat.db")));
        MainClient.listen(QHostAddress::LocalHost, 0);
        chat::TChatMainSetup setup;
        setup.Record = chat::TLaunchRecord::Parse(QStringLiteral("admin1`实验小学`李老师`"));
        setup.Settings.LocalPort = MainClient.serverPort();
        setup.StartRosterTimer = false;
        Form = std::make_unique<chat::TForm2>(std::move(setup));
        Form->State.SelfUser->isadmin = true;
        Form->State.SelfUser->FSchoolId = 101;
        for (int i = 0; i < Members; ++i) {
            auto m = std::make_unique<chat::TSelfUserObj>();
            m->Fid = 10000 + i;
            m->fUsername = QStringLiteral("u%1").arg(i);
            m->FName = QStringLiteral("学生%1").arg(i);
            m->fLevel = QStringLiteral("%1级").arg(1 + i % 25);
            m->FHeadid = QString::number(1 + i % 16);
            m->RoleId = i < Teachers ? 1 : 0;
            m->FType = 1;
            if (i % Step == 0)
                m->classidArray = {5};
            const QString key = QString::number(m->Fid);
            Form->State.SchoolUserList.Add(key, std::move(m));
        }
        auto c = std::make_unique<chat::TSelfUserObj>();
        c->Fid = 5;
        c->FType = 2;
        c->FName = QStringLiteral("围棋五班");
        Class = &Form->State.GroupObjList.Add(QStringLiteral("5"), std::move(c));
        Form->show();
        QCoreApplication::processEvents();
    }
    ~TSchoolWindow()
    {
        Form.reset();
        while (QTcpSocket* s = MainClient.nextPendingConnection())
            delete s;
        SetProgramFolder(QString());
        SetMessageService(nullptr);
    }

    TMessageRecorder Messages;
    QTemporaryDir Dir;
    QTcpServer MainClient;
    std::unique_ptr<chat::TForm2> Form;
    chat::TSelfUserObj* Class = nullptr;
};

void BM_ShowClassOf200InSchoolOf2000(benchmark::State& State)
{
    // 2,000 members, every tenth in the class: 10 of the first 100 (teachers), 190 students.
    TSchoolWindow w(2000, 100, 10);
    for (auto _ : State) {
        w.Form->ShowClassPane(*w.Class);
        QCoreApplication::processEvents();
        // Laid out and painted now, not at the next paint.
        w.Form->ListView_Teacher->viewport()->repaint();
        w.Form->ListView_Student->viewport()->repaint();
        benchmark::DoNotOptimize(w.Form->ListView_Student->count());
    }
    State.counters["tiles"] =
        double(w.Form->ListView_Teacher->count() + w.Form->ListView_Student->count());
}
BENCHMARK(BM_ShowClassOf200InSchoolOf2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorSearchOver2000(benchmark::State& State)
{
    TSchoolWindow w(2000, 100, 10);
    w.Form->ShowClassPane(*w.Class);
    w.Form->SkinFMXButton2Click();
    // "学生1" is in 1,111 of the names, "级" in every rank text: a long and a full list.
    const QString text = State.range(0) == 0 ? QStringLiteral("学生1") : QStringLiteral("级");
    w.Form->SearchByNameEdit->setText(text);
    for (auto _ : State) {
        w.Form->SkinFMXButton23Click();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w.Form->AllUserListBox->count());
    }
    State.counters["found"] = double(w.Form->AllUserListBox->count());
}
BENCHMARK(BM_EditorSearchOver2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SubmitComparisonOf500(benchmark::State& State)
{
    QStringList a, b;
    for (int i = 0; i < 500; ++i)
        a << QStringLiteral("stu%1").arg(i * 7919 % 100000);
    b = a;
    std::shuffle(b.begin(), b.end(), std::mt19937(7));
    for (auto _ : State)
        benchmark::DoNotOptimize(chat::SameLoginNames(a, b));
}
BENCHMARK(BM_SubmitComparisonOf500)->Unit(benchmark::kMicrosecond);

void BM_SubmitUnchanged500(benchmark::State& State)
{
    // 2,000 members, every fourth in the class: 500 students in the right list.
    TSchoolWindow w(2000, 0, 4);
    w.Form->ShowClassPane(*w.Class);
    w.Form->SkinFMXButton2Click();
    for (auto _ : State) {
        w.Form->SkinFMXButton10Click();
        w.Messages.Clear();
    }
    State.counters["names"] = double(w.Form->CurrentStudentList.size());
}
BENCHMARK(BM_SubmitUnchanged500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
