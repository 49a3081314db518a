/*
 * Fills the options with factories, so a page or frame is built when its factory is called and not
 * while the options are bound. Each factory takes the shared context and a parent widget and
 * returns a new frame made with both. The teacher's frame and the class list frame also get makers
 * of their own for the views they open, set before the frame is handed back.
 */
#include "homework/programFrames.h"

#include <memory>

#include "homework/ArrangeF.h"
#include "homework/ChooseHomeWork.h"
#include "homework/ClassListUnit.h"
#include "homework/ClassifyF.h"
#include "homework/FrameChessBoard.h"
#include "homework/FrameHomeworkStatus.h"
#include "homework/TeacherArrangedWorkF.h"
#include "homework/zuoyeF.h"

namespace homework {

void BindProgramFrames(TForm1::TOptions& Options)
{
    Options.StartPageFactory = [](THomeworkContext& Context, QWidget* Parent) {
        return new TChooseWorkFrame(Context, Parent);
    };
    Options.TeacherFactory = [](THomeworkContext& Context, QWidget* Parent) {
        auto* frame = new TArrangeFrame(Context, Parent);
        // The students' status of a submitted issue and the board a problem opens on.
        frame->StatusViewFactory = [&Context](QWidget* Layer) {
            // The context is captured by reference, so it must outlive the frame that keeps this
            // factory.
            return std::make_unique<THomeworkStatusFrame>(Context, Layer);
        };
        // The board frame takes no context, so this factory captures nothing.
        frame->BoardViewFactory = [](QWidget* Layer) {
            return std::make_unique<TChessBoardFrame>(Layer);
        };
        return frame;
    };
    Options.StudentFrames.ZuoyeFrame = [](THomeworkContext& Context, QWidget* Parent) {
        return new TzuoyeFrame(Context, Parent);
    };
    Options.StudentFrames.TeacherArrangedFrame = [](THomeworkContext& Context, QWidget* Parent) {
        return new TTEArrangedWorkFrame(Context, Parent);
    };
    Options.StudentFrames.ClassifyFrame = [](THomeworkContext& Context, QWidget* Parent) {
        return new TClassifyFrame(Context, Parent);
    };
    Options.StudentFrames.ClassListFrame = [](THomeworkContext& Context, QWidget* Parent) {
        auto* frame = new TClassListFrame(Context, Parent);
        frame->ChapterDashboard = MakeChapterDashboard;
        return frame;
    };
}

} // namespace homework
