#pragma once
// The widget that shows a media player's pictures: the newest due picture, scaled to fit and
// centred on black (no smoothing), repainted whenever the player hands out a new one.

#include <QImage>
#include <QWidget>

namespace media {

class TMediaPlayer;

class TVideoView : public QWidget {
public:
    explicit TVideoView(QWidget* Parent = nullptr);
    ~TVideoView() override;

    // Shows Player's pictures (null: none); the view takes the player's OnPicture.
    void SetPlayer(TMediaPlayer* Player);
    TMediaPlayer* Player() const { return FPlayer; }
    // Where a picture of Size is drawn in the view.
    QRect PictureRect(const QSize& Size) const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TMediaPlayer* FPlayer = nullptr;
};

} // namespace media
