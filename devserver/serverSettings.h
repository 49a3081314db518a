#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace devserver {

// The server's own settings (intervals, limits, addresses), each declared with its default
// by the part that uses it and changed with "--set KEY=VALUE".
class TServerSettings {
public:
    TServerSettings();

    // Declares a key with its default (a module adds its own keys this way).
    void Declare(const QString& Key, const QString& Default, const QString& Meaning);
    // Changes a declared key; an unknown key or a number that is not one is refused.
    bool Set(const QString& Key, const QString& Value, QString& Fault);

    QString Text(const QString& Key) const { return FValues.value(Key); }
    int64_t Number(const QString& Key) const { return FValues.value(Key).toLongLong(); }

    // The five mirror addresses, mirror 1 first, and the main web host.
    QStringList MirrorHosts() const;
    QString MainHost() const { return Text(QStringLiteral("main_host")); }
    // The mirror (1 to 5) whose address is Host, or 0.
    int MirrorOf(const QString& Host) const;

    QStringList Keys() const { return FValues.keys(); }
    QString Meaning(const QString& Key) const { return FMeanings.value(Key); }

private:
    QMap<QString, QString> FValues;
    QMap<QString, QString> FMeanings;
    QMap<QString, bool> FNumeric;
};

} // namespace devserver
