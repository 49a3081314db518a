#include "devserver/lessonFiles.h"

#include "common/lessonFile.h"
#include "devserver/dataFolder.h"
#include "devserver/webPages.h"
#include "go/board/boardFrame.h"
#include "go/record/aliasActionRecorder.h"
#include "platform/media/mediaDecoder.h"
#include "platform/rtl/streams.h"

namespace devserver {

namespace {
// The boards' times, ms.
constexpr uint32_t LessonBoardTimes[] = {0, 4000, 9000};
// Their records: one, two and three black stones down the diagonal from the upper left, the
// last one marked (a triangle, a triangle, a square), the third board with a letter.
const char* const LessonBoardRecords[] = {"B[DD]<T 1DD/T>;", "B[DD];B[EE]<T 1EE/T>;",
                                          "B[DD];B[EE];B[FF]<T 4FFaLG/T>;"};

// The mark code of a shape on a black stone.
constexpr uint8_t onBlack(uint8_t Shape)
{
    return uint8_t(Shape | 1 << 4);
}

// Board i (0 to 2) of the new layout: i + 1 black stones at (4, 4), (5, 5) … (1-based), the
// last one marked, from the second board on numbered and lettered, the third with a line
// drawn on along the diagonal.
go::TBoardFrame lessonBoard(int Board)
{
    go::TBoardFrame frame;
    frame.TimeStamp = LessonBoardTimes[Board];
    for (int i = 0; i <= Board; ++i) {
        const int column = 3 + i, row = 3 + i; // 0-based
        frame.Position[size_t(column * 5 + row / 4)] |= uint8_t(1 << ((row % 4) * 2));
    }
    const auto last = uint8_t(4 + Board);
    frame.LastColumn = last;
    frame.LastRow = last;
    frame.Marks.append({Board < 2 ? onBlack(1) : onBlack(4), last, last});
    if (Board >= 1) {
        frame.Marks.append({uint8_t('a'), 11, 7});
        frame.Numbers.Present = true;
        frame.Numbers.CountStart = 1;
        frame.Numbers.LastNumber = Board + 1;
        for (int i = 0; i <= Board; ++i)
            frame.Numbers.Points.append({uint8_t(3 + i), uint8_t(3 + i), i + 1});
    }
    if (Board == 2)
        frame.Drawings.append({go::tdLine, {{7.0f / 20, 7.0f / 20}, {12.0f / 20, 12.0f / 20}}});
    return frame;
}

const QByteArray& lessonTone()
{
    static const QByteArray tone = media::EncodeOggTone(10.0, 8000);
    return tone;
}
} // namespace

QString LessonFileName(int Id)
{
    if (Id == NewLayoutLessonId)
        return QStringLiteral("kecheng601.kc");
    if (Id == OldLayoutLessonId)
        return QStringLiteral("kecheng602.kc");
    return {};
}

QByteArray MakeStandInLesson(bool NewLayout)
{
    TLessonFile lesson;
    lesson.NewLayout = NewLayout;
    lesson.Audio = lessonTone();
    if (NewLayout) {
        TMemoryStream frames;
        go::forkecheng::TAuEventList points;
        for (int i = 0; i < 3; ++i) {
            const int64_t at = frames.Size();
            go::WriteBoardFrame(frames, lessonBoard(i));
            points.AddItem(LessonBoardTimes[i], at);
        }
        TMemoryStream pointBytes;
        points.SaveToStream(pointBytes);
        lesson.TimePoints = pointBytes.Bytes();
        lesson.Frames = frames.Bytes();
    } else {
        go::TSelfActionRecorder actions;
        go::forkecheng::TAuEventList points;
        for (int i = 0; i < 3; ++i) {
            auto p = std::make_unique<go::TSingleActionPoint>();
            p->TimePoint = int32_t(LessonBoardTimes[i]);
            p->PuStr = QStringLiteral("{%1}").arg(QLatin1String(LessonBoardRecords[i]));
            actions.AddItem(std::move(p));
            points.AddItem(LessonBoardTimes[i]);
        }
        TMemoryStream actionBytes;
        actions.SaveToStream(actionBytes);
        lesson.Actions = actionBytes.Bytes();
        TMemoryStream pointBytes;
        points.SaveToStream_old(pointBytes);
        lesson.TimePoints = pointBytes.Bytes();
    }
    return WriteLessonFile(lesson);
}

void AddLessonFiles(TDataFolder& Data)
{
    for (int id : {NewLayoutLessonId, OldLayoutLessonId}) {
        TPackage p;
        p.Remote = LessonFileName(id);
        p.Bytes = MakeStandInLesson(id == NewLayoutLessonId);
        Data.Packages.insert(p.Remote, p);
    }
}

void AddLessonPages(TWebPages& Pages)
{
    Pages.Add(QStringLiteral("/newhistory/GetJiangjieFileName.php"), [](const TPageRequest& R) {
        bool ok = false;
        const int id = R.Value(QStringLiteral("id")).trimmed().toInt(&ok);
        const QString name = ok ? LessonFileName(id) : QString();
        return TPageReply::Text(name.isEmpty() ? QStringLiteral("meiyou") : name);
    });
}

} // namespace devserver
