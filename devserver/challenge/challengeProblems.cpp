/*
 * Turns the challenge seed into checked problems, multiplies them by turning the board, and does
 * the arithmetic of levels and progress. ParseChallengeProblems reads the JSON fields and hands
 * each problem to TChallengeBuilder, which plays its stones and lines on rules boards while
 * growing a record tree, then stores the tree's text in the problem. ChallengeLadder sends turned
 * copies through the same builder, so they pass the same checks. ChallengeProblemIndex then maps a
 * level to a place in that ladder. Faults in the seed are thrown as EDataError with the file and a
 * line.
 */
#include "devserver/challenge/challengeProblems.h"

#include <QJsonArray>
#include <algorithm>
#include <memory>

#include "devserver/jsonFields.h"
#include "go/record/New_aliasBoard.h"
#include "go/record/aliasQipu.h"
#include "go/record/qipuLines.h"
#include "go/record/qipuText.h"

namespace devserver::challenge {

namespace {

// A problem is small: a broken file never takes the time.
constexpr int MaxChallengeNodes = 2000;

// A point of the record's letters on a board of Size lines, 1-based; false when it is none.
bool challengePoint(const QString& Text, int32_t Size, uint8_t& X, uint8_t& Y)
{
    // X and Y are meaningful only when the answer is true: a two-letter text off the board has
    // already written them.
    if (Text.size() != 2)
        return false;
    X = go::GetCorNumber(Text[0]);
    Y = go::GetCorNumber(Text[1]);
    return X >= 1 && Y >= 1 && X <= Size && Y <= Size;
}

// Builds one problem's record, checking every stone and move on a rules board as it goes.
class TChallengeBuilder {
public:
    // The problem is held by reference, and Build writes its result there. Its size must be set
    // beforehand, because the rules board is created from it here.
    TChallengeBuilder(TChallengeProblem& Problem, const QString& File)
        : P(Problem), FFile(File), FRules(uint8_t(Problem.Size))
    {
    }

    void Build()
    {
        FRecord.BoardSize = P.Size;
        FRecord.QipuType = go::teSihuo;
        // The first position: the first stone is the head's, the others its setup stones.
        QList<std::pair<QString, uint8_t>> stones;
        // Black stones come before white ones, so the head is the first black stone, or the first
        // white one when there is no black.
        for (const QString& s : P.Black)
            stones.append({s, 1});
        for (const QString& s : P.White)
            stones.append({s, 2});
        if (stones.isEmpty())
            fail(P.Line, QStringLiteral("a problem needs stones (black or white)"));
        go::TStepNode* head = nullptr;
        for (const auto& [text, colour] : stones) {
            uint8_t x = 0, y = 0;
            if (!challengePoint(text, P.Size, x, y))
                fail(P.Line, QStringLiteral("\"%1\" is no point of a board of %2 lines")
                                 .arg(text)
                                 .arg(P.Size));
            // Board is indexed row first and from 0, SetPoint takes the column first and from 0,
            // and the record takes column and row from 1. Mixing these up would mirror or shift
            // the stones.
            if (FRules.Board[y - 1][x - 1] != 0)
                fail(P.Line, QStringLiteral("the point \"%1\" holds two stones").arg(text));
            FRules.SetPoint(uint8_t(x - 1), uint8_t(y - 1), colour);
            // No further step is added in this loop, so the head stays the current step and
            // collects the other setup stones, and after them the problem's comment.
            if (!head)
                head = FRecord.AddStep(x, y, colour);
            else
                FRecord.AddCurrentShape(x, y, colour);
        }
        checkText(P.Comment, P.Line);
        FRecord.AddCurrentComment(P.Comment);
        if (P.Right.isEmpty())
            fail(P.Line, QStringLiteral("a problem needs a right line"));
        // All lines grow one tree from the head. The right ones come first, so a wrong line that
        // shares their opening moves branches off them.
        for (const TChallengeLine& l : P.Right)
            addLine(head, l, go::tneSolve);
        for (const TChallengeLine& l : P.Wrong)
            addLine(head, l, go::tneError);

        // Trimmed here and after reading back, so blanks around the text do not count as a
        // difference.
        P.Moves = FRecord.GetContent()->SGFStr().trimmed();
        // What the client's loader reads back must be the same tree.
        go::TAliasQipu back;
        back.QipuType = go::teSihuo;
        back.LoadFromString_EX(P.Moves);
        if (back.GetContent()->SGFStr().trimmed() != P.Moves)
            fail(P.Line, QStringLiteral("the problem does not read back as the same record"));
        P.Nodes = FNodes;
    }

private:
    // It does not return, so the code after a failed check can rely on the check having held.
    [[noreturn]] void fail(int Line, const QString& Fault) const
    {
        throw EDataError(FFile, Line, QStringLiteral("problem \"%1\": %2").arg(P.Name, Fault));
    }

    // A comment the move text can carry: one line in GBK, without the markup's signs.
    void checkText(const QString& Text, int Line) const
    {
        for (const QChar c : Text) {
            // The reply puts the move text into a CDATA section as it stands. With "]" and ">"
            // refused, a comment cannot close that section early.
            if (c == u'<' || c == u'>' || c == u'[' || c == u']' || c == u'\r' || c == u'\n')
                fail(Line, QStringLiteral("a comment holds none of < > [ ] or line breaks"));
        }
        if (!HasGbkForm(Text))
            fail(Line, QStringLiteral("a comment must have a GBK form"));
    }

    // Walks the tree from Head, reusing a node where the move is already there and branching where
    // it is not. Two lines of two moves with the same first move give three nodes, not four.
    void addLine(go::TStepNode* Head, const TChallengeLine& Line, go::TNodeEndType End)
    {
        if (Line.Moves.isEmpty())
            fail(Line.Line, QStringLiteral("a line needs a move"));
        // Each line is played on its own copy of the first position.
        go::TaliasRealBoard rules(uint8_t(P.Size));
        // Only the setup stones are copied, as FRules is never played on; a capture in one line
        // thus cannot change the board of the next.
        for (int r = 0; r < P.Size; ++r)
            for (int c = 0; c < P.Size; ++c)
                rules.SetPoint(uint8_t(c), uint8_t(r), FRules.Board[r][c]);
        go::TStepNode* at = Head;
        uint8_t colour = P.BlackFirst ? 1 : 2;
        for (const QString& entry : Line.Moves) {
            // After a line A, B has been marked as an end, a line A, B, C is refused at C. The
            // reverse order, the longer line first, is caught after the loop.
            if (at != Head && at->GetEndtype() != go::tneNone)
                fail(Line.Line, QStringLiteral("a line goes on past the end of another"));
            const QString text = entry.trimmed();
            // An entry is a point, a blank and an optional comment: "pd good move" gives the point
            // "pd" and the comment "good move".
            const QString point = text.section(u' ', 0, 0);
            const QString comment = text.section(u' ', 1).trimmed();
            uint8_t x = 0, y = 0;
            if (!challengePoint(point, P.Size, x, y))
                fail(Line.Line, QStringLiteral("\"%1\" is no point of a board of %2 lines")
                                    .arg(point)
                                    .arg(P.Size));
            // Played for each move, also where the node exists already, because the rules board
            // must follow the whole line to judge its later moves.
            if (!rules.inStep(uint8_t(x - 1), uint8_t(y - 1), colour, 1))
                fail(Line.Line, QStringLiteral("the move %1 does not stand").arg(point));
            // Nodes are looked up by column letter and row number, unlike the two letters the seed
            // uses.
            go::TStepNode* next = at->CheckNode(go::GetCorLetter(x) + QString::number(y));
            if (!next || next->GetColor() != colour) {
                // AddStep works from the current step, which an earlier line may have left
                // elsewhere in the tree, so it is first set to the node reached here.
                FRecord.SetCurrentStep(at);
                next = FRecord.AddStep(x, y, colour);
                if (!next)
                    fail(Line.Line, QStringLiteral("the move %1 cannot be added").arg(point));
                // The count runs over all lines of the problem and a shared move counts once; the
                // 2001st new move fails.
                if (++FNodes > MaxChallengeNodes)
                    fail(Line.Line,
                         QStringLiteral("a problem holds at most %1 moves").arg(MaxChallengeNodes));
            }
            // An entry without a comment leaves the one that an earlier line gave to a shared
            // move.
            if (!comment.isEmpty()) {
                checkText(comment, Line.Line);
                next->SetComment(comment);
            }
            at = next;
            colour = colour == 1 ? 2 : 1;
        }
        if (at->nextNode || at->SubSteps)
            fail(Line.Line, QStringLiteral("a line ends where another goes on"));
        // Repeating a line with the same end is accepted and changes nothing about it; only the
        // same moves listed as both right and wrong are refused.
        if (at->GetEndtype() != go::tneNone && at->GetEndtype() != End)
            fail(Line.Line, QStringLiteral("a line ends both right and wrong"));
        at->SetEndType(End);
    }

    TChallengeProblem& P;
    QString FFile;
    go::TaliasRealBoard FRules; // the first position
    go::TAliasQipu FRecord;
    // Moves added by the lines; the setup stones are not counted.
    int32_t FNodes = 0;
};

// A missing key gives an empty list and no fault. Whether a line is required is decided in Build,
// which insists on a right one.
QList<TChallengeLine> challengeLines(const QJsonObject& Object, const QString& Key,
                                     const QString& Path, const QHash<QString, int>& Lines,
                                     const QString& File)
{
    QList<TChallengeLine> list;
    const QJsonValue v = Object.value(Key);
    if (v.isUndefined())
        return list;
    // The line for a fault falls back from the key to the object around it, and for a single
    // entry, as at "/problems/0/right/2", to the line of its key.
    const int keyLine = Lines.value(Path + u'/' + Key, Lines.value(Path));
    if (!v.isArray())
        throw EDataError(File, keyLine, QStringLiteral("\"%1\" must be a list of lines").arg(Key));
    const QJsonArray lines = v.toArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString at = QStringLiteral("%1/%2/%3").arg(Path, Key).arg(i);
        TChallengeLine line;
        line.Line = Lines.value(at, keyLine);
        if (!lines[i].isArray())
            throw EDataError(File, line.Line,
                             QStringLiteral("a line of \"%1\" must be a list of moves").arg(Key));
        for (const QJsonValue& m : lines[i].toArray()) {
            if (!m.isString())
                throw EDataError(File, line.Line, QStringLiteral("a move must be a text"));
            line.Moves << m.toString();
        }
        list << line;
    }
    return list;
}

} // namespace

// Each problem gets a fresh builder, since the record, the board and the node count must start
// empty.
void BuildChallengeProblem(TChallengeProblem& Problem, const QString& File)
{
    TChallengeBuilder(Problem, File).Build();
}

QList<TChallengeProblem> ParseChallengeProblems(const QByteArray& Bytes, const QString& File)
{
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    // "progress" is allowed here but not read; ParseChallengeProgress takes it from the same
    // bytes.
    TJsonFields(top, QString(), lines, File).OnlyKeys({"problems", "progress"});
    const QJsonArray list = JsonObjectList(top, QStringLiteral("problems"), lines, File);
    QList<TChallengeProblem> problems;
    bool small = false, large = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString path = QStringLiteral("/problems/%1").arg(i);
        const QJsonObject o = list[i].toObject();
        TJsonFields f(o, path, lines, File);
        f.OnlyKeys({"name", "size", "first", "black", "white", "comment", "right", "wrong"});
        TChallengeProblem p;
        p.Line = lines.value(path, 0);
        p.Name = f.Text(QStringLiteral("name"), true);
        p.Size = int32_t(f.Int(QStringLiteral("size"), 2, 19, true));
        const QString first = f.Text(QStringLiteral("first"), false, QStringLiteral("B"));
        if (first != u"B" && first != u"W")
            f.Fail(QStringLiteral("first"), QStringLiteral("\"first\" is \"B\" or \"W\""));
        p.BlackFirst = first == u"B";
        p.Black = f.TextList(QStringLiteral("black"));
        p.White = f.TextList(QStringLiteral("white"));
        p.Comment = f.Text(QStringLiteral("comment"), false);
        p.Right = challengeLines(o, QStringLiteral("right"), path, lines, File);
        p.Wrong = challengeLines(o, QStringLiteral("wrong"), path, lines, File);
        // Built as soon as it is read, so the first broken problem stops the parse and no
        // unchecked one gets into the list.
        BuildChallengeProblem(p, File);
        // The border is the one ChallengeProblemIndex uses: 13 lines count as small, 14 as large.
        small = small || p.Size < 14;
        large = large || p.Size >= 14;
        problems << p;
    }
    // An empty list ends here too. Without a problem of each kind, the big levels up to 12 or
    // those above would have nothing to serve.
    if (!small || !large)
        throw EDataError(File, 1,
                         QStringLiteral("the levels need problems of 13 lines and of 19 lines"));
    return problems;
}

QList<TChallengeProgress> ParseChallengeProgress(const QByteArray& Bytes, const QString& File)
{
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    QList<TChallengeProgress> list;
    // A seed without progress is valid and simply knows no accounts.
    if (!top.contains(QStringLiteral("progress")))
        return list;
    const QJsonArray entries = JsonObjectList(top, QStringLiteral("progress"), lines, File);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString path = QStringLiteral("/progress/%1").arg(i);
        TJsonFields f(entries[i].toObject(), path, lines, File);
        f.OnlyKeys({"userid", "cur", "curSmall", "first", "firstCount", "last", "lastCount"});
        TChallengeProgress p;
        p.Userid = f.Text(QStringLiteral("userid"), true);
        p.Cur = int32_t(f.Int(QStringLiteral("cur"), 1, 25, true));
        p.CurSmall = int32_t(f.Int(QStringLiteral("curSmall"), 0, 20, true));
        p.First = int32_t(f.Int(QStringLiteral("first"), 1, 25, true));
        p.FirstCount = int32_t(f.Int(QStringLiteral("firstCount"), 0, 20, true));
        p.Last = int32_t(f.Int(QStringLiteral("last"), 1, 25, true));
        p.LastCount = int32_t(f.Int(QStringLiteral("lastCount"), 0, 20, true));
        if (p.First > p.Last)
            f.Fail(QStringLiteral("first"), QStringLiteral("\"first\" is above \"last\""));
        // An entry is looked up by its user id, so the id must be unique; each new one is compared
        // with those read before it.
        for (const TChallengeProgress& other : list) {
            if (other.Userid == p.Userid)
                f.Fail(QStringLiteral("userid"),
                       QStringLiteral("the account \"%1\" has two entries").arg(p.Userid));
        }
        list << p;
    }
    return list;
}

// Six numbers with back quotes between them, in a fixed order: Cur 3, CurSmall 5, First 1,
// FirstCount 20, Last 3 and LastCount 4 give "3`5`1`20`3`4".
QString ChallengeProgressText(const TChallengeProgress& P)
{
    return QStringLiteral("%1`%2`%3`%4`%5`%6")
        .arg(P.Cur)
        .arg(P.CurSmall)
        .arg(P.First)
        .arg(P.FirstCount)
        .arg(P.Last)
        .arg(P.LastCount);
}

// Small levels are passed strictly in order. "fail" and "ok 0" leave P as it was, and only a first
// pass moves Last, LastCount, Cur and CurSmall; First and FirstCount are not touched.
QString RecordChallengePass(TChallengeProgress& P, int Daguan, int Xiaoguan)
{
    // The highest big level open and its count: a completed last big level opens the next.
    int32_t last = P.Last, count = P.LastCount;
    // An entry with Last 3 and LastCount 20 is treated as 4 with 0, so 4-1 can be passed. This
    // happens in local copies and reaches P only with a first pass. Big level 25 has no successor
    // and stays at 20.
    if (count == 20 && last < 25) {
        ++last;
        count = 0;
    }
    // With Last 3 and LastCount 4, 3-5 is the next one to pass, while 3-6 and 4-1 fail.
    if (Daguan > last || (Daguan == last && Xiaoguan > count + 1))
        return QStringLiteral("fail");
    // A level passed before earns nothing, and replaying it does not move Cur back.
    if (Daguan < last || Xiaoguan <= count)
        return QStringLiteral("ok 0");
    // The next small level is passed for the first time; the twentieth opens the next big
    // level.
    if (Xiaoguan == 20 && last < 25) {
        P.Last = last + 1;
        P.LastCount = 0;
    } else {
        P.Last = last;
        P.LastCount = Xiaoguan;
    }
    // Cur and CurSmall name the next level to play: after 3-5 they are 3 and 6, after 3-20 they
    // are 4 and 1. The bound matters after 25-20, where there is no small level 21.
    P.Cur = P.Last;
    P.CurSmall = std::min(P.LastCount + 1, 20);
    return QStringLiteral("ok %1").arg(ChallengePassReward);
}

QString ChallengeReplyText(const TChallengeProblem& Problem)
{
    return QStringLiteral("<Problem size=\"%1\"><Steps><![CDATA[").arg(Problem.Size) +
           Problem.Moves + QStringLiteral("]]></Steps></Problem>");
}

// Way is read as three bits, giving eight positions from 0 to 7: 4 swaps column and row, 1 mirrors
// the columns and 2 mirrors the rows. The problem's Line is kept, so a fault in a copy still
// points to its seed entry.
TChallengeProblem TurnChallengeProblem(const TChallengeProblem& Problem, int Way,
                                       const QString& File)
{
    const int32_t n = Problem.Size;
    const auto turn = [&](const QString& Point) {
        uint8_t x = 0, y = 0;
        if (!challengePoint(Point, n, x, y))
            return Point; // the build names it
        int32_t c = x, r = y;
        // The swap comes before the mirrors, and the order matters. On 19 lines with Way 5, column
        // 4 and row 3 become 3 and 4, then the column becomes 20 - 3 = 17.
        if (Way & 4)
            std::swap(c, r);
        if (Way & 1)
            c = n + 1 - c;
        if (Way & 2)
            r = n + 1 - r;
        return go::GetCorLetter(uint8_t(c)) + go::GetCorLetter(uint8_t(r));
    };
    TChallengeProblem p = Problem;
    p.Name = Problem.Name + u'/' + QString::number(Way);
    for (QString& s : p.Black)
        s = turn(s);
    for (QString& s : p.White)
        s = turn(s);
    for (QList<TChallengeLine>* lines : {&p.Right, &p.Wrong}) {
        for (TChallengeLine& l : *lines) {
            for (QString& m : l.Moves) {
                const QString text = m.trimmed();
                const qsizetype blank = text.indexOf(u' ');
                // Only the point in front is turned; the rest is put back with its leading blank,
                // so the builder can split the entry again.
                m = blank < 0 ? turn(text) : turn(text.left(blank)) + text.mid(blank);
            }
        }
    }
    // The copy still carries the Moves text of the unturned problem until the build replaces it.
    BuildChallengeProblem(p, File);
    return p;
}

QList<TChallengeProblem> ChallengeLadder(const QList<TChallengeProblem>& Seeded,
                                         const QString& File)
{
    QList<TChallengeProblem> ladder;
    ladder.reserve(Seeded.size() * ChallengeWays);
    // The whole seed is listed once for each way, not each problem eight times in a row. With
    // three seeded problems, index 4 is the second one turned by way 1, so neighbouring numbers
    // give different seeds first.
    for (int way = 0; way < ChallengeWays; ++way) {
        for (const TChallengeProblem& p : Seeded)
            ladder << (way == 0 ? p : TurnChallengeProblem(p, way, File));
    }
    return ladder;
}

int ChallengeProblemIndex(const QList<TChallengeProblem>& Problems, int Daguan, int Xiaoguan,
                          int Tishu)
{
    // Big levels 1 to 12 use the small boards and those from 13 on the large ones.
    const bool large = Daguan > 12;
    QList<int> pool;
    for (int i = 0; i < Problems.size(); ++i) {
        if ((Problems[i].Size >= 14) == large)
            pool << i;
    }
    if (pool.isEmpty())
        return -1;
    // Numbers the problems through all levels, 6 to a small level and 20 small levels to a big
    // one, and wraps round the pool. Level 1-2, problem 3 gives (0 * 20 + 1) * 6 + 2 = 8, which in
    // a pool of 5 is entry 3. The same level thus gets the same problem as long as the seed is
    // unchanged. A number below 1 could make k negative and the index invalid.
    const int k = ((Daguan - 1) * 20 + (Xiaoguan - 1)) * 6 + (Tishu - 1);
    return pool[k % pool.size()];
}

} // namespace devserver::challenge
