#pragma once

#include <QJsonArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace devserver {

// One switch as the option and the control page write it: LINK:SWITCH[=VALUE][@USER].
struct TFaultSpec {
    QString Link;
    QString Switch;
    QString Value; // empty when none was given
    QString User;  // empty: every connection of the link

    QString Text() const;
};

// Reads LINK:SWITCH[=VALUE][@USER]; answers false and a readable fault otherwise.
bool ParseFaultSpec(const QString& Text, TFaultSpec& Spec, QString& Fault);

// What value a switch takes.
enum class TSwitchValue { None, OptionalCount, Count, Millis };

struct TSwitchDecl {
    QString Name;
    TSwitchValue Value = TSwitchValue::None;
};

// The switches set on every link, per link or per user. Each link declares the switches it
// knows (the general ones are added for it); anything else is refused when set.
class TFaultSwitches {
public:
    // Declares a link with its own switches; WithHandshake adds "acceptany".
    void Declare(const QString& Link, const QList<TSwitchDecl>& Own, bool WithHandshake);
    bool Known(const QString& Link) const { return FDecls.contains(Link); }

    bool Set(const TFaultSpec& Spec, QString& Fault);
    // Clears one switch (Spec.Switch set) or every switch of a link and user.
    void Clear(const TFaultSpec& Spec);
    void ClearAll() { FSet.clear(); }

    // The value of a switch for a connection of Link whose user is User: a switch set for
    // that user wins over the link's own. No value: the switch is off.
    std::optional<QString> Get(const QString& Link, const QString& User,
                               const QString& Switch) const;
    bool On(const QString& Link, const QString& User, const QString& Switch) const
    {
        return Get(Link, User, Switch).has_value();
    }
    // The switch's number (Default when it is on without one, 0 when it is off).
    int64_t Number(const QString& Link, const QString& User, const QString& Switch,
                   int64_t Default = 0) const;

    QJsonArray ToJson() const;

    // Raised after a switch is set, so that "drop" can close what is open now.
    std::function<void(const TFaultSpec&)> OnSet;

private:
    // link -> user -> switch -> value
    QMap<QString, QMap<QString, QMap<QString, QString>>> FSet;
    QMap<QString, QList<TSwitchDecl>> FDecls;
};

} // namespace devserver
