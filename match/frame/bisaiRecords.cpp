/*
 * Fills the match's record types by taking backquote-separated fields strictly left to right, so
 * the order of the reads is the row format. The first numeric field that does not read ends the
 * row with false, leaving the record partly filled.
 */
#include "match/frame/bisaiRecords.h"

#include "common/rowFields.h"
#include "platform/rtl/sysUtils.h"

namespace match::bisai {

namespace {

// The next backquote field as a number; false (Value unchanged) when it is not one.
bool nextNumber(TRowFields& Row, int32_t& Value)
{
    return Row.NextInt(Value);
}

} // namespace

bool Thistory::SetValue(const QString& instr)
{
    TRowFields row(instr, u'`', true);
    int32_t round = 0;
    // The range is checked before the narrowing to eight bits; a round of 256 would otherwise be
    // stored as 0.
    if (!nextNumber(row, round) || round < 0 || round > 255)
        return false;
    lunci = uint8_t(round);
    if (!nextNumber(row, blackid))
        return false;
    blackname = row.Next();
    blackscore = StrToIntDef(row.Next(), 0);
    if (!nextNumber(row, blackLevelscore) || !nextNumber(row, whiteid))
        return false;
    whitename = row.Next();
    whitescore = StrToIntDef(row.Next(), 0);
    return nextNumber(row, whiteLevelscore) && nextNumber(row, matchResult) &&
           nextNumber(row, blackxiaofen) && nextNumber(row, whitexiaofen);
}

bool TbsHistory::SetValue(const QString& instr)
{
    TRowFields row(instr, u'`', true);
    if (!nextNumber(row, qipuid) || !nextNumber(row, boardsize) || !nextNumber(row, blackid))
        return false;
    blackname = row.Next();
    blackrank = row.Next();
    if (!nextNumber(row, blackSchoolid) || !nextNumber(row, whiteid))
        return false;
    whitename = row.Next();
    whiterank = row.Next();
    if (!nextNumber(row, whiteSchoolid))
        return false;
    // Result and date are kept as text, so their content cannot reject the row.
    matchResult = row.Next();
    gamedate = row.Next();
    return true;
}

bool tCjplayer::SetValue(const QString& instr)
{
    TRowFields row(instr, u'`', true);
    if (!nextNumber(row, mingci) || !nextNumber(row, userid))
        return false;
    aliasname = row.Next();
    // A schoolid that does not read stops the && there, and score keeps its earlier value.
    return nextNumber(row, schoolid) && nextNumber(row, score);
}

} // namespace match::bisai
