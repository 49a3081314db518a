/*
 * Turns the package plans read from the seed folder into package bytes held in memory, and paints
 * the pictures that a plan names without a file. The THomeworkPackages constructor walks the
 * package list and calls BuildPackageBytes, which gets each member from memberBytes and hands them
 * on to be packed; an inner package goes back through BuildPackageBytes, so nesting is plain
 * recursion. The public Paint functions wrap the painters of the anonymous namespace in MadeOnce,
 * under a key text that spells out their arguments. Faults in reading or packing leave as
 * EDataError with the folder's shown path.
 */
#include "devserver/homework/homeworkPackages.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "common/zipPackage.h"
#include "devserver/dataFolder.h"
#include "devserver/madeOnce.h"
#include "platform/rtl/encoding.h"

namespace devserver::homework {

namespace {

QByteArray pngBytes(const QImage& Image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    return bytes;
}

// Draws Text centred in Box in white with a dark outline, on as many lines as it takes (a
// line holds at most Columns characters), the font as large as Box lets it be.
void drawCaption(QPainter& P, const QRectF& Box, const QString& Text, int Columns,
                 const QColor& Outline)
{
    // As few lines as Columns allows, of lengths as even as they can be.
    const qsizetype count = (Text.size() + Columns - 1) / Columns;
    // With Columns 5 and a text of 7 characters, count is (7 + 4) / 5 = 2 and per is (7 + 1) / 2 =
    // 4, so the lines hold 4 and 3 characters, not 5 and 2. An empty text gives count 0, and the
    // test keeps it from being a divisor.
    const qsizetype per = count > 0 ? (Text.size() + count - 1) / count : 0;
    QStringList lines;
    for (qsizetype at = 0; at < Text.size(); at += per)
        lines << Text.mid(at, per);
    // Reached without lines for an empty text; the line height below divides by their number.
    if (lines.isEmpty())
        return;
    const qreal lineHeight = Box.height() / lines.size();
    QFont font;
    font.setBold(true);
    // A share of 0.78 leaves room for the outline and the gap between lines: one line in a box 40
    // high starts at int(31.2) = 31 pixels.
    font.setPixelSize(std::max(8, int(lineHeight * 0.78)));
    // Narrow the font until the longest line fits the box's width.
    for (;;) {
        qreal widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, QFontMetricsF(font).horizontalAdvance(line));
        // The floor of 8 pixels ends the loop even when the line is still wider than the box.
        if (widest <= Box.width() || font.pixelSize() <= 8)
            break;
        font.setPixelSize(font.pixelSize() - 1);
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF lineBox(Box.left(), Box.top() + i * lineHeight, Box.width(), lineHeight);
        const QFontMetricsF metrics(font);
        const qreal x = lineBox.center().x() - metrics.horizontalAdvance(lines[i]) / 2;
        // Text is placed by its baseline, not its middle. With an ascent of 24 and a descent of 6
        // the baseline goes 9 below the centre, so the text reaches 15 above it and 15 below.
        const qreal y = lineBox.center().y() + (metrics.ascent() - metrics.descent()) / 2;
        QPainterPath path;
        path.addText(QPointF(x, y), font, lines[i]);
        // The outline goes first because half of its 4 pixels falls inside the letters; the white
        // fill then covers that half and leaves 2 pixels around them. In the other order the
        // letters would come out thin.
        P.setPen(QPen(Outline, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        P.setBrush(Qt::NoBrush);
        P.drawPath(path);
        P.setPen(Qt::NoPen);
        P.setBrush(Qt::white);
        P.drawPath(path);
    }
}

// A small board of Lines lines in Box with a few stones, the sign of a go book.
void drawBoardSign(QPainter& P, const QRectF& Box, const QColor& Ink)
{
    constexpr int Lines = 5;
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(232, 196, 130));
    P.drawRoundedRect(Box, 4, 4);
    // One step of margin on each side: five lines in a box 80 wide stand 80 / 6, about 13.3,
    // apart. The same step serves both directions, so Box has to be square.
    const qreal step = Box.width() / (Lines + 1);
    P.setPen(QPen(Ink, 1.5));
    for (int i = 1; i <= Lines; ++i) {
        P.drawLine(QPointF(Box.left() + step, Box.top() + i * step),
                   QPointF(Box.right() - step, Box.top() + i * step));
        P.drawLine(QPointF(Box.left() + i * step, Box.top() + step),
                   QPointF(Box.left() + i * step, Box.bottom() - step));
    }
    // X and Y count steps from the box's corner, so values from 1 to Lines put a stone on a
    // crossing.
    const struct {
        int X, Y;
        bool Black;
    } stones[] = {{2, 2, true}, {3, 2, false}, {3, 3, true}, {4, 3, false}};
    for (const auto& s : stones) {
        P.setPen(QPen(QColor(40, 40, 40), 1));
        P.setBrush(s.Black ? QColor(30, 30, 30) : QColor(250, 250, 250));
        // A radius of 0.42 steps makes a stone 0.84 steps wide, so neighbours such as (2, 2) and
        // (3, 2) do not touch.
        P.drawEllipse(QPointF(Box.left() + s.X * step, Box.top() + s.Y * step), step * 0.42,
                      step * 0.42);
    }
}

// The bytes of one member.
QByteArray memberBytes(const TMemberPlan& M, TProblemRecords& Problems, const QString& Shown,
                       int32_t Version)
{
    switch (M.Kind) {
    case TMemberPlan::TKind::File:
    case TMemberPlan::TKind::Text: {
        QFile f(M.Source);
        if (!f.open(QIODevice::ReadOnly))
            throw EDataError(Shown + u'/' + M.Name, 0, QStringLiteral("cannot be read"));
        const QByteArray bytes = f.readAll();
        if (M.Kind == TMemberPlan::TKind::File)
            return bytes;
        // The member's size can differ from the file's: a common Chinese character takes three
        // bytes in UTF-8 and two in GBK.
        return StringToAnsi(Utf8FileText(bytes, Shown + u'/' + M.Name));
    }
    case TMemberPlan::TKind::Record:
        return Problems.Get(M.Source, Shown, 0).Stream;
    case TMemberPlan::TKind::Cover:
        return PaintCover(M.Number);
    case TMemberPlan::TKind::Skin:
        return PaintSkinPicture();
    case TMemberPlan::TKind::Strip:
        return PaintStrip(M.Number);
    case TMemberPlan::TKind::Inner:
        // The inner package gets the outer one's Version, and its name is added to Shown, so a
        // fault inside it reads as folder/inner package/member.
        return BuildPackageBytes(*M.Inner, Problems, Shown + u'/' + M.Inner->Name, Version);
    }
    return {};
}

} // namespace

namespace {

QByteArray paintCover(int Number)
{
    QImage image(150, 200, QImage::Format_RGB32);
    // The hue moves 67 degrees a book: 67, 134 and 201 for books 1 to 3. As 67 and 360 share no
    // factor, 360 numbers in a row have different hues.
    const QColor cover = QColor::fromHsv((Number * 67) % 360, 150, 190);
    image.fill(cover);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, 16, 200), cover.darker(150)); // the spine
    drawCaption(p, QRectF(22, 14, 122, 40), QStringLiteral("围棋课本"), 4, cover.darker(170));
    // Board and captions share the centre x = 83, the middle of the cover to the right of the 16
    // pixel spine: 43 + 40 and 22 + 61.
    drawBoardSign(p, QRectF(43, 62, 80, 80), cover.darker(200));
    drawCaption(p, QRectF(22, 150, 122, 36), QStringLiteral("第%1册").arg(Number), 4,
                cover.darker(170));
    // Painting ends before the image is encoded, so no painter is active on it while it is read.
    p.end();
    return pngBytes(image);
}

QByteArray paintCourseIcon(const QString& Name, int Number, bool Folder, int Frame, int Frames)
{
    constexpr int side = 160;
    // A rounded plate; the corners outside it are clear, so the shelf behind shows there.
    QImage image(side, side, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the clear corners need this fill.
    image.fill(Qt::transparent);
    const QColor tile = QColor::fromHsv((Number * 47) % 360, 120, 210);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tile.darker(160), 6));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(6, 6, side - 12, side - 12), 18, 18);
    // A set of courses shows a second board behind the first.
    if (Folder)
        drawBoardSign(p, QRectF(62, 20, 54, 54), tile.darker(220));
    // A single board is centred, 53 + 27 = 80. For a folder the front board moves left and down
    // and is drawn last, so it covers part of the one behind.
    drawBoardSign(p, QRectF(Folder ? 46 : 53, Folder ? 28 : 22, 54, 54), tile.darker(220));
    drawCaption(p, QRectF(16, 86, side - 32, 56), Name, 5, tile.darker(200));
    if (Frames > 1) {
        const QPointF centre(side / 2.0, side / 2.0);
        for (int k = 0; k < Frames; ++k) {
            // Angles run clockwise from the top: with 4 frames, dot 1 has a = 90 degrees and lands
            // right of the centre at (148, 80). The ring's radius of 68 plus the dot's 5 and half
            // its pen make 74, which is the plate's edge.
            const qreal a = 2 * M_PI * k / Frames;
            const QPointF at = centre + QPointF(68 * std::sin(a), -68 * std::cos(a));
            p.setPen(QPen(QColor(255, 255, 255), 2));
            p.setBrush(k == Frame ? QBrush(QColor(255, 255, 255)) : QBrush(Qt::NoBrush));
            p.drawEllipse(at, 5, 5);
        }
    }
    p.end();
    return pngBytes(image);
}

QByteArray paintSkinPicture()
{
    // A backdrop for the frame it lies under (the practice frame's design size): warm paper with
    // a soft panel on the right where the frame keeps its texts and buttons; the frame draws
    // its own board.
    constexpr int w = 1100, h = 817;
    // No fill is needed here, because the paper gradient covers the whole image.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient paper(0, 0, w, h);
    paper.setColorAt(0, QColor(255, 246, 222));
    paper.setColorAt(1, QColor(242, 222, 184));
    p.fillRect(image.rect(), paper);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawRoundedRect(QRectF(700, 150, 360, 640), 28, 28);
    // A few large soft dots for some life in the corners.
    const struct {
        qreal X, Y, R;
    } dots[] = {{60, 60, 40}, {1040, 70, 28}, {80, 770, 30}, {640, 790, 22}};
    for (const auto& d : dots) {
        p.setBrush(QColor(214, 170, 110, 60));
        p.drawEllipse(QPointF(d.X, d.Y), d.R, d.R);
    }
    p.end();
    return pngBytes(image);
}

QByteArray paintStrip(int Frames)
{
    constexpr int w = 100, h = 140;
    // Frame k owns the columns from k * 100 to k * 100 + 99, and everything drawn for it is offset
    // by x.
    QImage image(w * Frames, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < Frames; ++k) {
        const qreal x = k * w, lift = 10.0 * ((k % 2) ? 1 : 0);
        // The arms rise evenly over the strip: 0, 10, 20 and 30 pixels for four frames. qMax keeps
        // a strip of one frame from dividing by zero. Odd frames also lift the whole figure by 10.
        const qreal arm = 30.0 * k / qMax(1, Frames - 1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 200, 80));
        p.drawEllipse(QPointF(x + 50, 34 - lift), 22, 22); // head
        p.setBrush(QColor(70, 130, 200));
        p.drawRoundedRect(QRectF(x + 30, 58 - lift, 40, 56), 10, 10); // body
        p.setPen(QPen(QColor(70, 130, 200), 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x + 32, 70 - lift), QPointF(x + 14, 90 - arm - lift));
        p.drawLine(QPointF(x + 68, 70 - lift), QPointF(x + 86, 90 - arm - lift));
        p.setPen(QPen(QColor(40, 40, 40), 3));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // this runs from 200 to 340 degrees through the bottom.
        p.drawArc(QRectF(x + 40, 30 - lift, 20, 14), 200 * 16, 140 * 16); // a smile
    }
    p.end();
    return pngBytes(image);
}

} // namespace

// Each picture depends on its arguments alone.
QByteArray PaintCover(int Number)
{
    return MadeOnce(QStringLiteral("cover %1").arg(Number),
                    [Number] { return paintCover(Number); });
}

QByteArray PaintCourseIcon(const QString& Name, int Number, bool Folder, int Frame, int Frames)
{
    // Every argument has to stand in the key, or two different icons would share one.
    return MadeOnce(QStringLiteral("course icon %1 %2 %3 %4 %5")
                        .arg(Name)
                        .arg(Number)
                        .arg(int(Folder))
                        .arg(Frame)
                        .arg(Frames),
                    [=] { return paintCourseIcon(Name, Number, Folder, Frame, Frames); });
}

QByteArray PaintSkinPicture()
{
    return MadeOnce(QStringLiteral("skin picture"), paintSkinPicture);
}

QByteArray PaintStrip(int Frames)
{
    return MadeOnce(QStringLiteral("strip %1").arg(Frames),
                    [Frames] { return paintStrip(Frames); });
}

QByteArray BuildPackageBytes(const TPackagePlan& Plan, TProblemRecords& Problems,
                             const QString& Shown, int32_t Version)
{
    QList<TPackageMember> members;
    for (const TMemberPlan& m : Plan.Members)
        members.append({m.Name, memberBytes(m, Problems, Shown, Version)});
    // Only the packing is inside the try. A member's fault is raised in the loop above and already
    // names its own place, so it is not wrapped a second time.
    try {
        return PackageMadeOnce(members, Version);
    } catch (const Exception& e) {
        throw EDataError(Shown, 0, QStringLiteral("cannot be packed: %1").arg(e.what()));
    }
}

THomeworkPackages::THomeworkPackages(const THomeworkData& Data)
{
    for (const TPackageEntry& e : Data.Packages) {
        // A name listed for both modes is built once, with the folder and version of its first
        // line.
        if (FBytes.contains(e.Name))
            continue;
        if (e.Folder == u"-") {
            // An empty file: the program opens it as a new, empty database.
            FBytes.insert(e.Name, QByteArray());
            continue;
        }
        const auto plan = Data.Plans.value(e.Folder);
        if (!plan)
            continue;
        // Data.Problems is needed only from here on, so data that lists no packages can come
        // without it.
        FBytes.insert(e.Name, BuildPackageBytes(*plan, *Data.Problems,
                                                QStringLiteral("homework/packages/") + e.Folder,
                                                e.Version));
    }
}

// The pointer leads into FBytes, which does not change after construction, so it holds as long as
// this object does. A database-only package gives a pointer to an empty array, which callers must
// tell from null.
const QByteArray* THomeworkPackages::Find(const QString& Name) const
{
    const auto it = FBytes.constFind(Name);
    return it == FBytes.constEnd() ? nullptr : &*it;
}

} // namespace devserver::homework
