#pragma once
// What the main form uses of the lobby frame, the view of the game server's hall that fills
// the main window's lobby page. The form reaches the lobby only through this, so the frame it
// binds is chosen in one place: the factory given to the form.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/BasicClass.h"

class QWidget;
class TPlatformSettings;

class TLobbyFrame {
public:
    virtual ~TLobbyFrame() = default;

    // The frame's widget, placed in the lobby page.
    virtual QWidget* Widget() = 0;
    // Every word the lobby sends the form goes through here.
    virtual void SetOnSendOut(TSendOut Handler) = 0;
    virtual void Init() = 0;
    virtual void resizeFrame() = 0;
    virtual void ResizeAll() = 0;
    // The preference profile: board type, stone type, sound, courage limit.
    virtual void SetUserFile(const QString& Profile) = 0;
    // Stores the mirror and the account and connects.
    virtual void SetServerInfo(const QString& Host, int32_t Port, const QString& UserName,
                               const QString& Password) = 0;
    // Whether the program may end now (false, with a message, while the user plays).
    virtual bool checkIfCanClose() = 0;
    // Writes the lobby's debug file.
    virtual void saveDebugFile() = 0;
    virtual void SetGameCanEnter(bool Value) = 0;
    // An announcement text from the hall; the lobby answers with the word "gonggaomemo".
    virtual void SetGonggao(const QString& Text) = 0;
    virtual void SetShowchildStatus(bool Value) = 0;
    // Puts the room tabs back at the top of the lobby.
    virtual void zoomout() = 0;
    // Ask the lobby to open the game history and the homework page (answered by its words).
    virtual void CheckHistory() = 0;
    virtual void CheckZuoye() = 0;
    // Whether the lobby accepts challenges.
    virtual void SetChallengeOn() = 0;
    virtual void SetChallengeOff() = 0;
    // Removes a friend, or a name from the black list.
    virtual void delhaoyou(const QString& UserName) = 0;
    virtual void delblack(const QString& UserName) = 0;
    // Connects to mirror Index (1 to 5).
    virtual void MirrorClick(int32_t Index) = 0;
};

// Makes the lobby frame inside Parent with the form's settings, which outlive it; a factory
// that answers none leaves the form without a lobby.
using TLobbyFactory =
    std::function<std::unique_ptr<TLobbyFrame>(QWidget* Parent, const TPlatformSettings& Settings)>;
