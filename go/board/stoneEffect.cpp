/*
 * Plays a numbered series of pictures over board cells. Start places one label per cell and starts
 * the timer, whose ticks advance FTurn and load that frame into the labels until Stop hides them.
 * Labels and loaded frames are kept for later runs.
 */
#include "go/board/stoneEffect.h"

#include <QFileInfo>
#include <QLabel>
#include <algorithm>

#include "platform/rtl/missingFiles.h"

namespace go {

TStoneEffect::TStoneEffect(QWidget* Board, int32_t Interval, const QString& FramePath,
                           int32_t Frames, int32_t MaxImages)
    : FBoard(Board), FFramePath(FramePath), FFrames(Frames), FMaxImages(MaxImages), FTimer(Interval)
{
    FTimer.OnTimer = [this] { Tick(); };
}

TStoneEffect::~TStoneEffect()
{
    // The timer's callback holds this object's address, so it must not fire after destruction.
    FTimer.Stop();
}

void TStoneEffect::Start(const QList<QRect>& Cells)
{
    if (!FBoard)
        return;
    FShown = int32_t(std::min<qsizetype>(Cells.size(), FMaxImages));
    for (int32_t k = 0; k < FShown; ++k) {
        // A null entry is a label deleted elsewhere, for example with its parent; its slot is
        // refilled so that index k keeps matching Cells[k].
        if (k == FImages.size() || !FImages[k]) {
            auto* image = new QLabel(FBoard);
            image->setScaledContents(true);
            image->setAttribute(Qt::WA_TransparentForMouseEvents);
            if (k == FImages.size())
                FImages.append(image);
            else
                FImages[k] = image;
        }
        FImages[k]->setGeometry(Cells[k]);
        FImages[k]->show();
        FImages[k]->raise();
    }
    for (qsizetype k = FShown; k < FImages.size(); ++k)
        if (FImages[k])
            FImages[k]->hide();
    FTurn = 0;
    FTimer.Start();
}

void TStoneEffect::Tick()
{
    ++FTurn;
    // With 4 frames, ticks 1 to 4 show them and tick 5 ends the effect.
    if (FTurn > FFrames) {
        Stop();
        return;
    }
    auto cached = FFrameCache.constFind(FTurn);
    // For turn 3, "a%1/b-%1.png" becomes "a%1/b-3.png".
    if (cached == FFrameCache.constEnd()) {
        // The number goes into the file name only, never into a "%1" of the folder.
        const qsizetype mark = FFramePath.lastIndexOf(QLatin1String("%1"));
        const QString path =
            mark < 0 ? FFramePath
                     : FFramePath.left(mark) + QString::number(FTurn) + FFramePath.mid(mark + 2);
        QPixmap frame;
        // Failures are not cached, so a later run tries the file again.
        if (!AskedFileExists(path) || !frame.load(path))
            return;
        cached = FFrameCache.insert(FTurn, frame);
    }
    for (int32_t k = 0; k < FShown && k < FImages.size(); ++k)
        if (FImages[k])
            FImages[k]->setPixmap(*cached);
}

void TStoneEffect::Stop()
{
    FTimer.Stop();
    FTurn = 0;
    FShown = 0;
    for (const QPointer<QLabel>& image : FImages)
        if (image)
            image->hide();
}

} // namespace go
