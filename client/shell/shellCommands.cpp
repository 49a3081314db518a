// The words the frames of the main window send the form: the lobby's (TreatHallCommand), the
// user centre's (TreatFrameCommand) and the match centre's (TreatMatchCentreCommand). Each word
// has a small handler of its own, found in the word's table; the text after the word's blank is
// the handler's to cut.
#include "client/shell/shellCommands.h"

#include <QFile>
#include <QTabWidget>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "client/shell/main.h"
#include "client/shell/mainWindow.h"
#include "common/myUtils.h"
#include "common/rowFields.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysUtils.h"

namespace {

// A decimal field as an unsigned 32-bit number; none when it is not one or does not fit.
std::optional<uint32_t> WordNumberU32(const QString& Field)
{
    const QString text = Trim(Field);
    if (text.isEmpty())
        return std::nullopt;
    // Checking for ASCII digits first turns away a sign, an inner blank or a digit of another
    // script before the conversion is tried.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    // The conversion runs in 64 bits so that a too large number is seen and not cut: 4294967296
    // converts but fails the range check, and a run of digits too long for 64 bits clears ok.
    const qulonglong value = text.toULongLong(&ok, 10);
    if (!ok || value > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return uint32_t(value);
}

// A hall frame: the length of what follows (two bytes), then Body.
QByteArray HallFrameOf(const QByteArray& Body)
{
    // The length goes low byte first and does not count its own two bytes. The one-byte body 0x25
    // becomes 01 00 25.
    QByteArray frame;
    frame.append(char(Body.size() & 0xff));
    frame.append(char((Body.size() >> 8) & 0xff));
    frame.append(Body);
    return frame;
}

// Least significant byte first: 258 (0x0102) is appended as 02 01 00 00.
void AppendU32(QByteArray& Into, uint32_t Value)
{
    for (int shift = 0; shift < 32; shift += 8)
        Into.append(char((Value >> shift) & 0xff));
}

// One row of a word table: the word as a UTF-16 literal, which lives as long as the program, and
// the member function that takes the text after it.
template <class THandler> struct TShellWordRow {
    const char16_t* Word;
    THandler Handler;
};

// Cuts the word from Text and runs its row's handler on the rest; other words are dropped.
template <class THandler, std::size_t N>
void RunShellWord(TForm2& Form, const QString& Text,
                  const std::array<TShellWordRow<THandler>, N>& Table)
{
    // The cut works on a copy, so the caller's Text keeps its word and the handler gets a
    // reference to this local rest.
    QString rest = Text, word;
    CutFirstField(rest, u' ', word);
    for (const TShellWordRow<THandler>& row : Table) {
        // The match is exact and case-sensitive, so "history1" is not taken for "history" and
        // "chat" does not reach the row of "Chat".
        if (word == QStringView(row.Word)) {
            (Form.*row.Handler)(rest);
            return;
        }
    }
}

} // namespace

// Number 12 gives 06 00 1D 0C 00 00 00 01 for "Baoming", the same with a last byte 00 for
// "Cancel", and 05 00 30 0C 00 00 00 for "Paire".
std::optional<QByteArray> MatchCentreFrame(const QString& Word, const QString& Rest)
{
    QByteArray body;
    // "Update" has no number, so it is answered before Rest is parsed, and whatever follows it is
    // ignored.
    if (Word == QStringLiteral("Update")) {
        body.append(char(0x25));
        return HallFrameOf(body);
    }
    const bool baoming = Word == QStringLiteral("Baoming");
    const bool cancel = Word == QStringLiteral("Cancel");
    const bool paire = Word == QStringLiteral("Paire");
    if (!baoming && !cancel && !paire)
        return std::nullopt;
    const std::optional<uint32_t> number = WordNumberU32(Rest);
    if (!number)
        return std::nullopt;
    body.append(char(paire ? 0x30 : 0x1D));
    AppendU32(body, *number);
    if (!paire)
        body.append(char(baoming ? 1 : 0));
    return HallFrameOf(body);
}

// --- The lobby's words ------------------------------------------------------------------------

using THallHandler = void (TForm2::*)(QString&);

void TForm2::TreatHallCommand(QString& Text)
{
    // The array's size has to equal the number of rows. A larger one would leave elements with a
    // null word and a null handler, and an empty command would match such an element and call
    // through the null pointer.
    static constexpr std::array<TShellWordRow<THallHandler>, 16> table{{
        {u"bisaistart", &TForm2::HallBisaiStart},
        {u"showgonggao", &TForm2::HallShowGonggao},
        {u"showbm", &TForm2::HallShowBm},
        {u"showmatch", &TForm2::HallShowMatch},
        {u"showqiandao", &TForm2::HallShowQiandao},
        {u"gonggaomemo", &TForm2::HallGonggaoMemo},
        {u"wenzi", &TForm2::HallWenzi},
        {u"bringtofront", &TForm2::HallBringToFront},
        {u"jiazhang", &TForm2::HallJiazhang},
        {u"entermatch", &TForm2::HallEnterMatch},
        {u"userinfo", &TForm2::HallUserInfo},
        {u"rankinfo", &TForm2::HallRankInfo},
        {u"rankinfo1", &TForm2::HallRankInfo1},
        {u"history", &TForm2::HallHistory},
        {u"history1", &TForm2::HallHistory1},
        {u"zuoye", &TForm2::HallZuoye},
    }};
    RunShellWord(*this, Text, table);
}

void TForm2::HallBisaiStart(QString& Rest)
{
    // Any other text, an empty one included, clears the flag.
    NowBisaiStart = Trim(Rest) == QStringLiteral("1");
}

void TForm2::HallEnterMatch(QString&)
{
    ShowPage(MatchLayout);
    for (QWidget* panel : {hotmatchLayout, sccupLayout, gonggaoLayout})
        panel->hide();
    // FrameShowGame shares this flag. Whichever of the two words comes first opens the centre with
    // its own argument (true here, false there); later ones just show the page.
    if (!MatchCentreOpened) {
        OpenMatchCentre(true);
        MatchCentreOpened = true;
    }
}

void TForm2::HallUserInfo(QString& Rest)
{
    // The order of the fields is fixed: user name, shown name, role, school id, user id, score.
    // "amy`艾米`0`23`77`3100`" gives role 0, school 23, user id 77 and score 3100.
    TRowFields fields(Rest, u'`', true);
    try {
        selfUsername = fields.Next();
        selfAliasName = fields.Next();
        selfRoleid = fields.NextIntOrRaise();
        selfSchoolid = fields.NextIntOrRaise();
        selfUserId = fields.NextIntOrRaise();
        myScore = fields.NextIntOrRaise();
        // This comes last in the block, so a number that fails to convert leaves the previous
        // selfPassword in place.
        selfPassword = Mypassword;
    } catch (const EConvertError&) {
        // A field that is no number ends the word; the fields before it stay.
    }
    // The history and homework buttons appear, the homework one animated, and the voice
    // classroom button comes alive.
    if (selfRoleid == 1)
        Image8->LoadPicture(filepath, QStringLiteral("radiz/b7.png"));
    Image7->show();
    Image8->show();
    CurPng = 1;
    Timer9.start();
    EnableVoiceClassButton();
}

void TForm2::HallRankInfo(QString& Rest)
{
    // The text is kept even when the user centre has not been made; an existing one gets it at
    // once.
    rankInfo = Trim(Rest);
    if (usercenterFrame)
        usercenterFrame->SetRankInfo(rankInfo);
}

void TForm2::HallRankInfo1(QString& Rest)
{
    // This is only stored here. FrameRoom cuts its first field as the level while making the home,
    // so a later value does not change a home that already exists.
    rankinfo1 = Trim(Rest);
}

const QString& TForm2::WebServerName()
{
    // The mirror is looked up while the name is still empty; after that the stored name is
    // returned without asking the settings.
    if (ServerName.isEmpty())
        ServerName = FOptions.Settings.MirrorHost(1);
    return ServerName;
}

void TForm2::OpenHistoryPage(const QString& Account, int32_t Role,
                             const std::function<void(pages::THistoryPage&)>& ShowUser)
{
    // This is noted before MakeHistoryPage, since afterwards the page exists either way. Init thus
    // runs for a new page alone, while the server, the own account and the shown user are set
    // again at each call.
    const bool made = historyFrame != nullptr;
    if (pages::THistoryPage* history = MakeHistoryPage()) {
        if (!made)
            history->Init();
        history->SetServerName(WebServerName());
        history->SetMyUserInfo(Account, Role);
        ShowUser(*history);
        history->SetUserFile(CurUserProfile);
    }
    ShowPage(historyLayout);
}

void TForm2::HallHistory(QString& Rest)
{
    TRowFields fields(Rest, u'`', true);
    const QString account = fields.Next();
    int32_t role = 0;
    // A role that is no number drops the word before a page is made or shown.
    if (!fields.NextInt(role))
        return;
    const QString shown = fields.Next();
    // The lambda may hold shown by reference because OpenHistoryPage calls it before returning and
    // does not keep it.
    OpenHistoryPage(account, role, [&](pages::THistoryPage& H) { H.SetUserInfo(shown); });
}

void TForm2::HallHistory1(QString& Rest)
{
    TRowFields fields(Rest, u'`', true);
    const QString account = fields.Next();
    int32_t role = 0;
    if (!fields.NextInt(role))
        return;
    // This word carries one field more than "history": the school follows the shown user, and both
    // go to the page together.
    const QString shown = fields.Next();
    const QString school = fields.Next();
    OpenHistoryPage(account, role,
                    [&](pages::THistoryPage& H) { H.SetUserInfo_EX(shown, school); });
}

void TForm2::HallZuoye(QString& Rest)
{
    TRowFields fields(Rest, u'`', true);
    const QString account = fields.Next();
    int32_t role = 0;
    if (!fields.NextInt(role))
        return;
    // The word sends the role before the school, while SetMyUserInfo takes the school before the
    // role.
    const QString school = fields.Next();
    // As in OpenHistoryPage, this has to be read before the page is made, or Init would not be
    // limited to a new page.
    const bool made = zuoyeFrame != nullptr;
    if (pages::THomeworkPage* homework = MakeHomeworkPage()) {
        if (!made)
            homework->Init();
        homework->SetServerName(WebServerName());
        homework->SetMyUserInfo(account, school, role);
    }
    ShowPage(zuoyeLayout);
}

// --- The user centre's words ------------------------------------------------------------------

void TForm2::TreatFrameCommand(QString& Text)
{
    static constexpr std::array<TShellWordRow<THallHandler>, 8> table{{
        {u"gold", &TForm2::FrameGold},
        {u"room", &TForm2::FrameRoom},
        {u"delhaoyou", &TForm2::FrameDelHaoyou},
        {u"delblack", &TForm2::FrameDelBlack},
        {u"startgame", &TForm2::FrameStartGame},
        {u"showgame", &TForm2::FrameShowGame},
        {u"Chat", &TForm2::FrameChat},
        {u"chuangguan", &TForm2::FrameChuangguan},
    }};
    RunShellWord(*this, Text, table);
}

void TForm2::FrameGold(QString& Rest)
{
    // The number is parsed into a local, so a bad one leaves the last gold value standing.
    int32_t value = 0;
    if (!TryStrToInt(Trim(Rest), value))
        return;
    gold = value;
    if (mainFrame)
        mainFrame->SetGoldValue(float(gold));
}

void TForm2::FrameRoom(QString&)
{
    if (!LoggedIn())
        return;
    ShowPage(roomLayout);
    // The home area is on screen before the home is made, so the home is given its real size.
    myroomLayout->show();
    roomLayout->update();
    const bool made = mainFrame != nullptr;
    pages::THomePage* home = MakeHomePage();
    // The fields are set once, ahead of CreateMainFrame. Coming back to the room finds the home
    // made and just raises it, so later changes of name, level or school do not reach it here.
    if (home && !made) {
        home->selfUserid = selfUsername;
        home->viewUserid = selfUsername;
        home->selfUserName = selfAliasName;
        // The cut runs on a copy because it shortens its text; rankinfo1 itself keeps its fields.
        QString levels = rankinfo1, level;
        trimmed::CutFirstField(levels, u'`', level);
        home->SelfLevel = level;
        home->SelfSchoolId = QString::number(selfSchoolid);
        home->SelfSchoolName = GetSchoolName(home->SelfSchoolId);
        home->formClientWidth = float(myroomLayout->width());
        home->formClientHeight = float(myroomLayout->height());
        home->ShowFrameType = QStringLiteral("MyHome");
        // The mere presence of the file decides; its content is not read.
        home->isLowPixel = QFile::exists(dirpath + QStringLiteral("invalid.txt"));
        home->CreateMainFrame(1);
    }
    myroomLayout->raise();
    myroomLayout->update();
}

void TForm2::FrameDelHaoyou(QString& Rest)
{
    if (mainhallFrame)
        mainhallFrame->delhaoyou(Trim(Rest));
}

void TForm2::FrameDelBlack(QString& Rest)
{
    if (mainhallFrame)
        mainhallFrame->delblack(Trim(Rest));
}

void TForm2::FrameStartGame(QString& Rest)
{
    if (!LoggedIn())
        return;
    // The fields are address, port, game id, caption and round. The three numbers must all parse
    // before a tab is looked up or made, so a broken word changes nothing on screen.
    TRowFields fields(Rest, u'`', true);
    const QString address = fields.Next();
    int32_t port = 0, gameId = 0, round = 0;
    if (!fields.NextInt(port) || !fields.NextInt(gameId))
        return;
    const QString caption = fields.Next();
    if (!fields.NextInt(round))
        return;
    // The port identifies an open match: a second word with the same port brings that tab forward
    // and leaves its round, game and server as they were.
    if (TbisaiRoom* open = FindSchoolMatchRoom(port)) {
        // The match is open already: its tab comes to the front.
        if (open->TabItem())
            TabControl1->setCurrentWidget(open->TabItem());
    } else {
        TbisaiRoom* room = AddSchoolMatchTab(port, caption);
        room->SetVisible(true);
        TabControl1->setCurrentWidget(room->TabItem());
        pages::TSchoolMatchFrame* frame = room->SelfMatchWindow();
        frame->Init();
        frame->SetTest(caption);
        frame->SetLunci(round);
        frame->SetGameid(gameId);
        frame->SetServerInfo(address, port, myUserName, Mypassword);
        frame->SetUserFile(CurUserProfile);
    }
    // Both branches come here, whether the match was opened now or was open before.
    if (mainhallFrame)
        mainhallFrame->SetChallengeOff();
    ShowPage(bisaiLayout);
}

void TForm2::FrameShowGame(QString&)
{
    ShowPage(MatchLayout);
    if (!MatchCentreOpened) {
        OpenMatchCentre(false);
        MatchCentreOpened = true;
    }
}

void TForm2::FrameChat(QString&)
{
    OpenChatTool();
}

void TForm2::FrameChuangguan(QString& Rest)
{
    // The text is stored before the repair begins, as the repair itself is given nothing but the
    // package's name.
    NowCgString = Trim(Rest);
    RepairProgram(QStringLiteral("Pindrel.zip"));
}

// --- The match centre's words -----------------------------------------------------------------

void TForm2::TreatMatchCentreCommand(QString& Text)
{
    QString rest = Text, word;
    CutFirstField(rest, u' ', word);
    // A word with a bad number, such as "Baoming x", gives no frame either. It then goes on to the
    // table, finds no row there and is dropped.
    if (const std::optional<QByteArray> frame = MatchCentreFrame(word, rest)) {
        Hall.QueueFrameToHall(*frame);
        return;
    }
    static constexpr std::array<TShellWordRow<THallHandler>, 2> table{{
        {u"Back", &TForm2::MatchCentreBack},
        {u"Enter", &TForm2::MatchCentreEnter},
    }};
    RunShellWord(*this, Text, table);
}

void TForm2::MatchCentreBack(QString&)
{
    ShowPage(mainhallLayout);
    if (mainhallFrame)
        mainhallFrame->zoomout();
}

void TForm2::MatchCentreEnter(QString& Rest)
{
    // The rest is the front part of Marvesk's launch record; StartMarvesk adds the player's own
    // fields behind it.
    StartMarvesk(Trim(Rest));
}
