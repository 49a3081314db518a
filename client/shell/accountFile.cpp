#include "client/shell/accountFile.h"

#include <QFile>
#include <QSaveFile>

#include "common/myUtils.h"
#include "platform/os/protectedData.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"

QString TAccountEntry::ComboText() const
{
    if (Kind == u'1')
        return QStringLiteral("[围棋] ") + ShownName;
    if (Kind == u'2')
        return QStringLiteral("[国跳] ") + ShownName;
    return ShownName;
}

TAccountEntry TAccountFile::ParseLine(const QString& Line)
{
    TAccountEntry e;
    QString rest = Line;
    trimmed::CutFirstField(rest, u' ', e.Account);
    trimmed::CutFirstField(rest, u' ', e.ShownName);
    trimmed::CutFirstField(rest, u' ', e.Password);
    trimmed::CutFirstField(rest, u' ', e.Kind);
    return e;
}

void TAccountFile::Load(const QString& FileName, TUserDataProtector& Protector)
{
    Entries.clear();
    KindsAdded = false;
    Exists = QFile::exists(FileName);
    if (!Exists)
        return;
    TStringList lines;
    lines.LoadFromFile(FileName);
    for (const QString& line : lines.Lines()) {
        if (Trim(line).isEmpty())
            continue;
        TAccountEntry e = ParseLine(line);
        QString plain;
        if (Protector.Unprotect(e.Password, plain))
            e.Password = plain;
        else
            e.StoredInClear = true;
        if (e.Kind.isEmpty()) {
            e.Kind = QStringLiteral("1");
            KindsAdded = true;
        }
        Entries.push_back(e);
    }
}

void TAccountFile::Save(const QString& FileName, TUserDataProtector& Protector) const
{
    // Every password is sealed before anything is written, so a failure leaves the old file.
    QByteArray bytes;
    for (const TAccountEntry& e : Entries) {
        const QString line =
            e.Account + u' ' + e.ShownName + u' ' + Protector.Protect(e.Password) + u' ' + e.Kind;
        bytes += StringToAnsi(line) + "\r\n";
    }
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFOpenError(QStringLiteral("cannot write ") + FileName);
}

namespace {

// A field of a blank-separated line: present, without blanks or control characters.
bool PlainField(const QString& Text)
{
    if (Text.isEmpty())
        return false;
    for (const QChar c : Text)
        if (c.unicode() <= 32 || c.unicode() == 127)
            return false;
    return true;
}

} // namespace

QString TAccountFile::AddEntry(const QString& FileName, const TAccountEntry& Entry,
                               TUserDataProtector& Protector)
{
    if (!PlainField(Entry.Account) || !PlainField(Entry.ShownName) || !PlainField(Entry.Kind))
        return QStringLiteral("the account name, the shown name and the kind must be non-empty "
                              "and hold no blanks");
    if (Entry.Password.isEmpty())
        return QStringLiteral("the password is empty");
    try {
        TAccountFile accounts;
        accounts.Load(FileName, Protector);
        bool replaced = false;
        for (TAccountEntry& e : accounts.Entries) {
            if (e.Account == Entry.Account) {
                e = Entry;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            accounts.Entries.push_back(Entry);
        accounts.Save(FileName, Protector);
    } catch (const Exception& e) {
        return e.Message;
    }
    return QString();
}
