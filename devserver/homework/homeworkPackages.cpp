#include "devserver/homework/homeworkPackages.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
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

// Draws the decimal Number in seven-segment digits centred in Box (no font is needed, so
// the server paints without a window system).
void drawSegmentNumber(QPainter& P, const QRectF& Box, int Number, const QColor& Colour)
{
    // Segments a to g of each digit, bit 0 = a (top) ... bit 6 = g (middle).
    static constexpr uint8_t masks[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const QString digits = QString::number(Number);
    const qreal h = Box.height(), w = h * 0.55, gap = h * 0.15, t = w * 0.2;
    qreal x = Box.center().x() - (digits.size() * w + (digits.size() - 1) * gap) / 2;
    const qreal y = Box.top();
    P.setPen(Qt::NoPen);
    P.setBrush(Colour);
    for (QChar c : digits) {
        const uint8_t m = masks[c.digitValue()];
        const QRectF seg[] = {
            {x + t, y, w - 2 * t, t},                           // a
            {x + w - t, y + t, t, h / 2 - 1.5 * t},             // b
            {x + w - t, y + h / 2 + t / 2, t, h / 2 - 1.5 * t}, // c
            {x + t, y + h - t, w - 2 * t, t},                   // d
            {x, y + h / 2 + t / 2, t, h / 2 - 1.5 * t},         // e
            {x, y + t, t, h / 2 - 1.5 * t},                     // f
            {x + t, y + h / 2 - t / 2, w - 2 * t, t},           // g
        };
        for (int s = 0; s < 7; ++s) {
            if (m & (1 << s))
                P.drawRect(seg[s]);
        }
        x += w + gap;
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
        return StringToAnsi(Utf8FileText(bytes, Shown + u'/' + M.Name));
    }
    case TMemberPlan::TKind::Record:
        return Problems.Get(M.Source, Shown, 0).Stream;
    case TMemberPlan::TKind::Cover:
        return PaintCover(M.Number);
    case TMemberPlan::TKind::Skin:
        return PaintBoardSkin();
    case TMemberPlan::TKind::Strip:
        return PaintStrip(M.Number);
    case TMemberPlan::TKind::Inner:
        return BuildPackageBytes(*M.Inner, Problems, Shown + u'/' + M.Inner->Name, Version);
    }
    return {};
}

} // namespace

namespace {

QByteArray paintCover(int Number)
{
    QImage image(150, 200, QImage::Format_RGB32);
    const QColor cover = QColor::fromHsv((Number * 67) % 360, 150, 190);
    image.fill(cover);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, 16, 200), cover.darker(150)); // the spine
    p.setPen(QPen(QColor(255, 255, 255), 3));
    p.setBrush(QColor(250, 246, 232));
    p.drawRoundedRect(QRectF(34, 40, 98, 110), 8, 8);
    drawSegmentNumber(p, QRectF(34, 60, 98, 70), Number, cover.darker(170));
    p.end();
    return pngBytes(image);
}

QByteArray paintCourseIcon(int Number, int Frame, int Frames)
{
    constexpr int side = 160;
    QImage image(side, side, QImage::Format_RGB32);
    const QColor tile = QColor::fromHsv((Number * 47) % 360, 120, 210);
    image.fill(tile);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tile.darker(160), 6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 6, side - 12, side - 12), 18, 18);
    drawSegmentNumber(p, QRectF(30, 50, 100, 60), Number, tile.darker(200));
    if (Frames > 1) {
        const QPointF centre(side / 2.0, side / 2.0);
        for (int k = 0; k < Frames; ++k) {
            const qreal a = 2 * M_PI * k / Frames;
            const QPointF at = centre + QPointF(62 * std::sin(a), -62 * std::cos(a));
            p.setPen(QPen(QColor(255, 255, 255), 2));
            p.setBrush(k == Frame ? QBrush(QColor(255, 255, 255)) : QBrush(Qt::NoBrush));
            p.drawEllipse(at, 6, 6);
        }
    }
    p.end();
    return pngBytes(image);
}

QByteArray paintBoardSkin()
{
    constexpr int side = 480, margin = 24, lines = 19;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(222, 184, 120));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal step = qreal(side - 2 * margin) / (lines - 1);
    p.setPen(QPen(QColor(60, 40, 20), 1.2));
    for (int i = 0; i < lines; ++i) {
        const qreal at = margin + i * step;
        p.drawLine(QPointF(margin, at), QPointF(side - margin, at));
        p.drawLine(QPointF(at, margin), QPointF(at, side - margin));
    }
    p.setBrush(QColor(60, 40, 20));
    for (int x : {3, 9, 15}) {
        for (int y : {3, 9, 15})
            p.drawEllipse(QPointF(margin + x * step, margin + y * step), 3.5, 3.5);
    }
    p.end();
    return pngBytes(image);
}

QByteArray paintStrip(int Frames)
{
    constexpr int w = 100, h = 140;
    QImage image(w * Frames, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < Frames; ++k) {
        const qreal x = k * w, lift = 10.0 * ((k % 2) ? 1 : 0);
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

QByteArray PaintCourseIcon(int Number, int Frame, int Frames)
{
    return MadeOnce(QStringLiteral("course icon %1 %2 %3").arg(Number).arg(Frame).arg(Frames),
                    [=] { return paintCourseIcon(Number, Frame, Frames); });
}

QByteArray PaintBoardSkin()
{
    return MadeOnce(QStringLiteral("board skin"), paintBoardSkin);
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
    try {
        return PackageMadeOnce(members, Version);
    } catch (const Exception& e) {
        throw EDataError(Shown, 0, QStringLiteral("cannot be packed: %1").arg(e.what()));
    }
}

THomeworkPackages::THomeworkPackages(const THomeworkData& Data)
{
    for (const TPackageEntry& e : Data.Packages) {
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
        FBytes.insert(e.Name, BuildPackageBytes(*plan, *Data.Problems,
                                                QStringLiteral("homework/packages/") + e.Folder,
                                                e.Version));
    }
}

const QByteArray* THomeworkPackages::Find(const QString& Name) const
{
    const auto it = FBytes.constFind(Name);
    return it == FBytes.constEnd() ? nullptr : &*it;
}

} // namespace devserver::homework
