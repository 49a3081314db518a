// The practice frame's judging over any sequence of board words: each line of the input is a
// word given to JudgeBoardMessage on a loaded problem (a move, a choice list and a solution
// line), a line starting with "#" a choice text shown directly, and "!" presses the answer
// button; the solution replay and the effect then run their timers to the end.
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "go/board/vg_boards_fordead_work_forstudent.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "homework/homeworkContext.h"
#include "homework/lylf.h"

namespace practiceJudgeFuzz {

namespace {

QByteArray JudgeProblem()
{
    go::work::TAliasQipu r;
    r.BoardSize = 19;
    r.AddStep(4, 4, 1);
    static_cast<go::work::TStepNode*>(r.GetCurrentStep())
        ->SetTag(u'P', QStringLiteral("2`甲`乙`1"));
    r.AddStep(5, 5, 2);
    r.AddCurrentComment(QStringLiteral("恭喜"));
    r.CreateMainSolve();
    r.AddStep(6, 6, 2);
    r.GetCurrentStep()->SetEndType(go::tneSolve);
    TMemoryStream out;
    r.SaveToStream(out);
    return out.Bytes();
}

} // namespace

RADIZ_FUZZ_TARGET(practiceJudge)
{
    fuzz::StartHeadlessApplication();
    static QTemporaryDir* folder = new QTemporaryDir;
    static homework::THomeworkContext* context = [] {
        auto* c = new homework::THomeworkContext;
        c->ProgramFolder = folder->path() + u'/';
        c->CurrentRoleId = QStringLiteral("0");
        c->RandomSource = [](int32_t Low, int32_t) { return Low; };
        return c;
    }();
    static homework::TlylFrame* frameOnce = [] {
        auto* f = new homework::TlylFrame(*context, nullptr);
        f->resize(homework::TlylFrame::DesignWidth / 5, homework::TlylFrame::DesignHeight / 5);
        for (go::TBoardTimer* t : {&f->Timer1, &f->Timer2, &f->Timer3, &f->Timer4})
            t->SetManual();
        return f;
    }();
    static const QByteArray problem = JudgeProblem();
    homework::TlylFrame& frame = *frameOnce;
    homework::TPuStreamList streams;
    for (int i = 0; i < 2; ++i) {
        auto stream = std::make_unique<TMemoryStream>();
        stream->WriteBuffer(problem);
        streams.AddObject(QString::number(i), std::move(stream));
    }
    context->PracticeWorkMode = true;
    frame.prepare();
    frame.LoadTeacherExercise(&streams, false, 1);
    frame.xBoard->FNextStepTimer.SetManual();
    const QString input =
        QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    int words = 0;
    for (const QString& line : input.split(u'\n')) {
        if (++words > 200)
            break;
        if (line.startsWith(u'#')) {
            frame.ShowChoices(line.mid(1));
            frame.ChooseAnswer(int32_t(line.size() % 5));
        } else if (line == QLatin1String("!")) {
            frame.Image5Click();
        } else {
            QString word = line;
            frame.JudgeBoardMessage(word);
        }
    }
    frame.Timer1.Advance(30000);
    frame.Timer4.Advance(3000);
    frame.Timer2.Advance(3000);
    (void)frame.SubmitLine();
    frame.Image6Click();
    fuzz::ForgetMessages();
    return 0;
}

} // namespace practiceJudgeFuzz
