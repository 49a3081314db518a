/*
 * Turns Go problems kept as SGF files into records: markup text, and the byte stream the record
 * class saves from that same text. One class parses the bytes into a flat list of nodes linked by
 * index; a second checks each node, replays every line on a board and writes the markup. That
 * markup is then loaded back and its nodes counted before the stream is made from it. Faults are
 * thrown as EDataError with a file and a line. A folder object reads a problem on first request
 * and keeps the result by name, so checking and conversion happen once per problem.
 */
#include "devserver/homework/homeworkRecords.h"

#include <QFile>
#include <QStringList>
#include <vector>

#include "devserver/dataFolder.h"
#include "go/record/New_aliasBoard.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "go/record/qipuLines.h"
#include "go/record/qipuText.h"
#include "go/record/sgfImporter.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/streams.h"

namespace devserver::homework {

namespace {

// Bounds that keep a broken file from taking the time: problems are small.
constexpr int MaxProblemNodes = 500;
// The outermost bracket counts as one level, so the 65th open bracket is refused. A node gets a
// second child only through brackets, so this also bounds how deep line() and unit() call each
// other.
constexpr int MaxProblemNesting = 64;

// Once read, Values holds at least one entry, perhaps an empty one, because a name without "[" is
// refused.
struct TSgfProperty {
    QString Name;
    QStringList Values;
};

// One node of the game tree; the first child continues its line.
struct TSgfNode {
    QList<TSgfProperty> Properties;
    // Indices into the node list, not pointers: the list grows while it is read and may move its
    // nodes. The order is that of the file, which decides which child is the main line.
    std::vector<int> Children;
    // -1 marks the first node. A parent's index is lower than its child's, so a walk along Parent
    // ends.
    int Parent = -1;
    // The line on which the node's ";" stands, used when a fault is reported.
    int Line = 1;

    // Also the plain test for presence: a mark such as TE counts even when its value is empty.
    const TSgfProperty* Find(QStringView Name) const
    {
        for (const TSgfProperty& p : Properties) {
            if (p.Name == Name)
                return &p;
        }
        return nullptr;
    }
    // Gives an empty string both for a missing property and for an empty value; callers that must
    // tell them apart use Find.
    QString First(QStringView Name) const
    {
        const TSgfProperty* p = Find(Name);
        return p ? p->Values.value(0) : QString();
    }
};

// Reads the first game tree of an SGF text into nodes; node 0 is its first node.
class TSgfTreeReader {
public:
    TSgfTreeReader(const QString& Text, const QString& File) : FText(Text), FFile(File) {}

    // Goes through the text once, with current as the node the next ";" hangs from. It can be
    // called once per reader, since the nodes are moved out at the end.
    std::vector<TSgfNode> Read()
    {
        skipBlanks();
        if (FAt >= FText.size() || FText[FAt] != u'(')
            fail(QStringLiteral("the file holds no game tree"));
        // "(" stores the current node and ")" returns to it. In "(;a(;b)(;c))" node 0 is stored
        // before b and again before c, so both become its children, in the order 1, 2.
        std::vector<int> open; // the node each open tree hangs from (-1: none)
        int current = -1;
        while (FAt < FText.size()) {
            const QChar c = FText[FAt];
            if (c.isSpace()) {
                skipBlanks();
            } else if (c == u'(') {
                if (open.empty() && !FNodes.empty())
                    break; // a second game tree: only the first counts
                if (int(open.size()) >= MaxProblemNesting)
                    fail(QStringLiteral("the variations nest more than %1 deep")
                             .arg(MaxProblemNesting));
                open.push_back(current);
                ++FAt;
            } else if (c == u')') {
                if (open.empty())
                    fail(QStringLiteral("a \")\" closes no tree"));
                // When this closes the outermost bracket the loop ends, so text after the first
                // tree is not looked at.
                current = open.back();
                open.pop_back();
                ++FAt;
                if (open.empty())
                    break;
            } else if (c == u';') {
                if (open.empty())
                    fail(QStringLiteral("a node outside the game tree"));
                if (int(FNodes.size()) >= MaxProblemNodes)
                    fail(QStringLiteral("a problem holds at most %1 nodes").arg(MaxProblemNodes));
                // Catches "((;a)(;b))": after the inner bracket closes, current is -1 again
                // although node 0 exists, and b would be a second root.
                if (current < 0 && !FNodes.empty())
                    fail(QStringLiteral("the game tree has two first nodes"));
                TSgfNode node;
                node.Parent = current;
                node.Line = FLine;
                FNodes.push_back(node);
                const int index = int(FNodes.size()) - 1;
                if (current >= 0)
                    FNodes[size_t(current)].Children.push_back(index);
                current = index;
                ++FAt;
            } else if (c.isLetter() && c.unicode() < 128) {
                if (current < 0)
                    fail(QStringLiteral("a property before the first node"));
                // The reference holds because readProperty adds to the node but never to the node
                // list.
                readProperty(FNodes[size_t(current)]);
            } else {
                fail(QStringLiteral("unexpected \"%1\"").arg(c));
            }
        }
        // Reached with brackets open only when the text ran out before the tree ended.
        if (!open.empty())
            fail(QStringLiteral("the game tree is not closed"));
        if (FNodes.empty())
            fail(QStringLiteral("the game tree holds no node"));
        return std::move(FNodes);
    }

private:
    [[noreturn]] void fail(const QString& Fault) const { throw EDataError(FFile, FLine, Fault); }

    void skipBlanks()
    {
        // Only "\n" moves the line count, so a "\r\n" pair counts as one line.
        while (FAt < FText.size() && FText[FAt].isSpace()) {
            if (FText[FAt] == u'\n')
                ++FLine;
            ++FAt;
        }
    }

    void readProperty(TSgfNode& Node)
    {
        TSgfProperty p;
        // Lower-case letters of old files' names are passed over.
        while (FAt < FText.size() && FText[FAt].isLetter() && FText[FAt].unicode() < 128) {
            // "AddBlack[dd]" is thus read as AB.
            if (FText[FAt].isUpper())
                p.Name += FText[FAt];
            ++FAt;
        }
        skipBlanks();
        if (FAt >= FText.size() || FText[FAt] != u'[')
            fail(QStringLiteral("the property %1 has no value").arg(p.Name));
        while (FAt < FText.size() && FText[FAt] == u'[') {
            ++FAt;
            QString value;
            while (true) {
                if (FAt >= FText.size())
                    fail(QStringLiteral("a value of %1 has no \"]\"").arg(p.Name));
                QChar c = FText[FAt++];
                if (c == u']')
                    break;
                if (c == u'\\') {
                    // A backslash as the very last character goes round once more and ends in the
                    // missing "]" fault.
                    if (FAt >= FText.size())
                        continue;
                    // The character after a backslash skips the test for "]", so an escaped
                    // bracket stays in the value instead of ending it.
                    c = FText[FAt++];
                    if (c == u'\n') { // a soft line break
                        ++FLine;
                        continue;
                    }
                }
                if (c == u'\n')
                    ++FLine;
                value += c;
            }
            p.Values << value;
            // Lets the values of one property spread over several lines, as in a long AB list.
            skipBlanks();
        }
        // Find returns the first match, so a second property of the same name would be silently
        // ignored; it is refused instead.
        if (Node.Find(p.Name))
            fail(QStringLiteral("the property %1 stands twice in one node").arg(p.Name));
        Node.Properties << p;
    }

    // A reference, not a copy: the text must outlive the reader.
    const QString& FText;
    QString FFile;
    qsizetype FAt = 0;
    int FLine = 1;
    std::vector<TSgfNode> FNodes;
};

// A point of the board: 1-based column and row.
struct TPoint {
    uint8_t X = 0;
    uint8_t Y = 0;
};

// Turns the tree into the record's markup, checking every node on the way.
class TProblemWriter {
public:
    TProblemWriter(std::vector<TSgfNode> Nodes, const QString& File)
        : FNodes(std::move(Nodes)), FFile(File)
    {
    }

    // The order matters: the board size comes first because point() measures against it, then the
    // check of each node, then the replay, which relies on moves already known to be well formed.
    TProblemRecord Write()
    {
        TProblemRecord r;
        const TSgfNode& root = FNodes[0];
        if (root.Find(u"SZ")) {
            bool ok = false;
            // A plain number is needed; a two-part size such as "9:13" fails the conversion.
            // Without SZ the board keeps 19 lines.
            FSize = root.First(u"SZ").trimmed().toInt(&ok);
            if (!ok || FSize < 2 || FSize > 19)
                fail(root, QStringLiteral("SZ must be a board of 2 to 19 lines"));
        }
        r.BoardSize = FSize;
        for (const TSgfNode& n : FNodes) {
            checkNode(n, &n == &root);
            if (n.Children.size() > 1)
                r.Variations = true;
        }
        checkMovesStand();
        // The position alone is the main line; the position with the answer tree the main
        // solution line.
        r.Text = unit(0, false) + u';' + QStringLiteral("<M ") + line(0) + QStringLiteral("/M>");

        // Loading the text just written proves that the record class understands it. Each tree
        // node gives one unit in the main solution line, so a different count means something was
        // lost or misread.
        go::work::TAliasQipu q;
        q.BoardSize = FSize;
        q.QipuType = go::teSihuo;
        q.LoadFromString_EX(r.Text);
        if (solutionNodes(q) != int(FNodes.size()))
            fail(root, QStringLiteral("the problem does not read back as a record"));
        TMemoryStream out;
        q.SaveToStream(out);
        // Saved from the loaded record, so Stream and Text describe the same problem.
        r.Stream = out.Bytes();
        return r;
    }

private:
    [[noreturn]] void fail(const TSgfNode& Node, const QString& Fault) const
    {
        throw EDataError(FFile, Node.Line, Fault);
    }

    TPoint point(const TSgfNode& Node, const QString& Value) const
    {
        const QString v = Value.trimmed();
        if (v.size() != 2 || v[0] < u'a' || v[0] > u'z' || v[1] < u'a' || v[1] > u'z')
            fail(Node, QStringLiteral("\"%1\" is no point (two letters from a)").arg(v));
        // "dc" gives column 4, row 3. On a board of 9 lines "jj" gives 10, 10 and is refused
        // below, before the values are narrowed to a byte.
        const int x = v[0].unicode() - u'a' + 1, y = v[1].unicode() - u'a' + 1;
        if (x > FSize || y > FSize)
            fail(Node, QStringLiteral("the point \"%1\" lies off the board").arg(v));
        return {uint8_t(x), uint8_t(y)};
    }

    static QString letters(TPoint P) { return go::GetCorLetter(P.X) + go::GetCorLetter(P.Y); }

    void checkNode(const TSgfNode& Node, bool Root) const
    {
        const bool black = Node.Find(u"B"), white = Node.Find(u"W");
        if (Root) {
            if (black || white)
                fail(Node, QStringLiteral("the first node holds the position, not a move"));
            if (!Node.Find(u"AB") && !Node.Find(u"AW"))
                fail(Node, QStringLiteral("the first node needs stones (AB or AW)"));
            // One list for both colours, so a point named in AB and again in AW is caught too. The
            // key column * 32 + row is unique because rows stay below 32: column 4, row 3 gives
            // 131.
            QList<int> seen;
            for (const QString name : {"AB", "AW"}) {
                if (const TSgfProperty* p = Node.Find(name)) {
                    for (const QString& v : p->Values) {
                        const TPoint pt = point(Node, v);
                        if (seen.contains(pt.X * 32 + pt.Y))
                            fail(Node, QStringLiteral("the point \"%1\" holds two stones").arg(v));
                        seen << pt.X * 32 + pt.Y;
                    }
                }
            }
        } else {
            // Equal means both or neither, so this one test refuses a node with two moves and a
            // node with none.
            if (black == white)
                fail(Node, QStringLiteral("a node after the first holds one move (B or W)"));
            const TSgfProperty* move = Node.Find(black ? u"B" : u"W");
            if (move->Values.size() != 1)
                fail(Node, QStringLiteral("a move has one point"));
            if (move->Values[0].trimmed().isEmpty() || move->Values[0].trimmed() == u"tt")
                fail(Node, QStringLiteral("a pass is no move of a problem"));
            // Called only for its fault on a bad point; the result is not needed here.
            point(Node, move->Values[0]);
            if (Node.Find(u"AB") || Node.Find(u"AW") || Node.Find(u"AE"))
                fail(Node, QStringLiteral("stones are set up in the first node only"));
        }
        // unit() writes a single end mark per node, so the two cannot stand together.
        if (Node.Find(u"TE") && Node.Find(u"BM"))
            fail(Node, QStringLiteral("a move is either right (TE) or wrong (BM)"));
        if (const TSgfProperty* p = Node.Find(u"XD")) {
            for (const QString& v : p->Values)
                point(Node, v);
        }
        if (Node.Find(u"XZ"))
            checkChoices(Node, Node.First(u"XZ"));
    }

    void checkChoices(const TSgfNode& Node, const QString& Value) const
    {
        // "2`live`dead`1" splits into 4 fields, the count 2 plus 2: two choices, of which the
        // first is right.
        const QStringList f = Value.split(u'`');
        bool ok = false;
        const int n = f.value(0).toInt(&ok);
        const QString form = QStringLiteral("XZ is a count of 1 to 4, the choices and the "
                                            "number of the right one, joined by \"`\"");
        if (!ok || n < 1 || n > 4 || f.size() != n + 2)
            fail(Node, form);
        // The text enters the markup unchanged, unlike a comment, whose signs are exchanged. A
        // sign of the markup inside a choice must therefore be refused here.
        for (int i = 1; i <= n; ++i) {
            const QString& t = f[i];
            if (t.trimmed().isEmpty() || t.contains(u'<') || t.contains(u'>') || t.contains(u'|') ||
                t.contains(u'\n'))
                fail(Node, QStringLiteral("choice %1 must be a text without <, >, | or line "
                                          "breaks")
                               .arg(i));
        }
        const int right = f[n + 1].toInt(&ok);
        if (!ok || right < 1 || right > n)
            fail(Node, form);
    }

    // Plays every line from the position: each move must stand by the rules.
    void checkMovesStand() const
    {
        // Each leaf stands for one whole line, replayed on a fresh board so that captures in one
        // variation do not reach another. Moves shared by several lines are played again for each;
        // the node limit keeps that affordable.
        for (size_t leaf = 0; leaf < FNodes.size(); ++leaf) {
            if (!FNodes[leaf].Children.empty())
                continue;
            std::vector<int> path;
            // Climbs from leaf to root, inserting in front, so the path reads from the position
            // onwards.
            for (int n = int(leaf); n >= 0; n = FNodes[size_t(n)].Parent)
                path.insert(path.begin(), n);
            go::TaliasRealBoard board{uint8_t(FSize)};
            for (const QString name : {"AB", "AW"}) {
                if (const TSgfProperty* p = FNodes[0].Find(name)) {
                    for (const QString& v : p->Values) {
                        const TPoint pt = point(FNodes[0], v);
                        // The board counts from 0 where points count from 1, and takes 1 for black
                        // and 2 for white.
                        board.SetPoint(pt.X - 1, pt.Y - 1, name == u"AB" ? 1 : 2);
                    }
                }
            }
            // Starts at 1 because path[0] is the position, already set up above. A problem without
            // moves plays nothing and passes.
            for (size_t k = 1; k < path.size(); ++k) {
                const TSgfNode& n = FNodes[size_t(path[k])];
                const bool black = n.Find(u"B");
                const TPoint pt = point(n, n.First(black ? u"B" : u"W"));
                if (!board.inStep(pt.X - 1, pt.Y - 1, black ? 1 : 2, 1))
                    fail(n, QStringLiteral("the move %1 does not stand").arg(letters(pt)));
            }
        }
    }

    // A comment as the markup holds it: one line, the markup's own signs full-width.
    static QString commentText(QString Text)
    {
        // Signs are exchanged one for one, so the text stays readable. A comment of blanks alone
        // becomes empty after trimming and gets no tag.
        for (QChar& c : Text) {
            if (c == u'\n' || c == u'\r' || c == u'\t')
                c = u' ';
            else if (c == u'<')
                c = u'＜';
            else if (c == u'>')
                c = u'＞';
            else if (c == u'[')
                c = u'【';
            else if (c == u']')
                c = u'】';
        }
        return Text.trimmed();
    }

    // Value goes in as it stands; the caller must make sure it holds nothing that breaks the
    // markup.
    static void tag(QString& Out, QChar Letter, const QString& Value)
    {
        Out += u'<';
        Out += Letter;
        Out += u' ';
        Out += Value;
        Out += u'/';
        Out += Letter;
        Out += u'>';
    }

    // The unit of one node: head, comment, chosen points, end mark, choices and, when asked,
    // its variations (every line after it but the first).
    QString unit(int Index, bool WithVariations) const
    {
        const TSgfNode& n = FNodes[size_t(Index)];
        QString out;
        if (Index == 0) {
            // The position: the first stone gives the head, the others follow it.
            QString stones;
            for (const QString name : {"AB", "AW"}) {
                if (const TSgfProperty* p = n.Find(name)) {
                    for (const QString& v : p->Values)
                        stones += (name == u"AB" ? u'B' : u'W') + letters(point(n, v));
                }
            }
            // Black p and white q give "BpWq", written as B[pWq]: the first colour moves before
            // the bracket, later stones keep theirs inside. With AW alone the head is W. The list
            // is not empty, since checkNode demands AB or AW.
            out = stones.left(1) + u'[' + stones.mid(1) + u']';
        } else {
            const bool black = n.Find(u"B");
            out = QString(black ? u'B' : u'W') + u'[' +
                  letters(point(n, n.First(black ? u"B" : u"W"))) + u']';
        }
        const QString comment = commentText(n.First(u"C"));
        if (!comment.isEmpty())
            tag(out, u'C', comment);
        if (const TSgfProperty* p = n.Find(u"XD")) {
            QString points;
            for (const QString& v : p->Values)
                points += letters(point(n, v));
            tag(out, u'G', points);
        }
        if (n.Find(u"TE"))
            tag(out, u'E', QString::number(int(go::tneSolve)));
        else if (n.Find(u"BM"))
            tag(out, u'E', QString::number(int(go::tneError)));
        if (n.Find(u"XZ"))
            tag(out, u'P', n.First(u"XZ"));
        if (WithVariations) {
            // Starts at 1 because line() itself goes on with child 0. With children 5, 8 and 9,
            // node 5 continues the line while 8 and 9 are wrapped here, behind the node they
            // branch from.
            for (size_t k = 1; k < n.Children.size(); ++k) {
                out += QStringLiteral("<V ");
                out += line(n.Children[k]);
                out += QStringLiteral("/V>");
            }
        }
        return out;
    }

    // The line from a node along its first children.
    QString line(int Index) const
    {
        QString out;
        // A loop along first children, so a long line costs no call depth; only variations
        // recurse, through unit().
        for (int n = Index; n >= 0;) {
            out += unit(n, true) + u';';
            const std::vector<int>& c = FNodes[size_t(n)].Children;
            n = c.empty() ? -1 : c[0];
        }
        return out;
    }

    // Counts a line with everything branching from it, going through the sibling variations from
    // the leftmost to the right.
    static int countNodes(const go::TSteps& Line)
    {
        int n = 0;
        for (const go::TStepNode* k = Line.HeadNode; k; k = k->nextNode) {
            ++n;
            if (k->SubSteps) {
                for (const go::TSteps* v = k->SubSteps->Leftmost(); v; v = v->Right)
                    n += countNodes(*v);
            }
        }
        return n;
    }

    // The nodes the loaded record holds in its main solution line and its variations.
    static int solutionNodes(const go::TAliasQipu& Q)
    {
        const go::TSubSteps* top = Q.GetContent();
        for (const go::TSteps* l = top ? top->Leftmost() : nullptr; l; l = l->Right) {
            if (l->selfType == go::tlMainSolve)
                return countNodes(*l);
        }
        // No main solution line was found. Since a tree has at least one node, 0 never matches and
        // Write refuses the record.
        return 0;
    }

    std::vector<TSgfNode> FNodes;
    QString FFile;
    // Set from SZ at the start of Write; point() depends on it.
    int FSize = 19;
};

} // namespace

TProblemRecord ReadProblemSgf(const QByteArray& Sgf, const QString& File)
{
    // Kept in a local because the reader refers to it while it runs.
    const QString text = go::DecodeSgfBytes(Sgf);
    TProblemWriter writer(TSgfTreeReader(text, File).Read(), File);
    try {
        return writer.Write();
    } catch (const Exception& e) {
        throw EDataError(File, 0, QStringLiteral("is no record: %1").arg(e.what()));
    }
}

// Folder is where files are opened; Shown stands for it in messages.
TProblemRecords::TProblemRecords(QString Folder, QString Shown)
    : FFolder(std::move(Folder)), FShown(std::move(Shown))
{
}

// File and Line name the place that asked for the problem and appear in faults about the name or a
// file that does not open. Faults in the problem's content name the problem file instead.
const TProblemRecord& TProblemRecords::Get(const QString& Name, const QString& File, int Line)
{
    const auto it = FRecords.constFind(Name);
    // A known name is answered without touching the disk, so a file edited later keeps its first
    // reading in this object.
    if (it != FRecords.constEnd())
        return **it;
    const QString shown = FShown + u'/' + Name;
    // A name with a backslash gets an empty path, which the next test refuses together with an
    // empty name.
    const QString path = Name.contains(u'\\') ? QString() : SafeJoin(FFolder, Name);
    if (Name.isEmpty() || path.isEmpty())
        throw EDataError(File, Line,
                         QStringLiteral("the problem \"%1\" must lie inside %2").arg(Name, FShown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EDataError(File, Line, QStringLiteral("no problem file %1").arg(shown));
    auto record = std::make_shared<const TProblemRecord>(ReadProblemSgf(file.readAll(), shown));
    // Reached only after a successful read, so a faulty file is tried again on the next call. The
    // shared pointer keeps the record in place when the table grows, so references handed out
    // earlier stay valid.
    FRecords.insert(Name, record);
    return *record;
}

} // namespace devserver::homework
