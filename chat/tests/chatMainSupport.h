#pragma once
// The main window's test support: a program folder with an empty chat store, the scripted
// main client on a free port, web pages answered from a table (every address asked kept), and
// a recording stand-in for the history program's start.

#include <QDir>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "chat/chatMain.h"
#include "chat/chatStore.h"
#include "chat/common.h"
#include "chat/tests/relayPeer.h"
#include "chat/tests/rosterSupport.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace chat::test {

// The own-information frame (3) of a member: id, shown name, school, role, admin flag, head
// picture and classes; the other fields zero.
inline QByteArray SelfInfoFrame(uint32_t Id, const QString& Name, uint32_t School, uint8_t Role,
                                bool Admin = false, uint32_t Head = 3,
                                std::initializer_list<uint16_t> Classes = {})
{
    const QByteArray name = TBody::Utf16Be(Name);
    TBody b;
    b.U8(3).U32(Id).U8(uint32_t(name.size())).Raw(name).U32(School).U32(0).U32(0).U32(1200);
    b.U8(Role).U32(0).Raw(QByteArray(8 + 8 + 2 * 4, '\0')).U8(1).Raw(QByteArray(3 * 4, '\0'));
    b.F64(40000).Raw(QByteArray(7 * 4, '\0')).U32(Head).U8(0).U8(Admin ? 1 : 0);
    b.U16(uint32_t(Classes.size()));
    for (uint16_t c : Classes)
        b.U16(c);
    return RelayFrame(b);
}

class TWindowFixture {
public:
    QTemporaryDir Dir;
    TRelayPeer Peer;
    QStringList Pages;                    // every address asked, in order
    QStringList Posts;                    // every form posted: "address|body", in order
    QHash<QString, QByteArray> Replies;   // path (up to "?") → body; a missing path fails
    QStringList Starts;                   // "name|argument|secret|folder" of each start
    bool HistoryRunning = false;
    std::unique_ptr<TForm2> Form;

    TWindowFixture()
    {
        SetProgramFolder(Folder());
        QDir(Dir.path()).mkpath(QStringLiteral("chat"));
        WriteEmptyChatStore(Dir.filePath(QStringLiteral("chat/chat.db")));
        if (TMessageRecorder* r = MessageRecorder())
            r->Clear();
    }
    ~TWindowFixture()
    {
        Form.reset();
        SetProgramFolder(QString());
    }
    QString Folder() const { return Dir.path() + u'/'; }

    TChatMainSetup Setup(const QString& Record = QStringLiteral("me7`实验小学`小明`"))
    {
        TChatMainSetup s;
        s.Record = TLaunchRecord::Parse(Record);
        s.Record.Password = QStringLiteral("pw7");
        s.Settings.LocalPort = Peer.Port();
        s.Settings.WebPort = loopback::ClosedPort();
        s.Settings.TeacherWebHost = QStringLiteral("127.0.0.8");
        s.Settings.WebServiceHost = QStringLiteral("127.0.0.9");
        s.Settings.AdminWebHost = QStringLiteral("127.0.0.7");
        s.GetPage = [this](const QString& Url) {
            Pages << Url;
            return Reply(Url);
        };
        s.PostForm = [this](const QString& Url, const QList<THttpFormField>& Fields) {
            Posts << Url + u'|' + QString::fromLatin1(EncodeFormBody(Fields));
            return Reply(Url);
        };
        s.ProgramRunning = [this](const QString& Name) {
            return HistoryRunning && Name == u"history";
        };
        s.StartWithSecret = [this](const QString& Folder, const QString& Name,
                                   const QStringList& Arguments, const QString& Secret) {
            Starts << Name + u'|' + Arguments.join(u'#') + u'|' + Secret + u'|' + Folder;
            return int64_t(4242);
        };
        s.StartRosterTimer = false;
        return s;
    }
    // The table's reply to the page of Url, or a failure.
    THttpReply Reply(const QString& Url) const
    {
        THttpReply reply;
        const QString path = QUrl(Url).path();
        if (Replies.contains(path)) {
            reply.Ok = true;
            reply.Status = 200;
            reply.Body = Replies.value(path);
        }
        return reply;
    }
    // The own record as the own-information frame would leave it, for the panes' rights.
    void SelfAs(int32_t Id, int32_t School, uint8_t Role, bool Admin)
    {
        TSelfUserObj& self = *Form->State.SelfUser;
        self.Fid = Id;
        self.FSchoolId = School;
        self.RoleId = Role;
        self.isadmin = Admin;
    }
    TForm2& Open(TChatMainSetup S)
    {
        Form = std::make_unique<TForm2>(std::move(S));
        return *Form;
    }
    TForm2& Open() { return Open(Setup()); }

    // The payloads (after the length) the tool has sent, in hex.
    QStringList Sent() const
    {
        QStringList out;
        for (const QByteArray& f : Peer.Received())
            out << QString::fromLatin1(f.mid(2).toHex());
        return out;
    }
    bool WaitSent(const QString& Hex, int BoundMs = 3000) const
    {
        return loopback::WaitUntil([&] { return Sent().contains(Hex); }, BoundMs);
    }
    // A member of the school store.
    TSelfUserObj& Member(int32_t Id, const QString& Login, const QString& Name)
    {
        auto m = std::make_unique<TSelfUserObj>();
        m->Fid = Id;
        m->fUsername = Login;
        m->FName = Name;
        m->fLevel = QStringLiteral("5级");
        m->FHeadid = QStringLiteral("2");
        m->FType = 1;
        return Form->State.SchoolUserList.Add(QString::number(Id), std::move(m));
    }
};

inline QStringList MessageTexts()
{
    TMessageRecorder* r = MessageRecorder();
    return r ? r->Texts() : QStringList();
}

} // namespace chat::test
