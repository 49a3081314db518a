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
// Their records: one, two and three black stones down the diagonal from the upper left.
const char* const LessonBoardRecords[] = {"B[DD];", "B[DD];B[EE];", "B[DD];B[EE];B[FF];"};

// The packed position of Stones black stones at (3, 3), (4, 4) … (0-based).
go::TSelfDefinedData diagonalStones(int Stones)
{
    go::TSelfDefinedData packed{};
    for (int i = 0; i < Stones; ++i) {
        const int column = 3 + i;
        const int row = 3 + i;
        packed[size_t(column * 5 + row / 4)] |= uint8_t(1 << ((row % 4) * 2));
    }
    return packed;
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
            go::TBoardFrame frame;
            frame.TimeStamp = LessonBoardTimes[i];
            frame.Position = diagonalStones(i + 1);
            frame.LastColumn = uint8_t(4 + i);
            frame.LastRow = uint8_t(4 + i);
            const int64_t at = frames.Size();
            go::WriteBoardFrame(frames, frame);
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
