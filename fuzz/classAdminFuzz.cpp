// The replies of the class administration's six pages, on bytes alone (code page 936), read
// as the chat tool reads them: the first byte chooses the page. The student editor's page and
// the member, rename and delete pages confirm only with their one word; the page that adds a
// class makes a class only of an id from 1 to 32767 that its second field holds.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "chat/chatMain.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/encoding.h"

namespace classAdminFuzz {

RADIZ_FUZZ_TARGET(classAdmin)
{
    if (Size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    const QString reply = AnsiToString(rest).trimmed();
    switch (Data[0] % 6) {
    case 0: // modinfo_phone.php
        if (chat::StudentChangeConfirmed(reply) != (reply == u"修改完成"))
            std::abort();
        break;
    case 1: { // addClass.php
        const chat::TAddClassReply r = chat::ParseAddClassReply(reply);
        if (r.Kind == chat::TAddClassReply::Added) {
            const QStringList fields = reply.split(u'`');
            if (r.ClassId < 1 || fields.size() < 2 || fields[1].trimmed().toInt() != r.ClassId)
                std::abort();
        } else if (r.ClassId != 0) {
            std::abort();
        }
        if (r.Kind == chat::TAddClassReply::Exists && reply != u"yiyou")
            std::abort();
        break;
    }
    default: // massAddTeacherNew.php, saveStudent.php, updClassName.php, delClass.php
        if (chat::ClassPageConfirmed(reply) != (reply == u"ok"))
            std::abort();
        break;
    }
    return 0;
}

} // namespace classAdminFuzz
