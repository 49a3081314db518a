/*
 * Turns the bytes of history.json into checked history entries, reading each game's SGF record
 * through the caller's function and converting it to the move text the clients get. Fields are
 * checked one after another, and the first fault ends the whole load with an exception, so a
 * caller gets a complete list or none. Games with a player outside the accounts pass the same
 * checks but are not returned.
 */
#include "devserver/history/historyData.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <exception>

#include "devserver/jsonFields.h"
#include "go/record/aliasQipu.h"
#include "go/record/qipuLines.h"
#include "go/record/sgfImporter.h"
#include "go/record/stepNode.h"
#include "platform/rtl/streams.h"

namespace devserver::history {

QList<THistoryEntry> ParseHistoryData(const QByteArray& Bytes, const QString& File,
                                      const QList<TAccount>& Accounts,
                                      const std::function<QByteArray(const QString&)>& ReadRecord)
{
    // Filled while the JSON is read and handed to the field checks, so that a fault can name its
    // line.
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const QJsonArray list = JsonTopList(top, QStringLiteral("games"), lines, File);
    QSet<QString> names;
    for (const TAccount& a : Accounts)
        names.insert(a.Name);
    static const QRegularExpression date(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    static const QRegularExpression recordName(QStringLiteral("^[A-Za-z0-9_/-]+\\.sgf$"));
    QList<THistoryEntry> games;
    QSet<qint64> ids;
    for (int i = 0; i < list.size(); ++i) {
        const TJsonFields f(list[i].toObject(), QStringLiteral("/games/%1").arg(i), lines, File);
        f.OnlyKeys({"id", "date", "black", "white", "size", "handicap", "type", "result", "winner",
                    "record"});
        THistoryEntry g;
        g.Id = f.Int("id", 1, 699999, true);
        // Numbers of games that are later left out count as well, so a number is unique over the
        // whole file, whichever accounts are loaded.
        if (ids.contains(g.Id))
            f.Fail("id", QStringLiteral("the game number %1 is taken twice").arg(g.Id));
        ids.insert(g.Id);
        g.Date = f.Text("date", true);
        if (!date.match(g.Date).hasMatch())
            f.Fail("date", QStringLiteral("the date \"%1\" is not yyyy-MM-dd").arg(g.Date));
        g.Black = f.Text("black", true);
        g.White = f.Text("white", true);
        for (const char* key : {"black", "white"}) {
            const QString name = f.Text(QLatin1String(key), true);
            // The backtick separates the fields of the history replies, so a name holding one
            // would shift the fields behind it.
            if (name.isEmpty() || name.contains(u'`') || name.contains(u' '))
                f.Fail(QLatin1String(key), QStringLiteral("\"%1\" is no account name").arg(name));
        }
        // A game of players the accounts do not hold (a test's own accounts replace the
        // seed's) is checked but not kept.
        const bool kept = names.contains(g.Black) && names.contains(g.White);
        if (g.Black == g.White)
            f.Fail("white", QStringLiteral("a game needs two players"));
        g.Size = int(f.Int("size", 13, 19, true));
        // The range check lets 14 to 18 through, so the two valid sizes are tested by themselves.
        if (g.Size != 13 && g.Size != 19)
            f.Fail("size", QStringLiteral("the board size %1 is not 13 or 19").arg(g.Size));
        g.Handicap = f.Text("handicap", true);
        if (g.Handicap.isEmpty() || g.Handicap.size() > 8 || g.Handicap.contains(u'`') ||
            !HasGbkForm(g.Handicap))
            f.Fail("handicap", QStringLiteral("the handicap must be a short text"));
        g.Type = int(f.Int("type", -1, 99, true));
        g.Result = f.Text("result", true);
        if (g.Result.contains(u'`') || g.Result.size() > 40 || !HasGbkForm(g.Result))
            f.Fail("result", QStringLiteral("the result must be a short text without \"`\""));
        g.Winner = int(f.Int("winner", 0, 2, true));
        const QString record = f.Text("record", true);
        if (!recordName.match(record).hasMatch() || record.contains(QLatin1String("..")))
            f.Fail(
                "record",
                QStringLiteral("the record \"%1\" is not an .sgf file of the folder").arg(record));
        try {
            // ReadRecord is called for games that will not be kept too, so a missing or broken
            // record is found with any set of accounts.
            TMemoryStream sgf(ReadRecord(record));
            QStringList header;
            go::ConvertSgfToQipu(sgf, header, g.Moves);
            // The converter also writes the problem form's solution part ("<M " ... "/M>"); a
            // game's record is its line of moves alone, or a replay board would walk the
            // solution part, which its move list does not show.
            const qsizetype solution = g.Moves.indexOf(QLatin1String("<M "));
            if (solution >= 0)
                g.Moves.truncate(solution);
            g.Moves = g.Moves.trimmed();
            // The converted text is loaded once more as a check and to count the moves along the
            // main line. The count is stored with the game, so the lists need not parse the record
            // again.
            go::TAliasQipu check;
            check.BoardSize = g.Size;
            check.LoadFromString(g.Moves);
            check.SwitchToMain();
            const go::TSubSteps* content = check.GetContent();
            // Either pointer may be null. The loop then counts nothing and the game is refused as
            // one without a move.
            const go::TSteps* main = content ? content->CurrentSub : nullptr;
            for (const go::TStepNode* n = main ? main->HeadNode : nullptr; n; n = n->nextNode)
                ++g.MoveCount;
            if (g.MoveCount < 1)
                f.Fail("record", QStringLiteral("the record \"%1\" holds no move").arg(record));
        } catch (const EDataError&) {
            // Data faults pass unchanged, whether from ReadRecord or from a check above. Caught by
            // the next handler they would be wrapped in a second message. Other exceptions become
            // a fault of this record.
            throw;
        } catch (const std::exception& e) {
            f.Fail("record", QStringLiteral("the record \"%1\" does not read: %2")
                                 .arg(record, QString::fromUtf8(e.what())));
        }
        if (kept)
            games << g;
    }
    return games;
}

} // namespace devserver::history
