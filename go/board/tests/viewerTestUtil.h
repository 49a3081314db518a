#pragma once
// The viewer board and the editing board of the tests, with their rules board, number board,
// effects and click guard in reach, and their fixtures.

#include "boardTestUtil.h"
#include "go/board/vg_boards_fordead.h"
#include "go/board/vg_boards_fordead1.h"

namespace board_test {

// A form of the viewer family with its inner parts open to the tests.
template <class TForm> struct TViewerOf : TForm {
    using go::TvgWQBoard::AddBoardShapeString;
    using go::TvgWQBoard::getCurrentBoardShape;
    using go::TvgWQBoard::StartClickGuard;
    using TForm::NumberLook;

    go::TaliasRealBoard& Rules() { return *this->selfBoard; }
    go::TNewNumericBoard& Numbers() { return *this->NewNumericBoard; }
    go::TStoneEffect& Effect() { return this->FCaptureEffect; }
    go::TBoardTimer* Guard() { return this->selfTimer.get(); }
    // Logs every question of the rules board with the answer it got: "question->answer".
    void LogRules(QStringList& Log)
    {
        this->selfBoard->OnMessage = [this, &Log](QString& Msg) {
            const QString asked = Msg;
            this->HandleRulesMessage(Msg);
            Log.append(asked + "->" + Msg);
        };
    }
};

using TViewer = TViewerOf<go::viewer::TvgWQBoard>;
using ViewerTest = TBoardFixture<TViewer>;

// The editing board, with its placing effect in reach.
struct TEditor : TViewerOf<go::editor::TvgWQBoard> {
    go::TStoneEffect& Placing() { return FPlacingEffect; }
};
using EditorTest = TBoardFixture<TEditor>;

} // namespace board_test
