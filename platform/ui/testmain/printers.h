/*
 * Overloads of PrintTo, which GoogleTest calls to show a value in a failure message. They stand in
 * the global namespace because it finds them by argument-dependent lookup, and Qt's types live
 * there.
 */
#pragma once
// Readable failure messages for Qt values in every test.

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Hex, so that bytes with no visible character still show: "a\n" prints as bytes[2] 61 0a.
inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << "bytes[" << b.size() << "] " << b.toHex(' ').toStdString();
}

inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << '}';
}

inline void PrintTo(const QPointF& p, std::ostream* os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}

inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "rect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}

inline void PrintTo(const QRect& r, std::ostream* os)
{
    // Converting keeps x, y, width and height.
    PrintTo(QRectF(r), os);
}

inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << c.name(QColor::HexArgb).toStdString();
}
