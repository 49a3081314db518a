// The class-data start-up: the server-list page, the fetch thread's events, and the member and
// group stores built from its lines.

#include <QDebug>
#include <QHash>
#include <QRandomGenerator>
#include <exception>
#include <mutex>

#include "chat/UserDataObtainUnit.h"
#include "chat/userlist.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"

namespace chat {

namespace {
TSelfUserObj& ownUser(TChatState& State)
{
    if (!State.SelfUser)
        State.SelfUser = std::make_unique<TSelfUserObj>();
    return *State.SelfUser;
}

// The record under Key, made and added when the store has none.
TSelfUserObj& recordUnder(TOwnedList<TSelfUserObj>& Store, const QString& Key)
{
    if (TSelfUserObj* found = Store.Find(Key))
        return *found;
    return Store.Add(Key, std::make_unique<TSelfUserObj>());
}

// The rows of the fetch thread's lists: the first field, the last Tail fields and the middle
// joined again, so a display or class name that holds "`" stays whole. Empty when the row
// has fewer fields than that.
QStringList rowFields(const QString& Row, int Tail)
{
    QStringList parts = Row.split(u'`');
    // The first field, at least one middle part and the tail must be there; the callers' fixed
    // indexes rely on it.
    if (parts.size() < Tail + 2)
        return {};
    QStringList fields{parts.first().trimmed()};
    // With Tail 4, 12`A`B`1500`3`0`bob splits into 7 parts: 7 - 1 - 4 = 2 middle parts give A`B,
    // and the loop appends the last four, so the result has Tail + 2 = 6 fields.
    fields << parts.mid(1, parts.size() - 1 - Tail).join(u'`').trimmed();
    for (qsizetype i = parts.size() - Tail; i < parts.size(); ++i)
        fields << parts[i].trimmed();
    return fields;
}

// Login name → member of the store, the last record of a name winning.
QHash<QString, TSelfUserObj*> membersByLogin(const TOwnedList<TSelfUserObj>& Store)
{
    // The values point at records the store owns, so the map is good only while those records stay
    // in it.
    QHash<QString, TSelfUserObj*> byLogin;
    byLogin.reserve(Store.Count());
    for (int i = 0; i < Store.Count(); ++i)
        byLogin.insert(Store[i].fUsername, &Store[i]);
    return byLogin;
}
} // namespace

QString TUserListPanel::PickServerLine(const QString& Reply)
{
    QStringList lines;
    for (const QString& line : Reply.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    if (lines.isEmpty())
        return QString();
    return lines[qsizetype(QRandomGenerator::global()->bounded(int(lines.size())))];
}

void TUserListPanel::StartClassData()
{
    const TPlatformSettings& settings = FConfig.Settings;
    const QString host = FConfig.WebHost.isEmpty() ? settings.MirrorHost(1) : FConfig.WebHost;
    const THttpReply reply = HttpPostForm(
        settings.WebUrl(host, QString::fromLatin1(ServerListPage)),
        {{QStringLiteral("yz"), settings.ClassListCheck}}, ServerListTimeout, ServerListTimeout);
    if (!reply.Ok) {
        if (Hooks.ShowMessage)
            Hooks.ShowMessage(QStringLiteral("提交服务器失败,请稍后再试"));
        return;
    }
    const QString line = PickServerLine(AnsiToString(reply.Body));
    if (line.isEmpty())
        return;
    closeFetch(); // a fetch of an earlier start ends
    auto* thread = new TDataObtain(true);
    thread->Settings = settings;
    thread->SetConnectionInfo(line);
    thread->UserName = ownUser(FState).fUsername;
    thread->OnSendOut = [this](int32_t Head, const QString& Msg) { ClassDataEvent(Head, Msg); };
    theUserListSocket = thread;
    // Started last, once the settings, connection, login name and handler are set, because the
    // thread may use them as soon as it runs.
    thread->start();
}

void TUserListPanel::closeFetch()
{
    if (!theUserListSocket)
        return;
    // Freed here rather than by itself: it ends after its pass, and a status it is handing
    // over meanwhile reaches no handler.
    TDataObtain* thread = theUserListSocket.data();
    // Cleared before the thread is closed, so code that tests this pointer in the meantime takes
    // the fetch as gone and a second call returns at once.
    theUserListSocket = nullptr;
    thread->OnSendOut = nullptr;
    thread->CloseThread();
    delete thread;
}

void TUserListPanel::ClassDataEvent(int32_t Head, const QString& Msg)
{
    // Only queued here; the timer handles it later, one line a tick. Head 3 with the text 5 20
    // becomes 3`5 20.
    cmdUserList << QString::number(Head) + u'`' + Msg;
}

void TUserListPanel::Timer1Timer()
{
    if (cmdUserList.isEmpty())
        return;
    // Taken off before it is looked at, so a malformed line or one whose handling throws is not
    // met again.
    const QString line = cmdUserList.takeFirst();
    const qsizetype tick = line.indexOf(u'`');
    bool ok = false;
    const int32_t head = line.left(tick).toInt(&ok);
    // Without a tick, left(-1) yields the whole line, so a bare 5 would pass as a number; the tick
    // test rejects it.
    if (tick < 0 || !ok)
        return;
    try {
        handleClassEvent(head, line.mid(tick + 1));
    } catch (const std::exception&) {
        qWarning("roster: class-data event %d dropped", head);
    }
}

void TUserListPanel::askForClass()
{
    TSelfUserObj& self = ownUser(FState);
    // TheClassIndex must be below the size of classidArray; both callers check that first.
    if (theUserListSocket)
        theUserListSocket->GetClassInfomation(self.FSchoolId,
                                              self.classidArray[size_t(TheClassIndex)]);
}

// Drives the fetch as a chain of events: 2 with the text 1 asks for the members, 5 stores them and
// asks for the first class, and each 6 asks for the next class until the last one builds the
// groups. 3 and 4 only update the status text.
void TUserListPanel::handleClassEvent(int32_t Head, const QString& Text)
{
    TSelfUserObj& self = ownUser(FState);
    const int32_t classes = int32_t(self.classidArray.size());
    switch (Head) {
    case 2:
        if (Text.trimmed() != QLatin1String("1"))
            return;
        if (theUserListSocket)
            theUserListSocket->GetTeacherAndClassmatesInfo(self.FSchoolId);
        status(QStringLiteral("正在获取数据中..."));
        return;
    case 3: {
        const QStringList numbers = Text.trimmed().split(u' ', Qt::SkipEmptyParts);
        status(QStringLiteral("非常努力加载数据中") + numbers.value(0) + u'/' + numbers.value(1));
        return;
    }
    case 4:
        status(QStringLiteral("连接服务器异常，请稍后重新尝试"));
        return;
    case 5:
        buildMemberStore();
        TheClassIndex = 0;
        status(QStringLiteral("正在获取学校、班级信息中..."));
        if (classes > 0) {
            askForClass();
            return;
        }
        // Without classes no class answer follows: what the class path sends at its end is
        // sent now, so the roster's online list still comes.
        addSchoolGroup();
        sendRequest(9);
        sendRequest(40);
        closeFetch();
        return;
    case 6:
        // With 3 classes the requests use indexes 0, 1 and 2; the third event 6 raises the index
        // to 3 and the groups are built.
        ++TheClassIndex;
        if (TheClassIndex < classes) {
            askForClass();
            return;
        }
        // A further event 6 lifts the index past the count and ends here, so the final steps run
        // once per round.
        if (TheClassIndex != classes)
            return;
        status(QStringLiteral("读取完成，生成列表中..."));
        sendRequest(9);
        addSchoolGroup();
        // Needs the member store filled by event 5, since teachers are found there by login name.
        buildClassGroups();
        assignClassMembers();
        sendRequest(40);
        // Last, because the two builders above read their rows from the fetch thread's object,
        // which this deletes.
        closeFetch();
        return;
    default:
        return;
    }
}

void TUserListPanel::buildMemberStore()
{
    if (!theUserListSocket)
        return;
    QStringList rows;
    {
        // The rows are copied under the lock and parsed after it is released, so the thread is
        // held up only for the copy.
        const std::lock_guard<std::mutex> lock(theUserListSocket->ListLock);
        rows = theUserListSocket->allUserList;
    }
    const TSelfUserObj& self = ownUser(FState);
    for (const QString& row : rows) {
        const QStringList f = rowFields(row, 4); // id, name | rating, head, role, login
        bool idOk = false;
        const int32_t id = f.value(0).toInt(&idOk);
        // A row with too few fields came back empty and fails here too, so f[1] to f[5] exist
        // below.
        if (!idOk)
            continue;
        QString head = f[3];
        if (head.isEmpty() || head == QLatin1String("0"))
            head = QStringLiteral("1");
        const QString role = f[4].isEmpty() ? QStringLiteral("0") : f[4];
        // A member listed again (a second start) is brought up to date in place.
        TSelfUserObj& member = recordUnder(FState.SchoolUserList, QString::number(id));
        member.FType = 1;
        member.Fid = id;
        member.fUsername = f[5];
        member.FName = f[1];
        member.FScore = int16_t(f[2].toInt());
        member.fLevel = RankTextOfRating(f[2].toInt());
        member.FSchoolId = self.FSchoolId;
        member.FSchoolName = self.FSchoolName;
        member.RoleId = uint8_t(role.toInt());
        member.FHeadid = member.RoleId == 1 ? QStringLiteral("shi") : head;
    }
}

void TUserListPanel::addSchoolGroup()
{
    const TSelfUserObj& self = ownUser(FState);
    // The prefix keeps the school apart from the classes, whose key is the bare number: school 12
    // is ss12, class 12 is 12.
    const QString login = QStringLiteral("ss") + QString::number(self.FSchoolId);
    TSelfUserObj& group = recordUnder(FState.GroupObjList, login);
    group.FType = 3;
    group.Fid = self.FSchoolId;
    group.FName = QStringLiteral("所有师生");
    group.FHeadid = QStringLiteral("shisheng");
    group.fUsername = login;
}

void TUserListPanel::buildClassGroups()
{
    if (!theUserListSocket)
        return;
    QStringList rows;
    {
        const std::lock_guard<std::mutex> lock(theUserListSocket->ListLock);
        rows = theUserListSocket->groupChatList;
    }
    const QHash<QString, TSelfUserObj*> byLogin = membersByLogin(FState.SchoolUserList);
    for (const QString& row : rows) {
        const QStringList f = rowFields(row, 1); // class id, class name | teacher
        bool idOk = false;
        const int32_t classId = f.value(0).toInt(&idOk);
        // Class ids are handed to members as 16-bit numbers; 40000 would turn into -25536 and name
        // another class, so such rows are dropped.
        if (!idOk || classId < INT16_MIN || classId > INT16_MAX)
            continue;
        // A class without teachers comes with an empty teacher: its name alone.
        const QString& teacher = f[2];
        // A login name unknown to the store gives null; the member step is skipped, but the group
        // is still made or extended.
        if (TSelfUserObj* member = teacher.isEmpty() ? nullptr : byLogin.value(teacher)) {
            if (!member->CheckClassID(int16_t(classId)))
                member->AddAClassID(int16_t(classId));
        }
        const QString key = QString::number(classId);
        // A later row of the same class only adds its teacher: rows 7`Go`ann and 7`Go`bob give one
        // group with FTeacherId ann and both names in FTeacherIdArray.
        if (TSelfUserObj* group = FState.GroupObjList.Find(key)) {
            if (!teacher.isEmpty() && !group->FTeacherIdArray.contains(teacher))
                group->FTeacherIdArray << teacher;
            continue;
        }
        auto group = std::make_unique<TSelfUserObj>();
        group->FType = 2;
        group->Fid = classId;
        group->FName = f[1];
        group->FTeacherId = teacher;
        if (!teacher.isEmpty())
            group->FTeacherIdArray = QStringList{teacher};
        group->FHeadid = QStringLiteral("banji");
        group->fUsername = key;
        FState.GroupObjList.Add(key, std::move(group));
    }
}

void TUserListPanel::assignClassMembers()
{
    if (!theUserListSocket)
        return;
    QStringList rows;
    {
        const std::lock_guard<std::mutex> lock(theUserListSocket->ListLock);
        rows = theUserListSocket->groupUserList;
    }
    const QHash<QString, TSelfUserObj*> byLogin = membersByLogin(FState.SchoolUserList);
    for (const QString& row : rows) {
        const qsizetype tick = row.indexOf(u'`');
        bool idOk = false;
        const int32_t classId = row.left(tick).trimmed().toInt(&idOk);
        if (tick < 0 || !idOk || classId < INT16_MIN || classId > INT16_MAX)
            continue;
        TSelfUserObj* member = byLogin.value(row.mid(tick + 1).trimmed());
        // A login name not in the store is passed over, and a class the member already has, as
        // from the teacher step in buildClassGroups or an earlier start, is not added twice.
        if (member && !member->CheckClassID(int16_t(classId)))
            member->AddAClassID(int16_t(classId));
    }
}

} // namespace chat
