/*
 * Turns a value into a level and paints it as a row of pictures. setValue splits the level into
 * the counts that Paint reads, so the counts change nowhere else here.
 */
#include "client/user/dengji.h"

#include <QImage>
#include <QPainter>

#include "platform/ui/pictureFile.h"

int32_t BadgeLevel(int32_t Value)
{
    int64_t a = 1;
    // Computed in 64 bits, so the square cannot overflow for large values.
    while (a * a + 4 * a <= int64_t(Value))
        ++a;
    return int32_t(a);
}

Tdengji::Tdengji(QWidget* Owner, const QString& Folder) : TPaintBox(Owner), filepath(Folder)
{
    SetHitTest(false);
}

Tdengji::~Tdengji() = default;

void Tdengji::setValue(int32_t Value)
{
    if (Value == Fvalue)
        return;
    Fvalue = Value;
    const int32_t a = BadgeLevel(Value);
    // Level 23 gives 1 sun, 1 moon and 3 stars.
    sun = a / 16;
    moon = (a % 16) / 4;
    star = a % 4;
    // Value 5 has level 2, so 4 + 8 - 5 = 7 is left.
    Fshengyu = int32_t(int64_t(a) * a + 4 * int64_t(a) - Value);
    Repaint();
}

void Tdengji::Paint(QPainter& Canvas)
{
    if (Fvalue <= 0)
        return;
    const std::pair<const char*, int32_t> kinds[3] = {
        {"tb/sun.png", sun}, {"tb/moon.png", moon}, {"tb/star.png", star}};
    int x = 0;
    for (const auto& [file, count] : kinds) {
        if (count <= 0)
            continue;
        const QImage picture = LoadPicture(filepath + QLatin1String(file));
        if (picture.isNull())
            continue; // a missing picture takes no place
        for (int32_t i = 0; i < count; ++i) {
            Canvas.drawImage(QPoint(x, 0), picture);
            x += 18;
        }
    }
}
