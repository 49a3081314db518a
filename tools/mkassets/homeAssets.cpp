// The local platform server's download files: the virtual home's picture packages, which its
// home module serves over the download link. home1.dat to home3.dat hold a room, its goods
// list and the goods' pictures; public.dat the home list and the frame's buttons, panels and
// menus; loading.dat the loading screen. Each package is one row whose maker paints and packs
// its members, since a home's members follow from its goods list; a new picture of the frame
// is one more add() in publicMembers().
#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "common/zipPackage.h"
#include "tools/mkassets/modules.h"

namespace mkassets {

namespace home {

// The versions in the packages' trailers, as the local server's seed (home.json) lists them.
constexpr int32_t HomeVersions[3] = {2, 1, 1};
constexpr int32_t PublicVersion = 3;
constexpr int32_t LoadingVersion = 1;

QByteArray png(const QImage& Image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    return bytes;
}

struct TRoomLook {
    QRgb Wall;
    QRgb Floor;
    QRgb Trim;
};

const TRoomLook RoomLooks[3] = {
    {0xFFF3E3C8, 0xFFB98A5A, 0xFF8C5A34},
    {0xFFD8E8F4, 0xFF8FA7B8, 0xFF4E6D84},
    {0xFFE6F1DA, 0xFF9DB07A, 0xFF5F7443},
};

// A room: a wall, a floor in perspective, a window and a skirting, in the home's colours.
QImage room(int Home)
{
    const TRoomLook& look = RoomLooks[Home - 1];
    QImage image(1000, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(look.Wall);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath floor;
    floor.moveTo(0, 600);
    floor.lineTo(120, 380);
    floor.lineTo(880, 380);
    floor.lineTo(1000, 600);
    floor.closeSubpath();
    p.fillPath(floor, QColor(look.Floor));
    p.setPen(QPen(QColor(look.Trim), 6));
    p.drawLine(120, 380, 880, 380);
    for (int i = 0; i < Home + 1; ++i) {
        const QRect window(180 + i * 260, 90, 160, 150);
        p.fillRect(window, QColor(0xFFBFE3FF));
        p.drawRect(window);
        p.drawLine(window.center().x(), window.top(), window.center().x(), window.bottom());
    }
    return image;
}

// A goods picture: a rounded shape in a colour of its own, turned by Variant, stepped by Frame.
QImage goods(int Id, int Variant, int Frame, QSize Size)
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QColor::fromHsv((Id * 47 + Frame * 20) % 360, 150, 220);
    p.setBrush(colour);
    p.setPen(QPen(colour.darker(160), 3));
    const QRectF box(4, 4, Size.width() - 8, Size.height() - 8);
    if (Variant == 2) {
        p.translate(Size.width(), 0);
        p.scale(-1, 1);
    }
    switch (Id % 3) {
    case 0:
        p.drawRoundedRect(box, 12, 12);
        break;
    case 1:
        p.drawEllipse(box.adjusted(0, Frame * 2, 0, 0));
        break;
    default: {
        QPainterPath tri;
        tri.moveTo(box.left(), box.bottom());
        tri.lineTo(box.center().x() + Frame * 3, box.top());
        tri.lineTo(box.right(), box.bottom());
        tri.closeSubpath();
        p.drawPath(tri);
    }
    }
    p.setPen(QColor(theme::Ink));
    p.setFont(theme::Font(std::max(10, Size.height() / 4), true));
    p.resetTransform();
    p.drawText(QRect(QPoint(0, 0), Size), Qt::AlignCenter, QString::number(Id));
    return image;
}

// One goods kind: its id, size, whether it moves, animates, loops, and how many pictures.
struct TKind {
    int Id;
    int Width;
    int Height;
    bool Moving;
    bool Animated;
    bool Loop;
    int Pictures;
    bool Turns; // a "-2.png" picture for the turned form
};

// The kinds of a home: 12 + Home * 2 of them from id 1, the id 5 left out so an empty shop
// place shows; still and animated, one one-shot, one movable, one that turns.
QList<TKind> kinds(int Home)
{
    QList<TKind> out;
    const int count = 12 + Home * 2;
    for (int id = 1; out.size() < count; ++id) {
        if (id == 5)
            continue;
        TKind k{id, 60 + (id % 4) * 30, 50 + (id % 3) * 40, false, false, true, 1, false};
        if (id % 4 == 0) {
            k.Animated = true;
            k.Pictures = 3;
        }
        k.Moving = id == 2;
        k.Turns = id == 3 || id == 7;
        if (id == 6) {
            k.Animated = true;
            k.Loop = false;
            k.Pictures = 4;
        }
        out << k;
    }
    return out;
}

QList<TPackageMember> homeMembers(int Home)
{
    QList<TPackageMember> members{{QStringLiteral("bg.png"), png(room(Home))}};
    QString list;
    for (const TKind& k : kinds(Home)) {
        list += QStringLiteral("%1 %2 %3 %4 %5 1 %6 %7 150 %8\r\n")
                    .arg(k.Id)
                    .arg(k.Width)
                    .arg(k.Height)
                    .arg(10 + k.Id * 5)
                    .arg(k.Moving ? u"Moving" : u"Fixed")
                    .arg(k.Animated ? u"Animation" : u"NoAnimation")
                    .arg(k.Loop ? u"Loop" : u"NoLoop")
                    .arg(k.Pictures);
        const QSize size(k.Width, k.Height);
        if (k.Animated) {
            for (int f = 1; f <= k.Pictures; ++f)
                members << TPackageMember{QStringLiteral("%1-%2.png").arg(k.Id).arg(f),
                                          png(goods(k.Id, 1, f, size))};
        } else {
            members << TPackageMember{QStringLiteral("%1-1.png").arg(k.Id),
                                      png(goods(k.Id, 1, 0, size))};
            if (k.Turns)
                members << TPackageMember{QStringLiteral("%1-2.png").arg(k.Id),
                                          png(goods(k.Id, 2, 0, size))};
        }
    }
    members << TPackageMember{QStringLiteral("new1.txt"), list.toLatin1()};
    return members;
}

QImage panel(QSize Size, QRgb Fill)
{
    return theme::Card(Size, QColor(Fill), QColor(theme::Line));
}

QList<TPackageMember> publicMembers()
{
    const QColor accent(theme::AccentRadiz);
    QList<TPackageMember> m{{QStringLiteral("homelist.txt"), "1\r\n2\r\n3\r\n"}};
    const auto add = [&m](const char* Name, const QImage& Image) {
        m << TPackageMember{QString::fromLatin1(Name), png(Image)};
    };
    add("bg_light01.png", panel(QSize(120, 120), 0x80FFF6C0));
    add("left1.png", theme::Icon(QSize(40, 80), theme::TGlyph::Back, accent));
    add("left2.png", theme::Icon(QSize(40, 80), theme::TGlyph::Forward, accent));
    const char* tools[] = {"tools_1.png", "tools_2.png", "tools_3.png", "tools_4.png"};
    const theme::TGlyph glyphs[] = {theme::TGlyph::Hand, theme::TGlyph::Star, theme::TGlyph::Check,
                                    theme::TGlyph::BrokenLink};
    for (int i = 0; i < 4; ++i)
        add(tools[i], theme::Badge(QSize(64, 64), accent, glyphs[i]));
    add("up1.png", theme::Icon(QSize(80, 40), theme::TGlyph::TenBack, accent));
    add("up2.png", theme::Icon(QSize(80, 40), theme::TGlyph::TenForward, accent));
    add("rightBj.png", panel(QSize(90, 600), theme::Surface));
    add("up.png", theme::Icon(QSize(60, 30), theme::TGlyph::Back, accent));
    add("down.png", theme::Icon(QSize(60, 30), theme::TGlyph::Forward, accent));
    add("rightlight.png", panel(QSize(80, 80), 0x80FFE08A));
    add("footer_left.png", panel(QSize(60, 90), theme::Surface));
    add("footer_right.png", panel(QSize(60, 90), theme::Surface));
    for (int home = 1; home <= 3; ++home) {
        const QImage small =
            room(home).scaled(150, 90, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m << TPackageMember{QStringLiteral("b%1.png").arg(home), png(small)};
        QImage lit = small;
        QPainter p(&lit);
        p.setPen(QPen(QColor(theme::Gold), 6));
        p.drawRect(lit.rect().adjusted(3, 3, -3, -3));
        p.end();
        m << TPackageMember{QStringLiteral("b%1-1.png").arg(home), png(lit)};
    }
    add("f1.png", theme::Badge(QSize(102, 99), QColor(theme::Gold), theme::TGlyph::Medal));
    add("f2.png",
        theme::Badge(QSize(102, 99), QColor(theme::Gold).lighter(120), theme::TGlyph::Star));
    // The gold counter's two pictures, under the gold number.
    add("gold1.png", panel(QSize(117, 99), 0xFFFFF1B8));
    add("gold2.png", panel(QSize(117, 99), 0xFFFFE08A));
    return m;
}

QList<TPackageMember> loadingMembers()
{
    QImage bg(1000, 600, QImage::Format_ARGB32_Premultiplied);
    bg.fill(theme::Background);
    return {{QStringLiteral("bg.png"), png(bg)},
            {QStringLiteral("dg_1.png"),
             png(theme::Bar(QSize(300, 24), QColor(theme::AccentRadiz), false))},
            {QStringLiteral("dg_2.png"),
             png(theme::Bar(QSize(300, 24), QColor(theme::AccentRadiz), true))}};
}

QByteArray homePackage(const TCall& C)
{
    return BuildPackage(homeMembers(C.Number), HomeVersions[C.Number - 1]);
}

QByteArray publicPackage(const TCall&)
{
    return BuildPackage(publicMembers(), PublicVersion);
}

QByteArray loadingPackage(const TCall&)
{
    return BuildPackage(loadingMembers(), LoadingVersion);
}

constexpr TAssetRow Files[] = {
    {.Name = "home%1.dat", .First = 1, .Last = 3, .Data = homePackage},
    {.Name = "public.dat", .Data = publicPackage},
    {.Name = "loading.dat", .Data = loadingPackage},
};
} // namespace home

QStringList HomePackageMemberNames()
{
    QList<TPackageMember> members = home::publicMembers() + home::loadingMembers();
    for (int n = 1; n <= 3; ++n)
        members += home::homeMembers(n);
    QStringList names;
    for (const TPackageMember& m : members)
        names << m.Name;
    return names;
}

TModule HomeAssetsModule()
{
    return {.Program = "homeassets",
            .Accent = theme::AccentRadiz,
            .Files = home::Files,
            .Packages = {},
            .NotMade = {},
            .Server = true};
}

} // namespace mkassets
