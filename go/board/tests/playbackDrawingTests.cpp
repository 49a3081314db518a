// The playback drawing buffer read record by record: lists, the pressed point, the shape in
// progress, the records that end the buffer, and buffers cut anywhere.
#include <QStringList>
#include <gtest/gtest.h>

#include "go/board/playbackDrawing.h"

namespace {

using namespace go::playback;

// Builds a buffer; the bytes the reader must skip hold 0xEE, so reading them shows.
class TBuffer {
public:
    TBuffer& Skipped(int32_t n)
    {
        B.append(QByteArray(n, char(0xEE)));
        return *this;
    }
    TBuffer& Int(int32_t v)
    {
        B.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    TBuffer& Point(float x, float y)
    {
        B.append(reinterpret_cast<const char*>(&x), 4);
        B.append(reinterpret_cast<const char*>(&y), 4);
        return *this;
    }
    TBuffer& Kind(uint8_t k)
    {
        Skipped(RecordLead);
        B.append(char(k));
        return *this;
    }
    // A kind 0 record whose drawings are Body, then the kind word of the next record.
    TBuffer& List(const QByteArray& Body, int32_t Next)
    {
        Kind(0).Skipped(ListLead).Int(int32_t(Body.size()));
        if (!Body.isEmpty())
            Skipped(ListGap);
        B.append(Body);
        return Skipped(RecordLead).Int(Next);
    }
    // The shape in progress of a kind 3 record that follows a list (its kind already read).
    TBuffer& Shape(uint8_t S, float x, float y)
    {
        Skipped(ShapeLead);
        B.append(char(S));
        return Skipped(PointLead).Point(x, y);
    }

    QByteArray B;
};

// One drawing of a list: its method and its points.
QByteArray Drawing(uint8_t Method, const QList<std::pair<float, float>>& Points)
{
    TBuffer d;
    d.B.append(char(Method));
    d.Int(int32_t(8 * Points.size()));
    for (const auto& [x, y] : Points)
        d.Point(x, y);
    return d.B;
}

// What was read, as one line per item.
QString Describe(const go::TPlaybackDrawing& R)
{
    QStringList out;
    auto point = [](go::TRealPoint p) { return QString("(%1,%2)").arg(p.x).arg(p.y); };
    for (const go::TDrawPoint& d : R.Drawings) {
        QString s = QString("drawing %1").arg(int(d.DrawMethod));
        for (const go::TRealPoint& p : d.Data)
            s += " " + point(p);
        out.append(s);
    }
    if (R.HasPressed)
        out.append("pressed " + point(R.Pressed));
    if (R.Shape != go::tdNothing) {
        QString s = QString("shape %1 to %2").arg(int(R.Shape)).arg(point(R.Current));
        for (const go::TRealPoint& p : R.Stroke)
            s += " " + point(p);
        out.append(s);
    }
    return out.join('\n');
}

} // namespace

TEST(PlaybackDrawing, RecordsAreReadInTurnUntilTheLastOne)
{
    const QByteArray line = Drawing(go::tdLine, {{0.1f, 0.2f}, {0.3f, 0.4f}});
    const QByteArray free = Drawing(go::tdFree, {{0.5f, 0.5f}, {0.6f, 0.5f}, {0.7f, 0.6f}});
    TBuffer stroke;
    stroke.List(line, 3).Skipped(ShapeLead);
    stroke.B.append(char(go::tdFree));
    stroke.Skipped(PointLead).Int(16).Skipped(StrokeGap).Point(0.1f, 0.1f).Point(0.2f, 0.3f);
    stroke.Skipped(PointLead).Point(0.9f, 0.8f);
    // A list of 21 bytes whose drawing claims 20 bytes of points: two points, the rest skipped.
    TBuffer odd;
    odd.Kind(0).Skipped(ListLead).Int(25).Skipped(ListGap);
    odd.B.append(char(go::tdCircle));
    odd.Int(20).Point(0.1f, 0.1f).Point(0.4f, 0.5f).Skipped(4);
    odd.Skipped(RecordLead).Int(EndOfRecords);
    // A drawing without points ends its list; the rest of the list's bytes are skipped.
    QByteArray cut = line + Drawing(go::tdRectangle, {}) + Drawing(go::tdLine, {{0, 0}, {1, 1}});
    struct {
        const char* Name;
        QByteArray Bytes;
        const char* Read;
    } const cases[] = {
        {"empty", {}, ""},
        {"a list", TBuffer().List(line + free, EndOfRecords).B,
         "drawing 1 (0.1,0.2) (0.3,0.4)\ndrawing 4 (0.5,0.5) (0.6,0.5) (0.7,0.6)"},
        {"the later list replaces the earlier",
         TBuffer().List(line, 0).Skipped(ListLead).Int(int32_t(free.size())).Skipped(ListGap).B +
             free + TBuffer().Skipped(RecordLead).Int(EndOfRecords).B,
         "drawing 4 (0.5,0.5) (0.6,0.5) (0.7,0.6)"},
        {"a list and the pressed point",
         TBuffer().List(line, 1).Skipped(PressedLead).Point(0.25f, 0.75f).B,
         "drawing 1 (0.1,0.2) (0.3,0.4)\npressed (0.25,0.75)"},
        {"a list and a rectangle in progress", TBuffer().List(line, 3).Shape(3, 0.5f, 0.6f).B,
         "drawing 1 (0.1,0.2) (0.3,0.4)\nshape 3 to (0.5,0.6)"},
        {"a free stroke in progress", stroke.B,
         "drawing 1 (0.1,0.2) (0.3,0.4)\nshape 4 to (0.9,0.8) (0.1,0.1) (0.2,0.3)"},
        {"an unknown shape is none", TBuffer().List(line, 3).Shape(7, 0.5f, 0.6f).B,
         "drawing 1 (0.1,0.2) (0.3,0.4)"},
        {"kind 2 ends at once", TBuffer().Kind(2).Kind(1).Skipped(PressedLead).Point(1, 1).B, ""},
        {"an unknown kind is passed over",
         TBuffer().Kind(9).Kind(1).Skipped(PressedLead).Point(0.5f, 0.5f).B, "pressed (0.5,0.5)"},
        {"points past a whole point are skipped", odd.B, "drawing 2 (0.1,0.1) (0.4,0.5)"},
        {"a drawing without points ends the list", TBuffer().List(cut, EndOfRecords).B,
         "drawing 1 (0.1,0.2) (0.3,0.4)"},
        {"a negative list length reads nothing",
         TBuffer().Kind(0).Skipped(ListLead).Int(-8).Skipped(ListGap).Skipped(RecordLead).Int(1).B +
             TBuffer().Skipped(PressedLead).Point(0.5f, 0.5f).B,
         "pressed (0.5,0.5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Describe(go::ReadPlaybackDrawing(c.Bytes)), QString(c.Read));
    }
}

TEST(PlaybackDrawing, ABufferCutAnywhereKeepsWhatWasWhole)
{
    const QByteArray line = Drawing(go::tdLine, {{0.1f, 0.2f}, {0.3f, 0.4f}});
    const QByteArray whole = TBuffer().List(line, 3).Shape(1, 0.5f, 0.6f).B;
    const qsizetype listEnd = whole.size() - (ShapeLead + 1 + PointLead + 8);
    for (qsizetype n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        const go::TPlaybackDrawing r = go::ReadPlaybackDrawing(whole.left(n));
        // The list stands once its bytes are there; the shape never stands cut.
        EXPECT_EQ(r.Drawings.size(), n >= listEnd - RecordLead - 4 ? 1 : 0);
        EXPECT_EQ(r.Shape, go::tdNothing);
    }
    EXPECT_EQ(go::ReadPlaybackDrawing(whole).Shape, go::tdLine);
}
