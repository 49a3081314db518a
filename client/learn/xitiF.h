#pragma once
// TxitiFrame: the exercise sets of the user's school, listed once per frame; starting one
// opens the problem board frame over the list, which is created the first time and kept. The
// user centre creates it and calls Init, SetServerName, SetUserid, SetSchoolid, setRoleid and
// StartGetData in that order, and resizeAll whenever it resizes.

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "client/history/historyShared.h"
#include "client/learn/xitiBoardF.h"
#include "client/learn/zuoyeF.h"
#include "common/BasicClass.h"
#include "common/myUtils_2.h"
#include "go/board/boardTimer.h"

namespace learn {

class TxitiFrame : public QWidget {
public:
    TxitiFrame(QWidget* Parent, const TPlatformSettings& Settings, history::THistoryNet Net = {});
    ~TxitiFrame() override;

    void Init();
    void SetServerName(const QString& instr) { ServerName = instr; }
    void SetUserid(const QString& instr) { userid = instr; }
    void SetSchoolid(int32_t inId) { mySchoolid = inId; }
    void setRoleid(int32_t inId) { myRoleid = inId; }
    void SetScore(int32_t inScore) { myScore = inScore; }
    void SetSetup(bool inBool1, bool inBool2, bool inBool3, uint8_t inType);
    void StartGetData();
    void resizeAll();
    TSendOut OnSendOut; // "close"

    void GetXitiData();
    void AddAllUserToListView();
    void DrawMethodOfItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST);
    void UpClick();
    void DownClick();
    void StartClick();
    void XitiBoardMessage(QString& Msg);
    void ShowTishi(const QString& Text, bool Auto);

    QString userid;
    int32_t mySchoolid = 23;
    int32_t myRoleid = 0;
    int32_t myScore = 4100;
    QString ServerName;
    bool IsyxOn = false, IsBoardHasCor = false, IsLitiQizi = false;
    uint8_t QipanType = 0;
    std::vector<std::unique_ptr<TxitiInfo>> xitiList;
    TRandomSource Random;
    // Board timers of the board frame this one creates are switched to the hand-driven clock
    // when set (tests).
    bool ManualTimers = false;

    // Timer1 fetches the sets (1000 ms), Timer2 hides the tip (2000 ms); both stop at their
    // first tick.
    go::TBoardTimer Timer1{1000};
    go::TBoardTimer Timer2{2000};

    QWidget* listPanel;
    history::TListPanel* ListPanel;
    TSelfListView* workListView = nullptr;
    TZuoyePicture* closePicture;
    TZuoyePicture* startPicture;
    TZuoyePicture* upPicture;
    TZuoyePicture* downPicture;
    QWidget* boardLayer;
    std::unique_ptr<TxitiBoardFrame> xitiBoardFrame;
    QWidget* tipLayer;
    QLabel* tipText;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void hideTishi();
    TPlatformSettings FSettings;
    history::THistoryNet FNet;
    history::THistoryPages FPages;
};

} // namespace learn
