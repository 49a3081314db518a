/*
 * Turns the words a room's window sends into lines for the lobby, and passes the lobby's calls on
 * to that window. TranslateRoomCommand cuts the first word off and looks it up in WordRows, which
 * says how to build the line. CLOSE is handled apart from the table because it also changes the
 * room's state. The remaining methods forward to the window and do nothing while the room has
 * none.
 */
#include "client/net/localRoom.h"

#include <QTabWidget>

#include "common/myUtils.h"

namespace {

// What follows the fixed part of a room line.
enum class TRest : uint8_t {
    None,   // nothing
    Plain,  // the rest of the word's text as it stands
    Base64, // its Base64 form (texts that are not ASCII travel so)
};

// One word of the window and the line it becomes: Before, the game id when WithId, After,
// then the rest.
struct TWordRow {
    // The views point into string literals, which live as long as the program, so the table can be
    // constexpr and copies no text.
    QStringView Word;
    QStringView Before;
    bool WithId;
    QStringView After;
    TRest Rest;
};

// With game id 12, the word "STEP" followed by "44" becomes "350001 12 44": Before, the id, After,
// then the rest. The spaces inside Before and After are the separators of the finished line, so
// they must be kept when a row is edited.
constexpr TWordRow WordRows[] = {
    {u"zoom", u"zoom", false, u"", TRest::None},
    {u"TEACHER", u"390001 ", false, u"", TRest::Plain},
    {u"KIBITZ", u"330007 ", true, u" ", TRest::Base64},
    {u"SCHOOLB", u"330005 ", false, u"", TRest::Base64},
    {u"ALLB", u"360001 ", false, u"", TRest::Base64},
    {u"TELLOPP", u"TELLOPP ", true, u" ", TRest::Plain},
    {u"CHECK", u"350005 ", true, u"", TRest::None},
    {u"ADMINONLINE", u"ADMINONLINE ", true, u"", TRest::None},
    {u"ADMINOFFLINE", u"ADMINOFFLINE ", true, u"", TRest::None},
    {u"EXITOBS", u"EXITOBS ", true, u"", TRest::None},
    {u"EXITOBS_EX", u"EXITOBS_EX ", true, u"", TRest::None},
    {u"RESIGN", u"350007 ", true, u"", TRest::None},
    {u"CHIZI", u"350025 ", true, u" ", TRest::Plain},
    {u"STEP", u"350001 ", true, u" ", TRest::Plain},
    {u"TIZI", u"800001 ", true, u" ", TRest::Plain},
    {u"STONE", u"350013 ", true, u" ", TRest::Plain},
    {u"UNDOR", u"350030 ", true, u" ", TRest::Plain},
    {u"UNDOA", u"350031 ", true, u"", TRest::None},
    {u"AGREE", u"350015 ", true, u" 1 ", TRest::Plain},
    {u"SENDR", u"350014 ", true, u" ", TRest::Plain},
    {u"SUBMIT", u"350022 ", true, u"", TRest::None},
    {u"PEACE", u"350010 ", true, u"", TRest::None},
    {u"AGREEPEACE", u"350011 ", true, u" 1", TRest::None},
    {u"DECLINEPEACE", u"350011 ", true, u" 0", TRest::None},
    {u"MAKEPEACE", u"350011 ", true, u" 1", TRest::None},
    {u"ASKCOUNT", u"350012 ", true, u" 0", TRest::None},
    {u"AGREECOUNT", u"350012 ", true, u" 1", TRest::None},
    {u"NETCHECK", u"360008", false, u"", TRest::None},
    {u"NETCHECKMORE", u"360008 ", true, u"", TRest::None},
    {u"BUG", u"BUG", false, u"", TRest::None},
    {u"PANMIAN", u"360003 ", true, u" ", TRest::Plain},
    {u"BLACKWIN", u"360002 ", true, u" 0", TRest::None},
    {u"WHITEWIN", u"360002 ", true, u" 1", TRest::None},
    {u"ASKTEACHER", u"ASKTEACHER ", true, u"", TRest::None},
    {u"ADDFRIEND", u"ADDFRIEND ", true, u"", TRest::None},
    {u"ADDBLACK", u"ADDBLACK ", true, u"", TRest::None},
};

} // namespace

void TLocalRoom::TranslateRoomCommand(QString& Text)
{
    try {
        // The cutting works on a copy, so the caller's text stays as it was.
        QString rest = Text;
        QString word;
        trimmed::CutFirstField(rest, u' ', word);
        const QString id = QString::number(GameIndex());
        if (word == QLatin1String("CLOSE")) {
            // A watched room is left completely; a played one stays a free tab.
            if (gameType == 2) {
                passOn(QStringLiteral("EXITOBS ") + id);
                return;
            }
            // The room is made free before the line goes out, so a handler of CLOSE finds no game
            // in it. That is why the line names the tab and not the game.
            SetGameIndex(-1);
            gameType = -1;
            if (play::TMatchWindow* window = SelfMatchWindow())
                window->Setboardtype(taBTLocal);
            passOn(QStringLiteral("CLOSE ") + QString::number(TabIndex()));
            return;
        }
        // Whole words are compared, so EXITOBS does not catch EXITOBS_EX and the order of the rows
        // does not matter. At most one line goes out for a word.
        for (const TWordRow& row : WordRows) {
            if (word != row.Word)
                continue;
            QString line = row.Before.toString();
            if (row.WithId)
                line += id;
            line += row.After;
            if (row.Rest == TRest::Plain)
                line += rest;
            else if (row.Rest == TRest::Base64)
                line += Base64EncodeText(rest);
            passOn(line);
            return;
        }
        // Every other word (among them "DECLINECOUNT") produces nothing.
    } catch (...) {
    }
}

void TLocalRoom::ChangeQipan(const QString& BoardStyle)
{
    if (play::TMatchWindow* window = SelfMatchWindow())
        window->ChangeQipan(BoardStyle);
}

void TLocalRoom::changeCanPlayWav(bool Value)
{
    if (play::TMatchWindow* window = SelfMatchWindow())
        window->changeCanPlayWav(Value);
}

void TLocalRoom::AddInformation(const QString& Text, const QColor& Color)
{
    if (play::TMatchWindow* window = SelfMatchWindow())
        window->AddInformation(Text, Color);
}

void TLocalRoom::AddOutSpeaker(const QString& Text)
{
    if (play::TMatchWindow* window = SelfMatchWindow())
        window->AddOutSpeaker(Text);
}
