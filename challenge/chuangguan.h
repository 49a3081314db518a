#pragma once
// The level challenge's main form: a background picture, the level map, and on its left a
// side scroll that names the big level on show and its rank, with the animation switch below
// it. The form takes its user from the launch record and later records from the marker file
// system/opengame.txt, which the main client writes while the program runs.

#include <QByteArray>
#include <QDateTime>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "challenge/challengePictures.h"
#include "challenge/chuangguanF.h"
#include "go/board/boardTimer.h"
#include "platform/os/settings.h"

namespace challenge {

// A picture control showing entry Index of the form's picture list, stretched, and reporting
// the left button's press and release and a click.
class TSkinImage : public TChallengePicture {
public:
    explicit TSkinImage(QWidget* Parent);

    void SetIndex(int Value);
    int Index() const { return FIndex; }

    std::function<void()> OnMouseDown;
    std::function<void()> OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    int FIndex = -1;
};

// The user name and role cut from a launch record ("name`role`score`host`"). False when the
// role is no whole number.
bool CutLaunchRecord(const QString& Record, QString& UserName, int32_t& RoleId);

// The marker file's text: a byte-order mark decides, else the legacy code page.
QString DecodeGameMarker(const QByteArray& Bytes);

// Whether a marker-file text is a record of this program: trimmed, it ends with "`" and holds
// exactly four of them. The match client's records have nine fields and stay for it.
bool IsOwnMarkerRecord(const QString& Text);

// The largest marker file read; a larger one is no record of either program.
inline constexpr int64_t MaxGameMarkerSize = 4096;

class TForm1 : public QWidget {
public:
    struct TOptions {
        TPlatformSettings Settings;        // the web service host of the map
        TTchuangguanFrame::THttpGet Get;   // none: the map's own requests
        TTchuangguanFrame::TRandom Random; // none: the system's generator
    };

    static constexpr int DesignWidth = 1350, DesignHeight = 844;

    explicit TForm1(TOptions Options, QWidget* Parent = nullptr);
    ~TForm1() override;

    // The start sequence, with the program's arguments (the launch record is the first after
    // the program's name). False, with the reason in StartFault, when the program cannot run:
    // no record, a role that is no whole number, or no usable level-position file.
    bool FormCreate(const QStringList& Arguments);
    QString StartFault;

    void FormResize();
    void Layout2Resize() { LayoutMainForm(); }
    void LayoutMainForm();
    void Timer1Timer();
    void SkinFMXImage1Click();
    void Timer2Timer();
    void SkinFMXImage2MouseDown();
    void SkinFMXImage2MouseUp();
    void HandleMapWord(QString& Word);
    // Shows the window as it was before it was minimised, raises and activates it; the window
    // manager may refuse the focus.
    void BringToFront();

    // Switches the form's timers and the map's to hand-driven clocks (tests).
    void SetManualTimers();

    // ----- state
    QString UserName;
    int32_t myRoleid = 0;
    QString serverName; // stays empty: the map uses the configured host
    QString filepath;   // the program folder, ending in "/"
    QString filename;   // filepath + "system/opengame.txt"
    bool updown = false;
    int32_t uptime = 5;
    bool ismove = false;
    int32_t FrontCount = 0; // times the window was brought to the front

    // ----- controls
    QWidget* Layout2 = nullptr;
    TChallengePicture* Image1 = nullptr;
    QWidget* Layout1 = nullptr;
    TTchuangguanFrame* chuangguanform = nullptr;
    TSkinImage* SkinFMXImage1 = nullptr; // the side scroll
    QLabel* daText = nullptr;
    QLabel* Text1 = nullptr;
    QLabel* xiaoText = nullptr;
    TSkinImage* SkinFMXImage2 = nullptr; // the animation switch
    go::TBoardTimer Timer1{2000};
    go::TBoardTimer Timer2{20};

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TScale {
        double sx, sy, s;
        double e;    // the map's left edge, centred while the scroll is rolled up
        double open; // its left edge beside the unrolled scroll
        double f;    // a fifth of the way from the one to the other
    };
    TScale Scale() const;
    // Takes the four-field record Text found in the marker file.
    void TakeMarkerRecord(const QString& Text);

    TOptions FOptions;
    // The marker file last left for the match client: not read again while it is unchanged.
    QDateTime FKeptTime;
    int64_t FKeptSize = -1;
};

} // namespace challenge
