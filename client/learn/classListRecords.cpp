/*
 * Turns the bytes of class messages into TSingleRoom values and RID pairs, rebuilds the local list
 * from its text lines, and gives the pages their order and filter. The list and answer readers
 * rewind the stream themselves, while the two single-record readers go on from where it stands.
 * Fields have no tags, so each read relies on the one before it having taken exactly its own
 * bytes. No state is kept between calls.
 */
#include "client/learn/classListRecords.h"

#include <QFileInfo>
#include <algorithm>
#include <bit>

#include "common/dayTime.h"
#include "common/myUtils.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"

namespace learn {

namespace {

// A count of one byte, then that many bytes of text in the legacy code page (a level such as
// "25级" takes two bytes for its last character).
QString plainText(TMemoryStream& In)
{
    // The count is an argument of the outer read, so it leaves the stream before the text does.
    return AnsiToString(ReadBytesFromStream(In, ReadByteFromStream(In)));
}

// A count of bytes holding big-endian UTF-16 pairs.
QString wideText(TMemoryStream& In, int32_t Count)
{
    // Count is in bytes, not characters: a name of 3 UTF-16 units has a count of 6.
    const QByteArray bytes = ReadBytesFromStream(In, Count);
    return UnicodeBytesToStr(bytes, int32_t(bytes.size()));
}

QDateTime dateTime(TMemoryStream& In)
{
    // The eight bytes are the bit pattern of a double, so they are reinterpreted, not converted as
    // a number.
    const double days = std::bit_cast<double>(ReadInt64FromStream(In));
    QDateTime moment = TSingleRoom::ZeroDateTime();
    DaysToDateTime(days, moment);
    return moment;
}

// The fields both records begin with, up to the school.
void readHead(TMemoryStream& In, TSingleRoom& R)
{
    R.RID = ReadIntegerFromStream(In);
    // The one-byte count limits the name to 255 bytes, that is 127 whole UTF-16 units.
    R.RName = wideText(In, ReadByteFromStream(In));
    R.ClassType = TClassRoomType(ReadByteFromStream(In));
    R.TeacherUserName = plainText(In);
    R.TeacherAliasName = wideText(In, ReadByteFromStream(In));
    R.Level_Low = plainText(In);
    R.Level_High = plainText(In);
    R.SchoolID = ReadIntegerFromStream(In);
    // The name is not in the record; it is looked up from the SchoolID just read.
    R.SchoolName = GetSchoolInfo(R.SchoolID, 1);
}

QList<QPair<int32_t, int32_t>> readPairs(TMemoryStream& In, bool ByteValue)
{
    In.SetPosition(0);
    QList<QPair<int32_t, int32_t>> pairs;
    // ByteValue sets the pair's size, 5 bytes or 8. With 12 bytes of 5-byte pairs, two are read
    // and the third raises on its RID.
    while (In.Remaining() > 0) {
        const int32_t id = ReadIntegerFromStream(In);
        const int32_t value = ByteValue ? ReadByteFromStream(In) : ReadIntegerFromStream(In);
        pairs.append({id, value});
    }
    return pairs;
}

} // namespace

void ReadLiveClass(TMemoryStream& In, TSingleRoom& Room)
{
    // The fields go into a copy that is assigned at the very end, so an exception halfway leaves
    // Room untouched.
    TSingleRoom r = Room;
    readHead(In, r);
    r.CurrentNum = ReadWordFromStream(In);
    r.User_Max = ReadWordFromStream(In);
    r.Status = ReadByteFromStream(In);
    r.StartT = dateTime(In);
    r.ServerIP = plainText(In);
    r.ServerPort = ReadIntegerFromStream(In);
    r.NoteStr = wideText(In, ReadSmallIntFromStream(In));
    r.TimeDurType = ReadByteFromStream(In);
    r.EnterPassWord = plainText(In);
    r.Enterable = ReadByteFromStream(In) == 1;
    Room = r;
}

std::vector<TSingleRoom> ReadLiveClassList(TMemoryStream& In)
{
    In.SetPosition(0);
    std::vector<TSingleRoom> rooms;
    // One byte left over at the end does not count as a record: with a size of 101 the loop stops
    // at position 100.
    while (In.Position() < In.Size() - 1) {
        TSingleRoom room;
        ReadLiveClass(In, room);
        room.ShowType = 1;
        rooms.push_back(room);
    }
    return rooms;
}

void ReadDownloadableClass(TMemoryStream& In, TSingleRoom& Room)
{
    TSingleRoom r = Room;
    readHead(In, r);
    r.FileSize = ReadIntegerFromStream(In);
    // Here the note comes before the start time; in a live record it comes after.
    r.NoteStr = wideText(In, ReadSmallIntFromStream(In));
    r.StartT = dateTime(In);
    Room = r;
}

TDownloadAnswer ReadDownloadAnswer(TMemoryStream& In)
{
    In.SetPosition(0);
    TDownloadAnswer a;
    a.RID = ReadIntegerFromStream(In);
    a.Answer = ReadByteFromStream(In);
    const QString text = QString::fromLatin1(ReadBytesFromStream(In, ReadSmallIntFromStream(In)));
    // A backquote parts the two texts: "x`y`z" gives the path "x" and the address "y". Without
    // one, the whole text is the path.
    const qsizetype cut = text.indexOf(u'`');
    a.ServerPath = cut < 0 ? text : text.left(cut);
    if (cut >= 0) {
        const qsizetype end = text.indexOf(u'`', cut + 1);
        a.HttpAddress = end < 0 ? text.mid(cut + 1) : text.mid(cut + 1, end - cut - 1);
    }
    return a;
}

QList<QPair<int32_t, int32_t>> ReadStartTimes(TMemoryStream& In)
{
    return readPairs(In, false);
}

QList<QPair<int32_t, int32_t>> ReadDownloadIds(TMemoryStream& In)
{
    return readPairs(In, true);
}

int32_t StudyCount(const QStringList& StudyLines, int32_t RID)
{
    // The space belongs to the prefix, so RID 12 does not match the line "123 4".
    const QString head = QString::number(RID) + u' ';
    for (const QString& line : StudyLines)
        if (line.startsWith(head))
            return line.mid(head.size()).trimmed().toInt();
    return 0;
}

std::vector<TSingleRoom> LoadLocalClasses(const QStringList& Lines,
                                          const std::function<bool(int32_t RID)>& FileExists,
                                          const QStringList& StudyLines)
{
    std::vector<TSingleRoom> rooms;
    for (const QString& line : Lines) {
        TSingleRoom room;
        try {
            room.ReadFromString_Local(line);
        } catch (const Exception&) {
            continue;
        }
        room.ShowType = 3;
        if (room.DownloadStatus == 2 && !FileExists(room.RID))
            continue;
        if (room.DownloadStatus == 3)
            room.DownloadStatus = 4;
        if (room.DownloadStatus == 5) {
            room.DownloadStatus = 4;
            room.CurrentPercentage = 0;
        }
        // This comes after the drops above, so a line dropped for its absent file does not block a
        // later line with the same RID.
        if (std::any_of(rooms.begin(), rooms.end(),
                        [&](const TSingleRoom& r) { return r.RID == room.RID; }))
            continue;
        room.LocalStudyCount = StudyCount(StudyLines, room.RID);
        rooms.push_back(room);
    }
    return rooms;
}

int32_t TodaySortValue(const TSingleRoom& Room)
{
    // A status outside 0 to 4 keeps the SortValue the class already had.
    switch (Room.Status) {
    case 0:
        return Room.Enterable ? 4 : 3;
    case 1:
    case 2:
        return Room.Enterable ? 5 : 3;
    case 3:
        return 2;
    case 4:
        return 1;
    default:
        return Room.SortValue;
    }
}

void SortToday(std::vector<TSingleRoom>& Rooms)
{
    // The values are set before sorting, as the comparison must not change while the sort runs.
    for (TSingleRoom& r : Rooms)
        r.SortValue = TodaySortValue(r);
    std::stable_sort(Rooms.begin(), Rooms.end(), [](const TSingleRoom& a, const TSingleRoom& b) {
        if (a.SortValue != b.SortValue)
            return a.SortValue > b.SortValue;
        return a.StartT < b.StartT;
    });
}

void SortHistory(std::vector<TSingleRoom>& Rooms)
{
    std::stable_sort(Rooms.begin(), Rooms.end(), [](const TSingleRoom& a, const TSingleRoom& b) {
        if (a.DownloadType != b.DownloadType)
            return a.DownloadType < b.DownloadType;
        if (a.DownloadStatus != b.DownloadStatus)
            return a.DownloadStatus < b.DownloadStatus;
        return a.StartT > b.StartT;
    });
}

bool ClassListed(const TSingleRoom& Room, const TPageFilter& Filter)
{
    if (!Filter.Search.isEmpty() && !Room.RName.contains(Filter.Search) &&
        !Room.TeacherAliasName.contains(Filter.Search))
        return false;
    if (Filter.SchoolID != 0 && Filter.SchoolID != Room.SchoolID)
        return false;
    if (!Filter.TeacherName.isEmpty() && Filter.TeacherName != Room.TeacherUserName)
        return false;
    if (Filter.UseDates) {
        // The range is half open: a StopDate of 10 March ends before 00:00 on 11 March, so the
        // whole of the 10th counts.
        const QDateTime from(Filter.StartDate, QTime(0, 0));
        const QDateTime to(Filter.StopDate.addDays(1), QTime(0, 0));
        if (Room.StartT < from || Room.StartT >= to)
            return false;
    }
    return true;
}

} // namespace learn
