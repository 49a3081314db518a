/*
 * Fills the records from "`"-separated rows and strips tags from announcements. Each SetValue form
 * wraps its row in a TRowFields and takes the fields strictly from left to right, so the order of
 * the pointers and number reads in a method is the row layout itself. Values go straight into the
 * record as they are read: when a number raises, the fields before it are new and the rest still
 * hold their earlier contents. Members that a layout does not name are not reset, which matters
 * when a record is filled twice or by two different forms.
 */
#include "common/myUtils_2.h"

#include <initializer_list>

#include "common/localLine.h"
#include "common/rowFields.h"

namespace {
TRowFields rowOf(const QString& instr)
{
    return TRowFields(instr, u'`', true);
}

// The next fields of Row into Fields, in order.
void texts(TRowFields& Row, std::initializer_list<QString*> Fields)
{
    // Every target is overwritten, even by an empty field, so a default such as the rank "25k"
    // lasts only until a row layout that names it is read.
    for (QString* f : Fields)
        *f = Row.Next();
}

// The fields of a history game from id on, as the own-game and review layouts hold them.
void readOwnGame(THistoryGame& G, TRowFields& Row)
{
    texts(Row, {&G.id, &G.date});
    // The casts to uint8_t keep the low eight bits: 19 stays 19, but 256 would become 0.
    G.iamblack = uint8_t(Row.NextIntOrRaise());
    G.oppname = Row.Next();
    G.gametype = Row.NextIntOrRaise();
    G.handi = Row.Next();
    G.totalhand = Row.NextIntOrRaise();
    G.gameresult = Row.Next();
    G.boardsize = uint8_t(Row.NextIntOrRaise());
    G.whowin = uint8_t(Row.NextIntOrRaise());
    texts(Row, {&G.blackuserid, &G.whiteuserid});
}

// One pass of the tag stripping: the first applicable step, or false when none applies.
bool stripOnce(QString& Text, const QString& LineBreak)
{
    // The order matters: all line breaks are gone before a font tag is touched, so an unclosed
    // "<font" cannot swallow a "<br>" behind it. Matching is case-sensitive, so "<BR>" stays. For
    // "a<font color=red>b</font>" the first pass leaves "ab</font>" and the second "ab".
    const QLatin1String br("<br>");
    const QLatin1String fontOpen("<font");
    const QLatin1String fontClose("</font>");
    if (const qsizetype p = Text.indexOf(br); p >= 0) {
        Text.replace(p, br.size(), LineBreak);
        return true;
    }
    if (const qsizetype p = Text.indexOf(fontOpen); p >= 0) {
        // An opening tag that no ">" closes takes the rest of the text with it.
        const qsizetype end = Text.indexOf(u'>', p + fontOpen.size());
        Text.remove(p, end < 0 ? Text.size() - p : end - p + 1);
        return true;
    }
    if (const qsizetype p = Text.indexOf(fontClose); p >= 0) {
        Text.remove(p, fontClose.size());
        return true;
    }
    return false;
}

QString stripTags(const QString& Text, const QString& LineBreak)
{
    QString out = Trim(Text);
    // Each pass searches from the start again because a removal can join a new tag: "<b<font>r>"
    // becomes "<br>", which the next pass replaces. The loop ends because every step takes out
    // more characters than LineBreak puts in; a LineBreak containing "<br>" would keep it running
    // forever.
    while (stripOnce(out, LineBreak)) {
    }
    return out;
}
} // namespace

void THistoryGame::SetValue(const QString& instr)
{
    // Set before the row is read, so the layout is recorded even when a number field raises.
    qiputype = 0;
    TRowFields row = rowOf(instr);
    readOwnGame(*this, row);
}

void THistoryGame::SetValue_EX(const QString& instr)
{
    qiputype = 1;
    TRowFields row = rowOf(instr);
    texts(row, {&pingqiid, &pingqidate, &pingqiname});
    readOwnGame(*this, row);
}

void THistoryGame::SetValue_EX2(const QString& instr)
{
    // This layout has no iamblack, oppname, gametype or whowin; check qiputype before relying on
    // them.
    qiputype = 2;
    TRowFields row = rowOf(instr);
    texts(row, {&id, &date, &blackname, &whitename, &handi});
    totalhand = row.NextIntOrRaise();
    gameresult = row.Next();
    boardsize = uint8_t(row.NextIntOrRaise());
    texts(row, {&blackuserid, &whiteuserid});
}

void TnameList::SetValue(const QString& instr)
{
    TRowFields row = rowOf(instr);
    texts(row, {&Fusername, &Fid, &Fname, &Fschool, &Flevel, &Fscore, &Ftotalgame, &Fwins, &Flosts,
                &Fshenglv});
}

void TzuoyeList::SetValue(const QString& instr, int32_t intype)
{
    TRowFields row = rowOf(instr);
    texts(row, {&id, &zuoyename, &startdate, &enddate, &finish, &score, &zuoyeid});
    for (int32_t* count : {&FinishedTimu, &totalTimu}) {
        const QString field = row.Next();
        if (!field.isEmpty())
            *count = StrToInt(field);
    }
    // Comes last, so a count that raises leaves the previous type in place.
    zuoyetype = intype;
}

void TxitiInfo::SetValue(const QString& instr, int32_t)
{
    TRowFields row = rowOf(instr);
    xitiId = row.NextIntOrRaise();
    title = row.Next();
}

void Tgame::SetValue(const QString& instr)
{
    TRowFields row = rowOf(instr);
    gameId = row.NextIntOrRaise();
    texts(row, {&title, &IP, &port, &gametime});
    for (int32_t* v : {&timeTostart, &gametype, &fee, &status, &lowScore, &highScore, &lunci})
        *v = row.NextIntOrRaise();
    const QString result = row.Next();
    // A missing or empty last field counts as 0 rather than reaching StrToInt.
    jieguoStatus = result.isEmpty() ? 0 : StrToInt(result);
}

void Tgonggao::SetValue(const QString& instr)
{
    // With a bad gonggaotype, for example, the id, title, link and time are already new while
    // gonggaotype and CanModify keep their old values. A bad id changes nothing.
    try {
        TRowFields row = rowOf(instr);
        gonggaoid = row.NextIntOrRaise();
        title = StripHtmlTags(row.Next());
        texts(row, {&link, &ftime});
        gonggaotype = row.NextIntOrRaise();
        CanModify = uint8_t(row.NextIntOrRaise()) != 0;
    } catch (const Exception&) {
        // An announcement keeps what its row gave up to the bad field.
    }
}

void Tpaihang::SetValue(const QString& instr)
{
    TRowFields row = rowOf(instr);
    texts(row, {&mingci, &studentname, &rank, &totalgame});
}

void Tpaihang::setValue_EX(const QString& instr)
{
    TRowFields row = rowOf(instr);
    texts(row, {&mingci, &studentname, &wancheng, &wanchenglv});
}

void TMessage::SetValue(const QString& instr)
{
    TRowFields row = rowOf(instr);
    texts(row, {&messageid, &aliasname, &username, &messagedate, &content});
}

void TMessage::SetValue_EX(const QString& instr)
{
    TRowFields row = rowOf(instr);
    texts(row, {&messageid, &messagedate});
    const QString field = row.Next();
    const QString decoded = DecodeLocalLine(field);
    // When decoding yields nothing, the field is kept as it came, so the message does not turn
    // blank.
    content = decoded.isEmpty() ? field : decoded;
}

void Tfriend::SetValue(const QString& instr)
{
    TRowFields row = rowOf(instr);
    texts(row, {&username, &gender, &schoolid, &aliasname});
}

void Tstudent::SetValue(const QString& instr)
{
    TRowFields row = rowOf(instr);
    texts(row, {&username, &rank, &score, &wins, &losts, &guoqi, &aliasname});
}

void Tstudent::SetValue_EX(const QString& instr)
{
    TRowFields row = rowOf(instr);
    texts(row, {&username, &score, &aliasname});
}

void Tjiaoxue::SetValue(const QString& instr)
{
    TRowFields row = rowOf(instr);
    texts(row, {&id, &filesize, &title, &teachername, &fbdate});
}

QString StripHtmlTags(const QString& Text)
{
    return stripTags(Text, QString());
}

QString HtmlToPlainText(const QString& Text)
{
    return stripTags(Text, QStringLiteral("\n"));
}
