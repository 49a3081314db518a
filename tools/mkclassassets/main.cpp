// mkclassassets: paints the pictures of the classroom's resource package and packs them.
//
//   mkclassassets PROGRAM_FOLDER
//
// writes PROGRAM_FOLDER/vexa/imagesource_student.dat holding the student list's header
// pictures "stu_aa.png" (name column) and "stu_bb.png" (level column) and the homework score
// pictures "score1.png" to "score5.png" (one to five stars of five).
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

#include "common/zipPackage.h"

namespace {
QByteArray png(const QImage& Image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    return bytes;
}

// A header picture: a rounded label of the column's colour with its caption.
QImage headerPicture(const QColor& Colour, const QString& Caption)
{
    QImage image(78, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Colour);
    p.drawRoundedRect(QRectF(2, 4, 74, 40), 10, 10);
    QFont font = p.font();
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, Caption);
    return image;
}

QPainterPath star(const QPointF& Centre, double Radius)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? Radius : Radius * 0.45;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt = Centre + QPointF(r * std::cos(a), r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// A score picture: Stars gold stars of five on a light card.
QImage scorePicture(int Stars)
{
    QImage image(300, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xE0, 0x9A, 0x20), 3));
    p.setBrush(QColor(0xFF, 0xF8, 0xE1));
    p.drawRoundedRect(QRectF(3, 3, 294, 114), 16, 16);
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(QColor(0xB0, 0x70, 0x10), 2));
        p.setBrush(i < Stars ? QColor(0xFF, 0xC1, 0x07) : QColor(0xDD, 0xDD, 0xDD));
        p.drawPath(star(QPointF(42 + i * 54, 60), 24));
    }
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    // Painting text needs a GUI application, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: mkclassassets PROGRAM_FOLDER\n");
        return 2;
    }
    QList<TPackageMember> members = {
        {"stu_aa.png", png(headerPicture(QColor(0x3A, 0x7B, 0xD5), QString::fromUtf8("姓名")))},
        {"stu_bb.png", png(headerPicture(QColor(0xF0, 0x8A, 0x24), QString::fromUtf8("级别")))},
    };
    for (int stars = 1; stars <= 5; ++stars)
        members.append({QStringLiteral("score%1.png").arg(stars), png(scorePicture(stars))});
    const QString folder = QDir(args[0]).absoluteFilePath("vexa");
    const QString file = folder + "/imagesource_student.dat";
    try {
        if (!QDir().mkpath(folder))
            throw EFOpenError(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
        WritePackage(file, members, 1, 9);
    } catch (const Exception& e) {
        std::fprintf(stderr, "mkclassassets: %s\n", qPrintable(e.Message));
        return 1;
    }
    std::printf("%s: %lld members\n", qPrintable(file), static_cast<long long>(members.size()));
    return 0;
}
