// Every host operation of every board form on a board that has no record: the operations that
// need one do nothing, and none fails or shows a message.
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "go/board/vg_boards_fordead.h"
#include "go/board/vg_boards_fordead1.h"
#include "go/board/vg_boards_fordead_work.h"
#include "go/board/vg_boards_forplay_work.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

namespace {

// Pairs a form's name, used in failure traces, with a factory, so that each form gets a fresh
// board owned by the loop that tests it.
struct TFormCase {
    const char* Name;
    std::function<std::unique_ptr<go::TvgWQBoard>()> Make;
};

// The factory returns the form through a pointer to the common base, which lets boards of
// different types share one table.
template <class TForm> TFormCase Form(const char* Name)
{
    return {Name, [] { return std::make_unique<TForm>(); }};
}

// One operation: what it does to the board, and whether a board without a record shows stones
// afterwards (only the move string does: it needs no record).
struct TOperation {
    const char* Name;
    std::function<void(go::TvgWQBoard&)> Run;
    // False by default, so a row names it only when stones are expected.
    bool ShowsStones = false;
};

// Runs F on B when B is of form T.
template <class T> std::function<void(go::TvgWQBoard&)> On(std::function<void(T&)> F)
{
    // F is copied into the returned function, which outlives this call. On a board of another form
    // nothing runs, yet the checks after the operation are still made.
    return [F](go::TvgWQBoard& B) {
        if (auto* form = dynamic_cast<T*>(&B))
            F(*form);
    };
}

int StonesOn(const go::TvgWQBoard& B)
{
    int n = 0;
    for (int y = 0; y < B.BoardSize(); ++y)
        for (int x = 0; x < B.BoardSize(); ++x)
            n += B.RulesBoard().Board[y][x] != 0 ? 1 : 0;
    return n;
}

// Hovers and releases Button over point D4.
void ClickD4(go::TvgWQBoard& B, go::TMouseButton Button, go::TShiftState Shift = 0)
{
    // Move, press and release share one position, so the click contains no drag, and the hover
    // comes first as with a real mouse.
    const QPointF c = B.Geometry().Centre(4, 4);
    B.MouseMove(0, float(c.x()), float(c.y()));
    B.MouseDown(Button, Shift, float(c.x()), float(c.y()));
    B.MouseUp(Button, Shift, float(c.x()), float(c.y()));
}

} // namespace

// One board per form goes through all the operations in table order, so what one operation leaves
// behind is the starting state of the next. Operations that switch a tool or the board type
// therefore switch it back themselves.
TEST(BoardWithoutRecord, EveryHostOperationOfEveryFormIsSafe)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SetProgramFolder(folder.path());
    const TFormCase forms[] = {
        Form<go::TvgWQBoard>("core"),           Form<go::work::TvgWQBoard>("work"),
        Form<go::answer::TvgWQBoard>("answer"), Form<go::study::TvgWQBoard>("study"),
        Form<go::viewer::TvgWQBoard>("viewer"), Form<go::editor::TvgWQBoard>("editor"),
    };
    // Declared outside the table because an operation captures it by reference and lends its
    // address to the board.
    QImage snapshot;
    // The lambdas take auto& so that a plain row works on the base class, while a row wrapped in
    // On gets its own form and can reach members that the base lacks.
    const TOperation operations[] = {
        {"LoadFromString", [](auto& B) { B.LoadFromString("B[DD];W[QQ];"); }},
        {"ReceiveStep", [](auto& B) { B.ReceiveStep("B[DD];"); }},
        {"ReceiveStep pass", [](auto& B) { B.ReceiveStep("W[WW];"); }},
        {"GotoStep",
         [](auto& B) {
             for (int32_t index : {-1, -2, -3, -4, -5, -6, -7, 0})
                 B.GotoStep(index);
         }},
        {"Undo", [](auto& B) { B.Undo(); }},
        {"Clear", [](auto& B) { B.Clear(); }},
        {"AliasClear", [](auto& B) { B.AliasClear(); }},
        {"SaveToString", [](auto& B) { EXPECT_EQ(B.SaveToString(), QString()); }},
        {"SetComment", [](auto& B) { B.SetComment("comment"); }},
        {"refreshBoard", [](auto& B) { B.refreshBoard(); }},
        {"DrawGraph_Ex", [](auto& B) { B.DrawGraph_Ex(); }},
        {"WriteCount", [](auto& B) { B.SetWriteCount(!B.WriteCount()); }},
        {"AddShapeStone", [](auto& B) { EXPECT_FALSE(B.AddShapeStone(3, 3, 1)); }},
        {"MouseClick",
         [](auto& B) {
             // Sets by hand the state that mouse events would otherwise leave, so that each method
             // from 0 to 14 finds a point, two different positions and a segment of four points to
             // work with.
             B.MousePos = "D4";
             B.MouseDownPos = {0.1f, 0.1f};
             B.MouseRealPos = {0.3f, 0.3f};
             B.FSegment = {{0.1f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.2f}, {0.3f, 0.3f}};
             for (uint8_t method = 0; method <= 14; ++method)
                 B.MouseClick(method);
         }},
        {"CheckIfHasGraph",
         [](auto& B) {
             B.MousePos = "D4";
             EXPECT_EQ(B.CheckIfHasGraph(), QString());
         }},
        {"DeleteGraphOnCor",
         [](auto& B) {
             B.DeleteGraphOnCor("DD");
             B.DeleteGraphOnCor("allgraph");
             // Set again so that the click rows below start from the same state, whatever the
             // deletions did to it.
             B.CanClick = true;
         }},
        {"clicks", [](auto& B) { ClickD4(B, go::mbLeft); }},
        {"secondary click", [](auto& B) { ClickD4(B, go::mbRight); }},
        {"tools",
         [](auto& B) {
             for (auto tool : {go::tdLine, go::tdCircle, go::tdRectangle, go::tdFree}) {
                 // Set anew for each tool, so that no click depends on what the previous tool
                 // left.
                 B.NowIsDrawing = true;
                 B.DrawingType = tool;
                 ClickD4(B, go::mbLeft);
             }
             B.NowIsDrawing = false;
             B.DrawingType = go::tdNothing;
             B.addGraphAlpha = true;
             ClickD4(B, go::mbLeft);
             B.addGraphAlpha = false;
             B.addgraphShape = true;
             B.CurrentShape = go::tSCircle;
             ClickD4(B, go::mbLeft);
             B.addgraphShape = false;
         }},
        {"indicator",
         [](auto& B) {
             // The casts give the list a single type, which the loop needs to deduce it. The left
             // button is part of the state on the press and gone on the release.
             for (const int shift : {0, int(go::ssShift), int(go::ssCtrl)}) {
                 B.IndicatorMouseDown(go::TShiftState(shift | go::ssLeft));
                 B.IndicatorMouseUp(go::TShiftState(shift));
                 B.IndicatorClick();
             }
         }},
        {"gesture",
         [](auto& B) {
             bool handled = false;
             B.DoGesture(B.Geometry().Centre(4, 4), handled);
         }},
        {"counting",
         [](auto& B) {
             // The click and the removals have to meet a board in counting mode; the local type is
             // restored at the end for the rows that follow.
             B.SetBoardType(taBTCalc);
             ClickD4(B, go::mbLeft);
             B.DoRemove(1, "DD");
             B.DoRemove(2, "DD");
             B.DoRemove(0, "");
             B.RemoveDead("D4");
             B.UndoRemove();
             B.UndoRemove("D4");
             B.UndoRemoveAll();
             int32_t black = 0, white = 0;
             B.DrawOutArea(black, white);
             B.SetBoardType(taBTLocal);
         }},
        {"frames",
         [](auto& B) {
             TMemoryStream s;
             int64_t index = 0;
             B.WriteFrameImageToStream(7, s, index);
             // The stream is moved to byte 4 and not to its start, so the reader begins after the
             // first four bytes.
             s.SetPosition(4);
             B.ReadFrameImageFromStream(s);
         }},
        {"DrawOutThings", [](auto& B) { B.DrawOutThings("B[DD];W[QQ];"); }, true},
        {"chosen points", On<go::work::TvgWQBoard>([](auto& B) {
             B.SetCurrentChosenPoint();
             EXPECT_EQ(B.GetCurrentChosenPoint(), QString());
         })},
        {"SetIndicator_EX", On<go::work::TvgWQBoard>([](auto& B) {
             B.SetIndicator_EX(B.MoveIndicator(), 4, 4);
             B.IndicatorClick();
         })},
        {"ShowDeadqizi", On<go::viewer::TvgWQBoard>([](auto& B) { B.ShowDeadqizi("D4;E4;"); })},
        {"MakeASnapShot", On<go::viewer::TvgWQBoard>([&snapshot](auto& B) {
             B.BufferRef = &snapshot;
             EXPECT_NE(B.MakeASnapShot(), nullptr);
             // Taken back at once, so the board does not keep a pointer to the picture beyond this
             // operation.
             B.BufferRef = nullptr;
         })},
        {"ShowLuozi", On<go::editor::TvgWQBoard>([](auto& B) { B.ShowLuozi("B[DD]"); })},
        {"repaintCount", On<go::study::TvgWQBoard>([](auto& B) { B.repaintCount(); })},
    };
    for (const TFormCase& form : forms) {
        std::unique_ptr<go::TvgWQBoard> board = form.Make();
        board->resize(400, 400);
        QStringList words;
        board->OnSendOut = [&words](QString& Msg) { words.append(Msg); };
        // A child of the board but a local variable: declared after the board, it is destroyed
        // first and leaves its parent, so Qt does not delete it a second time.
        QPushButton indicator(board.get());
        board->SetIndicator(&indicator, 9, 9);
        // Cleared once per form and not per operation, so a message fails the check from the
        // operation that showed it onwards; the first trace names the cause.
        MessageRecorder()->Clear();
        for (const TOperation& op : operations) {
            SCOPED_TRACE(std::string(form.Name) + ": " + op.Name);
            // The precondition of the whole test, checked before each operation: had an earlier
            // one created a record, the remaining results would mean nothing, so the test stops
            // here.
            ASSERT_EQ(board->pu, nullptr);
            EXPECT_NO_THROW(op.Run(*board));
            // Compares both ways. "B[DD];W[QQ];" given to LoadFromString must leave the board
            // empty, while the same text given to DrawOutThings must show stones.
            EXPECT_EQ(StonesOn(*board) > 0, op.ShowsStones);
            EXPECT_TRUE(board->PositionHistory().isEmpty());
            EXPECT_EQ(MessageRecorder()->Texts(), QStringList());
            // A board showing a move string goes back to the empty one.
            board->DrawOutThings(QString());
        }
        // The button dies at the end of this pass before the board does, so the board has to let
        // go of it first.
        board->SetIndicator(nullptr, 0, 0);
    }
    MessageRecorder()->Clear();
    // Done before the temporary folder is removed on leaving the function, so the program folder
    // does not go on naming a deleted directory.
    SetProgramFolder(QString());
}
