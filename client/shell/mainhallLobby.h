#pragma once
// The lobby frame of the game server's hall (client/net/mainhall.h) as the main form uses it.

#include <QPointer>

#include "client/net/mainhall.h"
#include "client/shell/lobbyFrame.h"

class TMainhallLobby : public TLobbyFrame {
public:
    // Makes the frame in Parent; Settings must outlive it.
    TMainhallLobby(QWidget* Parent, const TPlatformSettings& Settings);
    // Frees the frame, before the settings it reads can go.
    ~TMainhallLobby() override;

    QWidget* Widget() override;
    void SetOnSendOut(TSendOut Handler) override;
    void Init() override;
    void resizeFrame() override;
    void ResizeAll() override;
    void SetUserFile(const QString& Profile) override;
    void SetServerInfo(const QString& Host, int32_t Port, const QString& UserName,
                       const QString& Password) override;
    bool checkIfCanClose() override;
    void saveDebugFile() override;
    void SetGameCanEnter(bool Value) override;
    void SetGonggao(const QString& Text) override;
    void SetShowchildStatus(bool Value) override;
    void zoomout() override;
    void CheckHistory() override;
    void CheckZuoye() override;
    void SetChallengeOn() override;
    void SetChallengeOff() override;
    void delhaoyou(const QString& UserName) override;
    void delblack(const QString& UserName) override;
    void MirrorClick(int32_t Index) override;

    TmainhallFrame* Frame() const { return FFrame; }

private:
    QPointer<TmainhallFrame> FFrame;
};

// Makes the lobby frame of the game server's hall.
std::unique_ptr<TLobbyFrame> MakeMainhallLobby(QWidget* Parent, const TPlatformSettings& Settings);
