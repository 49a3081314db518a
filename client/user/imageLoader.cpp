#include "client/user/imageLoader.h"

#include <QDateTime>
#include <algorithm>
#include <cstdlib>

#include "platform/ui/messageBox.h"

int64_t HomeWallClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

TImgLoader::TImgLoader(THomeClock Clock)
    : FClock(Clock ? std::move(Clock) : THomeClock(HomeWallClock))
{
}

TImgLoader::~TImgLoader() = default;

void TImgLoader::SetImage(std::unique_ptr<QImage> theImage)
{
    if (!theImage)
        return;
    // The picture this one replaces goes: a goods turned again and again would otherwise keep
    // every picture it was ever given.
    if (theDrawSingleBitmap) {
        const auto old = std::find_if(theStream.begin(), theStream.end(), [&](const auto& F) {
            return F.get() == theDrawSingleBitmap;
        });
        if (old != theStream.end())
            theStream.erase(old);
    }
    theStream.push_back(std::move(theImage));
    CurrentDrawImage = theStream.back().get();
    theDrawSingleBitmap = CurrentDrawImage;
}

namespace {

std::unique_ptr<QImage> decodeSpritePicture(const QByteArray& Picture)
{
    auto image = std::make_unique<QImage>();
    if (!image->loadFromData(Picture) || image->isNull())
        return nullptr;
    // Kept in the form the painter blends from directly: a picture of straight alpha would be
    // converted span by span at every paint of the scene (and in the low-pixel mode, handed
    // to the painter's worker threads that the paint then waits on).
    image->convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace

bool TImgLoader::SetImage(const QByteArray& Picture)
{
    std::unique_ptr<QImage> image = decodeSpritePicture(Picture);
    if (!image) {
        ShowMessage(QStringLiteral("TImgLoader.SetImage error"));
        return false;
    }
    SetImage(std::move(image));
    return true;
}

void TImgLoader::SetImages(std::unique_ptr<QImage> theImage)
{
    if (!theImage)
        return;
    theStream.push_back(std::move(theImage));
    if (theStream.size() == 1)
        CurrentDrawImage = theStream.front().get();
}

bool TImgLoader::SetImages(const QByteArray& Picture)
{
    std::unique_ptr<QImage> image = decodeSpritePicture(Picture);
    if (!image) {
        ShowMessage(QStringLiteral("TImgLoader.SetImages error"));
        return false;
    }
    SetImages(std::move(image));
    return true;
}

void TImgLoader::Start()
{
    preFrameTime = Now();
    ImgIsPaused = false;
}

void TImgLoader::CheckFrame()
{
    if (ImgIsPaused)
        return;
    const int64_t now = Now();
    if (std::llabs(now - preFrameTime) < ImgAniInterval)
        return;
    ++CurrentFrame;
    if (CurrentFrame < int32_t(theStream.size())) {
        CurrentDrawImage = theStream[size_t(CurrentFrame)].get();
        preFrameTime = now;
    } else if (ImgIsLoop) {
        // A looping sprite without frames stays at frame 0 with nothing to draw.
        CurrentFrame = 0;
        CurrentDrawImage = theStream.empty() ? nullptr : theStream.front().get();
        preFrameTime = now;
    } else {
        ImgIsPaused = true;
        ImgVisible = false;
    }
}
