/*
 * Adapts the hall's frame to the TLobbyFrame interface, so that the main form can drive it without
 * knowing its class. The constructor makes one frame under the given parent, and the interface's
 * calls go straight to it with their arguments unchanged. No state is kept here but the guarded
 * pointer to that frame, so the forwarded calls need the frame to be still alive.
 */
#include "client/shell/mainhallLobby.h"

#include "client/net/mainhall.h"

TMainhallLobby::TMainhallLobby(QWidget* Parent, const TPlatformSettings& Settings)
    : FFrame(new TmainhallFrame(Settings, Parent))
{
}

TMainhallLobby::~TMainhallLobby()
{
    // The parent may already have destroyed the frame as its child. The QPointer is then null and
    // the delete does nothing, where a plain pointer would free it twice.
    delete FFrame.data();
}

QWidget* TMainhallLobby::Widget()
{
    // Null once the frame has been destroyed, since the QPointer clears itself.
    return FFrame;
}

void TMainhallLobby::SetOnSendOut(TSendOut Handler)
{
    // Replaces the handler set before; only one is held.
    FFrame->FonSendOut = std::move(Handler);
}

void TMainhallLobby::Init()
{
    FFrame->Init();
}

void TMainhallLobby::resizeFrame()
{
    FFrame->resizeFrame();
}

void TMainhallLobby::ResizeAll()
{
    FFrame->ResizeAll();
}

void TMainhallLobby::SetUserFile(const QString& Profile)
{
    FFrame->SetUserFile(Profile);
}

void TMainhallLobby::SetServerInfo(const QString& Host, int32_t Port, const QString& UserName,
                                   const QString& Password)
{
    FFrame->SetServerInfo(Host, Port, UserName, Password);
}

bool TMainhallLobby::checkIfCanClose()
{
    return FFrame->checkIfCanClose();
}

void TMainhallLobby::saveDebugFile()
{
    FFrame->saveDebugFile();
}

void TMainhallLobby::SetGameCanEnter(bool Value)
{
    FFrame->SetGameCanEnter(Value);
}

void TMainhallLobby::SetGonggao(const QString& Text)
{
    FFrame->SetGonggao(Text);
}

void TMainhallLobby::SetShowchildStatus(bool Value)
{
    FFrame->SetShowchildStatus(Value);
}

void TMainhallLobby::zoomout()
{
    FFrame->zoomout();
}

void TMainhallLobby::CheckHistory()
{
    FFrame->CheckHistory();
}

void TMainhallLobby::CheckZuoye()
{
    FFrame->CheckZuoye();
}

void TMainhallLobby::SetChallengeOn()
{
    FFrame->SetChallengeOn();
}

void TMainhallLobby::SetChallengeOff()
{
    FFrame->SetChallengeOff();
}

void TMainhallLobby::delhaoyou(const QString& UserName)
{
    FFrame->delhaoyou(UserName);
}

void TMainhallLobby::delblack(const QString& UserName)
{
    FFrame->delblack(UserName);
}

void TMainhallLobby::MirrorClick(int32_t Index)
{
    FFrame->MirrorClick(Index);
}

std::unique_ptr<TLobbyFrame> MakeMainhallLobby(QWidget* Parent, const TPlatformSettings& Settings)
{
    return std::make_unique<TMainhallLobby>(Parent, Settings);
}
