#pragma once
// What the arranging frame reads out of the school's packages, as pure functions over their
// texts: the textbook tree of total.txt, the paths of its nodes, the problem names of the
// three kinds of list member (".txt", ".prj", ".file"), the category lines of alltype.txt and
// the field of a classified exercise a category root compares. Names found here are package
// member names only; nothing here builds a file path from them.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace homework {

class TSingleClassifyItem;

namespace textbookTree {

// One node of the textbook tree.
struct TTreeNode {
    QString Name;  // the caption
    QString Value; // a package, a list member or a selector
    std::vector<TTreeNode> Children;
};

enum class TTreeParse { Ok, Empty, Invalid };

// The top nodes of total.txt: the root object's "children", each node an object with "name",
// "value" and "children"; an object without members gives no node. An empty text gives Empty,
// a text that is not a JSON object Invalid; Nodes holds the nodes only for Ok.
TTreeParse ParseTotalTree(const QByteArray& Text, std::vector<TTreeNode>& Nodes);

// The nodes of a tree, every level counted.
int32_t CountNodes(const std::vector<TTreeNode>& Nodes);

// A textbook node's path ("package`member`selector`rest`") cut into its values.
struct TTextbookPath {
    QString Package;  // the inner package's member name in homework.dat
    QString Member;   // the list member
    QString Selector; // "x-y" for a ".txt" list, a folder or "folder-name" for a ".file" one
    QString Fourth;   // the member name of a ".file" list
};
TTextbookPath CutTextbookPath(const QString& Path);

enum class TListKind { Txt, Prj, File, Other };
// The kind of a list member by what its name contains, tested in this order.
TListKind ListKindOf(const QString& Member);

// The problem names of a ".txt" list: every line when the selector is blank; otherwise the
// selector is "x-y" and a line "a-b-…" is taken whole when b equals y (x is read, not
// compared). A selector or line whose numbers do not read takes nothing.
QStringList TxtProblemNames(const QStringList& Lines, const QString& Selector);
// The third "`" field of every line (".prj" lists and the member a ".file" list names).
QStringList ThirdFieldNames(const QStringList& Lines);
// The member a ".file" list names: folder "\" name, where the folder is the selector and the
// name the fourth value, or the selector's two parts around "-". Empty when either is blank.
QString FileListMember(const TTextbookPath& Path);

// One line of alltype.txt: a first field not read, then child id, root id, child name and
// root name, separated by "`". False when the line has fewer fields or blank ids.
struct TCategoryLine {
    QString ChildId;
    QString RootId;
    QString ChildName;
    QString RootName;
};
bool ParseCategoryLine(const QString& Line, TCategoryLine& Out);

// The field of Item a category root compares with the child id: root 1 Grade, 2 Classify,
// 3 EatChessBasicMethod, 4 KillChessBasicMethod, 5 KillChessBasicType, 6 LiveChessBasicMethod,
// 7 NormalDeadOrLiveShape, 8 NormalHandType; false for any other root (and for one that is not
// a number), which takes no exercise.
bool CategoryField(const TSingleClassifyItem& Item, const QString& RootId, QString& Field);

// Whether Name is one of the blank-separated names of Names, compared whole.
bool HasWholeName(const QString& Names, const QString& Name);

// The issue serial of Now, "yyyyMMddHHmmss"; while Taken says the serial is in use, the next
// second's.
QString IssueSerialNumber(QDateTime Now, const std::function<bool(const QString&)>& Taken);

} // namespace textbookTree
} // namespace homework
