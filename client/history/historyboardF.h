#pragma once
// history::ThistoryboardFrame: the main client's replay board of one recorded game, shown in a
// tab of the game-history browser. It is the shared history board frame (go/frame) with the
// game data above the move list, the close and upload buttons, the files (open a ".CTN" record
// file, save it as ".CTN" or ".SGF"), printing numbered diagrams, and the teacher's upload of
// the commented record to the platform, with its 15-second pause.
//
// The host calls, for a game it opens: InitBoard, then SetUserInfo and ChangeQipan in either
// order, then SetQipuInfo, SetBoardSize and SetQipu; SetPlatformSettings gives the host of the
// upload. The frame says "back" when the user closes it (the host frees it after the word has
// returned) and "pos" before a hint (the host answers with SetFormPos).

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "go/frame/historyboardBase.h"
#include "platform/os/settings.h"

namespace history {

// The page of the commented-record upload on the upload host.
inline constexpr char UploadPage[] = "/dudizuzaduz/shangchuan.php";
// The upload's time-outs: the connection, and every silence after it.
inline constexpr int32_t UploadConnectTimeout = 5000;
inline constexpr int32_t UploadReadTimeout = 15000;
// The seconds of the pause after a successful upload.
inline constexpr int32_t UploadPauseSeconds = 15;

class ThistoryboardFrame : public go::THistoryboardBase {
public:
    explicit ThistoryboardFrame(QWidget* Parent = nullptr);
    ~ThistoryboardFrame() override;

    // The shared preparation, and uploads allowed.
    void InitBoard() override;
    // The fields, shown as the game's title and result, date and players.
    void SetQipuInfo(const QString& inStr) override;
    // Where the upload goes: the settings' upload host on the web port.
    void SetPlatformSettings(const TPlatformSettings& Settings);

    // "关闭棋盘": auto-play stops and the host hears "back".
    void CloseBoard();

    // ----- files (historyboardFiles.cpp)
    // Asks for a name and saves the record as ".CTN" or ".SGF".
    void SaveRecordFile();
    // Saves under FileName as the dialog's answer would.
    void SaveRecordFileNamed(const QString& FileName);

    // ----- printing
    // Shows the print panel.
    void ShowPrintPanel();
    // "开始打印": the record as numbered diagrams, by the panel's choices.
    void StartPrint();
    // The print text of the panel's choices and the record's header.
    QString PrintText() const;

    // ----- the upload
    // "上传对局评论": the checks, the question, the POST, the pause.
    void UploadComment();
    // One tick of the pause (Timer1).
    void UploadPauseTick();

    // ----- fields
    bool canShangchuan = true;                    // an upload may start
    int32_t shangchuanCount = UploadPauseSeconds; // seconds left of the pause
    QString UploadUrl;                            // the upload page

    // ----- controls
    QWidget* gameDataBlock;
    QLabel* gameinfoText;
    QLabel* gamedateText;
    QLabel* blackStonePicture;
    QLabel* blacknameText;
    QLabel* whiteStonePicture;
    QLabel* whitenameText;
    QPushButton* Button40; // "关闭棋盘"
    QPushButton* Button50; // "上传对局评论"
    // The print panel.
    QWidget* printLayout;
    QRadioButton* RadioButton1; // "全谱打印"
    QRadioButton* RadioButton2; // "分谱打印(每谱50手)"
    QRadioButton* RadioButton3; // "分谱打印(每谱100手)"
    QCheckBox* CheckBox1;       // "自定义打印"
    QComboBox* ComboBox2;       // the moves to print
    QCheckBox* CheckBox3;       // "打印棋盘坐标"
    QPushButton* Button42;      // "开始打印"
    QPushButton* Button43;      // "取消打印"
    // The upload pause.
    go::TBoardTimer Timer1;

protected:
    void RecordFileOpened() override;
    void ClearGameTexts() override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildGameData();
    void BuildPrintPanel();
};

} // namespace history
