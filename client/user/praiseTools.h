#pragma once
// The praise strip under a small home of the ranking view: the owner's name (red for the
// viewer's own home), the flowers the home has today with the "献花" link that gives one, the
// date line and, in the ranking column, the rank number on its badge.

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "client/user/homeServices.h"

class THomeRect;
class THomePicture;

class TpraiseToolsFrame : public QWidget {
public:
    static constexpr int DesignWidth = 272;
    static constexpr int DesignHeight = 90;
    // The name label's colours: the viewer's own home and any other.
    static inline const QColor OwnNameColour = QColor(0xFF, 0x00, 0x00);
    static inline const QColor NameColour = QColor(0x2F, 0x4F, 0x4F);

    // Post sends the praise (the platform's client when empty).
    explicit TpraiseToolsFrame(QWidget* AOwner = nullptr, THomeServices::THttpPostForm Post = {});
    ~TpraiseToolsFrame() override;

    QString homeid;     // the home number shown above
    QString UserName;   // the viewer's account name
    QString ViewUserId; // the owner's account name
    QString ServerLink;

    // Shows the rank column when IsShowRanking is set.
    void CreatePraiseToolsFrame(bool IsShowRanking);
    void setRank(const QString& Rank);
    void setNickname(const QString& nickname);
    void setPraiseNumber(const QString& number);
    void setDateTimeString(const QString& dateTime);
    void setLabelPos() {}
    // The name label turns red when tmpUserId is the viewer's own account.
    void setUserId(const QString& tmpUserId);
    // The badge's fill (transparent: none).
    void SetBadgeFill(QColor Fill);
    QColor BadgeFill() const;
    // Sends one flower to the home above and shows the answer.
    void praiseRecord();
    // Scales the texts and the rank column to the strip's width.
    void Layout1Resize();

    QLabel* nickNameLabel;
    QLabel* Label1; // the count
    QLabel* Label5; // "献花"
    QLabel* dataLabel;
    QWidget* Layout5; // the rank column
    THomeRect* RoundRect1;
    QLabel* Text1; // the rank number
    THomePicture* FlowerPicture;
    QLabel* FlowerUnit; // "朵"
    QLabel* OpenBracket;
    QLabel* CloseBracket;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    THomeShared FShared;
    THomeServices FServices;
    double FScale = 1;
};
