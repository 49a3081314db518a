// The lobby's social side: sending chat, the chat area's layout and the commands of its
// lines, the user menu, the friend and blocked lists on the web service, the user search with
// its result panel, the match entry, the ranking link and the inputs' edit menus.

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include "client/net/LinkSocketUnit.h"
#include "client/net/mainhall.h"
#include "client/net/mainhallRows.h"
#include "client/net/mirrors.h"
#include "common/myUtils.h"
#include "common/myUtilsItems.h"
#include "common/rowFields.h"
#include "common/selfListView.h"
#include "platform/net/httpClient.h"
#include "platform/os/settings.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/pageOpener.h"
#include "platform/ui/scrollBar.h"
#include "platform/ui/windowPlacement.h"

namespace {

constexpr int32_t FriendPageTimeout = 5000;
constexpr int32_t SearchPageTimeout = 5000;
// Compared with QString::size(), so it counts UTF-16 units of the untrimmed input: 200 units still
// pass, 201 are refused unless the sender is staff.
constexpr int ChatMaxLength = 200;
// Column widths of the search result in per cent of a row's width, and its rows' height.
constexpr std::array<int, 5> SearchColumns = {8, 12, 10, 50, 20};
constexpr float SearchRowHeight = 30;
// ARGB values with an opaque alpha byte; a search row uses the first when its status is -2 and the
// second for any other status.
constexpr QRgb OfflineRgb = 0xFF111111;
constexpr QRgb OnlineRgb = 0xFF3333CC;

// Roles 2 and 3 may exceed the chat length limit and get the kick item in the user menu.
bool isStaff(int32_t Role)
{
    return Role == 2 || Role == 3;
}

// The role item of the user menu; empty for a role it does not name.
QString roleText(int32_t Role)
{
    switch (Role) {
    case 0:
        return QStringLiteral("身份：普通学员");
    case 1:
        return QStringLiteral("身份：教师");
    case 2:
        return QStringLiteral("身份：管理员老师");
    case 3:
        return QStringLiteral("身份：比赛监督");
    case 5:
        return QStringLiteral("违规受处罚中");
    case 6:
        return QStringLiteral("家长");
    case 9:
        return QStringLiteral("身份：游客");
    default:
        return QString();
    }
}

// The user names of a game's players, kept ones for a player who left.
QString blackName(const TSingleMatch& Game)
{
    // A player who has left has no record here any more, so the stored name stands in.
    // ChatRowCommand relies on this to recognise a game by its names even after one side has gone.
    return Game.blackPlayer ? Game.blackPlayer->username : Game.bsbrokenUserName;
}
QString whiteName(const TSingleMatch& Game)
{
    return Game.whitePlayer ? Game.whitePlayer->username : Game.wsbrokenUserName;
}

// The fields of a user row text ("ID;username;aliasname;rank;levelscore;wins;lost;0;groupid;
// where;0;roleid;1;brave;0").
struct TMenuUser {
    int32_t Id = -1;
    QString UserName, AliasName, Rank, Score, Wins, Lost, School, Where, Brave;
    int32_t Role = -1;
};

// Fills User from a row text and tells whether it is usable. The text must have at least 15
// fields, with numbers in fields 0 and 11 and a non-empty name in field 1; further fields are
// ignored. User may already be partly filled when the result is false, so the caller has to drop
// it then.
bool readMenuUser(const QString& RowText, TMenuUser& User)
{
    const QStringList f = RowText.split(u';');
    if (f.size() < 15)
        return false;
    bool idOk = false, roleOk = false;
    User.Id = f[0].trimmed().toInt(&idOk);
    User.Role = f[11].trimmed().toInt(&roleOk);
    User.UserName = f[1];
    User.AliasName = f[2];
    User.Rank = f[3];
    User.Score = f[4];
    User.Wins = f[5];
    User.Lost = f[6];
    User.School = f[8];
    User.Where = f[9];
    User.Brave = f[13];
    return idOk && roleOk && !User.UserName.isEmpty();
}

// Adds one item. Without Click the item is just a line of information, and choosing it only closes
// the menu. The menu itself is the connection's context object, so the handler goes away together
// with the menu.
QAction* menuItem(QMenu& Menu, const QString& Text, std::function<void()> Click = {})
{
    QAction* action = Menu.addAction(Text);
    if (Click)
        QObject::connect(action, &QAction::triggered, &Menu, [Click] { Click(); });
    return action;
}

} // namespace

// Builds the hidden search panel and wires up the social controls. Image11, Image6, Label1,
// Button11, Edit1, ComboEdit1 and VertScrollBox1 are used here without a check, so they must exist
// before this is called.
void TmainhallFrame::buildSocial()
{
    // The search panel: title and close picture, the result, the four buttons.
    searchLayout = new QFrame(this);
    searchLayout->setFrameShape(QFrame::Box);
    searchLayout->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(searchLayout);
    auto* title = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("查找用户(若有重名,则最多显示10位)"), searchLayout);
    caption->setTextFormat(Qt::PlainText);
    Image36 = new TClickLabel(QStringLiteral("关闭"), searchLayout);
    Image36->OnClick = [this] { Image36Click(); };
    title->addWidget(caption, 1);
    title->addWidget(Image36);
    l->addLayout(title);
    Layout12 = new QWidget(searchLayout);
    auto* area = new QHBoxLayout(Layout12);
    area->setContentsMargins(0, 0, 0, 0);
    Panel3 = new QWidget(Layout12);
    Panel3->setMinimumSize(480, 200);
    auto* p3 = new QHBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    p3->setSpacing(0);
    ScrollBar3 = new TScrollBar(Qt::Vertical, Panel3);
    p3->addWidget(ScrollBar3);
    area->addWidget(Panel3);
    l->addWidget(Layout12, 1);
    auto* buttons = new QHBoxLayout;
    // The handler is passed as a member function pointer and called on this frame; buttons are
    // added to the row from left to right in the order of the calls below.
    const auto button = [this, buttons](const QString& Text, void (TmainhallFrame::*Click)()) {
        auto* b = new QPushButton(Text, searchLayout);
        connect(b, &QPushButton::clicked, this, [this, Click] { (this->*Click)(); });
        buttons->addWidget(b);
        return b;
    };
    SearchChallengeButton =
        button(QStringLiteral("对局申请"), &TmainhallFrame::SearchChallengeClick);
    SearchRoomButton = button(QStringLiteral("对局室"), &TmainhallFrame::SearchRoomClick);
    SearchFriendButton = button(QStringLiteral("加为好友"), &TmainhallFrame::SearchFriendClick);
    SearchBlackButton = button(QStringLiteral("加入黑名单"), &TmainhallFrame::SearchBlackClick);
    l->addLayout(buttons);
    searchLayout->hide();
    MarkLayered(searchLayout);

    Image11->OnClick = [this] { Image11Click(); };
    Image6->OnClick = [this] { Image6Click(); };
    Label1->OnClick = [this] { Label1Click(); };
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });

    // The inputs' own menus replace the default ones.
    for (QLineEdit* edit : {Edit1, ComboEdit1->lineEdit()}) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, edit](const QPoint& At) { ShowEditMenu(edit, edit->mapToGlobal(At)); });
    }
    // Lets eventFilter see the viewport's resize, which is what triggers a new layout of the chat
    // lines.
    VertScrollBox1->viewport()->installEventFilter(this);
}

// Returns a number from 0 to Bound - 1, and 0 for a Bound of 1 or less. The Random hook replaces
// Qt's generator when it is set; the clamp keeps its result in range too. With Bound 5, a hook
// returning 7 yields 4.
int32_t TmainhallFrame::random(int32_t Bound) const
{
    if (Bound <= 1)
        return 0;
    const int32_t value =
        Random ? Random(Bound) : int32_t(QRandomGenerator::global()->bounded(Bound));
    return std::clamp(value, 0, Bound - 1);
}

// --- Sending and the chat area ---

void TmainhallFrame::Image11Click()
{
    try {
        const QString input = Edit1->text();
        // The trimmed text decides whether there is anything to send and is what the chat area
        // shows; the length check and the messages to the server use the untrimmed input.
        const QString text = input.trimmed();
        if (text.isEmpty() || text == QStringLiteral("输入信息..."))
            return;
        if (input.size() > ChatMaxLength && !isStaff(selfRoleID)) {
            ShowMessage(QStringLiteral("聊天内容过长！"));
            return;
        }
        const QString channel = ComboBox1->currentText();
        if (channel.isEmpty())
            return;
        // This entry stands for no particular person, so it can only ask the user to pick someone
        // from the list.
        if (channel == QStringLiteral("聊天")) {
            ShowMessage(QStringLiteral("请在用户列表中选择聊天对象！"));
            return;
        }
        // School and notice messages return before the ChatSendAllowed test, so they are neither
        // held back by the pause between private messages nor start one.
        if (channel == QStringLiteral("学校")) {
            if (TcpConnector)
                TcpConnector->Send_330005(Base64EncodeText(input));
            Edit1->clear();
            return;
        }
        if (channel == QStringLiteral("公告")) {
            if (TcpConnector)
                TcpConnector->Send_360001(Base64EncodeText(input));
            Edit1->clear();
            return;
        }
        if (!ChatSendAllowed) {
            ShowMessage(QStringLiteral("请不要频繁发送聊天信息！"));
            return;
        }
        const int32_t index = ComboBox1->currentIndex();
        // ComboBox1 and talkOppId run in parallel: the entry at index i belongs to the user id at
        // talkOppId[i]. The range check covers an empty selection (-1) and an index past the list;
        // both end up as "partner not online", as does an id that is no longer among the users.
        const TSingleUser* partner = index >= 0 && index < talkOppId.size()
                                         ? FindUserById(talkOppId[index].toInt())
                                         : nullptr;
        if (!partner) {
            AddChatInfo(QStringLiteral("聊天对象未在线！"), QColor::fromRgba(0xFF6666FF), QString(),
                        0);
            return;
        }
        // The sender's own line is added locally, before the message goes out, and does not wait
        // for an answer.
        AddChatInfo(QStringLiteral("你对[") + channel + QStringLiteral("]说：") + text,
                    QColor::fromRgba(0xFF66B366), QString(), 0);
        if (TcpConnector)
            TcpConnector->Send_330006(partner->ID, Base64EncodeText(input));
        // Starts the pause between private messages. An offline partner returned earlier, so a
        // failed attempt costs no waiting time.
        ChatSendAllowed = false;
        ChatGuardTicks = 3;
        Timer7->start();
        Edit1->clear();
    } catch (...) {
    }
}

void TmainhallFrame::LayoutChat()
{
    // The 22 units left out cover the left offset of 2 and a margin on the right. The lower bound
    // of 1 keeps the width positive while the viewport is still very narrow.
    const int32_t width = std::max(1, VertScrollBox1->viewport()->width() - 22);
    int32_t y = 0;
    for (TChatInfo* line : ChatInfoList) {
        const int32_t height = int32_t(line->LineHeight(width));
        line->Relay(QRect(2, y, width, height));
        y += height;
    }
    // Lines added later keep the 2 units apart that new lines get, from the last line on.
    FChatBottom = ChatInfoList.empty() ? 0 : y + 2;
    ChatContent->resize(width + 22, y);
}

// Reacts to the viewport's resize but does not consume it: the event is passed to the base class,
// so the scroll area still handles it as usual.
bool TmainhallFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Resize && VertScrollBox1 && Watched == VertScrollBox1->viewport())
        LayoutChat();
    return QWidget::eventFilter(Watched, Event);
}

// Brings an already open room to the front. False means there is no such room, it has no tab, or
// its tab is not in TabControl1; callers then ask the server for the game instead.
bool TmainhallFrame::activateRoom(int32_t GameId)
{
    TLocalRoom* room = FindRoom(GameId);
    if (!room || !room->TabItem() || TabControl1->indexOf(room->TabItem()) < 0)
        return false;
    TabControl1->setCurrentWidget(room->TabItem());
    return true;
}

// Opens a game for watching, preferring the room that is already open so that no second request is
// sent for it.
void TmainhallFrame::watchGame(int32_t GameId)
{
    if (activateRoom(GameId))
        return;
    if (TcpConnector)
        TcpConnector->Send_350019(int16_t(GameId));
}

// Runs the command attached to a chat line. The first word selects the action: "highgame" and
// "askteacher" are followed by black's name, white's name and the game number, as in "highgame
// ann`bob`17", while "chat" is followed by a user name. Other words do nothing.
void TmainhallFrame::ChatRowCommand(QString& Command)
{
    try {
        QString rest = Command;
        QString word;
        CutFirstField(rest, u' ', word);
        if (word == QLatin1String("highgame") || word == QLatin1String("askteacher")) {
            TRowFields f(rest, u'`', true);
            const QString black = f.Next();
            const QString white = f.Next();
            int32_t id = 0;
            // An open room is shown at once, without comparing the names; the check below concerns
            // only games that would have to be requested.
            if (!f.NextInt(id) || activateRoom(id))
                return;
            const TSingleMatch* game = FindGameById(id);
            // Chat lines stay on screen longer than games last. The number alone is not enough,
            // because it may meanwhile belong to another pair; both names must match as well, or
            // the game counts as finished.
            if (!game || blackName(*game) != black || whiteName(*game) != white) {
                ShowMessage(QStringLiteral("您要观看的对局已结束！"));
                return;
            }
            // Set before the request and only once the game has been confirmed, so a finished game
            // or an already open room leaves the flag as it was.
            if (word == QLatin1String("askteacher"))
                nowAskTeacher = true;
            if (TcpConnector)
                TcpConnector->Send_350019(int16_t(id));
        } else if (word == QLatin1String("chat")) {
            const QString name = rest.trimmed();
            // A click on one's own name opens no menu.
            if (name == username)
                return;
            if (const TSingleUser* user = FindUserByName(name))
                ShowUserMenu(UserRowText(*user));
        }
    } catch (...) {
    }
}

// --- The user menu ---

void TmainhallFrame::ShowUserMenu(const QString& RowText)
{
    TMenuUser u;
    if (!readMenuUser(RowText, u))
        return;
    operateUser = u.Id;
    operateUserName = u.UserName;
    if (UserMenu)
        UserMenu->deleteLater();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    UserMenu = menu;

    menuItem(*menu, QStringLiteral("姓名：") + u.AliasName + QStringLiteral(" 学校：") +
                        GetSchoolName(u.School.trimmed()));
    menuItem(*menu, roleText(u.Role));
    menuItem(*menu, QStringLiteral("级别：") + u.Rank + QStringLiteral(" 积分：") + u.Score);
    menuItem(*menu, QStringLiteral("战绩：") + u.Wins + QStringLiteral("胜/") + u.Lost +
                        QStringLiteral("败 勇气：") + u.Brave);
    menu->addSeparator();
    // Accounts under penalty (5) and parent accounts (6) see only the information lines above.
    if (selfRoleID != 5 && selfRoleID != 6) {
        const bool other = u.UserName != username;
        // The row text may be older than the user list, so readiness for a challenge and the
        // current game are taken from the live record. For oneself the record stays null, which
        // also rules out the challenge and room items.
        const TSingleUser* record = other ? FindUserByName(u.UserName) : nullptr;
        const TSingleMatch* game = record ? FindGameOfUser(record) : nullptr;
        // A challenge needs an ordinary member (role 0) who is online, accepts challenges and is
        // not in a game.
        if (other && u.Role == 0 && record && record->canDare && !game) {
            // Captured by value, so this item keeps the id it was built for, whereas the others
            // read the members when they are clicked.
            const int32_t id = u.Id;
            menuItem(*menu, QStringLiteral("挑战"), [this, id] { ChallengeUser(id); });
        }
        if (game) {
            CurrentGame = game->id;
            menuItem(*menu,
                     QStringLiteral("第") + QString::number(game->id) +
                         QStringLiteral("号对局室对局中(进入)"),
                     [this] {
                         if (CurrentGame != 0)
                             watchGame(CurrentGame);
                     });
        }
        if (other)
            menuItem(*menu, QStringLiteral("聊天"), [this] { AddChatPartner(); });
        SelectedUser = u.UserName;
        SelectedName = u.AliasName + u'[' + u.Rank + u']';
        menuItem(*menu, QStringLiteral("历史对局"), [this] {
            // Fields after the command word: own name, own role and the user whose games are
            // wanted, each closed by a backtick, for example "history ann`0`bob`".
            sendWord(QStringLiteral("history ") + username + u'`' + QString::number(selfRoleID) +
                     u'`' + SelectedUser + u'`');
        });
        menu->addSeparator();
        if (other) {
            // A user on one list is offered only the removal from it; the two items for adding
            // appear once the user is on neither. Should both lists hold the name, the friend list
            // wins.
            const bool friendOf = FriendList.contains(u.UserName);
            const bool blocked = BlackList.contains(u.UserName);
            if (friendOf) {
                menuItem(*menu, QStringLiteral("从好友名单中删除"),
                         [this] { MenuFriendRequest(2, 1); });
            } else if (blocked) {
                menuItem(*menu, QStringLiteral("从黑名单中删除"),
                         [this] { MenuFriendRequest(2, 2); });
            } else {
                menuItem(*menu, QStringLiteral("加为好友"), [this] { MenuFriendRequest(1, 1); });
                menuItem(*menu, QStringLiteral("加入黑名单"), [this] { MenuFriendRequest(1, 2); });
            }
            if (isStaff(selfRoleID)) {
                menu->addSeparator();
                menuItem(*menu, QStringLiteral("踢出平台"), [this] {
                    if (operateUser != -1 && TcpConnector)
                        TcpConnector->Send_360004(operateUser);
                });
            }
        }
    }
    menu->popup(QCursor::pos());
}

// Selects the menu's user as chat partner, adding an entry if there is none yet. The user is
// looked up again because he may have gone offline while the menu was open; then nothing happens.
void TmainhallFrame::AddChatPartner()
{
    const TSingleUser* user = FindUserById(operateUser);
    if (!user)
        return;
    const QString id = QString::number(user->ID);
    const qsizetype at = talkOppId.indexOf(id);
    if (at >= 0 && at < ComboBox1->count()) {
        ComboBox1->setCurrentIndex(int(at));
        return;
    }
    // The id and the combo entry must be added together. If only one were appended, the index used
    // for sending would point at a different person from there on.
    talkOppId.append(id);
    ComboBox1->addItem(user->aliasname + u'[' + user->rank + QStringLiteral("](") + user->where +
                       u')');
    ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
}

// --- Friends and blocked users ---

void TmainhallFrame::MenuFriendRequest(int32_t Action, int32_t List)
{
    if (!FriendRequestAllowed)
        return;
    FriendRequestAllowed = false;
    if (operateUserName.isEmpty()) {
        FriendRequestAllowed = true;
        return;
    }
    SendFriendRequest(operateUserName, Action, List);
}

// Asks the web service for the change and leaves the local lists to TreatFriendReply. The search
// panel calls this directly, without the menu's FriendRequestAllowed test.
void TmainhallFrame::SendFriendRequest(const QString& UserName, int32_t Action, int32_t List)
{
    QString reply;
    // fa carries the action, fe the list, fu the own name and fou the other user's. Both names go
    // through EncodeQueryValue because they may hold characters with a meaning in a query. tt is a
    // random number from 0 to 9999999.
    const QString query = QStringLiteral("/dudizuzaduz/f_and_e.php?fa=") + QString::number(Action) +
                          QStringLiteral("&fe=") + QString::number(List) + QStringLiteral("&fu=") +
                          EncodeQueryValue(username) + QStringLiteral("&fou=") +
                          EncodeQueryValue(UserName) + QStringLiteral("&tt=") +
                          QString::number(random(10000000));
    if (!getPage(webHost(1), query, FriendPageTimeout, reply)) {
        // A failed request changes nothing, but the menu's items work again.
        FriendRequestAllowed = true;
        return;
    }
    TreatFriendReply(reply);
}

// Brings the local lists in line with the service's answer. The marker tells what was done and the
// name follows it: "F=bob" adds bob to the friends, "FA=bob" removes him, and "E=" and "EA=" do
// the same for blocked users. No marker contains another one, so the order of the tests does not
// matter. Any other answer changes no list and shows no message.
void TmainhallFrame::TreatFriendReply(const QString& Reply)
{
    try {
        const QString reply = Reply.trimmed();
        if (reply.contains(QLatin1String("F="))) {
            const QString name = reply.mid(2);
            if (!FriendList.contains(name))
                FriendList.append(name);
            ShowMessage(QStringLiteral("添加好友成功！"));
        } else if (reply.contains(QLatin1String("E="))) {
            const QString name = reply.mid(2);
            if (!BlackList.contains(name))
                BlackList.append(name);
            ShowMessage(QStringLiteral("添加黑名单成功！"));
        } else if (reply.contains(QLatin1String("FA="))) {
            FriendList.removeAll(reply.mid(3));
            ShowMessage(QStringLiteral("删除好友成功！"));
        } else if (reply.contains(QLatin1String("EA="))) {
            BlackList.removeAll(reply.mid(3));
            ShowMessage(QStringLiteral("删除黑名单成功！"));
        }
    } catch (...) {
    }
    // Stands after the try block so that an unknown answer or an exception also releases the
    // menu's items. The buttons are refreshed last because their captions depend on the lists
    // changed above.
    FriendRequestAllowed = true;
    UpdateSearchButtons();
}

// --- The user search ---

QString TmainhallFrame::SearchPlaceText(int32_t Status)
{
    if (const TMirror* mirror = MirrorOfUserStatus(Status))
        return mirror->Label.toString();
    return Status == -2 ? QStringLiteral("不在线") : QStringLiteral("未知");
}

// Searches for the typed name. random(5) + 1 picks one of the mirrors 1 to 5, which spreads the
// searches. If the page cannot be fetched, an earlier result stays as it is.
void TmainhallFrame::Image6Click()
{
    const QString name = ComboEdit1->currentText().trimmed();
    if (name.isEmpty())
        return;
    const QString host = FSettings.MirrorHost(random(5) + 1);
    const QString query = QStringLiteral("/dudizuzaduz/yhzx/dingwei.php?a=") +
                          QString::number(selfSchoolId) + QStringLiteral("&b=") +
                          EncodeQueryValue(name);
    QString reply;
    if (getPage(host, query, SearchPageTimeout, reply))
        TreatSearchReply(name, reply);
}

// Turns the answer into the result list. "kong" or an empty answer means nobody was found.
// Otherwise each line is one user with the fields status, user name, school and score, such as
// "-2`bob`7`1500" for an offline user.
void TmainhallFrame::TreatSearchReply(const QString& Name, const QString& Reply)
{
    try {
        const QString reply = Reply.trimmed();
        if (reply.isEmpty() || reply == QLatin1String("kong")) {
            ShowMessage(QStringLiteral("你要查找的用户不存在!"));
            return;
        }
        // Remembers a successful search once in the combo's list. Adding an item to an empty combo
        // box also selects it and changes the edit text, so the typed text is put back and signals
        // stay blocked meanwhile.
        if (ComboEdit1->findText(Name) < 0) {
            const QSignalBlocker block(ComboEdit1);
            const QString typed = ComboEdit1->currentText();
            ComboEdit1->addItem(Name);
            ComboEdit1->setEditText(typed);
        }
        // The rows and the hover and selection pointers go first, because the rows hold plain
        // pointers into AllSearch; emptying AllSearch earlier would leave them pointing at freed
        // records.
        searchListView->ClearAll();
        allSearchList.clear();
        FLastSearchHover = FLastSearchSelected = nullptr;
        AllSearch.clear();
        for (const QString& line : reply.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
            if (line.trimmed().isEmpty())
                continue;
            TRowFields f(line, u'`', true);
            auto found = std::make_unique<Tsearch>();
            int32_t status = 0, school = 0, score = 0;
            // A line whose status, school or score is not a number is skipped and the rest are
            // still read. The reads must keep this order, as each one moves on to the next field.
            if (!f.NextInt(status))
                continue;
            found->userid = f.Next();
            if (!f.NextInt(school) || !f.NextInt(score))
                continue;
            found->status = status;
            found->schoolid = school;
            found->score = score;
            AllSearch.push_back(std::move(found));
        }
        // The lines carry no display name, so the rows all show the name that was searched for.
        SearchedName = Name;
        showInFront(searchLayout);
        RebuildSearchList();
        if (!allSearchList.empty()) {
            // Preselects the first result so that the buttons have a target at once. Rows were
            // made in the order of AllSearch, so the first row and the first record belong
            // together.
            searchListView->Selected = allSearchList.front();
            FLastSearchSelected = searchListView->Selected;
            searchListView->Repaint();
            UpdateSearchButtons(AllSearch.front()->userid);
        }
    } catch (...) {
    }
}

// Makes the rows from AllSearch without a new request, using the list's present width. AllSearch
// owns the records; a row only points at one, so AllSearch must not be cleared while rows exist.
// The old selection is dropped.
void TmainhallFrame::RebuildSearchList()
{
    if (!searchListView)
        return;
    searchListView->ClearAll();
    allSearchList.clear();
    FLastSearchHover = FLastSearchSelected = nullptr;
    const float width = float(std::max(1, searchListView->width()));
    for (const auto& found : AllSearch) {
        lobbyrows::AddRow(
            *searchListView, allSearchList, found.get(), width, SearchRowHeight,
            [this](TListObject* S, QPainter& C, const QRectF& D) { paintSearchRow(S, C, D); },
            [](TSelfListItem*, float) {},
            [this](TSelfListItem* R, TMouseButton) { searchRowMouseUp(R); });
    }
    searchListView->Repaint();
}

// Draws one result: icon, name, rank, school and place, in the order of SearchColumns. In a row
// 480 wide these columns are 38.4, 57.6, 48, 240 and 96 wide.
void TmainhallFrame::paintSearchRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    const auto* row = dynamic_cast<lobbyrows::TLobbyRow*>(Sender);
    if (!row || !row->Data())
        return;
    const Tsearch& found = *static_cast<const Tsearch*>(row->Data());
    Canvas.fillRect(DST, lobbyrows::SelectableRowBackground(*searchListView, *row));
    Canvas.setFont(FRowFont);
    const QColor colour = QColor::fromRgba(found.status == -2 ? OfflineRgb : OnlineRgb);
    const QRectF icon = lobbyrows::Column(SearchColumns, 0, DST);
    const QImage& user = picture(QStringLiteral("radiz/user1.png"));
    // Without the picture the column stays empty; otherwise a 16 by 16 image is centred in it by
    // stepping back 8 from the centre.
    if (!user.isNull())
        Canvas.drawImage(QRectF(icon.center().x() - 8, icon.center().y() - 8, 16, 16), user);
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(SearchColumns, 1, DST), SearchedName, colour);
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(SearchColumns, 2, DST),
                           RatingToRankText(found.score), colour);
    lobbyrows::DrawCentred(Canvas, lobbyrows::Column(SearchColumns, 3, DST),
                           GetSchoolName(QString::number(found.schoolid)), colour);
    Canvas.setPen(colour);
    Canvas.drawText(lobbyrows::Column(SearchColumns, 4, DST),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    SearchPlaceText(found.status));
}

// The released row decides the target of the buttons, so their captions follow the click.
void TmainhallFrame::searchRowMouseUp(TSelfListItem* Row)
{
    if (const auto* found = static_cast<const Tsearch*>(Row->Data()))
        UpdateSearchButtons(found->userid);
}

// User name of the selected result, or an empty string when there is no list, selection or record;
// the click handlers below build on this.
QString TmainhallFrame::selectedSearchUser() const
{
    if (!searchListView || !searchListView->Selected || !searchListView->Selected->Data())
        return QString();
    return static_cast<const Tsearch*>(searchListView->Selected->Data())->userid;
}

// Refreshes the buttons for the current selection. TreatFriendReply also calls this after requests
// from the user menu, when there may be no search result, so a missing selection is simply
// ignored.
void TmainhallFrame::UpdateSearchButtons()
{
    if (!searchListView || !searchListView->Selected || !searchListView->Selected->Data())
        return;
    UpdateSearchButtons(selectedSearchUser());
}

// Sets captions and states for one user. No user or oneself disables all four buttons. The friend
// and blocked buttons double as removal: while the user is on one list, that list's button removes
// and the other is disabled.
void TmainhallFrame::UpdateSearchButtons(const QString& UserName)
{
    const auto set = [](QPushButton* Button, const QString& Caption, bool Enabled) {
        Button->setText(Caption);
        Button->setEnabled(Enabled);
    };
    if (UserName.isEmpty() || UserName == username) {
        SearchChallengeButton->setEnabled(false);
        set(SearchRoomButton, QStringLiteral("对局室"), false);
        set(SearchFriendButton, QStringLiteral("加为好友"), false);
        set(SearchBlackButton, QStringLiteral("加入黑名单"), false);
        return;
    }
    const TSingleUser* user = FindUserByName(UserName);
    const TSingleMatch* game = user ? FindGameOfUser(user) : nullptr;
    // Of the roles, 0, 7, 8 and those above 9 can be challenged; 1 to 6 and guests (9) cannot. An
    // offline user has no record, which disables the button as well.
    SearchChallengeButton->setEnabled(user && (user->roleid == 0 || user->roleid > 6) &&
                                      user->roleid != 9 && user->canDare);
    if (game)
        set(SearchRoomButton,
            QStringLiteral("对局室") + QString::number(game->id) + QStringLiteral("(旁观)"), true);
    else
        set(SearchRoomButton, QStringLiteral("对局室"), false);
    if (FriendList.contains(UserName)) {
        set(SearchFriendButton, QStringLiteral("删除好友"), true);
        set(SearchBlackButton, QStringLiteral("加入黑名单"), false);
    } else if (BlackList.contains(UserName)) {
        set(SearchFriendButton, QStringLiteral("加为好友"), false);
        set(SearchBlackButton, QStringLiteral("删除黑名单"), true);
    } else {
        set(SearchFriendButton, QStringLiteral("加为好友"), true);
        set(SearchBlackButton, QStringLiteral("加入黑名单"), true);
    }
}

// The selection is read at the click, not when the buttons were last updated.
void TmainhallFrame::SearchChallengeClick()
{
    const QString name = selectedSearchUser();
    if (!name.isEmpty())
        ChallengeByName(name);
}

// The game is looked up again here, since the one named on the button may have ended or changed
// since. If there is none now, the panel just closes.
void TmainhallFrame::SearchRoomClick()
{
    searchLayout->hide();
    const TSingleUser* user = FindUserByName(selectedSearchUser());
    if (const TSingleMatch* game = user ? FindGameOfUser(user) : nullptr)
        watchGame(game->id);
}

// One button for both directions: a name already among the friends is removed (2), any other is
// added (1). The caption set by UpdateSearchButtons uses the same test.
void TmainhallFrame::SearchFriendClick()
{
    const QString name = selectedSearchUser();
    if (!name.isEmpty() && name != username)
        SendFriendRequest(name, FriendList.contains(name) ? 2 : 1, 1);
}

// Same toggle as for friends, but on the blocked list (2).
void TmainhallFrame::SearchBlackClick()
{
    const QString name = selectedSearchUser();
    if (!name.isEmpty() && name != username)
        SendFriendRequest(name, BlackList.contains(name) ? 2 : 1, 2);
}

void TmainhallFrame::Image36Click()
{
    searchLayout->hide();
}

// --- Match entry, ranking, edit menus ---

void TmainhallFrame::Button11Click()
{
    if (!TcpConnector || !TcpConnector->connected)
        return;
    const TSingleUser* self = FindUserByName(username);
    if (!self)
        return;
    if (selfRoleID == 5) {
        MessageDlg(QStringLiteral("帐号正接受处罚，不能下棋！"), TMsgButtons::OK,
                   QStringLiteral("警告"));
        return;
    }
    if (selfRoleID == 6) {
        ShowMessage(QStringLiteral("家长帐号，该功能已被禁用！"));
        return;
    }
    const QChar tick(u'`');
    // The order of the fields is fixed: name, password, score, user id, role, school id, each
    // closed by a backtick.
    sendWord(QStringLiteral("entermatch ") + username + tick + password + tick +
             QString::number(self->levelscore) + tick + QString::number(selfUserId) + tick +
             QString::number(selfRoleID) + tick + QString::number(selfSchoolId) + tick);
}

void TmainhallFrame::Label1Click()
{
    OpenPageOrSay(FSettings.RankingUrl);
}

// Shows the copy, paste and select-all menu at a screen position, replacing one left from before.
void TmainhallFrame::ShowEditMenu(QLineEdit* Edit, const QPoint& At)
{
    if (!Edit)
        return;
    if (EditMenu)
        EditMenu->deleteLater();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    EditMenu = menu;
    // The menu outlives this call, so the actions hold a QPointer, which becomes null if the input
    // is destroyed first; each action checks it before use.
    QPointer<QLineEdit> edit(Edit);
    menuItem(*menu, QStringLiteral("复制"), [edit] {
        if (edit) {
            edit->copy();
            // Returns the keyboard to the input, so typing can go on right after the menu closes.
            edit->setFocus();
        }
    });
    menuItem(*menu, QStringLiteral("粘贴"), [edit] {
        if (edit) {
            edit->paste();
            edit->setFocus();
        }
    });
    menu->addSeparator();
    menuItem(*menu, QStringLiteral("全选"), [edit] {
        if (edit)
            edit->selectAll();
    });
    menu->popup(At);
}
