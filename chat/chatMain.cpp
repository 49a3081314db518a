/*
 * Builds the chat tool's main window, starts what runs behind it and takes it down again. The
 * constructor lays out the controls and runs FormCreate, which fills the own record, opens the
 * store, starts the relay link and then places the components, wired together by pointers and
 * callbacks. They share State and the store pointer, which is null when the store did not open.
 * FormDestroy works in a fixed order: link and timers stop, unread counts are saved, components
 * go, and then the objects they point at. The other methods mostly answer what the components ask
 * of the window.
 */
#include "chat/chatMain.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <exception>

#include "chat/FrameChatShow.h"
#include "chat/FrameGonggaoShow.h"
#include "chat/FrameGroupList.h"
#include "chat/FrameLookOn.h"
#include "chat/FrameMemberShow.h"
#include "chat/chatPane.h"
#include "chat/chatStore.h"
#include "chat/common.h"
#include "chat/conversations.h"
#include "chat/gonggaoF.h"
#include "chat/localClient.h"
#include "chat/relayDispatch.h"
#include "chat/traceFile.h"
#include "chat/userListchatFra.h"
#include "chat/userlist.h"
#include "platform/os/process.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/pictureFile.h"

namespace chat {

TLaunchRecord TLaunchRecord::Parse(const QString& Text)
{
    TLaunchRecord r;
    QString rest = Text;
    CutField(rest, u'`', r.UserName);
    CutField(rest, u'`', r.SchoolName);
    CutField(rest, u'`', r.ShownName);
    // Whatever is left after three cuts is the password, so a "`" inside it survives; only blanks
    // around it are lost.
    r.Password = rest.trimmed();
    return r;
}

TForm2::TForm2(TChatMainSetup Setup, QWidget* Parent) : QWidget(Parent), FSetup(std::move(Setup))
{
    // Each empty callback gets its real implementation here, before FormCreate runs, so later code
    // can call all four without a check. A callback the caller has set is kept.
    if (!FSetup.GetPage)
        FSetup.GetPage = [](const QString& Url) { return HttpGet(Url, 5000, 5000); };
    if (!FSetup.PostForm)
        FSetup.PostForm = [](const QString& Url, const QList<THttpFormField>& Fields) {
            return HttpPostForm(Url, Fields, 5000, 5000);
        };
    if (!FSetup.ProgramRunning)
        FSetup.ProgramRunning = [](const QString& Name) { return IsProgramRunning(Name); };
    if (!FSetup.StartWithSecret)
        FSetup.StartWithSecret = [](const QString& Folder, const QString& Name,
                                    const QStringList& Arguments, const QString& Secret) {
            return StartProgramWithSecret(Folder, Name, Arguments, Secret);
        };
    setWindowTitle(QString::fromUtf16(ApplicationTitle));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(ClientWidth, ClientHeight);
    UserInfoTimer.setSingleShot(true);
    UserInfoTimer.setInterval(UserInfoTimeout);
    connect(&UserInfoTimer, &QTimer::timeout, this, [this] { UserInfoTimerTimer(); });
    // The controls must exist before FormCreate, which writes to the overlay and the labels
    // straight away.
    buildForm();
    FormCreate();
}

TForm2::~TForm2()
{
    // A window that was closed has already run FormDestroy from closeEvent; this covers one that
    // is deleted without being closed.
    if (!FDestroyed)
        FormDestroy();
}

void TForm2::FormCreate()
{
    // 1. The loading overlay.
    State.ClientKind = 4;
    loadingLayout->show();
    loadingLayout->raise();
    // 2. The own record from the launch record.
    State.SelfUser = std::make_unique<TSelfUserObj>();
    State.SelfUser->fUsername = FSetup.Record.UserName;
    State.SelfUser->FSchoolName = FSetup.Record.SchoolName;
    State.SelfUser->FName = FSetup.Record.ShownName;
    State.SelfUser->Fpassword = FSetup.Record.Password;
    RSchoolName->setText(FSetup.Record.SchoolName);
    AliasNameLabel->setText(FSetup.Record.ShownName);
    // 3. The chat store.
    OpenChatStore();
    // 4. The lists of the class pane.
    CurrentTeacherList.clear();
    CurrentStudentList.clear();
    // 5. The relay link; without it the start-up ends here.
    Conversations = std::make_unique<TConversations>(State, Store.get());
    // Must exist before StartRelayLink, which starts the dispatcher's Timer1 once the link is up.
    Dispatcher = std::make_unique<TRelayDispatcher>(State, *this);
    if (!StartRelayLink())
        return;
    // 6. The paged data gathers in State.UnreadPageStream, which the state owns.
    State.UnreadPageStream.clear();
    // 7. The roster panel.
    auto* roster = Layout1->AddPane(
        new TUserListPanel(State, Store.get(),
                           TClassDataConfig{FSetup.Settings, FSetup.Settings.WebServiceHost},
                           nullptr, FSetup.StartRosterTimer),
        true);
    roster->Conversations = Conversations.get();
    roster->OnSendOut = [this](const TSendOutSender& Sender, const QString& Msg) {
        if (Dispatcher)
            Dispatcher->TreatRosterWord(Sender, Msg);
    };
    // Set before fillRosterHooks, which reaches the panel through this pointer.
    theUserListView = roster;
    fillRosterHooks();
    Dispatcher->Roster = roster;
    // 8. The message view, the member tiles and the chat list, each once. The tiles lie
    // under the messages until a class fills them.
    if (!ChatView) {
        ChatView = ChatShowLayout->AddPane(new TChatFrame, true);
        ChatView->SetOnSendOut([this](int32_t Head, const QString& Msg) {
            if (Dispatcher)
                Dispatcher->TreatChatViewWord(Head, Msg);
        });
        Conversations->ChatView = ChatView;
        Dispatcher->ChatView = ChatView;
    }
    if (!MemberTiles)
        MemberTiles = ChatShowLayout->AddPane(new TMemberShowFrame);
    if (!ChatListFrame)
        ChatListFrame =
            Layout10->AddPane(new TchatListFrame(State, Store.get(), *Conversations, *this), true);
    ChatPane = new TChatPane(State, Store.get(), *Conversations, ChatLayout);
    ChatPane->setFixedHeight(TChatPane::InputHeight);
    ChatLayout->layout()->addWidget(ChatPane);
    ChatPane->ChatList = ChatListFrame;
    // 9. The class pages' host.
    ServerName = FSetup.Settings.AdminWebHost;
}

bool TForm2::OpenChatStore()
{
    // A second call keeps the open store instead of making another.
    if (DBConnected)
        return true;
    const QString path = FSetup.StoreFile.isEmpty()
                             ? SafeJoin(ProgramFolder(), QStringLiteral("chat/chat.db"))
                             : FSetup.StoreFile;
    // A missing file is only reported and no new one is made; an empty store is written only in
    // place of a damaged one.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        ShowMessage(QString::fromUtf16(NoStoreText));
        return false;
    }
    try {
        Store = std::make_unique<TChatStore>(path);
        DBConnected = true;
    } catch (const ESqlError& e) {
        qCWarning(ChatDebugLog, "the chat store could not be opened: %s", e.what());
        // An error that is not damage leaves the file where it is, untouched, and the tool goes on
        // without a store.
        if (!e.IsDamage()) {
            ShowMessage(StoreNotOpenedText(e.Message));
            return false;
        }
        // A damaged store is never written on: it is kept beside a new, empty one.
        const QString aside =
            path + QStringLiteral(".damaged-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        try {
            // QFile::rename does not overwrite an existing file but returns false. The throw then
            // skips WriteEmptyChatStore, so the damaged file is not replaced by an empty one
            // unless it was moved away first.
            if (!QFile::rename(path, aside))
                throw ESqlError(QStringLiteral("the damaged store could not be set aside"));
            WriteEmptyChatStore(path);
            Store = std::make_unique<TChatStore>(path);
            DBConnected = true;
            ShowMessage(DamagedStoreText(e.Message, QFileInfo(aside).fileName()));
        } catch (const ESqlError& again) {
            qCWarning(ChatDebugLog, "no new chat store: %s", again.what());
            // Both reasons are shown, first why the old store failed and then why no new one could
            // be made.
            ShowMessage(StoreNotOpenedText(e.Message + QStringLiteral("; ") + again.Message));
        }
    } catch (const std::exception& e) {
        qCWarning(ChatDebugLog, "the chat store could not be opened: %s", e.what());
        ShowMessage(StoreNotOpenedText(QString::fromUtf8(e.what())));
    }
    return DBConnected;
}

QString DamagedStoreText(const QString& Reason, const QString& AsideName)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside Reason stays as text
    // instead of taking the file name.
    return QStringLiteral("聊天记录文件已损坏（%1），已另存为 %2，并新建了空的聊天记录。")
        .arg(Reason, AsideName);
}

QString StoreNotOpenedText(const QString& Reason)
{
    return QStringLiteral("聊天记录文件无法打开（%1），本次聊天不会保存。").arg(Reason);
}

bool TForm2::StartRelayLink()
{
    isLoadOverDate = false;
    isLoadUserInfo = true;
    // Later losses come on the link thread: handed to the window's thread, and dropped once
    // the window is gone.
    const auto lost = [this] {
        QMetaObject::invokeMethod(
            this, [this] { linkLost(); }, Qt::QueuedConnection);
    };
    const auto failed = [this, lost] {
        // The thread is tested first, so FLinkUp is read only on the window's thread, where it is
        // also written, and needs no lock. A failure on the link's thread, or after the link came
        // up, is treated as a loss.
        if (QThread::currentThread() == thread() && !FLinkUp) {
            // No connection at start: the caller's thread, before the link is up.
            Text1->setText(QStringLiteral("连接服务器失败！"));
            ShowMessage(QString::fromUtf16(LinkFailedText));
            return;
        }
        lost();
    };
    // The chat:: prefix picks the free function; the bare name would find this method.
    const bool started = chat::StartRelayLink(State, FSetup.Settings.LocalPort, failed, lost);
    if (!started)
        return false;
    FLinkUp = true;
    Dispatcher->Timer1.Start();
    return true;
}

void TForm2::linkLost()
{
    // A queued loss can still arrive after the window was closed but before it is deleted, hence
    // the first test. The second keeps it to one message however many losses are reported.
    if (FDestroyed || LinkLostShown)
        return;
    // Set before the message is shown, so a further loss handled while it is open does not bring
    // up a second one.
    LinkLostShown = true;
    ShowMessage(QString::fromUtf16(LinkFailedText));
}

void TForm2::FormDestroy()
{
    if (FDestroyed)
        return;
    // Set before anything is taken down, so a linkLost that runs from here on does nothing.
    FDestroyed = true;
    // 1. The link ended (its thread joined) and the frames' timer off.
    StopRelayLink(State);
    // Only the timers stop here; the dispatcher object itself lives until the window's members are
    // destroyed.
    if (Dispatcher) {
        Dispatcher->Timer1.Stop();
        Dispatcher->RegisterTimer.Stop();
    }
    UserInfoTimer.stop();
    // 2. The chat list's unread counts, in one transaction.
    if (Store && State.SelfUser && !State.ChatEntryList.empty()) {
        // Id, unread number and type are copied out, with null entries skipped. An empty chat list
        // never gets here, so nothing is saved for it.
        std::vector<TChatEntryCount> entries;
        entries.reserve(State.ChatEntryList.size());
        for (const TSelfUserObj* entry : State.ChatEntryList)
            if (entry)
                entries.push_back({entry->Fid, entry->UnreadNumber, entry->FType});
        if (!Store->SaveChatEntries(State.SelfUser->Fid, entries))
            qCWarning(ChatDebugLog, "the chat list could not be saved: %s",
                      qUtf8Printable(Store->LastError()));
    }
    // 3 and 4. The components, then the stores they use.
    delete ChatPane.data();
    // Deleting a null pointer does nothing, so frames that were never made need no test. Each
    // QPointer reads null afterwards, which checks such as the one in RestoreGroupChatList depend
    // on.
    delete ChatListFrame.data();
    delete GroupListFrame.data();
    delete theUserListView.data();
    delete ChatView.data();
    delete MemberTiles.data();
    delete GongGaoShowF.data();
    delete GongGaoF.data();
    delete WatchFrame.data();
    // These plain pointers are dropped before the lists below are cleared, so none is left
    // pointing at a record that may go with them.
    State.ChatEntryList.clear();
    State.ShownNode = nullptr;
    CurentUser = nullptr;
    CurrentShowClass = nullptr;
    // Goes before the store, whose plain pointer it was given in FormCreate.
    Conversations.reset();
    Store.reset();
    DBConnected = false;
    State.SchoolUserList.Clear();
    State.PrivateMsgList.Clear();
    State.GroupMsgList.Clear();
    State.AnnouncementList.Clear();
    State.GroupObjList.Clear();
    CurrentTeacherList.clear();
    CurrentStudentList.clear();
}

void TForm2::closeEvent(QCloseEvent* Event)
{
    FormDestroy();
    Event->accept();
}

// The callbacks capture this window; that holds because FormDestroy deletes the panel while the
// window still exists.
void TForm2::fillRosterHooks()
{
    TUserListHooks& h = theUserListView->Hooks;
    h.SetStatusText = [this](const QString& Text) { setStatusText(Text); };
    h.LoadOwnPicture = [this](const QString& File) { loadOwnPicture(File); };
    h.ShowMessage = [](const QString& Text) { ShowMessage(Text); };
    h.RestoreGroupChatList = [this] {
        // FormCreate makes the roster before the chat list, and makes no chat list at all without
        // a link, so the frame may be null here.
        if (ChatListFrame)
            ChatListFrame->GetLocalDBGroupChatList();
    };
    h.ShowAnnouncementList = [this] {
        // setChecked moves the mark but emits no clicked signal, so the list is opened by its own
        // call.
        SkinFMXRadioButton5->setChecked(true);
        showGonggao();
    };
    h.ShowRightLayout = [this](TSelfUserObj& Member) { ShowRightLayout(Member); };
    h.OpenChat = [this](TSelfUserObj& Member) { OpenChat(Member); };
    h.OpenHistoryGameExe = [this](const QString& UserName, const QString& RoleId,
                                  const QString& SchoolId, const QString& AliaName,
                                  const QString& Level, const QString& ClassId) {
        OpenHistoryGameExe(UserName, RoleId, SchoolId, AliaName, Level, ClassId);
    };
}

void TForm2::setStatusText(const QString& Text)
{
    Text1->setText(Text);
}

void TForm2::loadOwnPicture(const QString& File)
{
    QString relative = File;
    // Names with and without the folder end up the same: "a.png" becomes "chat/a.png", and
    // "chat/a.png" stays as it is.
    if (!relative.startsWith(QLatin1String("chat/")))
        relative.prepend(QStringLiteral("chat/"));
    const QString path = SafeJoin(ProgramFolder(), relative);
    const QPixmap picture = path.isEmpty() ? QPixmap() : LoadPixmap(path);
    // An empty path or an unreadable file gives a null pixmap, and the label then keeps the
    // picture it had. Otherwise the picture is fitted without distortion: 200 × 100 in a 50 × 50
    // label becomes 50 × 25.
    if (!picture.isNull())
        HeadImage->setPixmap(
            picture.scaled(HeadImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// ----- the host of the components

void TForm2::SetChatTitle(const QString& Title)
{
    Text2->setText(Title);
}

void TForm2::HideAnnouncementArea()
{
    // The editor's pane gives way to the detail panes.
    if (RightPanes->Shown() == gonggaoLayout)
        showRightPane(RightLayout);
}

void TForm2::HideLoadingLayout()
{
    isLoadOverDate = true;
    loadingLayout->hide();
}

void TForm2::ManageAnnouncements(TSelfUserObj& Group)
{
    if (!State.ShownNode)
        return;
    // The editor is made on first use and then reused; the dispatcher learns of it at the same
    // moment.
    if (!GongGaoF) {
        GongGaoF = gonggaoLayout->AddPane(new TgonggaoFrame(State, Store.get(), *this), true);
        Dispatcher->AnnouncementEditor = GongGaoF;
    }
    // Type 3 is edited under class id -1, any other node under its own: type 3 with Fid 12 gives
    // -1, another type with Fid 12 gives 12. The id is set before init() so that it already
    // applies there.
    GongGaoF->theCurClassId = Group.FType == 3 ? -1 : Group.Fid;
    GongGaoF->init();
    showRightPane(gonggaoLayout);
}

void TForm2::BringToFront()
{
    // raise() alone does not restore a minimised window, so it is shown normally first.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TForm2::EndProgram()
{
    // Through the event loop: the dispatcher's tick that asked for it ends first.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

void TForm2::SetLookOnButtonVisible(bool Visible)
{
    LookOnBtn->setVisible(Visible);
}

void TForm2::log(const QString& Line) const
{
    if (Log)
        Log(Line);
    else
        qCInfo(ChatDebugLog, "%s", qUtf8Printable(Line));
}

bool TForm2::selfIsTeacher() const
{
    // Without an own record, as before FormCreate has made it, the answer is false.
    return State.SelfUser && State.SelfUser->RoleId == 1;
}

} // namespace chat
