#pragma once
// A sprite of the home: a picture, or a sequence of animation frames, with a rectangle in
// scene units and an opacity. The home scene, its panels and the home's loading screen draw
// everything they show as sprites.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Milliseconds of a clock; signed, so a clock set back still gives a difference.
using THomeClock = std::function<int64_t()>;
// The wall clock in milliseconds.
int64_t HomeWallClock();

class TImgLoader {
public:
    // Clock gives "now" for the animation (the wall clock when none is given).
    explicit TImgLoader(THomeClock Clock = {});
    virtual ~TImgLoader();
    TImgLoader(const TImgLoader&) = delete;
    TImgLoader& operator=(const TImgLoader&) = delete;

    QImage* theDrawSingleBitmap = nullptr; // the picture last given to SetImage
    int32_t CurrentFrame = 0;              // index of the frame shown, from 0
    int64_t preFrameTime = 0;              // when the shown frame was set (ms of the clock)
    QImage* CurrentDrawImage = nullptr;    // the picture drawn now
    int32_t ImgId = 0;                     // the sprite's id; a placed goods' object id
    QString ImgName;                       // a goods' id as text; a home-menu entry's home number
    float ImgWidth = 0;                    // size in scene units
    float ImgHeight = 0;
    float ImgPositionX = 0; // top-left corner in scene units
    float ImgPositionY = 0;
    float ImgOpacity = 1;        // 0 to 1, applied when the scene is drawn
    bool ImgVisible = false;     // drawn only when true
    bool ImgIsAnimation = false; // steps through its frames while drawn
    bool ImgIsLoop = false;      // restarts after the last frame
    bool ImgIsPaused = false;    // animation halted
    int32_t ImgAniInterval = 50; // milliseconds a frame stays
    bool ImgIsMovingObj = false; // the goods kind's movable flag; carried, not consulted
    QByteArray ImgMovingData;    // nothing fills it
    double ImgPrice = 0;         // not used
    uint8_t ImgFrameNumber = 0;  // not used
    float areaWidth = 0;         // not used
    float areaHeight = 0;        // not used
    // The frames, in the order they were given; the sprite owns them.
    std::vector<std::unique_ptr<QImage>> theStream;

    // Appends the picture to the frames and makes it both the picture drawn and the single one;
    // the single picture it replaces is freed.
    void SetImage(std::unique_ptr<QImage> theImage);
    // Decodes a picture file's bytes and sets it as SetImage does; a picture that does not
    // decode shows "TImgLoader.SetImage error" and changes nothing.
    bool SetImage(const QByteArray& Picture);
    // Appends the picture to the frames; the first one appended becomes the picture drawn.
    void SetImages(std::unique_ptr<QImage> theImage);
    // As SetImage from bytes, with "TImgLoader.SetImages error".
    bool SetImages(const QByteArray& Picture);
    // Restarts the animation from now.
    void Start();
    // One animation step: the next frame once ImgAniInterval has passed; after the last frame
    // a looping sprite shows frame 0 again and a one-shot one pauses and hides itself.
    void CheckFrame();

    int64_t Now() const { return FClock(); }

private:
    THomeClock FClock;
};
