#include "devserver/faultSwitches.h"

#include <QJsonObject>

namespace devserver {

namespace {
const QList<TSwitchDecl>& generalSwitches()
{
    static const QList<TSwitchDecl> decls{
        {QStringLiteral("split"), TSwitchValue::Count},
        {QStringLiteral("coalesce"), TSwitchValue::None},
        {QStringLiteral("drop"), TSwitchValue::OptionalCount},
        {QStringLiteral("refuse"), TSwitchValue::OptionalCount},
        {QStringLiteral("slow"), TSwitchValue::Millis},
    };
    return decls;
}

bool isName(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.') || c.unicode() > 127)
            return false;
    }
    return true;
}
} // namespace

QString TFaultSpec::Text() const
{
    QString s = Link + u':' + Switch;
    if (!Value.isEmpty())
        s += u'=' + Value;
    if (!User.isEmpty())
        s += u'@' + User;
    return s;
}

bool ParseFaultSpec(const QString& Text, TFaultSpec& Spec, QString& Fault)
{
    Spec = {};
    QString rest = Text.trimmed();
    const int colon = rest.indexOf(u':');
    if (colon <= 0) {
        Fault = QStringLiteral("\"%1\" is not LINK:SWITCH[=VALUE][@USER]").arg(Text);
        return false;
    }
    Spec.Link = rest.left(colon);
    rest = rest.mid(colon + 1);
    const int at = rest.indexOf(u'@');
    if (at >= 0) {
        Spec.User = rest.mid(at + 1);
        rest = rest.left(at);
        if (!isName(Spec.User)) {
            Fault =
                QStringLiteral("\"%1\": the user after \"@\" is missing or not a name").arg(Text);
            return false;
        }
    }
    const int eq = rest.indexOf(u'=');
    if (eq >= 0) {
        Spec.Value = rest.mid(eq + 1);
        rest = rest.left(eq);
        if (Spec.Value.isEmpty()) {
            Fault = QStringLiteral("\"%1\": the value after \"=\" is missing").arg(Text);
            return false;
        }
    }
    Spec.Switch = rest;
    if (!isName(Spec.Link) || !isName(Spec.Switch)) {
        Fault = QStringLiteral("\"%1\" is not LINK:SWITCH[=VALUE][@USER]").arg(Text);
        return false;
    }
    return true;
}

void TFaultSwitches::Declare(const QString& Link, const QList<TSwitchDecl>& Own, bool WithHandshake)
{
    QList<TSwitchDecl> all = generalSwitches();
    all += Own;
    if (WithHandshake)
        all.append({QStringLiteral("acceptany"), TSwitchValue::None});
    FDecls.insert(Link, all);
}

bool TFaultSwitches::Set(const TFaultSpec& Spec, QString& Fault)
{
    const auto decls = FDecls.constFind(Spec.Link);
    if (decls == FDecls.constEnd()) {
        Fault = QStringLiteral("unknown link \"%1\" (links: %2)")
                    .arg(Spec.Link, QStringList(FDecls.keys()).join(u' '));
        return false;
    }
    const TSwitchDecl* decl = nullptr;
    for (const TSwitchDecl& d : *decls) {
        if (d.Name == Spec.Switch)
            decl = &d;
    }
    if (!decl) {
        QStringList names;
        for (const TSwitchDecl& d : *decls)
            names << d.Name;
        Fault = QStringLiteral("the %1 link has no switch \"%2\" (switches: %3)")
                    .arg(Spec.Link, Spec.Switch, names.join(u' '));
        return false;
    }
    bool ok = true;
    const qlonglong n = Spec.Value.toLongLong(&ok);
    switch (decl->Value) {
    case TSwitchValue::None:
        if (!Spec.Value.isEmpty()) {
            Fault = QStringLiteral("the switch \"%1\" takes no value").arg(Spec.Switch);
            return false;
        }
        break;
    case TSwitchValue::OptionalCount:
        if (!Spec.Value.isEmpty() && (!ok || n < 0)) {
            Fault = QStringLiteral("the switch \"%1\" takes a count, not \"%2\"")
                        .arg(Spec.Switch, Spec.Value);
            return false;
        }
        break;
    case TSwitchValue::Count:
        if (!ok || n < 1) {
            Fault = QStringLiteral("the switch \"%1\" needs a count of 1 or more").arg(Spec.Switch);
            return false;
        }
        break;
    case TSwitchValue::Millis:
        if (!ok || n < 0 || n > 600000) {
            Fault = QStringLiteral("the switch \"%1\" needs milliseconds (0 to 600000)")
                        .arg(Spec.Switch);
            return false;
        }
        break;
    }
    FSet[Spec.Link][Spec.User][Spec.Switch] = Spec.Value;
    if (OnSet)
        OnSet(Spec);
    return true;
}

void TFaultSwitches::Clear(const TFaultSpec& Spec)
{
    auto link = FSet.find(Spec.Link);
    if (link == FSet.end())
        return;
    auto user = link->find(Spec.User);
    if (user == link->end())
        return;
    if (Spec.Switch.isEmpty())
        user->clear();
    else
        user->remove(Spec.Switch);
    if (user->isEmpty())
        link->erase(user);
    if (link->isEmpty())
        FSet.erase(link);
}

std::optional<QString> TFaultSwitches::Get(const QString& Link, const QString& User,
                                           const QString& Switch) const
{
    const auto link = FSet.constFind(Link);
    if (link == FSet.constEnd())
        return std::nullopt;
    if (!User.isEmpty()) {
        const auto user = link->constFind(User);
        if (user != link->constEnd() && user->contains(Switch))
            return user->value(Switch);
    }
    const auto all = link->constFind(QString());
    if (all != link->constEnd() && all->contains(Switch))
        return all->value(Switch);
    return std::nullopt;
}

int64_t TFaultSwitches::Number(const QString& Link, const QString& User, const QString& Switch,
                               int64_t Default) const
{
    const auto v = Get(Link, User, Switch);
    if (!v)
        return 0;
    if (v->isEmpty())
        return Default;
    return v->toLongLong();
}

QJsonArray TFaultSwitches::ToJson() const
{
    QJsonArray a;
    for (auto link = FSet.cbegin(); link != FSet.cend(); ++link) {
        for (auto user = link->cbegin(); user != link->cend(); ++user) {
            for (auto sw = user->cbegin(); sw != user->cend(); ++sw) {
                TFaultSpec spec{link.key(), sw.key(), sw.value(), user.key()};
                a.append(spec.Text());
            }
        }
    }
    return a;
}

} // namespace devserver
