#pragma once
// The viewer board of the tests, with its rules board, number board, capture effect and click
// guard in reach, and its fixture.

#include "boardTestUtil.h"
#include "go/board/vg_boards_fordead.h"

namespace board_test {

struct TViewer : go::viewer::TvgWQBoard {
    using go::TvgWQBoard::getCurrentBoardShape;
    using go::TvgWQBoard::StartClickGuard;
    using go::viewer::TvgWQBoard::NumberLook;

    go::TaliasRealBoard& Rules() { return *selfBoard; }
    go::TNewNumericBoard& Numbers() { return *NewNumericBoard; }
    go::TStoneEffect& Effect() { return FCaptureEffect; }
    go::TBoardTimer* Guard() { return selfTimer.get(); }
    // Logs every question of the rules board with the answer it got: "question->answer".
    void LogRules(QStringList& Log)
    {
        selfBoard->OnMessage = [this, &Log](QString& Msg) {
            const QString asked = Msg;
            HandleRulesMessage(Msg);
            Log.append(asked + "->" + Msg);
        };
    }
};

using ViewerTest = TBoardFixture<TViewer>;

} // namespace board_test
