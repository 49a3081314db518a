// The main client's small files and pages read as text: the input's lines are account lines
// (and their password fields opened), the account file (read, written and read again),
// preference lines, the school list page and the player counts page.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "client/shell/accountFile.h"
#include "client/shell/mirrorChoice.h"
#include "client/shell/schoolList.h"
#include "client/shell/userProfile.h"
#include "fuzz/fuzzTarget.h"
#include "platform/os/protectedData.h"
#include "platform/rtl/encoding.h"

namespace shellTextFuzz {

RADIZ_FUZZ_TARGET(shellText)
{
    static QTemporaryDir folder;
    static TUserDataProtector* protector = [] {
        auto* p = new TUserDataProtector(folder.path() + QStringLiteral("/key"));
        p->Protect(QStringLiteral("seed"));
        return p;
    }();
    const QString text =
        AnsiToString(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines) {
        const TAccountEntry entry = TAccountFile::ParseLine(line);
        QString plain;
        protector->Unprotect(entry.Password, plain);
        entry.ComboText();
    }
    // The input as the account file: what is read is written back and reads the same again,
    // the lines that are no record kept byte for byte.
    const QString file = folder.path() + QStringLiteral("/newaccount.txt");
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(Data), qint64(Size)) != qint64(Size))
            return 0;
    }
    TAccountFile accounts, again;
    accounts.Load(file, *protector);
    accounts.Save(file, *protector);
    again.Load(file, *protector);
    if (again.KeptLines != accounts.KeptLines || again.Entries.size() != accounts.Entries.size())
        std::abort();
    for (size_t i = 0; i < accounts.Entries.size(); ++i)
        if (again.Entries[i].Account != accounts.Entries[i].Account ||
            again.Entries[i].Password != accounts.Entries[i].Password)
            std::abort();
    TProfileChoice choice;
    ApplyProfileLines(lines, choice);
    QString profile;
    ProfileLinesOf(choice, profile);
    QStringList names, thirds;
    SchoolFileLines(text, names, thirds);
    RecommendedButton(ParsePlayerCounts(text));
    return 0;
}

} // namespace shellTextFuzz
