/*
 * Paints the pictures with QPainter and files them in named, indexed lists. The constructor of
 * TImageDataModule fills its six lists through TImageList::Add, where a picture file on disk may
 * take the painted one's place. The order of these Add calls is the contract: a picture's index is
 * simply its position in its list, so an insertion in the middle shifts what callers get for the
 * later numbers. Lookups answer a bad index or an absent module with a null picture. The row and
 * back button painters at the end stand apart from the lists and paint afresh on each call.
 */
#include "homework/imageData.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <utility>

namespace homework {

namespace {
// A rounded plate of Size in Fill, with Caption in white when there is one.
QImage platePicture(QSize Size, QColor Fill, const QString& Caption = {}, double Radius = 8)
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this fill the corners outside the plate
    // would show rubbish.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Fill.darker(130), 2));
    p.setBrush(Fill);
    // The pen is 2 wide and centred on the outline, so an inset of 1 keeps the whole stroke in the
    // picture: at 43 by 49 the outline runs from 1 to 42 across and its stroke from 0 to 43.
    p.drawRoundedRect(QRectF(image.rect()).adjusted(1, 1, -1, -1), Radius, Radius);
    if (!Caption.isEmpty()) {
        p.setPen(Qt::white);
        QFont font(QStringLiteral("@微软雅黑"));
        // The caption takes a third of the height but at least 10 pixels: a height of 49 gives 16.
        font.setPixelSize(std::max(10, Size.height() / 3));
        font.setBold(true);
        p.setFont(font);
        p.drawText(image.rect(), Qt::AlignCenter, Caption);
    }
    return image;
}

// The glyph a practice button shows above its caption.
enum class TButtonGlyph : uint8_t { Previous, Next, Redo, Answer, Study, Back, Tick };

// A practice button of Size: a rounded plate in Fill with Glyph in its upper part and Caption
// below it, both in white. The buttons are painted in the shape of the place the frame gives
// them, so nothing is stretched when they are shown.
QImage buttonPicture(QSize Size, QColor Fill, const QString& Caption, TButtonGlyph Glyph)
{
    // The plate is made without a caption, because platePicture would centre it where the glyph
    // goes.
    QImage image = platePicture(Size, Fill, {}, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = Size.width(), h = Size.height();
    // The glyph's centre and half-size, from which all its points are scaled. For 99 by 120 the
    // centre is (49.5, 45.6), r is 21.78 and the pen about 6.1 wide.
    const QPointF c(w / 2, h * 0.38);
    const double r = std::min(w, h) * 0.22;
    QPen pen(Qt::white, r * 0.28, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    switch (Glyph) {
    case TButtonGlyph::Previous:
    case TButtonGlyph::Next: {
        // The sign mirrors one chevron: with 1 the tip lies right of the centre, with -1 left of
        // it.
        const double d = Glyph == TButtonGlyph::Next ? 1 : -1;
        path.moveTo(c.x() - d * r * 0.5, c.y() - r);
        path.lineTo(c.x() + d * r * 0.5, c.y());
        path.lineTo(c.x() - d * r * 0.5, c.y() + r);
        break;
    }
    case TButtonGlyph::Redo:
        // Qt counts these angles in degrees counter-clockwise from three o'clock, so the arc runs
        // from 60 to 340 and leaves a gap of 80 degrees at the right.
        path.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 60);
        path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 60, 280);
        p.drawPath(path);
        // The arc is already drawn; the path starts anew and holds just the arrowhead, which the
        // common drawPath below the switch draws.
        path = QPainterPath();
        path.moveTo(c.x() + r * 0.5 - r * 0.45, c.y() - r * 0.87 - r * 0.2);
        // The tip sits on the arc's start: the cosine of 60 degrees is 0.5 and the sine about
        // 0.87, with y growing downwards.
        path.lineTo(c.x() + r * 0.5, c.y() - r * 0.87);
        path.lineTo(c.x() + r * 0.5 - r * 0.1, c.y() - r * 0.87 + r * 0.45);
        break;
    case TButtonGlyph::Answer:
        // A lamp: the answer shown.
        path.addEllipse(QPointF(c.x(), c.y() - r * 0.2), r * 0.75, r * 0.75);
        // Two short strokes under the bulb form its base. The lower one, at 1.1 r, ends near y
        // 72.6 in a button 120 high, just above the caption band that starts at 74.4.
        path.moveTo(c.x() - r * 0.35, c.y() + r * 0.8);
        path.lineTo(c.x() + r * 0.35, c.y() + r * 0.8);
        path.moveTo(c.x() - r * 0.25, c.y() + r * 1.1);
        path.lineTo(c.x() + r * 0.25, c.y() + r * 1.1);
        break;
    case TButtonGlyph::Study:
        // A small board.
        for (int i = 0; i < 4; ++i) {
            // Four evenly spaced offsets, -r, -r/3, r/3 and r, each giving one horizontal and one
            // vertical line.
            const double t = -r + i * 2 * r / 3;
            path.moveTo(c.x() - r, c.y() + t);
            path.lineTo(c.x() + r, c.y() + t);
            path.moveTo(c.x() + t, c.y() - r);
            path.lineTo(c.x() + t, c.y() + r);
        }
        // The grid's lines lie close together, so they get half the usual pen width. The painter
        // holds its own copy of the pen, so the change needs the setPen that follows.
        pen.setWidthF(r * 0.14);
        p.setPen(pen);
        break;
    case TButtonGlyph::Back:
        path.moveTo(c.x() + r, c.y() + r * 0.8);
        path.lineTo(c.x() + r, c.y() - r * 0.1);
        // The control point is the corner itself, which rounds the turn from the upright into the
        // shaft. The shaft ends where the arrowhead has its tip.
        path.quadTo(c.x() + r, c.y() - r * 0.6, c.x() + r * 0.4, c.y() - r * 0.6);
        path.lineTo(c.x() - r, c.y() - r * 0.6);
        path.moveTo(c.x() - r * 0.5, c.y() - r * 1.1);
        path.lineTo(c.x() - r, c.y() - r * 0.6);
        path.lineTo(c.x() - r * 0.5, c.y() - r * 0.1);
        break;
    case TButtonGlyph::Tick:
        path.moveTo(c.x() - r, c.y());
        path.lineTo(c.x() - r * 0.25, c.y() + r * 0.75);
        path.lineTo(c.x() + r, c.y() - r * 0.7);
        break;
    }
    // With no brush set, the open paths are stroked and not filled.
    p.drawPath(path);
    QFont font(QStringLiteral("@微软雅黑"));
    font.setPixelSize(std::max(10, int(h * 0.2)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The band covers 62 to 92 percent of the height: 74.4 to 110.4 in a button 120 high, with a
    // font of 24 pixels.
    p.drawText(QRectF(0, h * 0.62, w, h * 0.3), Qt::AlignCenter, Caption);
    return image;
}

// A filled circle without outline. The one pixel left free on each side gives the smoothed edge
// room.
QImage circlePicture(int Diameter, QColor Fill)
{
    QImage image(Diameter, Diameter, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Fill);
    p.drawEllipse(image.rect().adjusted(1, 1, -1, -1));
    return image;
}

// A tick or cross mark of Size.
QImage markPicture(int Size, bool Right)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is an eighth of Size, divided as a double so that 60 gives 7.5 and not 7. The
    // round caps also close the joint of the tick's two separate lines.
    p.setPen(QPen(Right ? QColor(46, 160, 67) : QColor(214, 48, 49), Size / 8.0, Qt::SolidLine,
                  Qt::RoundCap));
    if (Right) {
        p.drawLine(QPointF(Size * 0.2, Size * 0.55), QPointF(Size * 0.42, Size * 0.78));
        p.drawLine(QPointF(Size * 0.42, Size * 0.78), QPointF(Size * 0.82, Size * 0.25));
    } else {
        p.drawLine(QPointF(Size * 0.25, Size * 0.25), QPointF(Size * 0.75, Size * 0.75));
        p.drawLine(QPointF(Size * 0.75, Size * 0.25), QPointF(Size * 0.25, Size * 0.75));
    }
    return image;
}

// A strip of Frames character frames side by side, each Size square.
QImage rolePicture(int Size, int Frames)
{
    QImage image(Size * Frames, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < Frames; ++i) {
        // The vertical shift goes 0, down, 0, up over four frames: 0, 6, 0, -6 pixels at Size 120.
        // A frame count divisible by four lets the last frame run on into the first without a
        // jump.
        const double bob = Size * 0.05 * (i % 4 < 2 ? i % 2 : -(i % 2));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 204, 128));
        p.drawEllipse(QRectF(i * Size + Size * 0.25, Size * 0.1 + bob, Size * 0.5, Size * 0.5));
        p.setBrush(QColor(66, 133, 244));
        // At the lowest shift the body ends at 0.55 + 0.05 + 0.4 of Size, exactly the lower edge,
        // so a larger shift would cut it off. Sideways it stays within 0.2 to 0.8 of its own
        // frame.
        p.drawRoundedRect(QRectF(i * Size + Size * 0.2, Size * 0.55 + bob, Size * 0.6, Size * 0.4),
                          6, 6);
    }
    return image;
}
} // namespace

// The test for a negative index must come before the cast to size_t, which would turn it into a
// huge number.
QImage TImageList::Bitmap(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)] : QImage();
}

// Add appends to both containers together, so the picture count bounds the names as well.
QString TImageList::Name(int Index) const
{
    return Index >= 0 && Index < Count() ? FNames[Index] : QString();
}

// Appends a picture at index Count(), taking it from the replacement file if there is one. A
// replacement is kept in its own size, since nothing here scales it to the painted one. Names are
// not checked for duplicates; a second one simply gets its own index.
void TImageList::Add(const QString& Name, QImage Picture)
{
    if (!FFolder.isEmpty()) {
        // For the list base_imageList and the name "back" this is "images/base_imageList/back.png"
        // below the program folder.
        const QString file = FFolder + QStringLiteral("images/%1/%2.png").arg(FListName, Name);
        if (QFile::exists(file)) {
            QImage replacement(file);
            // A file that exists but does not decode leaves the painted picture in place.
            if (!replacement.isNull())
                Picture = std::move(replacement);
        }
    }
    FNames.append(Name);
    FItems.push_back(std::move(Picture));
}

// Each list is given its own name, which is also its folder under "images/", so two lists can hold
// the same picture name without sharing a file. New pictures belong at the end of a list, to keep
// the existing indexes.
TImageDataModule::TImageDataModule(const QString& ProgramFolder)
    : base_imageList(QStringLiteral("base_imageList"), ProgramFolder),
      cpur_imageList(QStringLiteral("cpur_imageList"), ProgramFolder),
      imglst_baseSrc(QStringLiteral("imglst_baseSrc"), ProgramFolder),
      practiceSkin_imageList(QStringLiteral("practiceSkin_imageList"), ProgramFolder),
      practiceButton_imageList(QStringLiteral("practiceButton_imageList"), ProgramFolder),
      branchTile_imageList(QStringLiteral("branchTile_imageList"), ProgramFolder)
{
    const QColor wood(193, 140, 82);
    const QColor sky(96, 165, 250);
    const QColor leaf(74, 176, 108);
    const QColor sun(246, 178, 60);
    base_imageList.Add(QStringLiteral("back"), platePicture({43, 49}, sky, QStringLiteral("<")));
    base_imageList.Add(QStringLiteral("panel"), platePicture({300, 200}, QColor(250, 244, 230)));
    base_imageList.Add(QStringLiteral("shelf"), platePicture({908, 110}, wood, {}, 4));
    base_imageList.Add(QStringLiteral("chapter"), platePicture({220, 160}, sky));
    base_imageList.Add(QStringLiteral("root"), platePicture({150, 180}, sun));
    base_imageList.Add(QStringLiteral("sub"), circlePicture(100, leaf));
    base_imageList.Add(QStringLiteral("rootChosen"), platePicture({150, 180}, sun.darker(120)));
    base_imageList.Add(QStringLiteral("subChosen"), circlePicture(100, leaf.darker(130)));
    base_imageList.Add(QStringLiteral("lock"), platePicture({40, 40}, QColor(150, 150, 150)));
    base_imageList.Add(QStringLiteral("star"), circlePicture(40, sun));
    base_imageList.Add(QStringLiteral("mark"), markPicture(40, true));
    base_imageList.Add(QStringLiteral("deUnDownload"),
                       platePicture({48, 48}, QColor(150, 150, 150), QStringLiteral("↓")));
    base_imageList.Add(QStringLiteral("deDownloaded"),
                       platePicture({48, 48}, leaf, QStringLiteral("✓")));
    // The chapter page's control panel and the branch list's paging: each button, and for
    // the four playing buttons a greyed twin shown while the button does not apply.
    const QColor grey(170, 170, 170);
    const QStringList panel = {QStringLiteral("play"), QStringLiteral("pause"),
                               QStringLiteral("forward"), QStringLiteral("backward")};
    // These run parallel to panel: entry i is the sign painted on the button named by panel[i].
    const QStringList glyphs = {QStringLiteral("▶"), QStringLiteral("❚❚"), QStringLiteral("»"),
                                QStringLiteral("«")};
    // Button i lands at 13 + 2 * i and its greyed twin right after it, so "forward" with i = 2 is
    // 17 and its twin 18. This holds only while 13 pictures come before the loop.
    for (int i = 0; i < panel.size(); ++i) {
        base_imageList.Add(panel[i], platePicture({80, 60}, sky, glyphs[i]));
        base_imageList.Add(panel[i] + QStringLiteral("Disable"),
                           platePicture({80, 60}, grey, glyphs[i]));
    }
    base_imageList.Add(QStringLiteral("previous"),
                       platePicture({50, 70}, sun, QStringLiteral("<")));
    base_imageList.Add(QStringLiteral("next"), platePicture({50, 70}, sun, QStringLiteral(">")));

    // The factor grows from 100, the plain sky colour, to 140 for the last of the six tiles.
    for (int i = 0; i < 6; ++i)
        cpur_imageList.Add(QStringLiteral("course%1").arg(i),
                           platePicture({150, 200}, sky.lighter(100 + 8 * i)));

    const QStringList menus = {QStringLiteral("新建"), QStringLiteral("本地"),
                               QStringLiteral("历史")};
    // Entry i takes index 2 * i and its chosen form 2 * i + 1, so the third menu has 4 and 5 and
    // the pictures after the loop start at 6.
    for (int i = 0; i < 3; ++i) {
        imglst_baseSrc.Add(QStringLiteral("menu%1").arg(i), platePicture({160, 48}, sky, menus[i]));
        imglst_baseSrc.Add(QStringLiteral("menu%1Chosen").arg(i),
                           platePicture({160, 48}, sky.darker(130), menus[i]));
    }
    imglst_baseSrc.Add(QStringLiteral("custom"),
                       platePicture({160, 48}, leaf, QStringLiteral("自选")));
    imglst_baseSrc.Add(QStringLiteral("customChosen"),
                       platePicture({160, 48}, leaf.darker(130), QStringLiteral("自选")));
    imglst_baseSrc.Add(QStringLiteral("platform"),
                       platePicture({160, 48}, sun, QStringLiteral("平台")));

    // A radius of 0 gives square corners, so no transparent corner is left in the background.
    practiceSkin_imageList.Add(QStringLiteral("background"),
                               platePicture({960, 680}, QColor(236, 246, 255), {}, 0));
    // The same constant makes the name and the strip, so the count read from the name matches the
    // picture, here 960 by 120 pixels. A replacement file must carry the count in its name too.
    practiceSkin_imageList.Add(QStringLiteral("role-%1").arg(RoleFrames),
                               rolePicture(120, RoleFrames));
    practiceSkin_imageList.Add(QStringLiteral("wrong"), markPicture(60, false));
    practiceSkin_imageList.Add(QStringLiteral("right"), markPicture(60, true));
    // The practice frame's buttons, in the shape of their place in the frame (99 by 120).
    const QSize button(99, 120);
    const std::pair<QString, TButtonGlyph> skinButtons[] = {
        {QStringLiteral("提交"), TButtonGlyph::Tick},
        {QStringLiteral("学习"), TButtonGlyph::Study},
        {QStringLiteral("完成"), TButtonGlyph::Tick}};
    // The hover picture directly follows its normal one. Entry k starts at 4 + 2 * k, after the
    // four pictures above, so the last pair is 8 and 9.
    for (const auto& [caption, glyph] : skinButtons) {
        practiceSkin_imageList.Add(caption, buttonPicture(button, sun, caption, glyph));
        practiceSkin_imageList.Add(caption + QStringLiteral("-hover"),
                                   buttonPicture(button, sun.lighter(115), caption, glyph));
    }

    // The order fixes the indexes: entry k has its normal picture at 2 * k and its hover one at 2
    // * k + 1, so the sixth entry is 10 and 11. The caption serves both as painted text and as
    // picture name.
    const std::pair<QString, TButtonGlyph> buttons[] = {
        {QStringLiteral("上一题"), TButtonGlyph::Previous},
        {QStringLiteral("下一题"), TButtonGlyph::Next},
        {QStringLiteral("重做"), TButtonGlyph::Redo},
        {QStringLiteral("答案"), TButtonGlyph::Answer},
        {QStringLiteral("学习"), TButtonGlyph::Study},
        {QStringLiteral("返回"), TButtonGlyph::Back},
        // the solution panel's steps
        {QStringLiteral("上一步"), TButtonGlyph::Previous},
        {QStringLiteral("下一步"), TButtonGlyph::Next}};
    for (const auto& [caption, glyph] : buttons) {
        practiceButton_imageList.Add(caption, buttonPicture(button, sky, caption, glyph));
        practiceButton_imageList.Add(caption + QStringLiteral("-hover"),
                                     buttonPicture(button, sky.lighter(115), caption, glyph));
    }

    branchTile_imageList.Add(QStringLiteral("branch"), platePicture({200, 120}, leaf));
}

// A missing module and a bad index look the same to the caller: both give a null QImage.
QImage BasePicture(const TImageDataModule* Images, int Index)
{
    return Images ? Images->base_imageList.Bitmap(Index) : QImage();
}

QImage ListRowPicture(QSize Size, double Radius, int Overlap, int Index)
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC8, 0xA0, 0x60), 2));
    p.setBrush(Index == 1 ? QColor(0xFF, 0xF6, 0xE0) : QColor(0xFF, 0xEE, 0xC8));
    const QRectF r = QRectF(image.rect()).adjusted(1, 1, -1, -1);
    // A middle row is square at all corners, so neighbouring rows meet without notches.
    const double round = Index == 1 ? 0 : Radius;
    // The end rows' plate runs past the picture, which clips it. With a height of 60, a Radius of
    // 12 and an Overlap of 20, the top row's plate ends at 79 and its lower corners begin to curve
    // at 67, out of sight. Overlap must exceed Radius by at least 1 for this, because the plate is
    // inset by 1.
    p.drawRoundedRect(r.adjusted(0, Index == 2 ? -Overlap : 0, 0, Index == 0 ? Overlap : 0), round,
                      round);
    return image;
}

QImage RowButtonPicture(QSize Size, double Radius, const QRectF& Arrow, bool Hover)
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Hover ? QColor(0x4C, 0xC0, 0x5A) : QColor(0x3A, 0xA0, 0x48));
    p.drawRoundedRect(QRectF(1, 1, Size.width() - 2, Size.height() - 2), Radius, Radius);
    p.setBrush(Qt::white);
    // The triangle's corners in the picture's own coordinates: an Arrow at (20, 10) of 12 by 16
    // gives (20, 10), (32, 18) and (20, 26).
    const QPointF arrow[] = {
        Arrow.topLeft(), {Arrow.right(), Arrow.center().y()}, Arrow.bottomLeft()};
    p.drawPolygon(arrow, 3);
    return image;
}

QImage RoundBackPicture(bool Hover)
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Hover ? QColor(0xE0, 0x8A, 0x2A) : QColor(0xC8, 0x74, 0x1A));
    p.drawEllipse(QRectF(2, 2, 56, 56));
    p.setBrush(Qt::white);
    // The tip lies at the circle's middle height, 30, and the other two corners 14 above and below
    // it.
    const QPointF arrow[] = {{38, 16}, {20, 30}, {38, 44}};
    p.drawPolygon(arrow, 3);
    return image;
}

} // namespace homework
