/*
 * Turns "key=value" text into typed fields and back through one table, which pairs a key's name
 * with an accessor to its field and, for numbers, a range. Reading starts from the built-in
 * defaults and overwrites a field only when its line is valid, so a damaged file still gives a
 * complete set of values, with the complaints gathered in Problems. Writing walks the same table,
 * and equality compares the written texts. SaveValue works apart from the table, on the raw lines
 * of the file, so comments and unknown keys survive a change.
 */
#include "platform/os/settings.h"

#include <array>
#include <climits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// One key of the file: either a text (host or handshake key) or a whole number from Low to
// High (a port, an id), What naming it in a problem.
struct TKey {
    const char* Name;
    // Exactly one of Text and Number is set in a row; the reader and the writer test Text and take
    // Number for granted when it is null.
    QString* (*Text)(TPlatformSettings&);
    int32_t* (*Number)(TPlatformSettings&);
    // Both bounds are inclusive and are looked at only for number keys.
    int32_t Low = 0;
    int32_t High = 0;
    const char* What = "";
};

// The lambdas capture nothing, which is what lets them turn into the plain function pointers of
// TKey. They take the settings object as an argument, so one shared table serves every instance.
#define RADIZ_TEXT_KEY(name, field)                                                                \
    TKey                                                                                           \
    {                                                                                              \
        name, [](TPlatformSettings& s) { return &s.field; }, nullptr, 0, 0, ""                     \
    }
#define RADIZ_PORT_KEY(name, field)                                                                \
    TKey                                                                                           \
    {                                                                                              \
        name, nullptr, [](TPlatformSettings& s) { return &s.field; }, 1, 65535, "a port"           \
    }
#define RADIZ_NUMBER_KEY(name, field, low, high, what)                                             \
    TKey                                                                                           \
    {                                                                                              \
        name, nullptr, [](TPlatformSettings& s) { return &s.field; }, low, high, what              \
    }

// Every key in the order the file is written.
// The table's size follows its rows, so a key added on two branches cannot leave a wrong count.
const auto& Keys()
{
    // Built once, on the first call, and kept until the program ends, so the pointers FindKey
    // gives out stay valid. A new setting needs a row here to be read, written and compared.
    static const auto keys = std::to_array<TKey>({
        RADIZ_TEXT_KEY("update_host", UpdateHost),
        RADIZ_PORT_KEY("update_port", UpdatePort),
        RADIZ_PORT_KEY("download_port", DownloadPort),
        RADIZ_TEXT_KEY("mirror1_host", MirrorHosts[0]),
        RADIZ_TEXT_KEY("mirror2_host", MirrorHosts[1]),
        RADIZ_TEXT_KEY("mirror3_host", MirrorHosts[2]),
        RADIZ_TEXT_KEY("mirror4_host", MirrorHosts[3]),
        RADIZ_TEXT_KEY("mirror5_host", MirrorHosts[4]),
        RADIZ_PORT_KEY("game_port", GamePort),
        RADIZ_PORT_KEY("web_port", WebPort),
        RADIZ_TEXT_KEY("main_web_host", MainWebHost),
        RADIZ_TEXT_KEY("homework_host", HomeworkHost),
        RADIZ_TEXT_KEY("library_host", LibraryHost),
        RADIZ_TEXT_KEY("upload_host", UploadHost),
        RADIZ_TEXT_KEY("announcement_host", AnnouncementHost),
        RADIZ_TEXT_KEY("web_service_host", WebServiceHost),
        RADIZ_PORT_KEY("local_port", LocalPort),
        RADIZ_PORT_KEY("snapshot_port", SnapshotPort),
        RADIZ_PORT_KEY("dispatch_port", DispatchPort),
        RADIZ_PORT_KEY("hall_port", HallPort),
        RADIZ_PORT_KEY("classroom_port", ClassroomPort),
        RADIZ_PORT_KEY("schoolmatch_port", SchoolMatchPort),
        RADIZ_TEXT_KEY("ranking_url", RankingUrl),
        RADIZ_TEXT_KEY("update_key", UpdateKey),
        RADIZ_TEXT_KEY("download_key", DownloadKey),
        RADIZ_TEXT_KEY("game_link_key", GameLinkKey),
        RADIZ_TEXT_KEY("game_login_key", GameLoginKey),
        RADIZ_TEXT_KEY("hall_key", HallKey),
        RADIZ_TEXT_KEY("dispatch_key", DispatchKey),
        RADIZ_TEXT_KEY("match_key", MatchKey),
        RADIZ_TEXT_KEY("match_link_key", MatchLinkKey),
        RADIZ_TEXT_KEY("teacher_web_host", TeacherWebHost),
        RADIZ_TEXT_KEY("admin_web_host", AdminWebHost),
        RADIZ_TEXT_KEY("classdata_key", ClassDataKey),
        RADIZ_TEXT_KEY("classlist_check", ClassListCheck),
        RADIZ_TEXT_KEY("operator_phone", OperatorPhone),
        RADIZ_TEXT_KEY("record_host", RecordHost),
        RADIZ_TEXT_KEY("lottery_host", LotteryHost),
        RADIZ_TEXT_KEY("home_host_mobile", HomeHostMobile),
        RADIZ_TEXT_KEY("home_host_telecom", HomeHostTelecom),
        RADIZ_TEXT_KEY("lesson_host", LessonHost),
        RADIZ_NUMBER_KEY("privileged_school_id", PrivilegedSchoolId, 0, INT32_MAX, "a school id"),
    });
    return keys;
}

#undef RADIZ_TEXT_KEY
#undef RADIZ_PORT_KEY
#undef RADIZ_NUMBER_KEY

// Exact, case-sensitive match; null tells the reader that the key is unknown.
const TKey* FindKey(const QString& Name)
{
    for (const TKey& key : Keys()) {
        if (Name == QLatin1String(key.Name))
            return &key;
    }
    return nullptr;
}
} // namespace

// The number fields have no initializer in the class, so one left out of this list would hold an
// indeterminate value whenever the file does not name it.
TPlatformSettings::TPlatformSettings()
    : UpdateHost(QStringLiteral("127.0.0.1")), UpdatePort(8888),
      DownloadPort(3000), MirrorHosts{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"),
                                      QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.4"),
                                      QStringLiteral("127.0.0.5")},
      GamePort(8000), WebPort(8080), MainWebHost(QStringLiteral("127.0.0.1")),
      HomeworkHost(QStringLiteral("127.0.0.1")), LibraryHost(QStringLiteral("127.0.0.1")),
      UploadHost(QStringLiteral("127.0.0.1")), AnnouncementHost(QStringLiteral("127.0.0.1")),
      WebServiceHost(QStringLiteral("127.0.0.1")), LocalPort(5000), SnapshotPort(8001),
      DispatchPort(8002), HallPort(8003), ClassroomPort(8004), SchoolMatchPort(8005),
      RankingUrl(QStringLiteral("http://127.0.0.1:8080/paihang.htm")),
      TeacherWebHost(QStringLiteral("127.0.0.1")), AdminWebHost(QStringLiteral("127.0.0.1")),
      UpdateKey(QStringLiteral("tq-update-5b1e")), DownloadKey(QStringLiteral("tq-download-93c7")),
      GameLinkKey(QStringLiteral("rz-game-link-2f08")),
      GameLoginKey(QStringLiteral("rz-game-login-d4a6")), HallKey(QStringLiteral("rz-hall-71e3")),
      DispatchKey(QStringLiteral("rz-dispatch-0c95")), MatchKey(QStringLiteral("rz-match-8a4d")),
      MatchLinkKey(QStringLiteral("mv-match-link-6c31")),
      ClassDataKey(QStringLiteral("os-classdata-4e27")),
      ClassListCheck(QStringLiteral("os-classlist-b81d")),
      OperatorPhone(QStringLiteral("400-000-0000")), RecordHost(QStringLiteral("127.0.0.1")),
      LotteryHost(QStringLiteral("127.0.0.1")), HomeHostMobile(QStringLiteral("127.0.0.1")),
      HomeHostTelecom(QStringLiteral("127.0.0.1")), LessonHost(QStringLiteral("127.0.0.1")),
      PrivilegedSchoolId(644)
{
}

// Never fails as a whole: each bad line adds one entry to Problems and the reading goes on. When a
// key is repeated, the last valid line wins, so "hall_port=9000" followed by "hall_port=0" leaves
// 9000, not the default.
TPlatformSettings TPlatformSettings::FromText(const QString& IniText)
{
    TPlatformSettings s;
    QString text = IniText;
    // A mark left in place would become part of the first line, so its key would be reported as
    // unknown, or a leading "#" would not be seen as a comment.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming also takes off the CR of a CR LF file, since the split is on LF alone.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';') ||
            line.startsWith(u'['))
            continue;
        // Ignored lines are counted too, so the number, starting at 1, matches what an editor
        // shows.
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            s.Problems << where + QStringLiteral("no \"=\" in \"%1\"").arg(line);
            continue;
        }
        const QString name = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        const TKey* key = FindKey(name);
        if (!key) {
            s.Problems << where + QStringLiteral("unknown key \"%1\"").arg(name);
            continue;
        }
        if (key->Text) {
            if (value.isEmpty())
                s.Problems << where + QStringLiteral("%1 is empty").arg(name);
            else
                *key->Text(s) = value;
            continue;
        }
        bool ok = false;
        // An empty text, trailing letters or a number too large for int clear ok.
        // "hall_port=70000" does convert, but lies above High 65535, so the field keeps 8003 and
        // the line is listed in Problems.
        const int number = value.toInt(&ok);
        if (!ok || number < key->Low || number > key->High)
            s.Problems << where + QStringLiteral("%1 \"%2\" is not %3 (%4 to %5)")
                                      .arg(name, value, QLatin1String(key->What))
                                      .arg(key->Low)
                                      .arg(key->High);
        else
            *key->Number(s) = number;
    }
    return s;
}

QString TPlatformSettings::FilePath(const QString& ProgramFolder)
{
    QString folder = ProgramFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("configs/platform.ini");
}

// A missing file is a normal start and leaves Problems empty; a file that exists but cannot be
// opened also gives the defaults, but says so in Problems.
TPlatformSettings TPlatformSettings::Load(const QString& ProgramFolder)
{
    QFile file(FilePath(ProgramFolder));
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        TPlatformSettings s;
        s.Problems << QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return s;
    }
    return FromText(QString::fromUtf8(file.readAll()));
}

QString TPlatformSettings::ToText() const
{
    // The copy is needed because this method is const while the table's accessors take a non-const
    // reference.
    TPlatformSettings self = *this; // the accessors give writable fields
    QString text;
    for (const TKey& key : Keys()) {
        text += QLatin1String(key.Name) + u'=';
        text += key.Text ? *key.Text(self) : QString::number(*key.Number(self));
        text += u'\n';
    }
    return text;
}

bool TPlatformSettings::Save(const QString& FileName) const
{
    // The result is not checked here, because a folder that could not be made lets the open below
    // fail.
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place of the target only in commit, so a
    // failed save leaves the earlier file whole. Commit also answers false when the write before
    // it failed, which is why the write is not checked by itself.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(ToText().toUtf8());
    return file.commit();
}

// Neither Key nor Value is checked against the table, so a mistake shows up only as a problem at
// the next read.
bool TPlatformSettings::SaveValue(const QString& FileName, const QString& Key, const QString& Value)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    QByteArray bytes;
    QFile in(FileName);
    if (in.exists()) {
        // Giving up here matters: going on with empty bytes would replace an existing file by this
        // single line.
        if (!in.open(QIODevice::ReadOnly))
            return false;
        bytes = in.readAll();
        in.close();
    }
    // The mark is set aside so that a key on the first line can match, and is put back when
    // writing.
    const bool withBom = bytes.startsWith(bom);
    QStringList lines = QString::fromUtf8(withBom ? bytes.mid(bom.size()) : bytes).split(u'\n');
    const QString line = Key + u'=' + Value;
    bool replaced = false;
    for (QString& l : lines) {
        const qsizetype eq = l.indexOf(u'=');
        // The whole text before "=" must be the key, so a commented-out "#hall_port=1" is left
        // alone, its name being "#hall_port".
        if (eq < 0 || l.left(eq).trimmed() != Key)
            continue;
        // Every line of the key: the reader takes the last one.
        l = line + (l.endsWith(u'\r') ? QStringLiteral("\r") : QString());
        replaced = true;
    }
    if (!replaced) {
        // Text ending in LF splits into a last empty piece. Dropping it avoids a blank line before
        // the new key, and the empty piece added below restores the final LF: "a=1\n" becomes
        // "a=1\nkey=value\n". An empty or missing file also splits into one empty piece and ends
        // up as just the new line.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        lines << line << QString();
    }
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QSaveFile out(FileName);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write((withBom ? bom : QByteArray()) + lines.join(u'\n').toUtf8());
    return out.commit();
}

QString TPlatformSettings::WebUrl(const QString& Host, const QString& Path) const
{
    // All three texts go into one arg call, which fills the markers in a single pass. With chained
    // calls, a "%20" in Path could be taken for a marker.
    return QStringLiteral("http://%1:%2%3").arg(Host, QString::number(WebPort), Path);
}

QString TPlatformSettings::MirrorHost(int Number) const
{
    // The check comes before the cast, as a negative index would become a huge unsigned one.
    // Number 3 reads index 2; 0 and 6 both read index 0.
    if (Number < 1 || Number > static_cast<int>(MirrorHosts.size()))
        Number = 1;
    return MirrorHosts[static_cast<size_t>(Number - 1)];
}

// Problems is not part of the text, so settings read from a faulty file can equal the defaults.
bool TPlatformSettings::operator==(const TPlatformSettings& Other) const
{
    return ToText() == Other.ToText();
}
