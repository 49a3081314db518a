/*
 * Builds lesson and video files in memory. For a lesson, the SGF text is read twice: once by
 * pattern matching into setup stones and moves, from which each scene's board is replayed, and
 * once by the SGF importer for the record stored in the file. Each scene adds one frame and one
 * event holding that frame's offset, and the streams are then joined with the narration. The video
 * functions encode a clip or cut a finished movie into pieces. Faults are raised as EDataError.
 */
#include "devserver/homework/mediaFiles.h"

#include "common/lessonFile.h"
#include "devserver/dataFolder.h"
#include "devserver/madeOnce.h"
#include "go/board/boardFrame.h"
#include "go/record/New_aliasBoard.h"
#include "go/record/aliasActionRecorder.h"
#include "go/record/aliasQipu_forplay_work.h"
#include "go/record/sgfImporter.h"
#include "platform/media/mediaDecoder.h"
#include "platform/rtl/streams.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <zlib.h>

namespace devserver::homework {

namespace {
// Takes the place of a file name in the errors, as the SGF arrives as bytes; the line given with
// it is 0.
const QString LessonShown = QStringLiteral("lesson record");

// A stone of the record: colour 1 black, 2 white, at a 0-based point.
struct TStone {
    uint8_t Colour = 1;
    uint8_t X = 0;
    uint8_t Y = 0;
};

// The setup stones (AB, AW) and the moves (B, W) of the main line, in order: the first
// game tree's nodes up to its first variation.
struct TMainLine {
    int32_t Size = 19;
    QList<TStone> Setup;
    QList<TStone> Moves;
};

// Letters count from a = 0, so "cd" is X 2, Y 3. On a board of 9 lines "jj" gives 9 and is
// refused. Point must hold two characters.
TStone sgfStone(QChar Colour, const QString& Point, int32_t Size)
{
    const int x = Point[0].unicode() - 'a';
    const int y = Point[1].unicode() - 'a';
    if (x < 0 || y < 0 || x >= Size || y >= Size)
        throw EDataError(LessonShown, 0,
                         QStringLiteral("the point \"%1\" lies off the board").arg(Point));
    return {uint8_t(Colour == u'B' ? 1 : 2), uint8_t(x), uint8_t(y)};
}

TMainLine readMainLine(const QString& Sgf)
{
    TMainLine line;
    static const QRegularExpression size(QStringLiteral("SZ\\[\\s*(\\d+)\\s*\\]"));
    // Without a matching SZ the size stays 19. A number too long for an int converts to 0 and
    // falls to the range check.
    if (const auto m = size.match(Sgf); m.hasMatch())
        line.Size = m.captured(1).toInt();
    if (line.Size < 2 || line.Size > 19)
        throw EDataError(LessonShown, 0, QStringLiteral("SZ must be a board of 2 to 19 lines"));
    // The main line ends where the first variation opens (the second "(" of the text).
    const qsizetype open = Sgf.indexOf(u'(');
    // In "(;B[aa](;W[bb])(;W[cc]))" the text is cut before the second bracket, leaving B[aa] as
    // the main line.
    const qsizetype second = open < 0 ? -1 : Sgf.indexOf(u'(', open + 1);
    const QString main = second < 0 ? Sgf : Sgf.left(second);
    // The lookbehind keeps the tail of a longer name, such as the B of PB, from being read as a
    // move. Points must be two letters from a to s, so a pass written B[] or B[tt] adds no move
    // and is not counted.
    static const QRegularExpression property(
        QStringLiteral("(?<![A-Z])(AB|AW|B|W)((?:\\s*\\[[a-s]{2}\\])+)"));
    static const QRegularExpression value(QStringLiteral("\\[([a-s]{2})\\]"));
    for (auto it = property.globalMatch(main); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1);
        // One property may carry several points: AB[dd][pp] gives two setup stones. The last
        // letter of the name is the colour and its length tells setup from move.
        for (auto v = value.globalMatch(m.captured(2)); v.hasNext();) {
            const TStone s = sgfStone(name.back(), v.next().captured(1), line.Size);
            (name.size() == 2 ? line.Setup : line.Moves).append(s);
        }
    }
    return line;
}

// The packed position after the first Moves moves.
go::TSelfDefinedData positionAfter(const TMainLine& Line, int32_t Moves)
{
    // Replays from an empty board on each call. Setup stones go down before the first move,
    // wherever they stand in the main line. The caller must have checked that Moves lies between 0
    // and the number of moves.
    go::TaliasRealBoard board(uint8_t(Line.Size));
    for (const TStone& s : Line.Setup)
        board.SetPoint(s.X, s.Y, s.Colour);
    for (int32_t i = 0; i < Moves; ++i) {
        const TStone& s = Line.Moves[i];
        if (!board.inStep(s.X, s.Y, s.Colour, 1))
            throw EDataError(LessonShown, 0, QStringLiteral("move %1 does not stand").arg(i + 1));
    }
    go::TSqureBoard squares;
    board.CopyBoardOut(squares);
    go::TSelfDefinedData packed{};
    go::PackBoard(squares, packed, Line.Size != 19);
    return packed;
}

QByteArray deflateWhole(const QByteArray& Plain)
{
    // compressBound gives the worst-case length, so the buffer is large enough. compress2 then
    // puts the real length into size, to which the result is cut.
    uLongf size = compressBound(uLong(Plain.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(Plain.constData()), uLong(Plain.size()),
                  Z_BEST_SPEED) != Z_OK)
        throw EDataError(QStringLiteral("video"), 0, QStringLiteral("the movie does not deflate"));
    out.resize(qsizetype(size));
    return out;
}
} // namespace

QByteArray WriteLessonMedia(const TLessonPlan& Plan)
{
    const QString text = go::DecodeSgfBytes(Plan.Sgf);
    const TMainLine line = readMainLine(text);

    TLessonFile lesson;
    lesson.NewLayout = true;
    {
        TMemoryStream sgf(Plan.Sgf);
        QStringList header;
        QString markup;
        go::ConvertSgfToQipu(sgf, header, markup);
        go::forplay_work::TAliasQipu record;
        record.BoardSize = line.Size;
        record.LoadFromString(markup);
        TMemoryStream out;
        record.SaveToStream(out);
        lesson.Record = out.Bytes();
    }
    TMemoryStream frames;
    go::forzuoye::TAuEventList events;
    uint32_t id = 0;
    for (const TLessonScene& scene : Plan.Scenes) {
        // Move 0 is allowed and shows the setup stones alone.
        if (scene.Moves < 0 || scene.Moves > line.Moves.size())
            throw EDataError(LessonShown, 0,
                             QStringLiteral("a scene asks for move %1 of %2")
                                 .arg(scene.Moves)
                                 .arg(line.Moves.size()));
        go::TBoardFrame frame;
        frame.TimeStamp = scene.TimeMs;
        frame.Position = positionAfter(line, scene.Moves);
        // The last move is stored counting from 1, so a stone at X 3 gives column 4. At move 0
        // there is no last move and the frame keeps its defaults.
        if (scene.Moves > 0) {
            const TStone& last = line.Moves[scene.Moves - 1];
            frame.LastColumn = uint8_t(last.X + 1);
            frame.LastRow = uint8_t(last.Y + 1);
        }
        auto point = std::make_unique<go::TSingleAuEventPoint>();
        point->NumericID = ++id;
        point->TimePoint = scene.TimeMs;
        // The offset must be taken before the frame is written, so that the event points at the
        // start of its own frame and not at the next one.
        point->StreamPos = frames.Size();
        go::WriteBoardFrame(frames, frame);
        events.AddItem(std::move(point));
    }
    TMemoryStream eventBytes;
    events.SaveToStream(eventBytes);
    lesson.TimePoints = eventBytes.Bytes();
    lesson.Frames = frames.Bytes();
    // The key spells out length and rate, the two values the tone depends on. The shortest exact
    // form of the number keeps nearly equal lengths apart.
    lesson.Audio =
        MadeOnce(QStringLiteral("tone %1 s at %2")
                     .arg(Plan.AudioSeconds, 0, 'g', QLocale::FloatingPointShortest)
                     .arg(Plan.AudioRate),
                 [&Plan] { return media::EncodeOggTone(Plan.AudioSeconds, Plan.AudioRate); });
    if (lesson.Audio.isEmpty())
        throw EDataError(LessonShown, 0, QStringLiteral("the narration cannot be encoded"));
    return WriteLessonFile(lesson);
}

// Uses the same reader as WriteLessonMedia, so the count is exactly the highest move a scene is
// allowed there.
int32_t LessonMoves(const QByteArray& Sgf)
{
    return int32_t(readMainLine(go::DecodeSgfBytes(Sgf)).Moves.size());
}

QByteArray WriteMovPart(const media::TMovClipForm& Form)
{
    // The key must name each form field that affects the clip; a field left out would give two
    // different clips the same key.
    const QByteArray bytes =
        MadeOnce(QStringLiteral("clip %1 s %2x%3 at %4 fps, sound %5, shade %6, quality %7")
                     .arg(Form.Seconds, 0, 'g', QLocale::FloatingPointShortest)
                     .arg(Form.Width)
                     .arg(Form.Height)
                     .arg(Form.FramesPerSecond)
                     .arg(Form.AudioRate)
                     .arg(Form.Shade)
                     .arg(Form.Quality),
                 [&Form] { return media::EncodeMovClip(Form); });
    if (bytes.isEmpty())
        throw EDataError(QStringLiteral("video"), 0, QStringLiteral("the clip cannot be encoded"));
    return bytes;
}

QList<QByteArray> WriteDatParts(const QByteArray& Movie, int Count, bool Packed)
{
    // Deflating happens before the cut, so a single packed piece cannot be inflated alone unless
    // it is the whole.
    const QByteArray body = Packed ? deflateWhole(Movie) : Movie;
    // A count of 0 or less gives one piece.
    Count = std::max(1, Count);
    QList<QByteArray> parts;
    // Rounds up so that nothing is left over: 10 bytes in 4 pieces are 3, 3, 3 and 1. With 5 bytes
    // in 4 pieces they are 2, 2, 1 and 0, so the last piece can have an empty body.
    const qsizetype each = (body.size() + Count - 1) / Count;
    for (int i = 0; i < Count; ++i) {
        QByteArray part;
        if (Packed) {
            // The low byte goes first, whatever the byte order of the machine.
            part.append(char(PackedVideoMarker & 0xff));
            part.append(char(PackedVideoMarker >> 8));
        }
        part.append(body.mid(qsizetype(i) * each, each));
        parts.append(part);
    }
    return parts;
}

} // namespace devserver::homework
