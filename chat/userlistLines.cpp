// CheckMsgFromSocket: the lines the frame readers queue, and what each keyword leads to.

#include <QDebug>
#include <algorithm>
#include <stdexcept>

#include "chat/userlist.h"

namespace chat {

namespace {
// A line that cannot be acted on: it is dropped and its keyword logged.
class ELineFault : public std::runtime_error {
public:
    ELineFault() : std::runtime_error("line fault") {}
};

// The fields of a line after its keyword: Count fields cut at the backquotes, each trimmed,
// and the rest of the line, trimmed, as the last one.
struct TLineFields {
    QStringList Fields;
    QString Rest;

    int32_t Number(int Index) const
    {
        bool ok = false;
        const int32_t value = Fields.value(Index).toInt(&ok);
        if (!ok)
            throw ELineFault();
        return value;
    }
};

TLineFields cutLine(QString Rest, int Count)
{
    TLineFields fields;
    for (int i = 0; i < Count; ++i) {
        QString field;
        CutField(Rest, u'`', field);
        fields.Fields << field;
    }
    fields.Rest = Rest.trimmed();
    return fields;
}

uint8_t countByte(int32_t Value)
{
    return uint8_t(std::clamp(Value, 0, 255));
}

using TLineAction = void (*)(TUserListPanel& Panel, TChatState& State, const QString& Rest);

struct TKeyword {
    const char* Word;
    TLineAction Action;
};

QString ownHead(TChatState& State)
{
    return State.SelfUser ? State.SelfUser->FHeadid : QStringLiteral("1");
}

void call(const std::function<void()>& Hook)
{
    if (Hook)
        Hook();
}

// The keyword table.
const TKeyword Keywords[] = {
    {"selfInformation",
     [](TUserListPanel& Panel, TChatState& State, const QString&) {
         if (Panel.Hooks.SetStatusText)
             Panel.Hooks.SetStatusText(QStringLiteral("校验用户成功，获取数据中..."));
         if (Panel.Hooks.LoadOwnPicture)
             Panel.Hooks.LoadOwnPicture(QStringLiteral("chat/touxiang/%1.png").arg(ownHead(State)));
     }},
    {"CON_Success",
     [](TUserListPanel& Panel, TChatState&, const QString&) {
         if (Panel.Hooks.SetStatusText)
             Panel.Hooks.SetStatusText(QStringLiteral("正在获取服务器列表..."));
         Panel.StartClassData();
     }},
    {"onlineMsg",
     [](TUserListPanel& Panel, TChatState&, const QString& Rest) {
         const TLineFields f = cutLine(Rest, 2);
         const int32_t sender = f.Number(0), type = f.Number(1);
         if (Panel.Hooks.PrivateMessageArrived)
             Panel.Hooks.PrivateMessageArrived(sender, type, f.Rest);
     }},
    {"schoolOnlineMsg",
     [](TUserListPanel& Panel, TChatState&, const QString& Rest) {
         const TLineFields f = cutLine(Rest, 2);
         const int32_t sender = f.Number(0), type = f.Number(1);
         if (Panel.Hooks.SchoolMessageArrived)
             Panel.Hooks.SchoolMessageArrived(sender, type, f.Rest);
     }},
    {"classOnlineMsg",
     [](TUserListPanel& Panel, TChatState&, const QString& Rest) {
         const TLineFields f = cutLine(Rest, 3);
         const int32_t sender = f.Number(0), type = f.Number(1), classId = f.Number(2);
         if (Panel.Hooks.ClassMessageArrived)
             Panel.Hooks.ClassMessageArrived(sender, type, classId, f.Rest);
     }},
    {"classMessageNumber",
     [](TUserListPanel& Panel, TChatState& State, const QString& Rest) {
         const TLineFields f = cutLine(Rest, 1);
         const uint8_t school = countByte(f.Number(0));
         call(Panel.Hooks.RestoreGroupChatList);
         const int32_t schoolId = State.SelfUser ? State.SelfUser->FSchoolId : 0;
         if (TSelfUserObj* group =
                 State.GroupObjList.Find(QStringLiteral("ss") + QString::number(schoolId))) {
             group->UnreadNumber = school;
             group->UnOnlineMsgNumber = school;
         }
         for (const QString& field : f.Rest.split(u'`', Qt::SkipEmptyParts)) {
             const qsizetype colon = field.indexOf(u':');
             if (colon < 0)
                 continue;
             bool idOk = false, countOk = false;
             const int32_t classId = field.left(colon).trimmed().toInt(&idOk);
             const int32_t count = field.mid(colon + 1).trimmed().toInt(&countOk);
             TSelfUserObj* group =
                 idOk && countOk ? State.GroupObjList.Find(QString::number(classId)) : nullptr;
             if (!group)
                 continue; // an unknown class
             group->UnreadNumber = countByte(count);
             group->UnOnlineMsgNumber = countByte(count);
         }
     }},
    {"onLineNotify",
     [](TUserListPanel& Panel, TChatState& State, const QString& Rest) {
         const TLineFields f = cutLine(Rest, 1);
         const int32_t id = f.Number(0);
         bool ok = false;
         const int32_t state = f.Rest.section(u'`', 0, 0).trimmed().toInt(&ok);
         if (!ok)
             throw ELineFault();
         TSelfUserObj* member = FindSchoolMember(State, id);
         if (!member)
             return;
         Panel.PlaceOnlineFirst(*member);
         if (Panel.Hooks.MoveMember)
             Panel.Hooks.MoveMember(*member, countByte(state));
     }},
    {"onlineUser",
     [](TUserListPanel& Panel, TChatState&, const QString&) {
         Panel.SortOnlineFirst();
         call(Panel.Hooks.RebuildRoster);
         call(Panel.Hooks.ShowAnnouncementList);
     }},
    {"setHeadid",
     [](TUserListPanel& Panel, TChatState& State, const QString&) {
         if (Panel.Hooks.LoadOwnPicture)
             Panel.Hooks.LoadOwnPicture(QStringLiteral("touxiang/%1.png").arg(ownHead(State)));
     }},
};
} // namespace

void TUserListPanel::CheckMsgFromSocket(const QString& Msg)
{
    QString rest = Msg;
    QString keyword;
    CutField(rest, u'`', keyword);
    for (const TKeyword& entry : Keywords) {
        if (keyword != QLatin1String(entry.Word))
            continue;
        try {
            entry.Action(*this, FState, rest);
        } catch (const std::exception&) {
            qWarning("roster: line \"%s\" dropped", entry.Word);
        }
        return;
    }
}

} // namespace chat
