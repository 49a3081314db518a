#pragma once

#include <QString>
#include <QStringList>

#include "devserver/linkModule.h"

// The chat tool's web pages, on every mirror address and the main web host (GBK replies,
// query and form values percent-decoded from UTF-8), and the loading of the chat tool's data
// files (chatData.h) into the server's state. A module without a port of its own.
//
// | page | answer |
// | POST /dudizuzaduz/getUserlistServerAddress.php (yz) | "127.0.0.1 <port>`" with the right
//   check word (classlist_check), a dead address first with classdata:deadaddress; "error" |
// | /teacherAdmin/GetChuangguan.php?username= | "big small" of the level challenge, "0 0" |
// | /tarno/getLastLogin.php?f_userid= | the last login, or "wu" |
// | /teacherAdmin/GetPlayRecordPc.php?username= | the seven-day lines, CR LF |
// | /modinfo_phone.php?… | "修改完成" when teachername is a teacher or administrator of schid
//   and fuserid a student of it; "没有权限" otherwise |
// | /banji/massAddTeacherNew.php, POST /banji/saveStudent.php | the class's teachers or
//   students become the listed names ("ok"), "error" for unknown names or class |
// | /banji/addClass.php | "error", "yiyou", or "ok`" + the new id |
// | /banji/updClassName.php, /banji/delClass.php | "ok" or "error" |
//
// The class pages carry no credential (saveStudent's selfid is checked against the school);
// they listen on loopback only. Changes live in memory and are seen by the hall and the
// class-data server at once.
namespace devserver::chat {

class TChatPages : public TLinkModule {
public:
    using TLinkModule::TLinkModule;

    QString Link() const override { return QStringLiteral("chatpages"); }
    int DefaultPort() const override { return 0; }
    bool HasPort() const override { return false; }
    void LoadData(const TDataFolder& Data) override;
    void AddPages(TWebPages& Pages) override;
    void WriteSettings(TPlatformSettings& Settings) const override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession&) override { return nullptr; }
};

// The login names of a page's list: each followed by "`" (blanks trimmed, empty ones dropped).
QStringList ListedNames(const QString& Text);

} // namespace devserver::chat
