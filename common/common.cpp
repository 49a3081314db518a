/*
 * Turns the platform's text rows and binary messages into room and match-class records, and looks
 * after a few per-process resources and files. Room rows pass field by field through shared
 * readers, in row order; rows this program keeps are split first and unescaped afterwards. Lesson
 * pictures, school lines and the hall log's state sit in one shared structure. InitCommonResources
 * fills the first two, and a room read before it has run gets "NULL" as its school name. Match
 * classes are parsed into a copy and can then be held by a list that owns them.
 */
#include "common/common.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <bit>
#include <cmath>

#include "common/myUtils.h"
#include "common/rowFields.h"
#include "common/zipPackage.h"
#include "platform/rtl/missingFiles.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"

namespace {
// The hall log's file as its first line found it.
struct THallLog {
    bool Ready = false;                   // the file has been found (or found missing)
    TEncoding Encoding = TEncoding::Ansi; // the encoding its lines are written in
};

// The module's shared state, one per process.
struct TModuleState {
    std::unique_ptr<tZipRecord> ImagePackage; // the lesson pictures
    std::unique_ptr<TStringList> SchoolLines; // the lines of system/newschool.txt
    THallLog HallLog;                         // the hall log, found on first use
};

// Built on the first call, so nothing here depends on the order in which other static objects are
// constructed.
TModuleState& state()
{
    static TModuleState s;
    return s;
}

// Kept rows and hall log lines both use this form, and roomDateTime must go on accepting it for
// kept rows to read back.
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A date and time as the room rows write them: year-month-day, then optionally
// hour:minute[:second]; raises EConvertError for anything else.
QDateTime roomDateTime(const QString& Text)
{
    // Groups left out of the text capture as empty and convert to 0: "2023-3-5" means midnight and
    // "2023-3-5 9:07" means 09:07:00. The pattern only limits digits, so "2023-02-30" matches here
    // and is refused by isValid below.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{1,4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = re.match(Text);
    if (m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(Text));
}

// A date-time of the runtime's form: days since 30 December 1899, the time as the fraction.
QDateTime fromDays(double Days)
{
    // NaN, infinity and counts beyond three million days give an invalid QDateTime, so the
    // conversion to qint64 below stays in range.
    if (!std::isfinite(Days) || std::fabs(Days) > 3.0e6)
        return {};
    const double whole = std::trunc(Days);
    // The size of the fraction is the time of day even for negative counts: -1.25 gives whole -1
    // and 0.25 * 86400000 = 21600000 ms, which is 29 December 1899, 06:00.
    const auto ms = qint64(std::llround(std::fabs(Days - whole) * 86400000.0));
    // A fraction so close to 1 that it rounds to 86400000 ms is held at the day's last millisecond
    // instead of running into the next day.
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0))
        .addMSecs(std::min<qint64>(ms, 86399999));
}

// Fields 1 to 9 of every room row.
void readHead(TSingleRoom& Room, TRowFields& Row)
{
    // Each call takes the next field, so these statements must stay in row order. A number that
    // does not convert raises here and ends the reading.
    Room.RID = Row.NextIntOrRaise();
    Room.RName = Row.Next();
    Room.TeacherUserName = Row.Next();
    Room.TeacherAliasName = Row.Next();
    Room.StartT = roomDateTime(Row.Next());
    Room.Level_Low = Row.Next();
    Room.Level_High = Row.Next();
    Room.CurrentNum = Row.NextIntOrRaise();
    Room.User_Max = Row.NextIntOrRaise();
}

// Fields 10 to 14: the kind, the status and where the lesson is served.
void readServer(TSingleRoom& Room, TRowFields& Row)
{
    Room.ClassType = TClassRoomType(uint8_t(Row.NextIntOrRaise()));
    Room.Status = Row.NextIntOrRaise();
    Room.SourceSavePath = Row.Next();
    Room.ServerIP = Row.Next();
    // Set first because the result of NextInt is not looked at: a port that is no number leaves -1
    // and the row goes on, while the other numbers of the row raise.
    Room.ServerPort = -1;
    Row.NextInt(Room.ServerPort);
}

void readSchool(TSingleRoom& Room, TRowFields& Row)
{
    Room.SchoolID = Row.NextIntOrRaise();
    // The name is not part of the row; it comes from the loaded school lines, so it can differ
    // between two readings of the same row.
    Room.SchoolName = GetSchoolInfo(Room.SchoolID, 1);
}

// Fields 1 to 16 of the local and the download rows.
void readLesson(TSingleRoom& Room, TRowFields& Row)
{
    readHead(Room, Row);
    readServer(Room, Row);
    readSchool(Room, Row);
    Room.NoteStr = Row.Next();
}

// The texts of fields 1 to 16 of a kept row, as KeptFieldText wrote them.
void readKeptLesson(TSingleRoom& Room, TRowFields& Row)
{
    // Splitting has to come before unescaping. Restored earlier, a backquote inside a name would
    // count as a separator and shift every field after it.
    readLesson(Room, Row);
    for (QString* text :
         {&Room.RName, &Room.TeacherUserName, &Room.TeacherAliasName, &Room.Level_Low,
          &Room.Level_High, &Room.SourceSavePath, &Room.ServerIP, &Room.NoteStr})
        *text = KeptFieldValue(*text);
}

// A private-use character: no text of the platform holds one, and row trimming keeps it.
constexpr QChar KeptEscape = QChar(0xE000);
} // namespace

QDateTime TSingleRoom::ZeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

void TSingleRoom::ReadFromString(const QString& inStr)
{
    // A row may end after field 9, 14 or 20. Each early return leaves the later members as they
    // were, so an object used again keeps their values from the earlier row.
    TRowFields row(inStr, u'`', true);
    readHead(*this, row);
    if (row.AtEnd())
        return;
    readServer(*this, row);
    if (row.AtEnd())
        return;
    SchoolID = row.NextIntOrRaise();
    NoteStr = row.Next();
    Enterable = row.Next() == QLatin1String("1");
    SchoolName = GetSchoolInfo(SchoolID, 1);
    TimeDur = 0;
    // Fields 18 and 19 are stepped over unread to reach the password in field 20; TimeDur is
    // zeroed and not taken from the row.
    row.Next();
    row.Next();
    EnterPassWord = row.Next();
    PublicSeatNum = 0;
    TicketNum = 0;
    if (row.AtEnd())
        return;
    PublicSeatNum = row.NextIntOrRaise();
    TicketNum = row.NextIntOrRaise();
}

QString KeptFieldText(const QString& Value)
{
    // Texts with neither character are returned unchanged, so ordinary fields look the same in the
    // kept row as in memory.
    if (!Value.contains(u'`') && !Value.contains(KeptEscape))
        return Value;
    QString text;
    text.reserve(Value.size() + 8);
    for (const QChar c : Value) {
        if (c == u'`')
            text += QString(KeptEscape) + u'q';
        else if (c == KeptEscape)
            text += QString(KeptEscape) + u'e';
        else
            text += c;
    }
    return text;
}

QString KeptFieldValue(const QString& Text)
{
    if (!Text.contains(KeptEscape))
        return Text;
    QString value;
    value.reserve(Text.size());
    // One pass from left to right, with the letter after an escape skipped, so U+E000 "e" "q"
    // yields U+E000 and then a plain "q". An escape at the end or before another letter is copied
    // as it stands.
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar next = i + 1 < Text.size() ? Text[i + 1] : QChar();
        if (Text[i] == KeptEscape && (next == u'q' || next == u'e')) {
            value += next == u'q' ? QChar(u'`') : KeptEscape;
            ++i;
        } else {
            value += Text[i];
        }
    }
    return value;
}

void TSingleRoom::ReadFromString_Local(const QString& inStr)
{
    TRowFields row(inStr, u'`', true);
    readKeptLesson(*this, row);
    // Fields 17 to 22 follow the sixteen that ReadASString_Local writes. Whoever completes such a
    // row must add them in this order, with the three texts through KeptFieldText.
    theLocalPath = KeptFieldValue(row.Next());
    DownloadStatus = row.NextIntOrRaise();
    CurrentPercentage = float(StrToFloat(row.Next()));
    FileSize = row.NextIntOrRaise();
    HttpAddress = KeptFieldValue(row.Next());
    ServerPath = KeptFieldValue(row.Next());
}

void TSingleRoom::ReadFromString_Download(const QString& inStr)
{
    TRowFields row(inStr, u'`', true);
    readKeptLesson(*this, row);
    FileSize = row.NextIntOrRaise();
}

QString TSingleRoom::ReadASString() const
{
    // The alias comes before the login name here, the reverse of their order in the room rows.
    return QStringList({QString::number(RID), RName, TeacherAliasName, TeacherUserName}).join(u'`');
}

QString TSingleRoom::ReadASString_Local() const
{
    // The order must match readHead, readServer and readSchool, then the note. Numbers and the
    // date cannot contain a backquote and go in unescaped; a port of -1 is written as "-1" and
    // reads back the same.
    const auto kept = KeptFieldText;
    return QStringList({QString::number(RID), kept(RName), kept(TeacherUserName),
                        kept(TeacherAliasName), StartT.toString(DateTimeFormat), kept(Level_Low),
                        kept(Level_High), QString::number(CurrentNum), QString::number(User_Max),
                        QString::number(ClassType), QString::number(Status), kept(SourceSavePath),
                        kept(ServerIP), QString::number(ServerPort), QString::number(SchoolID),
                        kept(NoteStr)})
        .join(u'`');
}

QString TSingleRoom::ReadASString_Download() const
{
    return ReadASString_Local() + u'`' + QString::number(FileSize);
}

QString TSingleRoom::GetTimeDurStr() const
{
    // Padding never shortens: 3725 seconds give "01:02:05", and 360000 give "100:00:00".
    const auto two = [](int32_t v) { return QString::number(v).rightJustified(2, u'0'); };
    return two(TimeDur / 3600) + u':' + two(TimeDur % 3600 / 60) + u':' + two(TimeDur % 60);
}

bool TMatchClass::ReadFromStream(TMemoryStream& inData)
{
    // Reading goes into a copy that replaces the object only at the end. The copy also carries
    // theNote over, since the message has no such field. On failure the stream is not moved back
    // to where it began.
    TMatchClass m = *this;
    try {
        m.MatchIndexNumber = ReadIntegerFromStream(inData);
        // The eight bytes are the bit pattern of a double that counts days, so they are
        // reinterpreted and not converted as an integer.
        m.StartTime = fromDays(std::bit_cast<double>(ReadInt64FromStream(inData)));
        m.StartDur = ReadIntegerFromStream(inData);
        m.Handi = ReadIntegerFromStream(inData);
        m.MatchLunci = ReadSmallIntFromStream(inData);
        m.MatchTotalStatus = ReadByteFromStream(inData);
        // The length byte is read first, as the argument of the outer call, and counts bytes: a
        // name of five UTF-16 units has length 10.
        const QByteArray name = ReadBytesFromStream(inData, ReadByteFromStream(inData));
        m.MatchName = UnicodeBytesToStr(name, int32_t(name.size()));
        for (int32_t* v : {&m.FreeTime, &m.koyoyoTime, &m.koyoyoCount, &m.MaxBrokenTime, &m.Gold,
                           &m.HighScore, &m.LowScore})
            *v = ReadIntegerFromStream(inData);
        m.MatchType = ReadByteFromStream(inData);
        m.GameType = ReadByteFromStream(inData);
        // The lists follow the message's order, not the order of declaration: TimeToStart comes
        // straight after SchoolID, before the status byte.
        for (int32_t* v : {&m.Rounds, &m.WinReward, &m.LoseReward, &m.SchoolID, &m.TimeToStart})
            *v = ReadIntegerFromStream(inData);
        m.Status = ReadByteFromStream(inData) != 0 ? 1 : 0;
        m.TotalUserCount = ReadIntegerFromStream(inData);
        m.Recommand = ReadByteFromStream(inData) != 0;
        m.CurrentUserNum = ReadIntegerFromStream(inData);
        m.ServerIP = QString::fromLatin1(ReadBytesFromStream(inData, ReadByteFromStream(inData)));
        m.ServerPort = ReadIntegerFromStream(inData);
    } catch (const EReadError&) {
        return false;
    }
    m.jieguoStatus = 0;
    m.hasChanged = false;
    *this = m;
    return true;
}

void InitCommonResources()
{
    const QString package = ProgramFolder() + QStringLiteral("vexa/imagesource_student.dat");
    if (!AskedFileExists(package)) {
        ShowMessage(QStringLiteral("资源文件损坏,请重新下载.."));
        return;
    }
    TModuleState& s = state();
    UpPackage(package, s.ImagePackage);
    // The list exists from here on even when the school file is missing or cannot be opened.
    // Lookups then find no line and give "NULL", as they do before any list exists.
    s.SchoolLines = std::make_unique<TStringList>();
    const QString schools = ProgramFolder() + QStringLiteral("system/newschool.txt");
    if (QFile::exists(schools)) {
        try {
            s.SchoolLines->LoadFromFile(schools);
        } catch (const EFOpenError&) {
            s.SchoolLines->Clear();
        }
    }
}

tZipRecord* ImagePackage()
{
    return state().ImagePackage.get();
}

const TStringList* SchoolLines()
{
    return state().SchoolLines.get();
}

QString GetSchoolInfo(int32_t SchoolID, int32_t Kind)
{
    const TStringList* lines = SchoolLines();
    if (!lines)
        return QStringLiteral("NULL");
    // The blank belongs to the prefix so that school 1 does not match a line starting "12 ". The
    // first matching line decides.
    const QString prefix = QString::number(SchoolID) + u' ';
    for (const QString& line : lines->Lines()) {
        if (!line.startsWith(prefix))
            continue;
        TRowFields row(line, u' ', true);
        row.Next();
        const QString name = row.Next();
        return Kind == 1 ? name : row.Rest;
    }
    return QStringLiteral("NULL");
}

void TMatchClassKeyedList::Add(const QString& Key, std::unique_ptr<TMatchClass> Match)
{
    // Adds at the end without sorting or looking for an equal key or id; call SortByKeyDescending
    // afterwards when the order matters.
    FEntries.push_back(TEntry{Key, std::move(Match)});
}

bool TMatchClassKeyedList::Remove(int32_t Id)
{
    for (auto it = FEntries.begin(); it != FEntries.end(); ++it) {
        if (it->Match && it->Match->MatchIndexNumber == Id) {
            // Erasing destroys the record, so pointers to it from FindMatchClass end here. It also
            // invalidates the iterator, hence the immediate return.
            FEntries.erase(it);
            return true;
        }
    }
    return false;
}

void TMatchClassKeyedList::SortByKeyDescending()
{
    const auto number = [](const QString& Key) {
        bool ok = false;
        const qlonglong v = Key.trimmed().toLongLong(&ok);
        return ok ? v : 0;
    };
    // Sorting moves the owning pointers, not the records: a TMatchClass pointer stays good, while
    // an index or a TEntry reference may now mean another entry.
    std::stable_sort(FEntries.begin(), FEntries.end(), [&](const TEntry& A, const TEntry& B) {
        return number(A.Key) > number(B.Key);
    });
}

TMatchClass* TMatchClassKeyedList::FindMatchClass(int32_t Id) const
{
    // The pointer returned is borrowed and lasts until its entry is removed or the list is cleared
    // or destroyed.
    for (const TEntry& e : FEntries)
        if (e.Match && e.Match->MatchIndexNumber == Id)
            return e.Match.get();
    return nullptr;
}

void WriteHallLog(const QString& Text)
{
    const QString path = QStringLiteral("./HallLog.txt");
    THallLog& log = state().HallLog;
    try {
        // Ready is set only once the load and rewrite have succeeded. If either raises, this line
        // is not logged and the next call tries the file again.
        if (!log.Ready) {
            // The file is written once as a whole, in the encoding it was found in; each
            // later line is appended, so the file reads as if it were rewritten every time.
            if (QFile::exists(path)) {
                TStringList lines;
                lines.LoadFromFile(path);
                lines.SaveToFile(path);
                log.Encoding = lines.Encoding;
            }
            log.Ready = true;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        // The encoding's preamble belongs only at the very start, so it is written when the file
        // is empty, which includes a log deleted while the program runs.
        QByteArray bytes = file.size() == 0 ? Preamble(log.Encoding) : QByteArray();
        bytes += EncodeText(QDateTime::currentDateTime().toString(DateTimeFormat) +
                                QStringLiteral("::") + Text + QStringLiteral("\r\n"),
                            log.Encoding);
        file.write(bytes);
    } catch (const Exception&) {
        // The log is kept as far as it can be; a folder it cannot be written to loses no work.
    }
}

void SaveEncodedList(const TStringList& List, const QString& FileName)
{
    // Only a list with no lines at all deletes the file; one holding nothing but empty lines goes
    // on with an empty buffer.
    if (List.Count() == 0) {
        QFile::remove(FileName);
        return;
    }
    TMemoryStream buffer;
    for (const QString& line : List.Lines()) {
        if (line.isEmpty())
            continue;
        const QByteArray coded = Base64EncodeText(line).toLatin1();
        WriteIntegerToStream(buffer, int32_t(coded.size()));
        buffer.WriteBuffer(coded);
    }
    buffer.SaveToFile(FileName);
}

void LoadEncodedList(TStringList& List, const QString& FileName)
{
    // Returning before Clear is what keeps the caller's list when there is no file.
    if (!QFile::exists(FileName))
        return;
    TMemoryStream file;
    file.LoadFromFile(FileName);
    List.Clear();
    while (file.Remaining() > 0) {
        const int32_t n = ReadIntegerFromStream(file);
        // The length comes from the file and must be checked before use: fromLatin1 below reads
        // straight from memory, and Qt takes a negative size to mean text up to a zero byte.
        if (n < 0 || n > file.Remaining())
            throw EReadError(QStringLiteral("Stream read error"));
        const QString line =
            Base64DecodeText(QString::fromLatin1(file.Bytes().constData() + file.Position(), n));
        // The record was read through the raw buffer, which does not move the position, so it is
        // stepped over here.
        file.Seek(n, TSeekOrigin::soCurrent);
        if (!line.isEmpty())
            List.Add(line);
    }
}

QString UnicodeBytesToStr(const QByteArray& Data, int32_t Len)
{
    // Len is capped by the data present, and halving drops an odd byte: Len 7 with 6 bytes present
    // gives 3 characters. A negative Len gives an empty text.
    const qsizetype n = std::min<qsizetype>(Len, Data.size()) / 2;
    QString out;
    out.reserve(std::max<qsizetype>(n, 0));
    for (qsizetype i = 0; i < n; ++i)
        out += QChar(char16_t((uint8_t(Data[2 * i]) << 8) | uint8_t(Data[2 * i + 1])));
    return out;
}
