#pragma once
// The share dialog of the home scene: three scope rows ("我的好友", "我的学校", "所有人"), a
// cancel and a share button. Sharing publishes the user's home to the chosen circles; the
// server charges gold for it. Made once by the home scene, kept between showings with its
// rows; it tells the scene "shareok#" after a share and "sharecancel#" on cancel.

#include <QRectF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "client/user/homeServices.h"

using TSendBack = std::function<void(QString& Word)>;

class TShareFrame : public QWidget {
public:
    static constexpr int DesignWidth = 411;
    static constexpr int DesignHeight = 383;
    static constexpr int RowCount = 3;

    // Get makes the share request (the platform's client when empty).
    explicit TShareFrame(QWidget* AOwner = nullptr, THomeServices::THttpGet Get = {});
    ~TShareFrame() override;

    uint8_t shareType = 0; // the scope code of the last share
    TSendBack OnSendBack;
    // Set by the home scene.
    int32_t homeId = 1;
    QString Userid, userName, SelfLevel, SelfSchoolId, SelfSchoolName, ServerLink;
    float frameWidth = DesignWidth, frameHeight = DesignHeight;

    // The scope code of the selected rows (friends, school, everyone); false when none is.
    static bool ScopeCode(bool Friends, bool School, bool Everyone, uint8_t& Code);
    // Row is 1 to 3.
    bool RowSelected(int Row) const { return FSelected[Row - 1]; }
    void ToggleRow(int Row);
    // The share request after ServerLink: every value percent-encoded.
    QString SharePage() const;
    void ShareClick();
    void CancelClick();
    void ShareMyHome();
    void CloseShareFrame();

    // Where the parts lie at the dialog's present size.
    QRectF RowPicture(int Row) const;
    QRectF RowZone(int Row) const;
    QRectF CancelButton() const;
    QRectF ShareButton() const;

    QWidget* DialogLayout;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void sendToHost(const QString& Word);
    QRectF scaled(double X, double Y, double W, double H) const;

    THomeShared FShared;
    THomeServices FServices;
    bool FSelected[RowCount] = {false, false, true};
};
