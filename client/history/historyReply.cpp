/*
 * Parses a decoded reply of the web service into game rows, user rows, paging and messages.
 * ReplyRows cuts the text into key and fields, and ReadHistoryReply picks a branch by the key and
 * reads the fields through a THistoryRowCutter. The cutter hands out fields strictly in sequence,
 * so the order of the calls is the row's layout. A bad number drops its own row and leaves the
 * others.
 */
#include "client/history/historyReply.h"

#include <QRegularExpression>
#include <initializer_list>

#include "client/history/historyRank.h"
#include "common/rowFields.h"

namespace history {

namespace {

// The fields of a history row, each trimmed; a number that does not convert (or does not fit
// its field) marks the row bad.
class THistoryRowCutter {
public:
    explicit THistoryRowCutter(const QString& Fields) : FRow(Fields, u'`', true) {}

    void Texts(std::initializer_list<QString*> Targets)
    {
        for (QString* t : Targets)
            *t = FRow.Next();
    }
    QString Next() { return FRow.Next(); }
    void Skip() { FRow.Next(); }
    // Bad is set here and not cleared, so one cutter serves one row. A value outside the range is
    // still returned, so the caller must look at Bad before keeping the row.
    int32_t Number(int32_t Low, int32_t High)
    {
        int32_t value = 0;
        if (!FRow.NextInt(value) || value < Low || value > High)
            Bad = true;
        return value;
    }
    bool Bad = false;

private:
    TRowFields FRow;
};

// From iamblack to the white user's id, as "gamelist2" and "pingluninfo" carry them.
void readOwnGame(THistoryRowCutter& Row, THistoryGame& G)
{
    // The range is checked before the cast: 300 marks the row bad instead of wrapping to 44.
    G.iamblack = uint8_t(Row.Number(0, 255));
    Row.Texts({&G.id, &G.date, &G.oppname});
    G.gametype = Row.Number(INT32_MIN, INT32_MAX);
    G.handi = Row.Next();
    G.totalhand = Row.Number(INT32_MIN, INT32_MAX);
    G.gameresult = Row.Next();
    G.boardsize = uint8_t(Row.Number(0, 255));
    G.whowin = uint8_t(Row.Number(0, 255));
    Row.Texts({&G.blackuserid, &G.whiteuserid});
    G.oppname = RankLettersToText(G.oppname);
}

} // namespace

std::vector<TReplyRow> ReplyRows(const QString& Text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    std::vector<TReplyRow> rows;
    for (const QString& raw : Text.split(breaks)) {
        const QString line = raw.trimmed();
        const qsizetype colon = line.indexOf(u':');
        if (line.isEmpty() || colon < 0)
            continue;
        // Only the first colon cuts, so "gameinfo:at 10:30" gives the key "gameinfo" and the
        // fields "at 10:30".
        rows.push_back({line.left(colon).trimmed(), line.mid(colon + 1)});
    }
    return rows;
}

THistoryReply ReadHistoryReply(const QString& Text)
{
    THistoryReply reply;
    // The marker does not depend on the parsed rows: a reply whose "gamelist2" rows are all bad
    // still gets UserGames, with Games empty.
    if (Text.contains(QLatin1String("gamelist2:")))
        reply.Marker = THistoryMarker::UserGames;
    else if (Text.contains(QLatin1String("gamelist1:")))
        reply.Marker = THistoryMarker::FoundGame;
    else if (Text.contains(QLatin1String("namelist:")))
        reply.Marker = THistoryMarker::Names;

    for (const TReplyRow& r : ReplyRows(Text)) {
        const QString& key = r.Key;
        THistoryRowCutter row(r.Fields);
        if (key == u"gamelist2" || key == u"pingluninfo" || key == u"gamelist1") {
            auto game = std::make_unique<THistoryGame>();
            if (key == u"gamelist2") {
                game->qiputype = 0;
                readOwnGame(row, *game);
            } else if (key == u"pingluninfo") {
                game->qiputype = 1;
                row.Texts({&game->pingqiname, &game->pingqidate});
                // The field between date and id is not kept but must be consumed, or pingqiid and
                // everything after it would shift by one.
                row.Skip();
                row.Texts({&game->pingqiid});
                readOwnGame(row, *game);
            } else {
                game->qiputype = 2;
                row.Texts(
                    {&game->id, &game->date, &game->blackname, &game->whitename, &game->handi});
                game->totalhand = row.Number(INT32_MIN, INT32_MAX);
                game->gameresult = row.Next();
                game->boardsize = uint8_t(row.Number(0, 255));
                row.Texts({&game->blackuserid, &game->whiteuserid});
                game->blackname = RankLettersToText(game->blackname);
                game->whitename = RankLettersToText(game->whitename);
            }
            // Checked only after the last field, since reading goes on past a bad number. A
            // rejected game is freed with its unique_ptr.
            if (!row.Bad)
                reply.Games.push_back(std::move(game));
        } else if (key == u"namelist") {
            auto name = std::make_unique<TnameList>();
            row.Texts({&name->Fid, &name->Fname, &name->Fschool, &name->Flevel, &name->Fscore,
                       &name->Ftotalgame, &name->Fwins, &name->Flosts, &name->Fshenglv,
                       &name->Fusername});
            name->Flevel = RankCodeToText(name->Flevel);
            reply.Names.push_back(std::move(name));
        } else if (key == u"page") {
            // Filled as a local first, so a bad row leaves an earlier good page in place.
            THistoryPageRow page;
            page.Current = row.Number(INT32_MIN, INT32_MAX);
            page.Count = row.Number(INT32_MIN, INT32_MAX);
            row.Texts({&page.Name, &page.RankCode});
            if (!row.Bad)
                reply.Page = page;
        } else if (key == u"nameinfo" || key == u"gameinfo") {
            // Takes the raw fields rather than the cutter's, so a message containing a backquote
            // stays whole.
            reply.Tips << r.Fields.trimmed();
        }
    }
    return reply;
}

} // namespace history
