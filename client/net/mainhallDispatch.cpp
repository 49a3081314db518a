// The lobby's dispatcher: the link words, the login handshake, the lines held back until the
// user list, the server population, the user and game list transfers with their close steps,
// and the table of codes.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "client/net/LinkSocketUnit.h"
#include "client/net/UserListObtain_New.h"
#include "client/net/mainhall.h"
#include "client/net/mirrors.h"
#include "common/handshake.h"
#include "common/myUtils.h"
#include "common/selfListView.h"
#include "platform/ui/messageBox.h"

namespace {

// Whether Line starts with Code followed by a blank.
bool hasCode(const QString& Line, QStringView Code)
{
    // The strict size test comes first, so the index Code.size() is in range; the bare word
    // "210003" fails here because 6 > 6 is false.
    return Line.size() > Code.size() && Line.startsWith(Code) && Line[Code.size()] == u' ';
}

// Whether Line is the bare word Code, or Code with fields.
bool isWord(const QString& Line, QStringView Code)
{
    return Line == Code || hasCode(Line, Code);
}

// The courage bands of the automatic challenge's limit.
int32_t challengeLimit(int32_t Brave)
{
    // The bands are tested from the top down, so the order matters: a courage of 120 fails 200 and
    // 150, passes 100 and gives 6. Values below 80, zero and negative ones included, give 3.
    if (Brave >= 200)
        return 10;
    if (Brave >= 150)
        return 8;
    if (Brave >= 100)
        return 6;
    if (Brave >= 80)
        return 5;
    return 3;
}

} // namespace

// The depth is a counter and not a flag because calls nest: the closing line of the user list runs
// ReplayNotTreated, which comes back here for the held lines. Since exceptions end in the catch
// block, the decrement is reached on failure too; without that, deferred work would stay blocked.
void TmainhallFrame::TreatHallLine(QString& Line)
{
    ++FHandlingDepth;
    try {
        treatLine(Line);
    } catch (...) {
        // A line that cannot be handled is dropped.
    }
    --FHandlingDepth;
}

// Only queues the work; runDeferred runs it later, first in, first out.
void TmainhallFrame::defer(std::function<void()> Work)
{
    FDeferred.push_back(std::move(Work));
}

void TmainhallFrame::runDeferred()
{
    // handling() is asked again before each item, so the queue stays untouched while a line is in
    // progress.
    while (!FDeferred.empty() && !handling()) {
        std::function<void()> work = std::move(FDeferred.front());
        // The item leaves the queue before it runs, so work that throws is not tried twice, and
        // its exception does not keep the later items from running.
        FDeferred.pop_front();
        try {
            work();
        } catch (...) {
        }
    }
}

void TmainhallFrame::OnHallSocketData(int32_t Leading, TMemoryStream& OutData)
{
    // Lead 3 goes to the decoder even while a line is handled; other leads pass only when no line
    // is in progress. Otherwise 2 and 4 are put off as an ERROR word and the rest are dropped.
    if (Leading == 3 || !handling()) {
        Decoder.OnHallSocketData(Leading, OutData);
        return;
    }
    if (Leading != 2 && Leading != 4)
        return;
    // The link failed while a line is handled: its word waits, and is dropped when this
    // link has been replaced in the meantime.
    const int32_t generation = FConnectionGeneration;
    // The generation is captured by value, so the check compares the link at the time of failure
    // with the one in use when the work finally runs.
    defer([this, generation] {
        if (generation != FConnectionGeneration)
            return;
        QString word = QStringLiteral("ERROR");
        TreatHallLine(word);
    });
}

// The order of the steps is part of the logic: link words, then the login, then the holding back,
// then the list transfers and last the code table. The first step that claims the line ends its
// handling.
void TmainhallFrame::treatLine(QString& Line)
{
    Decoder.LogHallLine(Line);
    QString line = Line.trimmed();
    // The link words are short; longer lines are never compared upper-cased.
    const QString upper = line.size() <= 10 ? line.toUpper() : QString();
    // A line other than DISCONNECT, the remaining link words included, resets the silence count
    // and makes sure Timer3 runs. DISCONNECT has ten characters, so it just fits the length limit
    // above.
    if (upper != QLatin1String("DISCONNECT")) {
        SilenceTicks = 0;
        if (!Timer3->isActive())
            Timer3->start();
    }
    if (treatLinkWord(upper))
        return;
    // True comes back only for 211003. The answered login lines return false and run on, and
    // 200001 and 211103 have lost their code by then, because treatLogin cuts it from this same
    // string.
    if (treatLogin(line))
        return;

    // userListStart opens this gate by setting Received210003. Until then other lines are kept in
    // order of arrival, since handlers such as on240003 need the listed users to resolve ids;
    // userListClose replays them.
    if (!Received210003 && !line.contains(QLatin1String("210003 "))) {
        NotTreated.append(line);
        return;
    }

    if (hasCode(line, u"251111")) {
        // Seven characters are the six digits of the code and the blank after them.
        treatPopulation(line.mid(7));
        return;
    }
    if (hasCode(line, u"210003")) {
        treatUserList(line.mid(7));
        return;
    }
    if (hasCode(line, u"210004")) {
        treatGameList(line.mid(7));
        return;
    }

    using THandler = void (TmainhallFrame::*)(QString&);
    struct TCodeRow {
        QStringView Code;
        THandler Handler; // null: no effect here
    };
    // The codes of the game server's lines. The room codes (rejoining, watching, a room's
    // events, room chat, connection checks, a game started by a challenge) are handled in
    // mainhallRooms.cpp, the challenge codes (received, declined) in mainhallChallenge.cpp.
    static constexpr TCodeRow Codes[] = {
        {u"210005", &TmainhallFrame::on210005}, {u"211005", &TmainhallFrame::on211005},
        {u"212005", &TmainhallFrame::on212005}, {u"260001", &TmainhallFrame::on260001},
        {u"230005", &TmainhallFrame::on230005}, {u"230006", &TmainhallFrame::on230006},
        {u"230007", &TmainhallFrame::on230007}, {u"230008", &TmainhallFrame::on230008},
        {u"230004", &TmainhallFrame::on230004}, {u"231004", &TmainhallFrame::on231004},
        {u"232004", &TmainhallFrame::on232004}, {u"240001", &TmainhallFrame::on240001},
        {u"240002", &TmainhallFrame::on240002}, {u"240003", &TmainhallFrame::on240003},
        {u"241003", &TmainhallFrame::on241003}, {u"242003", &TmainhallFrame::on241003},
        {u"240004", &TmainhallFrame::on240004}, {u"240005", &TmainhallFrame::on240005},
        {u"240006", &TmainhallFrame::on240006}, {u"240007", &TmainhallFrame::on240007},
        {u"250019", &TmainhallFrame::on250019}, {u"251019", &TmainhallFrame::on251019},
        {u"252019", &TmainhallFrame::on252019}, {u"250023", &TmainhallFrame::noEffect},
        {u"250005", &TmainhallFrame::on250005}, {u"250001", &TmainhallFrame::on250001},
        {u"250012", &TmainhallFrame::on250012}, {u"250010", &TmainhallFrame::on250010},
        {u"250011", &TmainhallFrame::on250011}, {u"250013", &TmainhallFrame::on250013},
        {u"250014", &TmainhallFrame::on250014}, {u"250021", &TmainhallFrame::on250021},
        {u"250024", &TmainhallFrame::on250024}, {u"250030", &TmainhallFrame::on250030},
        {u"250031", &TmainhallFrame::on250031}, {u"210012", &TmainhallFrame::noEffect},
        {u"230002", &TmainhallFrame::on230002}, {u"231002", &TmainhallFrame::on231002},
        {u"232002", &TmainhallFrame::on232002}, {u"240012", &TmainhallFrame::noEffect},
        {u"240008", &TmainhallFrame::on240008}, {u"260008", &TmainhallFrame::on260008},
        {u"280001", &TmainhallFrame::on280001}, {u"800001", &TmainhallFrame::noEffect},
    };
    // The first matching row ends the search, and a code without a row falls through with no
    // effect. As hasCode wants a blank after the code, a bare code never reaches a handler.
    for (const TCodeRow& row : Codes) {
        if (hasCode(line, row.Code)) {
            if (row.Handler) {
                // Handlers take a non-const reference and cut fields off it, so they get a named
                // copy of the text behind the code.
                QString rest = line.mid(row.Code.size() + 1);
                (this->*row.Handler)(rest);
            }
            return;
        }
    }
}

// Lines with these codes are consumed and change nothing, just as a line with an unlisted code
// does.
void TmainhallFrame::noEffect(QString&) {}

// Returns true when the word has been used up. Upper is empty for lines longer than ten
// characters, which matches nothing and lets the line go on.
bool TmainhallFrame::treatLinkWord(const QString& Upper)
{
    // The first failure starts Timer13; later ones, while it runs, only refresh the label with
    // ReconnectCount, so a burst of errors does not keep pushing the next attempt back. The first
    // 210003 line stops the timer again.
    const auto waitForReconnect = [this] {
        if (Timer13->isActive())
            label2->setText(QStringLiteral("连接大厅失败，第") + QString::number(ReconnectCount) +
                            QStringLiteral("次重新连接，请稍候..."));
        else
            Timer13->start();
    };
    if (Upper == QLatin1String("DISCONNECT")) {
        // While DisconnectSeen is set, further DISCONNECT words are swallowed, and none has an
        // effect during a change of server. ERROR and FAILD have no such once-only flag.
        if (!nowChangeToOtherServer && !DisconnectSeen) {
            DisconnectSeen = true;
            waitForReconnect();
        }
        return true;
    }
    if (Upper == QLatin1String("ERROR") || Upper == QLatin1String("FAILD")) {
        if (!nowChangeToOtherServer)
            waitForReconnect();
        return true;
    }
    // This word acts even during a change of server. Unlike waitForReconnect it calls start()
    // unconditionally, which restarts the interval of a QTimer that is already running.
    if (Upper == QLatin1String("ERRORSTEP")) {
        closeAllRoomAndReconnect();
        label2->setText(QStringLiteral("和大厅的连接已中断,正在尝试重连..."));
        showInFront(prepareLayout);
        Timer13->start();
        return true;
    }
    // STARTUDP is recognised only so that it is consumed here; otherwise it would be held back or
    // searched for in the table.
    return Upper == QLatin1String("STARTUDP");
}

// Line is the caller's own string, so cutting the code here also changes what treatLine goes on
// with. Answers are sent only while a TcpConnector exists.
bool TmainhallFrame::treatLogin(QString& Line)
{
    if (hasCode(Line, u"200001")) {
        QString code;
        CutFirstField(Line, u' ', code);
        Line = Line.trimmed();
        if (TcpConnector)
            TcpConnector->Send_300001(BuildLoginAnswer(Line, FSettings));
        return false;
    }
    if (isWord(Line, u"200002")) {
        if (TcpConnector)
            TcpConnector->Send_300002(username);
        return false;
    }
    if (isWord(Line, u"200003")) {
        if (TcpConnector)
            TcpConnector->Send_300003(password);
        return false;
    }
    if (isWord(Line, u"200004")) {
        if (TcpConnector) {
            TcpConnector->Send_900001(0);
            TcpConnector->Send_900002(2, 40);
            TcpConnector->Send_310003();
            TcpConnector->Send_310004();
            TcpConnector->Send_310005();
        }
        return false;
    }
    if (hasCode(Line, u"211103")) {
        // This flag changes later steps: the two list transfers no longer show their progress
        // panel, and gameListClose sends two more requests.
        NowUseStreamData = true;
        QString code;
        CutFirstField(Line, u' ', code);
        // The previous snapshot thread has to go before TestTCP is overwritten below, or its
        // pointer would be lost.
        dropSnapshotThread();
        auto* thread = new TObtainSocket_New(true);
        // The callback, user name and connection data are set before start(), so the thread finds
        // them complete when it begins to run.
        thread->OnSendOut = [this](int32_t Head, const QString& Msg) {
            OnSnapshotProgress(Head, Msg);
        };
        thread->UserName = username;
        thread->SetConnectionInfo(Line);
        TestTCP = thread;
        thread->start();
        return false;
    }
    return hasCode(Line, u"211003");
}

void TmainhallFrame::treatPopulation(QString Rest)
{
    Rest = Rest.trimmed();
    if (Rest.isEmpty())
        return;
    // Empty fields are shown as 0: "12||7|3|9|" gives 12, 0, 7, 3 and 9. A wholly blank text
    // returns earlier and leaves the labels as they were.
    QString counts[5];
    for (QString& count : counts) {
        CutFirstField(Rest, u'|', count);
        count = count.trimmed();
        if (count.isEmpty())
            count = QStringLiteral("0");
    }
    const auto show = [](QLabel* Label, const char16_t* Name, const QString& Count) {
        Label->setText(QString::fromUtf16(Name) + u'(' + Count + QStringLiteral("人)"));
    };
    // The counts do not follow the label numbers: the first belongs to Label12 and the second to
    // Label11.
    show(Label12, u"联通服务器  ", counts[0]);
    show(Label11, u"电信服务器一", counts[1]);
    show(Label13, u"全网服务器  ", counts[2]);
    show(Label14, u"移动服务器  ", counts[3]);
    show(Label15, u"电信服务器二", counts[4]);
}

// Any 210003 line shows that the new link delivers, so reconnecting stops and its count returns to
// zero before the line is sorted into start mark, stop mark or user row.
void TmainhallFrame::treatUserList(QString Rest)
{
    Timer13->stop();
    ReconnectCount = 0;
    if (Rest.contains(QLatin1String("--start--")))
        userListStart();
    else if (Rest.contains(QLatin1String("--stop--")))
        userListClose();
    else
        addListedUser(Rest);
}

void TmainhallFrame::userListStart()
{
    // From here on treatLine handles lines at once, including those that arrive between the start
    // and stop marks.
    Received210003 = true;
    if (!NowUseStreamData) {
        label2->setText(QStringLiteral("获取用户列表..."));
        Timer5->start();
        setProgress1(0);
        showInFront(prepareLayout);
    }
    // Stays off until gameListClose, when both lists are complete.
    canAutotiaozhan = false;
    // Null means that the host is none of the known mirrors; the tab then gets the plain caption.
    const TMirror* mirror = MirrorOfHost(Servername, FSettings);
    TabControl1->setTabText(0,
                            mirror ? mirror->TabCaption.toString() : PlainHallCaption.toString());
    TabControl1->tabBar()->update();
}

// The steps depend on each other: the own row supplies selfSchoolId, which UserSortKey needs for
// sorting, and the held-back lines are replayed only once the users they refer to are listed.
void TmainhallFrame::userListClose()
{
    // 1. The own row.
    TSingleUser* self = FindUserByName(username);
    if (self) {
        selfUserId = self->ID;
        selfRoleID = self->roleid;
        selfSchoolId = self->groupid;
        selfBrave = self->brave;
        Label4->setText(QStringLiteral("我的勇气值：") + QString::number(selfBrave));
        tiaozhanLimit = challengeLimit(selfBrave);
        const bool teacher = selfRoleID == 1;
        Button5->setText(teacher ? QStringLiteral("本校师生") : QStringLiteral("我的同学"));
        Button7->setText(teacher ? QStringLiteral("本校老师") : QStringLiteral("我的老师"));
        if (selfRoleID == 6) {
            CheckChildStatus();
            Timer12->start();
        }
    } else {
        // Without an own row the role becomes 0, which also makes on280001 ignore calls for help.
        // The limit is then 5, not the 3 that challengeLimit(0) would give.
        selfRoleID = 0;
        selfSchoolId = 0;
        selfBrave = 0;
        tiaozhanLimit = 5;
    }

    // 2. The mirror labels: the connected one stands out and the marker moves beside it.
    const TMirror* current = MirrorOfHost(Servername, FSettings);
    // A mirror's Index counts from 1 and selects Label11 to Label15, so it must stay within 1 to 5
    // to keep the access inside the array.
    TClickLabel* labels[5] = {Label11, Label12, Label13, Label14, Label15};
    for (const TMirror& m : MirrorTable) {
        TClickLabel* label = labels[m.Index - 1];
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText,
                   QColor(current == &m ? CurrentMirrorColour : MirrorColour));
        label->setPalette(p);
        // The marker stands five pixels left of the label but never beyond the edge: with x 12 and
        // an image width of 16, -9 becomes 0.
        if (current == &m)
            Image5->move(std::max(0, label->x() - Image5->width() - 5), label->y());
        label->update();
    }

    // 3. The user list in order, the held-back lines, the friends.
    sortUsers();
    RebuildUserList();
    Timer4->start();
    ReplayNotTreated();
    LoadFriendLists();
    Timer5->stop();
    Timer3->start();

    // 4. The own account's words and the chat channels of its role.
    self = FindUserByName(username);
    if (!self)
        return;
    // The backquote ends the last field too, so the words close with one.
    const QString tick(u'`');
    sendWord(QStringLiteral("userinfo ") + self->username + tick + self->aliasname + tick +
             QString::number(selfRoleID) + tick + QString::number(selfSchoolId) + tick +
             QString::number(selfUserId) + tick + QString::number(self->levelscore) + tick);
    sendWord(QStringLiteral("rankinfo ") + self->rank + tick + QString::number(self->levelscore) +
             tick + QString::number(self->wins) + tick + QString::number(self->lost) + tick);
    sendWord(QStringLiteral("rankinfo1 ") + RatingToRankCode(self->levelscore) + tick +
             QString::number(self->levelscore) + tick + QString::number(self->wins) + tick +
             QString::number(self->lost) + tick);
    // ComboBox1 and talkOppId run in parallel, one id per entry; channels have an empty id, and
    // on230006 appends chat partners to both. Changing only one of them would attach a partner's
    // id to the wrong entry.
    ComboBox1->clear();
    talkOppId.clear();
    QStringList channels;
    switch (selfRoleID) {
    case 1:
        channels = {QStringLiteral("学校")};
        break;
    case 2:
    case 3:
        channels = {QStringLiteral("公告"), QStringLiteral("学校")};
        break;
    default:
        channels = {QStringLiteral("聊天")};
        break;
    }
    for (const QString& c : channels) {
        ComboBox1->addItem(c);
        talkOppId.append(QString());
    }
    ComboBox1->setCurrentIndex(0);
}

// Rows are appended in the order received and put in order by sortUsers at the stop mark. A row
// that cannot be read is dropped, and its record is freed with the unique_ptr.
void TmainhallFrame::addListedUser(const QString& Row)
{
    auto user = std::make_unique<TSingleUser>();
    if (user->ReadFromString(Row))
        appendUser(std::move(user));
}

void TmainhallFrame::treatGameList(QString Rest)
{
    if (Rest.contains(QLatin1String("--start--"))) {
        if (!NowUseStreamData) {
            label2->setText(QStringLiteral("获取对局列表..."));
            Timer5->start();
            setProgress1(0);
            showInFront(prepareLayout);
        }
    } else if (Rest.contains(QLatin1String("--stop--"))) {
        gameListClose();
    } else {
        addListedGame(Rest);
    }
}

void TmainhallFrame::addListedGame(const QString& Row)
{
    auto match = std::make_unique<TSingleMatch>();
    // playersOf narrows the lookup to the two ids named in the row, so the users have to be listed
    // before the games.
    if (!match->ReadFromString(Row, playersOf(Row)))
        return;
    // A game is listed only if both players were found and its id is new; a repeated row is
    // ignored.
    if (!match->whitePlayer || !match->blackPlayer || FindGameById(match->id))
        return;
    // Must come before the append, because the move leaves match empty.
    announceGame(*match, QColor(0xFF3333CC));
    appendGame(std::move(match));
}

void TmainhallFrame::gameListClose()
{
    sortGames();
    RebuildGameList();
    if (NowUseStreamData && TcpConnector) {
        TcpConnector->Send_310005();
        TcpConnector->Send_410003();
    }
    CheckMatchStart();
    if (!AnnouncementShown)
        CheckMatchNotice();
    CheckSignInNotice();
    Timer8->start();

    label2->setText(QStringLiteral("数据读取成功！"));
    prepareLayout->hide();
    Timer5->stop();
    // Ends the block on automatic challenges that userListStart set.
    canAutotiaozhan = true;

    if (CheckBox1->isChecked() && !CheckBox4->isChecked() && TcpConnector)
        TcpConnector->Send_331005(1);

    if (GameCanEnter && !HasShowGameCanEnter) {
        // Set before the question opens, so that it is not asked again if the list closes once
        // more while the dialog is up.
        HasShowGameCanEnter = true;
        if (MessageDlg(QStringLiteral("你报名的比赛正在进行中,是否进入比赛?"),
                       TMsgButtons::YesNo) == mrYes) {
            // The own record is fetched after the dialog, not before, since it may have been
            // removed meanwhile; if it is gone, a score of 0 is sent.
            const TSingleUser* self = FindUserByName(username);
            const QString tick(u'`');
            sendWord(QStringLiteral("entermatch ") + username + tick + password + tick +
                     QString::number(self ? self->levelscore : 0) + tick +
                     QString::number(selfUserId) + tick + QString::number(selfRoleID) + tick +
                     QString::number(selfSchoolId) + tick);
        }
    }
}

void TmainhallFrame::ReplayNotTreated()
{
    if (NotTreated.isEmpty())
        return;
    // The list is copied and emptied first, so nothing that the replayed lines do to NotTreated
    // can disturb this loop.
    const QStringList lines = NotTreated;
    NotTreated.clear();
    for (const QString& held : lines) {
        QString line = held.trimmed();
        // Words without a blank are skipped. A bare "200002", for example, was answered when it
        // came but was also held back; replaying it would send the user name a second time.
        if (!line.isEmpty() && line.contains(u' '))
            TreatHallLine(line);
    }
}

// --- The collections ---

int64_t TmainhallFrame::UserSortKey(const TSingleUser& User) const
{
    // The offsets form bands: with a score of 3000 the own row gets -97000, a schoolmate -47000
    // and anyone else 3000. The bands stay apart only while scores are small against 50000.
    int64_t key = User.levelscore;
    if (User.username == username)
        key -= 100000;
    else if (User.groupid == selfSchoolId)
        key -= 50000;
    return key;
}

// The sum is negated, so stronger games get lower keys: 5600 and 5400 give -11000. An empty seat
// counts as 0.
int64_t TmainhallFrame::GameSortKey(const TSingleMatch& Match)
{
    const int64_t white = Match.whitePlayer ? Match.whitePlayer->levelscore : 0;
    const int64_t black = Match.blackPlayer ? Match.blackPlayer->levelscore : 0;
    return -(white + black);
}

bool TmainhallFrame::appendUser(std::unique_ptr<TSingleUser> User)
{
    // Id and key are read before the call, as the order in which arguments are evaluated is not
    // fixed and the move could empty User first.
    const int32_t id = User->ID;
    const int64_t key = UserSortKey(*User);
    return AllUsers.Append(id, key, std::move(User));
}

bool TmainhallFrame::appendGame(std::unique_ptr<TSingleMatch> Match)
{
    // The reference outlives the move because only the ownership passes on, not the object itself.
    // After a refused append it must not be used, hence the return before indexPlayers.
    TSingleMatch& game = *Match;
    const int32_t id = game.id;
    const int64_t key = GameSortKey(game);
    if (!AllMatches.Append(id, key, std::move(Match)))
        return false;
    indexPlayers(game);
    return true;
}

void TmainhallFrame::sortUsers()
{
    // The keys are taken again: the own school is known only once the own row has come.
    AllUsers.Sort([this](const THallUserEntry& Entry) { return UserSortKey(*Entry.User); });
}

void TmainhallFrame::sortGames()
{
    // Uses the key stored when the game was added, whereas sortUsers computes its keys afresh.
    AllMatches.Sort([](const THallGameEntry& Entry) { return Entry.Key; });
}

// Does not look for a duplicate id itself; on240001 checks with FindUserById before calling.
void TmainhallFrame::insertUser(std::unique_ptr<TSingleUser> User)
{
    const int32_t id = User->ID;
    const int64_t key = UserSortKey(*User);
    AllUsers.Insert(id, key, std::move(User));
}

void TmainhallFrame::insertGame(std::unique_ptr<TSingleMatch> Match)
{
    // Callers must have ruled out a duplicate id, as newGame does, because the players are indexed
    // here without a check on the result.
    TSingleMatch& game = *Match;
    const int32_t id = game.id;
    const int64_t key = GameSortKey(game);
    AllMatches.Insert(id, key, std::move(Match));
    indexPlayers(game);
}

// The visible row goes before the record, so the view is not left with a row for a freed user.
// User must not be used afterwards, and games must have let go of him before, as on240002 sees to.
void TmainhallFrame::removeUser(TSingleUser* User)
{
    if (const auto row = FUserRows.find(User); row != FUserRows.end()) {
        WorkListView->EmptyItem(row->second);
        FUserRows.erase(row);
    }
    AllUsers.Remove(User->ID, User);
}

// Clears the view and both indexes while the record can still be read; Match is invalid after the
// last line.
void TmainhallFrame::removeGame(TSingleMatch* Match)
{
    GameListView->EmptyData(Match);
    for (const TSingleUser* player : {Match->blackPlayer, Match->whitePlayer}) {
        if (player)
            FGamesOfUser.erase({player->ID, Match->id});
    }
    // An empty seat may have an entry in FKeptPlayers under the id of the player who left; a taken
    // seat is covered by FGamesOfUser above.
    if (!Match->blackPlayer)
        FKeptPlayers.erase({Match->bsbroken_id, Match->id});
    if (!Match->whitePlayer)
        FKeptPlayers.erase({Match->wsbroken_id, Match->id});
    AllMatches.Remove(Match->id, Match);
}

void TmainhallFrame::indexPlayers(const TSingleMatch& Game)
{
    for (const TSingleUser* player : {Game.blackPlayer, Game.whitePlayer}) {
        if (player)
            FGamesOfUser.insert({player->ID, Game.id});
    }
}

// Index is ordered by user id and then game id, so one user's entries lie together: from (7,3),
// (7,9), (8,1), user 7 gets games 3 and 9. The result is a separate vector, so callers may change
// the index while they walk through it.
std::vector<TSingleMatch*>
TmainhallFrame::listedGames(const std::set<std::pair<int32_t, int32_t>>& Index,
                            int32_t UserId) const
{
    std::vector<TSingleMatch*> games;
    for (auto at = Index.lower_bound({UserId, INT32_MIN}); at != Index.end() && at->first == UserId;
         ++at) {
        if (TSingleMatch* game = FindGameById(at->second))
            games.push_back(game);
    }
    // In list order.
    std::sort(games.begin(), games.end(), [this](const TSingleMatch* A, const TSingleMatch* B) {
        // The set yields games by id; this puts them in list order, which decides the game that
        // ReattachUser picks first.
        return AllMatches.StandsBefore(A->id, B->id);
    });
    return games;
}

QList<TSingleUser*> TmainhallFrame::playersOf(const QString& Row) const
{
    // The row's second and third fields are the players' ids; the record's reader looks them
    // up among these two rather than among every listed user.
    QList<TSingleUser*> players;
    const QStringList fields = Row.trimmed().split(u' ');
    for (int i = 1; i <= 2 && i < fields.size(); ++i) {
        bool ok = false;
        // A field that is no number turns into 0, and ok then discards whatever user that id
        // finds. The result holds zero to two players.
        if (TSingleUser* user = FindUserById(fields[i].toInt(&ok)); ok && user)
            players.append(user);
    }
    return players;
}

TSingleUser* TmainhallFrame::FindUserById(int32_t Id) const
{
    return AllUsers.Find(Id);
}

// Walks through the whole list and compares names exactly, case included. The pointer is borrowed:
// it ends with the user's record.
TSingleUser* TmainhallFrame::FindUserByName(const QString& UserName) const
{
    for (const THallUserEntry& e : AllUsers) {
        if (e.User->username == UserName)
            return e.User.get();
    }
    return nullptr;
}

TSingleMatch* TmainhallFrame::FindGameById(int32_t Id) const
{
    return AllMatches.Find(Id);
}

// Returns the first match in list order. User must not be null, because null would equal the empty
// seat of a player who has left.
TSingleMatch* TmainhallFrame::FindGameOfUser(const TSingleUser* User) const
{
    for (const THallGameEntry& e : AllMatches) {
        if (e.Match->blackPlayer == User || e.Match->whitePlayer == User)
            return e.Match.get();
    }
    return nullptr;
}
