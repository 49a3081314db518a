/*
 * Turns the bytes of the account file into entries and back. Load splits the raw bytes into lines,
 * decodes and parses each, and sorts it into Entries or KeptLines; Save writes the entries first
 * and the kept bytes after them. AddEntry makes that round trip on a local object, so the other
 * accounts pass through it too. Load and Save report failure by throwing, which AddEntry turns
 * into its answer text.
 */
#include "client/shell/accountFile.h"

#include <QFile>
#include <QSaveFile>

#include "common/myUtils.h"
#include "platform/os/protectedData.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/sysUtils.h"

QString TAccountEntry::ComboText() const
{
    // Only a kind of exactly this one character gets the prefix; an empty or unknown kind shows
    // the bare name.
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
    // Each cut takes its field off the front of rest, so the order of the calls is the order in
    // the file. A line of three fields leaves Kind empty, which Load relies on.
    trimmed::CutFirstField(rest, u' ', e.Account);
    trimmed::CutFirstField(rest, u' ', e.ShownName);
    trimmed::CutFirstField(rest, u' ', e.Password);
    trimmed::CutFirstField(rest, u' ', e.Kind);
    return e;
}

namespace {

// The lines of Bytes without their breaks (CR LF, LF or CR); Cut is set when the last line
// has no break after it.
std::vector<QByteArray> SplitLines(const QByteArray& Bytes, bool& Cut)
{
    // For example, "a", CR, LF, "b" gives the lines "a" and "b" with Cut true, as start ends at 3
    // of 4 bytes.
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        if (Bytes[i] != '\r' && Bytes[i] != '\n')
            continue;
        lines.push_back(Bytes.mid(start, i - start));
        // CR LF counts as one break; otherwise an empty line would follow each line and shift the
        // logged line numbers.
        if (Bytes[i] == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    Cut = start < Bytes.size();
    if (Cut)
        lines.push_back(Bytes.mid(start));
    return lines;
}

bool HasControlCharacter(const QString& Text)
{
    // Blanks (32) pass here because a whole line is tested, separators included; PlainField,
    // testing single fields, refuses them.
    for (const QChar c : Text)
        if (c.unicode() < 32 || c.unicode() == 127)
            return true;
    return false;
}

} // namespace

void TAccountFile::Load(const QString& FileName, TUserDataProtector& Protector)
{
    Entries.clear();
    KeptLines.clear();
    KindsAdded = false;
    Exists = QFile::exists(FileName);
    if (!Exists)
        return;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    bool cut = false;
    const std::vector<QByteArray> lines = SplitLines(file.readAll(), cut);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QByteArray& raw = lines[i];
        const QString line = AnsiToString(raw);
        if (Trim(line).isEmpty())
            continue;
        TAccountEntry e = ParseLine(line);
        QString plain;
        const bool opens = Protector.Unprotect(e.Password, plain);
        const bool lastOfCutFile = cut && i + 1 == lines.size();
        // Save encodes the decoded text again, so a line must survive that trip unchanged to
        // become an entry. A password that does not open is taken as clear text only if it cannot
        // be a damaged or shortened sealed one, which Save would seal a second time.
        const bool whole =
            StringToAnsi(line) == raw && !HasControlCharacter(line) && !e.Account.isEmpty() &&
            !e.ShownName.isEmpty() && !e.Password.isEmpty() &&
            (opens || (!lastOfCutFile && !TUserDataProtector::LooksSealed(e.Password)));
        if (!whole) {
            qWarning("account file: line %d is no whole record; it is kept as it is", int(i + 1));
            KeptLines.push_back(lastOfCutFile ? raw : raw + "\r\n");
            continue;
        }
        // From here on Password is clear text in both cases, as Save seals it unconditionally.
        if (opens)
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
    for (const QByteArray& kept : KeptLines)
        bytes += kept;
    QSaveFile file(FileName);
    // The target is replaced only by commit, which is reached only after a full write.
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
    // Blanks are fine in a password, since the field written is its sealed Base64 form.
    if (Entry.Password.isEmpty())
        return QStringLiteral("the password is empty");
    try {
        TAccountFile accounts;
        // An existing file that cannot be read throws here, before Save could replace it with the
        // new entry alone.
        accounts.Load(FileName, Protector);
        bool replaced = false;
        for (TAccountEntry& e : accounts.Entries) {
            if (e.Account == Entry.Account) {
                // The entry is replaced in its place, so the order of the accounts holds.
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
