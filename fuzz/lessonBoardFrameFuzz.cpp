// The board frames of a class as the lesson boards read them: the input is a run of frames,
// each its u32 time stamp and the frame record, as the teacher's board writes them one after
// another. The first byte picks the lesson board or the voice-lesson board and whether a
// question is open (every choice is then clicked and ringed). After each frame the board must
// hold a size it can have, choices and marks of whole items, and numbers on its own points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "classroom/vg_boards_yy.h"
#include "fuzz/fuzzTarget.h"
#include "go/record/qipuText.h"
#include "platform/rtl/streams.h"
#include "qtFuzzEnvironment.h"

namespace lessonBoardFrameFuzz {

namespace {

void Check(bool Holds)
{
    if (!Holds)
        std::abort();
}

void CheckBoard(const go::lesson::TvgWQBoard& Board)
{
    const int32_t n = Board.BoardSize();
    Check(n >= 1 && n <= 19 && Board.RulesBoard().GetBoardSize() == n);
    Check(Board.NumericBoard().GetBoardSize() == n);
    Check(Board.CurrentGraphStr.size() % 3 == 0);
    for (const QString& choice : Board.allchoose) {
        if (choice.isEmpty())
            continue;
        Check(choice.size() == 4 && choice[2] == u'`');
        Check(go::GetCorNumber(choice[0]) >= 1 && go::GetCorNumber(choice[0]) <= n);
        Check(go::GetCorNumber(choice[1]) >= 1 && go::GetCorNumber(choice[1]) <= n);
    }
}

} // namespace

RADIZ_FUZZ_TARGET(lessonBoardFrame)
{
    static TQtFuzzEnvironment* env = new TQtFuzzEnvironment;
    env->Recorder.Clear();
    if (Size < 1)
        return 0;
    const uint8_t mode = Data[0];
    go::TAliasQipu record;
    std::unique_ptr<go::lesson::TvgWQBoard> board;
    if (mode & 1)
        board = std::make_unique<go::yy::TvgWQBoard>();
    else
        board = std::make_unique<go::lesson::TvgWQBoard>();
    board->resize(120, 120);
    board->pu = &record;
    board->JustReadStream = true;
    board->ischoose = (mode & 2) != 0;
    TMemoryStream frames(QByteArray(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1)));
    while (frames.Remaining() >= 4) {
        const int64_t before = frames.Position();
        uint32_t stamp = 0;
        frames.ReadBuffer(&stamp, 4);
        board->ReadFrameImageFromStream(frames);
        // A frame is read to its end, good or bad.
        Check(frames.Position() > before);
        CheckBoard(*board);
        if (board->ischoose) {
            for (const QString& choice : board->allchoose) {
                if (choice.isEmpty())
                    continue;
                const QPointF at = board->Geometry().Centre(go::GetCorNumber(choice[0]),
                                                            go::GetCorNumber(choice[1]));
                board->MouseUp(go::mbLeft, 0, float(at.x()), float(at.y()));
                board->checkchosen(choice.right(1));
            }
        }
    }
    return 0;
}

} // namespace lessonBoardFrameFuzz
