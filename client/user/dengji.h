#pragma once
// The level badge of a student's profile: a value (the login-day count) shown as a level made
// of suns, moons and stars, painted from the program folder's pictures in one row.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/ui/paintBox.h"

// The level of Value: the smallest a >= 1 with a * a + 4 * a > Value.
int32_t BadgeLevel(int32_t Value);

class Tdengji : public TPaintBox {
public:
    // The badge inside Owner; the pictures come from Folder ("tb/sun.png", "tb/moon.png",
    // "tb/star.png"), which ends with a path separator.
    explicit Tdengji(QWidget* Owner, const QString& Folder);
    ~Tdengji() override;

    int32_t value() const { return Fvalue; }
    // A new value recomputes the level and repaints; the present value changes nothing.
    void setValue(int32_t Value);
    // What the value lacks of the next level.
    int32_t shengyu() const { return Fshengyu; }

    std::function<void()> OnChange; // kept for the host, never fired

    int32_t Fvalue = 0;
    int32_t Fshengyu = 0;
    int32_t sun = 0, moon = 0, star = 0;
    QString filepath;

protected:
    void Paint(QPainter& Canvas) override;
};
