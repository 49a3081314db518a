/*
 * Stores every setting as text in maps that share the same keys, and checks a new value before it
 * replaces the old one. A key must be declared before Set can change it. Numbers and addresses are
 * converted from the text each time they are asked for.
 */
#include "devserver/serverSettings.h"

#include <QHostAddress>

namespace devserver {

TServerSettings::TServerSettings()
{
    Declare(QStringLiteral("mirror_hosts"),
            QStringLiteral("127.0.0.1,127.0.0.2,127.0.0.3,127.0.0.4,127.0.0.5"),
            QStringLiteral("the five mirror addresses, mirror 1 first"));
    Declare(QStringLiteral("main_host"), QStringLiteral("127.0.0.1"),
            QStringLiteral("the main web host (directory page, control pages)"));
    Declare(QStringLiteral("service_host"), QStringLiteral("127.0.0.1"),
            QStringLiteral("the address of the update, download, snapshot, dispatch and hall "
                           "links"));
    Declare(QStringLiteral("write_queue_limit"), QStringLiteral("8388608"),
            QStringLiteral("bytes a connection may hold unsent before it is closed"));
}

void TServerSettings::Declare(const QString& Key, const QString& Default, const QString& Meaning)
{
    FValues.insert(Key, Default);
    FMeanings.insert(Key, Meaning);
    bool ok = false;
    Default.toLongLong(&ok);
    FNumeric.insert(Key, ok);
}

bool TServerSettings::Set(const QString& Key, const QString& Value, QString& Fault)
{
    if (!FValues.contains(Key)) {
        Fault = QStringLiteral("unknown setting \"%1\" (settings: %2)")
                    .arg(Key, QStringList(FValues.keys()).join(u' '));
        return false;
    }
    if (FNumeric.value(Key)) {
        bool ok = false;
        const qlonglong n = Value.toLongLong(&ok);
        if (!ok || n < 0) {
            Fault = QStringLiteral("the setting \"%1\" needs a whole number of 0 or more, not "
                                   "\"%2\"")
                        .arg(Key, Value);
            return false;
        }
    }
    if (Key == QLatin1String("mirror_hosts")) {
        const QStringList hosts = Value.split(u',');
        if (hosts.size() != 5) {
            Fault = QStringLiteral("mirror_hosts needs five addresses separated by commas");
            return false;
        }
        // Spaces around an address pass the check, and the text is stored with them; MirrorHosts
        // trims them again on reading.
        for (const QString& h : hosts) {
            if (QHostAddress(h.trimmed()).isNull()) {
                Fault = QStringLiteral("mirror_hosts: \"%1\" is not an address").arg(h);
                return false;
            }
        }
    }
    if ((Key == QLatin1String("main_host") || Key == QLatin1String("service_host")) &&
        QHostAddress(Value).isNull()) {
        Fault = QStringLiteral("%1: \"%2\" is not an address").arg(Key, Value);
        return false;
    }
    // Reached only when no check has failed, so a refused value leaves the old one in force.
    FValues[Key] = Value;
    return true;
}

QStringList TServerSettings::MirrorHosts() const
{
    QStringList hosts;
    for (const QString& h : Text(QStringLiteral("mirror_hosts")).split(u','))
        hosts << h.trimmed();
    return hosts;
}

int TServerSettings::MirrorOf(const QString& Host) const
{
    const QHostAddress address(Host);
    const QStringList hosts = MirrorHosts();
    for (int i = 0; i < hosts.size(); ++i) {
        if (QHostAddress(hosts[i]).isEqual(address, QHostAddress::TolerantConversion))
            return i + 1;
    }
    return 0;
}

} // namespace devserver
