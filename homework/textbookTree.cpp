#include "homework/textbookTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include "common/myUtils.h"
#include "homework/BaseDataStructure.h"

namespace homework::textbookTree {
namespace {

// A member's text; numbers are shown as JSON writes them.
QString JsonText(const QJsonValue& Value)
{
    if (Value.isString())
        return Value.toString();
    if (Value.isDouble())
        return QString::number(Value.toDouble(), 'g', 15);
    return {};
}

void ReadNodes(const QJsonArray& Array, std::vector<TTreeNode>& Nodes, int Depth)
{
    // A tree deeper than any textbook is cut off rather than read without bound.
    if (Depth > 64)
        return;
    for (const QJsonValue& v : Array) {
        const QJsonObject o = v.toObject();
        if (o.isEmpty())
            continue;
        TTreeNode node;
        node.Name = JsonText(o.value(QStringLiteral("name")));
        node.Value = JsonText(o.value(QStringLiteral("value")));
        ReadNodes(o.value(QStringLiteral("children")).toArray(), node.Children, Depth + 1);
        Nodes.push_back(std::move(node));
    }
}

// The two leading integers of a selector "x-y" or, with Line, of a list line "a-b-…".
bool LeadingPair(const QString& Text, bool Line, int64_t& A, int64_t& B)
{
    static const QRegularExpression selector(QStringLiteral("^\\s*(\\d+)-(\\d+)\\s*$"));
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d+)-(\\d+)-"));
    const QRegularExpressionMatch m = (Line ? line : selector).match(Text);
    if (!m.hasMatch())
        return false;
    bool okA = false, okB = false;
    A = m.captured(1).toLongLong(&okA);
    B = m.captured(2).toLongLong(&okB);
    return okA && okB;
}

} // namespace

TTreeParse ParseTotalTree(const QByteArray& Text, std::vector<TTreeNode>& Nodes)
{
    Nodes.clear();
    if (Text.trimmed().isEmpty())
        return TTreeParse::Empty;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(Text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return TTreeParse::Invalid;
    ReadNodes(doc.object().value(QStringLiteral("children")).toArray(), Nodes, 0);
    return TTreeParse::Ok;
}

int32_t CountNodes(const std::vector<TTreeNode>& Nodes)
{
    int32_t n = 0;
    for (const TTreeNode& node : Nodes)
        n += 1 + CountNodes(node.Children);
    return n;
}

TTextbookPath CutTextbookPath(const QString& Path)
{
    QString rest = Path;
    TTextbookPath p;
    trimmed::CutFirstField(rest, QLatin1Char('`'), p.Package);
    trimmed::CutFirstField(rest, QLatin1Char('`'), p.Member);
    trimmed::CutFirstField(rest, QLatin1Char('`'), p.Selector);
    trimmed::CutFirstField(rest, QLatin1Char('`'), p.Fourth);
    return p;
}

TListKind ListKindOf(const QString& Member)
{
    if (Member.contains(QStringLiteral(".txt")))
        return TListKind::Txt;
    if (Member.contains(QStringLiteral(".prj")))
        return TListKind::Prj;
    if (Member.contains(QStringLiteral(".file")))
        return TListKind::File;
    return TListKind::Other;
}

QStringList TxtProblemNames(const QStringList& Lines, const QString& Selector)
{
    if (Selector.trimmed().isEmpty())
        return Lines;
    QStringList names;
    int64_t x = 0, y = 0;
    if (!LeadingPair(Selector, false, x, y))
        return names;
    for (const QString& line : Lines) {
        int64_t a = 0, b = 0;
        // Only the second numbers decide; the first of the line and x are not compared.
        if (LeadingPair(line, true, a, b) && b == y)
            names.append(line);
    }
    return names;
}

QStringList ThirdFieldNames(const QStringList& Lines)
{
    QStringList names;
    for (const QString& line : Lines) {
        QString rest = line, field;
        for (int i = 0; i < 3; ++i)
            trimmed::CutFirstField(rest, QLatin1Char('`'), field);
        names.append(field);
    }
    return names;
}

QString FileListMember(const TTextbookPath& Path)
{
    QString folder = Path.Selector, name = Path.Fourth;
    const int dash = Path.Selector.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        folder = Path.Selector.left(dash).trimmed();
        name = Path.Selector.mid(dash + 1).trimmed();
    }
    if (folder.isEmpty() || name.isEmpty())
        return {};
    return folder + QLatin1Char('\\') + name;
}

bool ParseCategoryLine(const QString& Line, TCategoryLine& Out)
{
    if (Line.count(QLatin1Char('`')) < 4)
        return false;
    QString rest = Line, unused;
    trimmed::CutFirstField(rest, QLatin1Char('`'), unused);
    trimmed::CutFirstField(rest, QLatin1Char('`'), Out.ChildId);
    trimmed::CutFirstField(rest, QLatin1Char('`'), Out.RootId);
    trimmed::CutFirstField(rest, QLatin1Char('`'), Out.ChildName);
    trimmed::CutFirstField(rest, QLatin1Char('`'), Out.RootName);
    return !Out.ChildId.isEmpty() && !Out.RootId.isEmpty();
}

bool CategoryField(const TSingleClassifyItem& Item, const QString& RootId, QString& Field)
{
    bool ok = false;
    const int root = RootId.trimmed().toInt(&ok);
    if (!ok)
        return false;
    switch (root) {
    case 1:
        Field = Item.Grade;
        return true;
    case 2:
        Field = Item.Classify;
        return true;
    case 3:
        Field = Item.EatChessBasicMethod;
        return true;
    case 4:
        Field = Item.KillChessBasicMethod;
        return true;
    case 5:
        Field = Item.KillChessBasicType;
        return true;
    case 6:
        Field = Item.LiveChessBasicMethod;
        return true;
    case 7:
        Field = Item.NormalDeadOrLiveShape;
        return true;
    case 8:
        Field = Item.NormalHandType;
        return true;
    default:
        return false;
    }
}

bool HasWholeName(const QString& Names, const QString& Name)
{
    if (Name.isEmpty())
        return false;
    const QStringList words = Names.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.contains(Name);
}

QString IssueSerialNumber(QDateTime Now, const std::function<bool(const QString&)>& Taken)
{
    QString serial = Now.toString(QStringLiteral("yyyyMMddHHmmss"));
    // A day's worth of taken seconds would be a broken store; stop looking then.
    for (int i = 0; Taken && Taken(serial) && i < 86400; ++i) {
        Now = Now.addSecs(1);
        serial = Now.toString(QStringLiteral("yyyyMMddHHmmss"));
    }
    return serial;
}

} // namespace homework::textbookTree
