#pragma once
// The history frame of the tests on the shared fixture of the history board frames
// (go/frame/tests): alone in a program folder of its own, with the message, file-dialog and
// sound recorders, hand-driven timers, a host that records its words and answers "pos" at once,
// and the menus it opens recorded, not shown.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "client/history/historyboardF.h"
#include "go/frame/tests/historyboardFixture.h"
#include "platform/ui/printer.h"

namespace history_test {

using historyboard_test::Mv;
using historyboard_test::ThreeAndTwo;

// Count moves that take nothing, alternating from black, as record text.
inline QString Moves(int Count, int From = 0)
{
    QString text;
    for (int k = From; k < From + Count; ++k)
        text += Mv(k % 2 == 0 ? 1 : 2, k % 19 + 1, 2 * (k / 19) + 1) + u';';
    return text;
}

// The frame with its menus recorded.
using TTestFrame = historyboard_test::TRecordingFrame<history::ThistoryboardFrame>;

class HistoryFrameTest : public historyboard_test::THistoryboardFixture<TTestFrame> {
protected:
    std::unique_ptr<TTestFrame> NewFrame() override
    {
        auto frame = std::make_unique<TTestFrame>();
        frame->Timer2.SetManual();
        frame->Timer1.SetManual();
        return frame;
    }

    // The host's order for a game: user, look, game data, size, record.
    void Open(const QString& Record, int Role = 1, const QString& Info = DefaultInfo, int Size = 19)
    {
        Frame->SetUserInfo(Role, QStringLiteral("teacher1"));
        Frame->ChangeQipan(QStringLiteral("11"));
        Frame->SetQipuInfo(Info);
        Frame->SetBoardSize(Size);
        Frame->SetQipu(Record);
    }
    // An empty file under the program folder.
    void Touch(const QString& Relative)
    {
        QDir(Folder.path()).mkpath(QFileInfo(Relative).path());
        QFile f(Folder.filePath(Relative));
        (void)f.open(QIODevice::WriteOnly);
    }
    // A one-coloured picture under the program folder.
    void Picture(const QString& Relative, const QColor& Colour, int Side = 16)
    {
        QDir(Folder.path()).mkpath(QFileInfo(Relative).path());
        QImage i(Side, Side, QImage::Format_ARGB32);
        i.fill(Colour);
        i.save(Folder.filePath(Relative));
    }

    static inline const QString DefaultInfo =
        QStringLiteral("1001`黑方`白方`分先:黑贴7目半`黑胜`2015-01-01`");
};

} // namespace history_test
