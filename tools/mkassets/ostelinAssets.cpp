// The chat tool's files: the empty chat store of an install, chat/chat.db, which the tool
// opens and never creates; the members' head pictures, the two tails of the message bubbles,
// the roster's group icons and its open and closed arrows; the navigation bar's buttons in
// their two looks; the class pane's tile pictures and
// the picture of an empty tile list; the package of its page templates, chat/chat.dat, from
// which the announcement editor shows its page.
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <algorithm>

#include "chat/chatStore.h"
#include "tools/mkassets/modules.h"

namespace mkassets {

namespace ostelin {
// The store written by the chat library into a scratch folder, read back as bytes.
QByteArray emptyChatStore(const TCall&)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw Exception(QStringLiteral("No scratch folder for the empty chat store"));
    const QString path = scratch.filePath(QStringLiteral("chat.db"));
    chat::WriteEmptyChatStore(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("The empty chat store cannot be read back"));
    return file.readAll();
}

// A member's head picture: a person on a light ground of one of the picture's colours.
QImage chatHead(const TCall& C)
{
    static constexpr QRgb colours[] = {0xFF2F7FD8, 0xFFF08A24, 0xFF3CA55C, 0xFFD9473F,
                                       0xFF8A5CD1, 0xFF17A2A4, 0xFFE0A010, 0xFF5B6777};
    QImage image = theme::Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QColor::fromRgba(colours[C.Number % 8]);
    const QColor ground((colour.red() + 3 * 255) / 4, (colour.green() + 3 * 255) / 4,
                        (colour.blue() + 3 * 255) / 4);
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawEllipse(QRectF(image.rect()).adjusted(1.5, 1.5, -0.5, -0.5));
    theme::DrawGlyph(p, QRectF(image.rect()).adjusted(6, 6, -5, -2), theme::TGlyph::Person, colour);
    return image;
}

// A bubble's tail: a triangle in the bubble's colour pointing at the head picture, right for
// the own messages ("Text" "r"), left for the others'. The view draws it from (1, 1) on.
QImage bubbleTail(const TCall& C)
{
    QImage image = theme::Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const bool right = C.Text == QLatin1String("r");
    const qreal w = image.width();
    const qreal h = image.height();
    QPainterPath tail;
    if (right) {
        tail.moveTo(1, 1);
        tail.lineTo(w, (h + 1) / 2);
        tail.lineTo(1, h);
    } else {
        tail.moveTo(w, 1);
        tail.lineTo(1, (h + 1) / 2);
        tail.lineTo(w, h);
    }
    tail.closeSubpath();
    p.fillPath(tail, QColor::fromRgba(right ? 0xFFA3D4ED : 0xFFD5F4A0));
    return image;
}

// A roster group's icon: a medal for the six strength bands (Number 0 to 5, darker for the
// stronger), a teacher's star for the seventh.
QImage groupIcon(const TCall& C)
{
    QImage image = theme::Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const bool teachers = C.Number == 6;
    const QColor colour = teachers ? QColor::fromRgba(theme::Gold)
                                   : QColor::fromRgba(0xFF2F7FD8).darker(100 + 12 * C.Number);
    theme::DrawGlyph(p, QRectF(image.rect()).adjusted(2, 2, -2, -2),
                     teachers ? theme::TGlyph::Star : theme::TGlyph::Medal, colour);
    return image;
}

// A group row's arrow: pointing right for a closed group ("Text" "r"), down for an open one.
QImage groupArrow(const TCall& C)
{
    QImage image = theme::Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = image.width();
    const qreal h = image.height();
    QPainterPath arrow;
    if (C.Text == QLatin1String("r")) {
        arrow.moveTo(w * 0.35, h * 0.25);
        arrow.lineTo(w * 0.7, h * 0.5);
        arrow.lineTo(w * 0.35, h * 0.75);
    } else {
        arrow.moveTo(w * 0.25, h * 0.35);
        arrow.lineTo(w * 0.75, h * 0.35);
        arrow.lineTo(w * 0.5, h * 0.7);
    }
    arrow.closeSubpath();
    p.fillPath(arrow, QColor(0x66, 0x66, 0x66));
    return image;
}

// The navigation bar's buttons (Text names the button): a flat glyph in a soft light colour
// on the dark bar, and for the checked tab or the button under the pointer (Number 1) the
// glyph in white on a rounded square of the tool's accent.
QImage navButton(const TCall& C)
{
    QImage image = theme::Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const bool active = C.Number == 1;
    const QRectF whole = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (active) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(theme::AccentOstelin));
        p.drawRoundedRect(whole, 8, 8);
    }
    const QColor ink = active ? QColor(Qt::white) : QColor(0xA9, 0xB8, 0xC8);
    const QRectF glyph = whole.adjusted(8, 8, -8, -8);
    if (C.Text == QLatin1String("notices")) {
        // A sheet with a folded corner and three lines of text.
        const qreal fold = glyph.width() * 0.3;
        QPainterPath sheet;
        sheet.moveTo(glyph.left() + 2, glyph.top());
        sheet.lineTo(glyph.right() - 2 - fold, glyph.top());
        sheet.lineTo(glyph.right() - 2, glyph.top() + fold);
        sheet.lineTo(glyph.right() - 2, glyph.bottom());
        sheet.lineTo(glyph.left() + 2, glyph.bottom());
        sheet.closeSubpath();
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(sheet);
        for (int k = 1; k <= 3; ++k) {
            const qreal y = glyph.top() + glyph.height() * (0.2 + 0.22 * k);
            p.drawLine(QPointF(glyph.left() + 6, y), QPointF(glyph.right() - 6, y));
        }
        return image;
    }
    const theme::TGlyph shape = C.Text == QLatin1String("roster")    ? theme::TGlyph::Person
                                : C.Text == QLatin1String("classes") ? theme::TGlyph::School
                                                                     : theme::TGlyph::Clock;
    theme::DrawGlyph(p, glyph, shape, ink);
    return image;
}

// A picture of the class pane's image list: a student's head (Number the head number - 1) on
// a light card, or for the last, the teachers', a person in gold.
QImage classTile(const TCall& C)
{
    QImage image = theme::Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const bool teacher = C.Number == 21;
    p.setPen(QPen(QColor(0xD6, 0xDB, 0xE0), 1));
    p.setBrush(QColor(0xF7, 0xF9, 0xFB));
    p.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QRectF inner = QRectF(image.rect()).adjusted(10, 10, -10, -10);
    if (teacher) {
        theme::DrawGlyph(p, inner, theme::TGlyph::Person, QColor::fromRgba(theme::Gold));
    } else {
        TCall head = C;
        head.Number = C.Number + 1;
        head.Size = inner.size().toSize();
        p.drawImage(inner.topLeft(), chatHead(head));
    }
    return image;
}

// The picture of a tile list without members: a dashed frame around a faint person.
QImage emptyTileList(const TCall& C)
{
    QImage image = theme::Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC0, 0xC6, 0xCC), 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(image.rect()).adjusted(2, 2, -2, -2), 10, 10);
    const qreal side = std::min(image.width(), image.height()) * 0.6;
    const QRectF glyph((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    theme::DrawGlyph(p, glyph, theme::TGlyph::Person, QColor(0xC0, 0xC6, 0xCC));
    return image;
}

constexpr TAssetRow Files[] = {
    {.Name = "chat/chat.db", .Data = emptyChatStore},
    {.Name = "chat/touxiang/%1.png",
     .First = 0,
     .Last = 15,
     .Width = 36,
     .Height = 36,
     .Paint = chatHead},
    // The teachers', the classes' and the whole school's pictures.
    {.Name = "chat/touxiang/shi.png", .First = 16, .Width = 36, .Height = 36, .Paint = chatHead},
    {.Name = "chat/touxiang/banji.png", .First = 17, .Width = 36, .Height = 36, .Paint = chatHead},
    {.Name = "chat/touxiang/shisheng.png",
     .First = 18,
     .Width = 36,
     .Height = 36,
     .Paint = chatHead},
    {.Name = "chat/liaotian/xiaosanjiao.png",
     .Width = 8,
     .Height = 11,
     .Paint = bubbleTail,
     .Text = "r"},
    {.Name = "chat/liaotian/xiaosanjiao2.png", .Width = 8, .Height = 11, .Paint = bubbleTail},
    {.Name = "chat/title/%1.png",
     .First = 0,
     .Last = 6,
     .Width = 25,
     .Height = 25,
     .Paint = groupIcon},
    // The closed group's arrow and, below, the open one's.
    {.Name = "chat/title/xiaojiantou1-1.png",
     .Width = 23,
     .Height = 23,
     .Paint = groupArrow,
     .Text = "r"},
    // The class pane's image list: 0 to 20 the students' heads 1 to 21, 21 the teachers'.
    {.Name = "chat/tiles/%1.png",
     .First = 0,
     .Last = 21,
     .Width = 80,
     .Height = 80,
     .Paint = classTile},
    {.Name = "chat/tiles/empty.png", .Width = 160, .Height = 100, .Paint = emptyTileList},
    {.Name = "chat/title/xiaojiantou1-2.png", .Width = 23, .Height = 23, .Paint = groupArrow},
    // The navigation bar: the roster, classes and announcement tabs and the game-history
    // button, each as it rests and, "-1", checked or under the pointer.
    {.Name = "chat/nav/roster.png",
     .Width = 40,
     .Height = 40,
     .Paint = navButton,
     .Text = "roster"},
    {.Name = "chat/nav/roster-1.png",
     .First = 1,
     .Width = 40,
     .Height = 40,
     .Paint = navButton,
     .Text = "roster"},
    {.Name = "chat/nav/classes.png",
     .Width = 40,
     .Height = 40,
     .Paint = navButton,
     .Text = "classes"},
    {.Name = "chat/nav/classes-1.png",
     .First = 1,
     .Width = 40,
     .Height = 40,
     .Paint = navButton,
     .Text = "classes"},
    {.Name = "chat/nav/notices.png",
     .Width = 40,
     .Height = 40,
     .Paint = navButton,
     .Text = "notices"},
    {.Name = "chat/nav/notices-1.png",
     .First = 1,
     .Width = 40,
     .Height = 40,
     .Paint = navButton,
     .Text = "notices"},
    {.Name = "chat/nav/history.png",
     .Width = 40,
     .Height = 40,
     .Paint = navButton,
     .Text = "history"},
    {.Name = "chat/nav/history-1.png",
     .First = 1,
     .Width = 40,
     .Height = 40,
     .Paint = navButton,
     .Text = "history"},
};

// A text file: the row's text, as it stands.
QByteArray textFile(const TCall& C)
{
    return C.Text.toUtf8();
}

// The announcement editor's page: the tip on top, the toolbar, and the element "tcontent" the
// editor fills with the table of the announcements.
constexpr const char* AnnouncementPage = R"(<html>
<head>
<meta charset="utf-8">
<style>
body { font-family: "WenQuanYi Micro Hei"; font-size: 14px; background: #ffffff; }
.hideDiv { display: none; }
.tip { background: #fff8dc; }
.toolbar { padding: 8px; }
th { background: #dedede; }
</style>
</head>
<body>
<div id="tgonggao" class="tip">公告发布后会发送给对应班级的所有学生和老师。 <a href="quxiao">知道了</a></div>
<div class="toolbar"><a href="fabu">发布公告</a></div>
<div id="tcontent"></div>
</body>
</html>
)";

constexpr TAssetRow Templates[] = {
    {.Name = "gonggao.htm", .Text = AnnouncementPage, .Data = textFile},
};

constexpr TPackageRow Packages[] = {
    {"chat/chat.dat", 1, 6, Templates},
};

constexpr TNotMade NotMade[] = {
    {"touxiang/%1.png", "a new own head id loads its picture from outside chat/, where no "
                        "install holds one; the picture stays as it was"},
};
} // namespace ostelin

TModule OstelinModule()
{
    return {"Ostelin", theme::AccentOstelin, ostelin::Files, ostelin::Packages, ostelin::NotMade};
}

} // namespace mkassets
