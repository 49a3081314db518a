/*
 * Runs the home area as three stacked layers: loading screen, home scene and ranking view.
 * CreateMainFrame settles the server links and calls ShowLoading, which brings up the loading
 * layer and leaves a flag for Timer1; the next tick builds the view named by ShowFrameType. That
 * view reports back through ChildMessage, which brings its layer forward and stops the timer. A
 * request for the ranking goes through the same loading step. The frames are made once, kept, and
 * share FShared.
 */
#include "client/user/HomeMainFrame.h"

#include <QVBoxLayout>
#include <exception>

#include "client/user/loadingF.h"
#include "client/user/rank2.h"
#include "common/myUtils.h"

TMainFrame::TMainFrame(const TPlatformSettings& Settings, QWidget* AOwner, THomeRequests Requests,
                       THomeClock Clock)
    : QWidget(AOwner), FSettings(Settings), FRequests(std::move(Requests)), FClock(std::move(Clock))
{
    resize(DesignWidth, DesignHeight);
    // The three layers fill the host, one in front; each view fills its layer.
    FLayers = new pages::TPageHost(this);
    for (QWidget** layer : {&Layout3, &Layout1, &Layout2}) {
        *layer = FLayers->AddPage(new QWidget(this));
        (new QVBoxLayout(*layer))->setContentsMargins(0, 0, 0, 0);
    }
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer1.Start();
}

// The timer stops first so that no tick can build a frame during the teardown. The frames are also
// children of the layers, but Qt would delete those only after members such as FShared are gone;
// deleting them here takes them off their parents, so they aren't deleted twice. A frame never
// made is null, which delete ignores.
TMainFrame::~TMainFrame()
{
    Timer1.Stop();
    // The frames use the shared home state: they go before it.
    delete rankFrame;
    delete MyHomeFrame;
    delete loadingFrame;
}

QString TMainFrame::HomeHost(const TPlatformSettings& Settings, uint8_t ServerType)
{
    switch (ServerType) {
    case 1:
        return Settings.HomeHostMobile;
    case 3:
        return Settings.HomeHostTelecom;
    default:
        return Settings.MainWebHost;
    }
}

void TMainFrame::CreateMainFrame(uint8_t tmpServerType)
{
    ServerType = tmpServerType;
    const QString host = HomeHost(FSettings, ServerType);
    ServerLink = FSettings.WebUrl(host, QStringLiteral("/Pellory/myhome/"));
    DownLoadServerIp = host;
    DownLoadServerDir = HomeDownloadDir;
    // Comes last because the loading frame copies the links when it is made.
    ShowLoading();
}

void TMainFrame::setRatio(float wid, float hei)
{
    if (MyHomeFrame && MyHomeFrame->isLoading) {
        MyHomeFrame->HomeFrameClientWidth = wid;
        MyHomeFrame->HomeFrameClientHeight = hei;
        MyHomeFrame->SetRatio(wid, hei);
    }
    if (rankFrame) {
        rankFrame->frameClientWidth = wid;
        rankFrame->frameClientHeight = hei;
        rankFrame->setRatio(wid, hei);
    }
}

void TMainFrame::SetGoldValue(double gold)
{
    // Kept even without a home scene: CreateHomeFrame hands the stored amount to the scene it
    // makes.
    SelfGold = gold;
    if (MyHomeFrame)
        MyHomeFrame->SetGoldValue(gold);
}

void TMainFrame::cleanall()
{
    if (MyHomeFrame) {
        MyHomeFrame->SaveBuyGoodsDate();
        MyHomeFrame->cleanall();
    }
    if (rankFrame)
        rankFrame->cleanall();
}

void TMainFrame::ReloadHome()
{
    if (!MyHomeFrame) {
        CreateHomeFrame();
        return;
    }
    // The names shift here: the host's user ids go into the scene's user names, and the host's
    // viewUserName into its ViewNickName.
    MyHomeFrame->selfUserName = selfUserid;
    MyHomeFrame->viewUserName = viewUserid;
    MyHomeFrame->ViewNickName = viewUserName;
    MyHomeFrame->ReloadHome(1);
    MyHomeFrame->DrawBackButton();
}

void TMainFrame::sendToHost(const QString& Word)
{
    if (!OnSendBack)
        return;
    // The handler takes a reference it may change, so it gets a copy of the const word.
    QString word = Word;
    OnSendBack(word);
}

void TMainFrame::showLayer(QWidget* Layer)
{
    if (loadingFrame)
        loadingFrame->FrameClose();
    FLayers->Show(Layer);
    Layer->update();
    Timer1.Stop();
}

// Splits a copy of the word at each #, so the child's Text stays as it was. The word showRank#0
// sets ShowFrameType to Rank and isShare to 0, then goes through loading, and the tick's
// ShowRankFrame calls reloadShare. Unknown words do nothing, and standard exceptions end here
// instead of reaching the child that sent the word.
void TMainFrame::ChildMessage(QString& Text)
{
    try {
        QString rest = Text, word, argument;
        trimmed::CutFirstField(rest, u'#', word);
        trimmed::CutFirstField(rest, u'#', argument);
        if (word == QLatin1String("loadingok")) {
            showLayer(Layout1);
        } else if (word == QLatin1String("Rankloadingok")) {
            showLayer(Layout2);
        } else if (word == QLatin1String("showRank")) {
            ShowFrameType = QStringLiteral("Rank");
            isShare = argument;
            if (MyHomeFrame) {
                MyHomeFrame->isShare = false;
                MyHomeFrame->StopDrawThread();
            }
            ShowLoading();
        } else if (word == QLatin1String("startThread")) {
            if (MyHomeFrame) {
                MyHomeFrame->StratDrawThread();
                // The ranking view hid itself: the home is in front again.
                FLayers->Show(Layout1);
            }
        } else if (word == QLatin1String("money")) {
            sendToHost(QStringLiteral("money#") + argument);
        }
    } catch (const std::exception&) {
    }
}

void TMainFrame::ShowLoading()
{
    if (!loadingFrame) {
        loadingFrame = new TLoadingF1(FSettings, FShared, Layout3, FRequests, FClock);
        loadingFrame->resize(qRound(formClientWidth), qRound(formClientHeight));
        Layout3->layout()->addWidget(loadingFrame);
        loadingFrame->OnSendBack = [this](QString& Word) { ChildMessage(Word); };
        loadingFrame->ServerLink = ServerLink;
        loadingFrame->DownLoadServerIp = DownLoadServerIp;
        loadingFrame->DownLoadServerDir = DownLoadServerDir;
        loadingFrame->ProgramFolder = ProgramFolder;
        loadingFrame->show();
        loadingFrame->LoadFile();
    }
    FLayers->Show(Layout3);
    Layout3->update();
    // The view is built on the tick, not here, so that the event loop can paint the loading layer
    // first.
    FIsShowLoading = true;
    Timer1.Start();
}

void TMainFrame::Timer1Timer()
{
    if (!FIsShowLoading)
        return;
    // Cleared before building, because the timer goes on ticking until showLayer stops it and
    // later ticks must not build again.
    FIsShowLoading = false;
    if (ShowFrameType == QLatin1String("Rank"))
        ShowRankFrame();
    else
        CreateHomeFrame();
}

// Fills in every value before MyHomeFrameCreate starts the scene. The layer is not raised here:
// the loading screen stays in front until the scene answers loadingok. Setting isLoading is what
// lets setRatio pass sizes on to it.
void TMainFrame::CreateHomeFrame()
{
    if (MyHomeFrame)
        return;
    MyHomeFrame = new TMyHomeFrame1(FShared, Layout1, FRequests.Post, FRequests.Get, FClock);
    MyHomeFrame->resize(qRound(formClientWidth), qRound(formClientHeight));
    Layout1->layout()->addWidget(MyHomeFrame);
    MyHomeFrame->OnSendBack = [this](QString& Word) { ChildMessage(Word); };
    MyHomeFrame->isLoading = true;
    MyHomeFrame->HomeFrameClientWidth = formClientWidth;
    MyHomeFrame->HomeFrameClientHeight = formClientHeight;
    MyHomeFrame->selfUserName = selfUserid;
    MyHomeFrame->viewUserName = viewUserid;
    MyHomeFrame->SelfNickName = selfUserName;
    // Without a viewed name the user's own is shown; THomeHostPage sets no viewUserName, so its
    // homes start this way.
    MyHomeFrame->ViewNickName = viewUserName.isEmpty() ? selfUserName : viewUserName;
    MyHomeFrame->SelfLevel = SelfLevel;
    MyHomeFrame->SelfSchoolId = SelfSchoolId;
    MyHomeFrame->SelfSchoolName = SelfSchoolName;
    MyHomeFrame->ServerLink = ServerLink;
    MyHomeFrame->DownLoadServerDir = DownLoadServerDir;
    MyHomeFrame->isLowPixel = isLowPixel;
    MyHomeFrame->ProgramFolder = ProgramFolder;
    MyHomeFrame->SetGoldValue(SelfGold);
    MyHomeFrame->show();
    MyHomeFrame->MyHomeFrameCreate(ServerType, 1);
    MyHomeFrame->tmpName = QStringLiteral("myHome");
}

// A ranking view that already exists closes the loading screen at once through showLayer. A new
// one is set up before CreateRankFrame, and its loading screen is closed only when Rankloadingok
// arrives, though Layout2 comes forward here in both cases.
void TMainFrame::ShowRankFrame()
{
    if (rankFrame) {
        showLayer(Layout2);
    } else {
        rankFrame = new TRankFrame(FShared, Layout2, FRequests, FClock);
        Layout2->layout()->addWidget(rankFrame);
        rankFrame->ServerLink = ServerLink;
        rankFrame->selfUsername = selfUserid;
        rankFrame->frameClientWidth = formClientWidth;
        rankFrame->frameClientHeight = formClientHeight;
        rankFrame->OnSendBack = [this](QString& Word) { ChildMessage(Word); };
        rankFrame->ServerType = ServerType;
        rankFrame->DownLoadServerIp = DownLoadServerIp;
        rankFrame->DownLoadServerDir = DownLoadServerDir;
        rankFrame->isLowPixel = isLowPixel;
        rankFrame->ProgramFolder = ProgramFolder;
        rankFrame->show();
        rankFrame->CreateRankFrame();
    }
    if (isShare == QLatin1String("0"))
        rankFrame->reloadShare();
    rankFrame->show();
    rankFrame->update();
    FLayers->Show(Layout2);
    Layout2->update();
}

namespace {

// The host as the main window's home page.
class THomeHostPage : public pages::THomePage {
public:
    // Both Parent and FFrame own the frame, so the page must be destroyed before Parent; the frame
    // then takes itself off Parent's children.
    THomeHostPage(QWidget* Parent, const TPlatformSettings& Settings, const QString& ProgramFolder)
        : FFrame(std::make_unique<TMainFrame>(Settings, Parent))
    {
        FFrame->ProgramFolder = ProgramFolder;
    }
    QWidget* Widget() override { return FFrame.get(); }
    void SetOnSendOut(TSendOut Handler) override { FFrame->OnSendBack = std::move(Handler); }
    // The page's fields are copied at this call, so they must be filled in before it; later
    // changes to them don't reach the frame.
    void CreateMainFrame(uint8_t ServerType) override
    {
        FFrame->selfUserid = selfUserid;
        FFrame->viewUserid = viewUserid;
        FFrame->selfUserName = selfUserName;
        FFrame->SelfLevel = SelfLevel;
        FFrame->SelfSchoolId = SelfSchoolId;
        FFrame->SelfSchoolName = SelfSchoolName;
        FFrame->formClientWidth = formClientWidth;
        FFrame->formClientHeight = formClientHeight;
        FFrame->ShowFrameType = ShowFrameType;
        FFrame->isLowPixel = isLowPixel;
        FFrame->CreateMainFrame(ServerType);
    }
    void SetGoldValue(float Gold) override { FFrame->SetGoldValue(Gold); }
    void cleanall() override { FFrame->cleanall(); }
    void setRatio(float Width, float Height) override { FFrame->setRatio(Width, Height); }

private:
    std::unique_ptr<TMainFrame> FFrame;
};

} // namespace

std::unique_ptr<pages::THomePage> MakeHomeHost(QWidget* Parent, const TPlatformSettings& Settings,
                                               const QString& ProgramFolder)
{
    return std::make_unique<THomeHostPage>(Parent, Settings, ProgramFolder);
}
