#pragma once
// Tmainfrm: the match client's one window. It takes the launch record of the start, creates
// the match hall inside itself once and hands it every record (the start's, then those the
// main client leaves in the marker file "system/opengame.txt", polled every 2 s), reads the
// user's preferences, uploads the diagnostic log of the school the web service names, asks
// before it closes, saves the hall's line logs on Ctrl+S and keeps itself at least
// 1000 × 700.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "go/board/boardTimer.h"
#include "match/hall/matchLaunchRecord.h"
#include "match/hall/newbisaiF.h"

class QVBoxLayout;

namespace match::mainf {

// What the window takes from its start.
struct TMainFormSetup {
    // The launch record: the program's first argument.
    QString LaunchRecord;
    // The password of the start record, read on standard input.
    QString Password;
    // Asks the main client for the password of a marker record; by default over the private
    // socket of this program folder (ReceiveSecretFromParent). Empty when none came in time.
    std::function<QString()> AskPassword;
    // Carries out the program's end once the hall's tabs and links are closed; by default
    // the event loop is left (a queued call, after the tabs' own closing). Leaving it asks no
    // window again: the questions have been answered.
    std::function<void()> OnEnd;
    // The form's and the hall's timers are driven by hand (tests).
    bool ManualTimers = false;
};

class Tmainfrm : public QWidget {
public:
    explicit Tmainfrm(TMainFormSetup Setup, QWidget* Parent = nullptr);
    ~Tmainfrm() override;
    Tmainfrm(const Tmainfrm&) = delete;
    Tmainfrm& operator=(const Tmainfrm&) = delete;

    // The start record was missing or unusable: the message is shown and the program is to end
    // without showing the window.
    bool EndRequested() const { return FEndRequested; }

    // The start sequence, run by the constructor.
    void FormCreate();
    // Cuts the start record, creates the hall and asks it to enter the match; false (nothing
    // created) when a numeric field does not convert.
    bool ApplyLaunchRecord(const QString& Record);
    // Reads "system/userfile.txt", creating it with the defaults when it is missing.
    void LoadUserProfile();
    // The marker-file poll.
    void Timer1Timer();
    // A request to close: the questions; true when the program ends.
    bool FormCloseQuery();
    // Ctrl+S, and no other modifier, saves the hall's line logs.
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    // Keeps the window at least 1000 × 700, each side on its own.
    void FormResize();
    // The diagnostic request of the start and the upload of the last run's log.
    void UploadDebugLog();

    // The hall; null until the start record is applied.
    newbisai::TnewbisaiFrame* newbisaiFrame() const { return FHall.get(); }
    go::TBoardTimer& Timer1() { return *FTimer1; }

    QString serverIp;
    int32_t serverPort = 0;
    int32_t NowEnterMatch = 0;
    QString selfUsername;
    int32_t selfSchoolid = 0;
    QString filepath; // the program folder, ending in "/"
    QString filename; // the marker file
    QString CurUserProfile;
    int32_t debugSchoolId = -1;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Hands one record to the hall.
    void ApplyMarkerRecord(const QString& Record);
    // Ends the program: the hall's tabs are closed, then the end hook runs (once).
    void EndProgram();

    TMainFormSetup FSetup;
    QVBoxLayout* FLayout;
    std::unique_ptr<newbisai::TnewbisaiFrame> FHall;
    std::unique_ptr<go::TBoardTimer> FTimer1 = std::make_unique<go::TBoardTimer>(2000);
    std::unique_ptr<TMatchMarkerReader> FMarker;
    bool FEndRequested = false;
    bool FEnded = false;
};

// The caption of the window and the application's title.
inline const QString MainCaption = QStringLiteral("Qelvar比赛中心(V 1.0.20)");
inline const QString ApplicationTitle = QStringLiteral("Qelvar比赛中心");
// Shown when the program is started without a usable record.
inline const QString NoRecordText = QStringLiteral("请先运行Qelvar");

} // namespace match::mainf
