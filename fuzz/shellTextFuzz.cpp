// The main client's small files and pages read as text: the input's lines are account lines
// (and their password fields opened), preference lines, the school list page and the player
// counts page.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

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
