// The match hall's second layer: the match list of each slot, joining a match, the routing of
// every line of a match to its tab (opening the tab at the first one), the requests the tabs
// send and the closing of a tab.

#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "common/myUtils.h"
#include "match/frame/bisaiF.h"
#include "match/hall/newbisaiF.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/messageBox.h"

namespace match::newbisai {

namespace {

// The colour of every match tab's text.
const QColor TabTextColour(0x33, 0x33, 0xEE);

// The codes of the match list's own lines that carry nothing for a tab.
constexpr QStringView IgnoredListCodes[] = {u"220005 ", u"220006 ", u"220007 ", u"220008 ",
                                            u"220009 ", u"220015 ", u"220013 "};

// A decimal integer field; raises EConvertError when it is none.
int32_t numberField(const QString& Field)
{
    // Blanks around the digits are accepted, but an empty field, trailing letters or a value
    // beyond 32 bits leaves ok false and raises. SendRoomLine relies on that raise to drop a line
    // whose fields do not convert.
    bool ok = false;
    const int32_t value = Field.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("not a number: ") + Field);
    return value;
}

// Cuts the next blank-separated field off Rest (Rest keeps what follows the blank).
QString nextField(QString& Rest)
{
    QString field;
    CutFirstField(Rest, u' ', field);
    return field;
}

// The fields of one room line after its code, and the request it becomes.
struct TRoomFields {
    QString Rest; // what follows the code and its blank, the line already trimmed
    // The cutting methods consume Rest, so they must be called in the order the fields stand in
    // the line. For "12 5 D4", gameId() gives 12, status() then gives 5 and trimmedText() is left
    // with "D4".
    int16_t gameId() { return int16_t(numberField(nextField(Rest))); }
    // Used where the number is the last thing on the line. It cuts nothing and converts the whole
    // remainder, so "12 x" raises here, while gameId() would take the 12 and leave "x".
    int16_t wholeGameId() const { return int16_t(numberField(Rest)); }
    uint8_t status() { return uint8_t(numberField(nextField(Rest))); }
    // The text after the fields cut so far: as it stands, or trimmed.
    const QString& text() const { return Rest; }
    QString trimmedText() const { return Rest.trimmed(); }
};

using TRoomSend = void (*)(TServerData& Link, int32_t Match, int32_t SelfUserId, TRoomFields& F);

// One row of the table that turns a tab's line into a call on the link. SendRoomLine walks the
// rows from the top and the first match wins, so a code that is a prefix of another must stand
// after it. The lambdas capture nothing, which is what lets them convert to the plain function
// pointer; what they need comes in as arguments.
struct TRoomRequest {
    QStringView Code; // the line begins with it (with its blank where the fields follow)
    // False means a prefix match. For a code written without its blank, such as "360008", whatever
    // follows it on the line is then accepted and ignored; with true, the same tail would make the
    // row miss.
    bool Equals;      // the line must be exactly the code
    TRoomSend Send;
};

// The free texts go as Base64 of their UTF-8 bytes: the link carries one byte a character.
const TRoomRequest RoomRequests[] = {
    {u"350023 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) { L.Send_350023(M, F.wholeGameId()); }},
    {u"350022 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) { L.Send_350022(M, F.wholeGameId()); }},
    {u"330006 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         // The user number is cut in a statement of its own, since the order in which call
         // arguments are evaluated is not fixed and text() must be read after the cut. "330006 57
         // good move" gives user 57 and the text "good move".
         const int32_t user = numberField(nextField(F.Rest));
         L.Send_330006(M, user, Base64EncodeText(F.text()));
     }},
    {u"350020 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) { L.Send_350020(M, F.wholeGameId()); }},
    {u"350019 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) { L.Send_350019(M, F.wholeGameId()); }},
    {u"380001 ", false,
     [](TServerData& L, int32_t M, int32_t Self, TRoomFields& F) {
         // The user's own id is supplied by the hall and not by the line; this is the one row that
         // uses it.
         L.Send_380001(M, Self, F.wholeGameId());
     }},
    {u"330007 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         // Cut before the call, so that the text encoded below no longer contains the game number.
         const int16_t game = F.gameId();
         L.Send_330007(M, game, Base64EncodeText(F.text()));
     }},
    {u"320001 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         // No field is cut here: everything after the code's blank is the text, inner blanks
         // included.
         L.Send_320001(M, Base64EncodeText(F.text()));
     }},
    {u"330005 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         L.Send_330005(M, Base64EncodeText(F.text()));
     }},
    {u"360001 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         L.Send_360001(M, Base64EncodeText(F.text()));
     }},
    {u"350005 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) { L.Send_350005(M, F.gameId()); }},
    {u"350007 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) { L.Send_350007(M, F.gameId()); }},
    {u"350001 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         const int16_t game = F.gameId();
         // This text goes out as it stands apart from the trimming, without the Base64 step of the
         // free texts.
         L.Send_350001(M, game, F.trimmedText());
     }},
    {u"800001 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         const int16_t game = F.gameId();
         L.Send_800001(M, game, F.trimmedText());
     }},
    {u"350013 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         const int16_t game = F.gameId();
         L.Send_350013(M, game, F.trimmedText());
     }},
    {u"350030 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         const int16_t game = F.gameId();
         L.Send_350030(M, game, F.trimmedText());
     }},
    {u"350031 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) { L.Send_350031(M, F.gameId()); }},
    {u"350015 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         // Two cuts in line order, both finished before the remainder is read: "350015 3 1 abc"
         // gives game 3, status 1 and the text "abc".
         const int16_t game = F.gameId();
         const uint8_t status = F.status();
         L.Send_350015(M, game, status, F.trimmedText());
     }},
    {u"350014 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         const int16_t game = F.gameId();
         L.Send_350014(M, game, F.trimmedText());
     }},
    {u"350010 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) { L.Send_350010(M, F.gameId()); }},
    {u"350011 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         const int16_t game = F.gameId();
         // Cutting the status inside the call is fine because the game number is already out, and
         // no other argument reads or changes the fields.
         L.Send_350011(M, game, F.status());
     }},
    {u"350012 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         const int16_t game = F.gameId();
         L.Send_350012(M, game, F.status());
     }},
    {u"380002 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) { L.Send_380002(M, F.gameId()); }},
    {u"360008", false, [](TServerData& L, int32_t M, int32_t, TRoomFields&) { L.Send_360008(M); }},
    {u"360003 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         const int16_t game = F.gameId();
         L.Send_360003(M, game, F.trimmedText());
     }},
    {u"420001", false, [](TServerData& L, int32_t M, int32_t, TRoomFields&) { L.Send_420001(M); }},
    {u"360002 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) {
         const int16_t game = F.gameId();
         L.Send_360002(M, game, F.status());
     }},
    {u"350024 ", false,
     [](TServerData& L, int32_t M, int32_t, TRoomFields& F) { L.Send_350024(M, F.gameId()); }},
    {u"310006", true, [](TServerData& L, int32_t M, int32_t, TRoomFields&) { L.Send_310006(M); }},
    {u"320010", true, [](TServerData& L, int32_t M, int32_t, TRoomFields&) { L.Send_320010(M); }},
    {u"320011", true, [](TServerData& L, int32_t M, int32_t, TRoomFields&) { L.Send_320011(M); }},
};

// Cuts the match id off a line ("id rest"); raises EConvertError when it is no number.
int32_t cutMatchId(QString& Line)
{
    // "812 350031 7" returns 812 and leaves "350031 7" in Line, the reverse of what OnFrameSendOut
    // puts together.
    QString field;
    CutFirstField(Line, u' ', field);
    return numberField(field);
}

} // namespace

// ----- the room record

void TLocalRoom::SetVisible(bool Value)
{
    // The flag is stored even when the frame is already gone, so Visible() reports the last value
    // asked for and not the state of a widget.
    Fvisible = Value;
    try {
        if (FSelfMatchWindow)
            FSelfMatchWindow->setVisible(Value);
    } catch (const std::exception&) {
    }
}

void TLocalRoom::SetSelfMatchWindow(bisai::TbisaiFrame* Value)
{
    // Held through a QPointer: the tab owns the frame, and this link turns null by itself when the
    // frame is destroyed.
    FSelfMatchWindow = Value;
}

void TLocalRoom::OnFrameSendOut(QString& Line)
{
    if (!OnSendOut)
        return;
    // A new string is built, so the frame's own Line stays unchanged. Room 812 sending "350031 7"
    // hands on "812 350031 7", from which SendRoomLine finds the slot.
    QString line = QString::number(GameIndex()) + u' ' + Line;
    OnSendOut(line);
}

// ----- the match list and the routing

TLocalRoom* TnewbisaiFrame::FindRoom(int32_t MatchId) const
{
    // CloseRoom takes a room out of LocalRooms at once, so a tab waiting to be freed is not found
    // here.
    for (const auto& room : LocalRooms) {
        if (room->GameIndex() == MatchId)
            return room.get();
    }
    return nullptr;
}

// Takes one line of slot S. The list lines rebuild the slot's gameList and, at the end of the
// list, trigger the join; lines that begin with the id of a match served by this slot go to its
// tab, which is created if it does not exist yet.
void TnewbisaiFrame::TreatListAndRouting(TMatchSlot& S, QString& Line)
{
    // A list arrives as a "--start--" line, one line a match, and a "--stop--" line. ListComplete
    // is true only after the stop, which keeps TellIfUnlisted from judging a half-received list.
    if (Line.startsWith(u"220004 ")) {
        const QString rest = Line.mid(Line.indexOf(u' ') + 1);
        if (rest.contains(u"--start--")) {
            S.gameList.clear();
            S.ListComplete = false;
        } else if (rest.contains(u"--stop--")) {
            S.ListComplete = true;
            if (S.NowReconnecting) {
                // Back after a reconnection: every match the slot had open comes back.
                const std::vector<int32_t> matches = std::move(S.ReopenMatches);
                // A moved-from vector is only guaranteed to be valid, not empty, so it is cleared
                // explicitly.
                S.ReopenMatches.clear();
                // With nothing to reopen, no match line would come to end the reconnecting state
                // in RouteToMatch, so it ends here. Otherwise the flag must stay set during the
                // joins, because JoinMatch sends nothing for an open tab without it.
                if (matches.empty())
                    S.NowReconnecting = false;
                for (int32_t match : matches)
                    JoinMatch(match);
            } else {
                JoinMatch(NowEnterMatch);
                // The match entered may belong to another slot, whose list this is not; only the
                // list of the slot that serves it can show that it is absent.
                if (FindMatchSlot(NowEnterMatch) == S.Number)
                    TellIfUnlisted(S, NowEnterMatch);
            }
        } else {
            auto game = std::make_unique<Tgame>();
            // A row that SetValue_Ex refuses is left out of the list, and the rest of the list
            // still loads.
            if (game->SetValue_Ex(rest))
                S.gameList.push_back(std::move(game));
        }
        return;
    }
    for (QStringView code : IgnoredListCodes) {
        if (Line.startsWith(code))
            return;
    }
    // A line of a match: its first field is the id of a match this slot serves. Any other
    // line (a population line, a raw text of the server, a stray row) stays in the log only.
    QString rest = Line;
    QString field;
    CutFirstField(rest, u' ', field);
    bool ok = false;
    const int32_t matchId = field.toInt(&ok, 10);
    if (!ok)
        return;
    // The id alone is not enough: the entry must also name this slot, so a line from one server
    // cannot reach a match entered on another.
    const bool served = std::any_of(TcpList.begin(), TcpList.end(), [&](const TmatchInfo& e) {
        return e.matchIndex == matchId && e.ServerIndex == S.Number;
    });
    if (!served)
        return;
    // What goes on is the line without its match id: "812 210009 3" becomes "210009 3" for the
    // frame of match 812.
    rest = rest.trimmed();
    if (FindRoom(matchId))
        RouteToMatch(S, matchId, rest);
    else
        OpenMatchTab(S, matchId, rest);
}

void TnewbisaiFrame::RouteToMatch(TMatchSlot& S, int32_t MatchId, const QString& Rest)
{
    // The room must exist: the caller has just found it, so the result is used without a null
    // test.
    TLocalRoom* room = FindRoom(MatchId);
    QPointer<bisai::TbisaiFrame> frame = room->SelfMatchWindow();
    if (!frame)
        return;
    if (S.NowReconnecting) {
        // The first line of a reopened tab: its frame is brought up to date from the list.
        frame->SetRounds(GetMatchRounds(MatchId, S.Number));
        frame->SetGameid(MatchId);
        frame->SetLunci(GetMatchLunci(MatchId, S.Number));
        S.NowReconnecting = false;
    }
    frame->GetCmdFromHall(Rest);
    // The frame has already handled the line; here the hall takes the new round for its own list
    // and the tab's title. A code with no value after it is skipped, since there would be nothing
    // to convert.
    if (Rest.startsWith(u"210009") && !Rest.mid(6).trimmed().isEmpty()) {
        QString fields = Rest.mid(6);
        SetMatchLunci(MatchId, numberField(nextField(fields)), S.Number);
        // Looked up again because the frame may have closed its own tab while handling the line.
        if (TLocalRoom* still = FindRoom(MatchId); still && still->TabItem()) {
            const int index = TabControl1->indexOf(still->TabItem());
            if (index >= 0)
                TabControl1->setTabText(index, GetMatchTitle(MatchId, S.Number));
        }
    }
}

// Builds the tab, its frame and the room record, connects them, and only then hands over the line
// that caused the opening. The frame needs its settings, match data and user before that line, and
// the hall needs the room in LocalRooms.
void TnewbisaiFrame::OpenMatchTab(TMatchSlot& S, int32_t MatchId, const QString& Rest)
{
    const int32_t n = S.Number;
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    const int index = TabControl1->addTab(tab, GetMatchTitle(MatchId, n));
    TabControl1->tabBar()->setTabTextColor(index, TabTextColour);
    tab->show();

    // The tab is the frame's parent, so freeing the tab in DisposeClosedRooms frees the frame with
    // it.
    auto* frame = new bisai::TbisaiFrame(Shared, tab);
    layout->addWidget(frame);
    QPointer<bisai::TbisaiFrame> alive = frame;
    if (FManualTimers)
        frame->SetManualTimers();
    frame->SetSettings(FSettings);
    frame->Init();
    frame->SetUserFile(CurUserProfile);
    // When the slot's list does not hold the match, rounds and lunci both come back as 1, so the
    // tab still opens.
    frame->SetRounds(GetMatchRounds(MatchId, n));
    frame->SetGameid(MatchId);
    frame->SetLunci(GetMatchLunci(MatchId, n));
    frame->SetuserInfo(username, selfUserId, selfRoleId, selfSchoolid, password);

    auto room = std::make_unique<TLocalRoom>(MatchId);
    TLocalRoom* r = room.get();
    r->SetSelfMatchWindow(frame);
    // The raw pointer stays valid when LocalRooms grows, since the vector moves the owning
    // pointers and not the rooms. CloseRoom clears this callback before the record is freed.
    frame->onSendout = [r](QString& Line) { r->OnFrameSendOut(Line); };
    r->OnSendOut = [this](QString& Line) { SendRoomLine(Line); };
    r->SetTabItem(tab);
    r->gameType = 2;
    // Must come before the first line is handed over: a request or "CLOSE" that the frame sends
    // while handling it is resolved through LocalRooms.
    LocalRooms.push_back(std::move(room));

    // A match declared unlisted may still be answered by the server; its tab then ends the waiting
    // panel just as the awaited match does.
    if (MatchId == AwaitedMatch || MatchId == UnlistedMatch)
        EntryDone();
    frame->GetCmdFromHall(Rest);
    if (!alive || !FindRoom(MatchId))
        return; // the frame's first line closed it
    r->SetVisible(true);
    r->SetGameIndex(MatchId);
    TabControl1->setCurrentWidget(tab);
}

void TnewbisaiFrame::ActivateRoom(const TLocalRoom& Room)
{
    // A tab already taken out of the control has index -1 and is left alone.
    if (QWidget* tab = Room.TabItem(); tab && TabControl1->indexOf(tab) >= 0)
        TabControl1->setCurrentWidget(tab);
}

QString TnewbisaiFrame::GetMatchTitle(int32_t matchId, int32_t n) const
{
    // With title "Cup" and lunci 3 the tab reads " Cup(第3轮)". A match the list does not hold gives
    // an empty title.
    for (const auto& game : Slot(n).gameList) {
        if (game->gameId == matchId)
            return u' ' + game->title + QStringLiteral("(第") + QString::number(game->lunci) +
                   QStringLiteral("轮)");
    }
    return {};
}

int32_t TnewbisaiFrame::GetMatchRounds(int32_t matchId, int32_t n) const
{
    for (const auto& game : Slot(n).gameList) {
        if (game->gameId == matchId)
            return game->rounds;
    }
    // The fallback for a match missing from the slot's list.
    return 1;
}

int32_t TnewbisaiFrame::GetMatchLunci(int32_t matchId, int32_t n) const
{
    for (const auto& game : Slot(n).gameList) {
        if (game->gameId == matchId)
            return game->lunci;
    }
    return 1;
}

void TnewbisaiFrame::SetMatchLunci(int32_t matchId, int32_t Value, int32_t n)
{
    // Changes the list entry itself, so GetMatchTitle and GetMatchLunci return the new value from
    // then on. A match not in the list is ignored.
    for (const auto& game : Slot(n).gameList) {
        if (game->gameId == matchId) {
            game->lunci = Value;
            return;
        }
    }
}

// ----- joining

void TnewbisaiFrame::JoinMatch(int32_t matchId)
{
    const int32_t n = FindMatchSlot(matchId);
    if (n < 1)
        return;
    TMatchSlot& s = Slot(n);
    // Without a connected link nothing is sent or remembered here; the join is tried again when
    // the slot's list ends with "--stop--".
    if (!s.TcpConnector || !s.TcpConnector->connected)
        return;
    // An open tab is only brought to the front. While the slot reconnects, the requests below are
    // sent as well, because the new link has not carried them yet.
    if (TLocalRoom* room = FindRoom(matchId)) {
        ActivateRoom(*room);
        if (!s.NowReconnecting)
            return;
    }
    TServerData& link = *s.TcpConnector;
    link.Send_320002(matchId);
    link.Send_310003(matchId, 1);
    link.Send_310004(matchId, 1);
    link.Send_310007(matchId, 2);
    link.Send_312008(matchId);
    link.Send_410007(matchId, 1);
    link.Send_420001(matchId);
    link.Send_310005(matchId);
    link.Send_320011(matchId);
    s.JoinedMatch = matchId;
}

void TnewbisaiFrame::TellIfUnlisted(TMatchSlot& S, int32_t MatchId)
{
    // Absence from a list still being received proves nothing.
    if (!S.ListComplete)
        return;
    const bool listed = std::any_of(S.gameList.begin(), S.gameList.end(),
                                    [&](const auto& g) { return g->gameId == MatchId; });
    // An open tab shows that the server has sent lines for the match, whatever its list says.
    if (listed || FindRoom(MatchId))
        return;
    // The server does not hold the match: it will not answer the join (should it all the
    // same, the tab opens as usual). The hall says so and stays as it is.
    const QString text = QStringLiteral("比赛服务器上没有这场比赛，无法进入！");
    // The match passes from awaited to unlisted, so OpenMatchTab still recognises it if its tab
    // opens later.
    AwaitedMatch = 0;
    UnlistedMatch = MatchId;
    // Stopped because silence is now expected and must not be counted as a lost link.
    EntryWatch->Stop();
    Timer5->Stop();
    label2->setText(text);
    SetProgress1(0, 100);
    ShowWaiting();
    ShowMessageWithoutWaiting(text);
}

// ----- the tabs' requests

void TnewbisaiFrame::SendRoomLine(QString& Line)
{
    try {
        // Works on a copy, so the caller's line keeps its match id.
        QString rest = Line;
        const int32_t matchId = cutMatchId(rest);
        const int32_t n = FindMatchSlot(matchId);
        if (n < 1)
            return;
        rest = rest.trimmed();
        TMatchSlot& s = Slot(n);
        // A tab reporting a lost connection is handled as if the slot had received "ERROR". The
        // attempt count is set to zero first, so that handling starts from a fresh count.
        if (rest == u"disconnect") {
            ReconnectAttempt = 0;
            QString error = QStringLiteral("ERROR");
            TreatMatchLine(n, error);
            return;
        }
        if (rest == u"CLOSE" && !LocalRooms.empty()) {
            if (TLocalRoom* room = FindRoom(matchId)) {
                // The id is withdrawn first, so FindRoom no longer returns this room whatever the
                // closing sets off.
                room->SetGameIndex(-1);
                room->gameType = -1;
                CloseRoom(room);
                FLeftMatches.push_back(matchId);
            }
            // Sent before the slot may be given up below, while its link is still there.
            if (s.TcpConnector)
                s.TcpConnector->send_320003(matchId);
            // With other tabs left, the slot is released if this was its single entry, and the
            // most recently opened tab comes to the front. Closing the last tab ends the program.
            if (!LocalRooms.empty()) {
                ReleaseMatchSlot(n);
                ActivateRoom(*LocalRooms.back());
            } else {
                EndProgram();
            }
            return;
        }
        // Tested only here because "disconnect" and "CLOSE" must work without a link as well.
        if (!s.TcpConnector)
            return;
        for (const TRoomRequest& request : RoomRequests) {
            if (request.Equals ? rest != request.Code : !rest.startsWith(request.Code))
                continue;
            // For "350031 7" the code and its blank take seven characters, which leaves "7" as the
            // fields.
            TRoomFields fields{rest.mid(request.Code.size())};
            request.Send(*s.TcpConnector, matchId, selfUserId, fields);
            return;
        }
        // Lines with no request ("350002", "zoom", "ADDFRIEND" …) go no further.
    } catch (const std::exception&) {
        // A field that does not convert drops the line.
    }
}

// ----- closing

void TnewbisaiFrame::CloseRoom(TLocalRoom* Room)
{
    for (auto it = LocalRooms.begin(); it != LocalRooms.end(); ++it) {
        if (it->get() != Room)
            continue;
        // Ownership moves to FClosedRooms instead of ending here, so Room stays valid below and
        // for a frame whose own call led to this closing.
        FClosedRooms.push_back(std::move(*it));
        LocalRooms.erase(it);
        break;
    }
    if (bisai::TbisaiFrame* frame = Room->SelfMatchWindow())
        frame->onSendout = nullptr;
    if (QWidget* tab = Room->TabItem()) {
        const int index = TabControl1->indexOf(tab);
        // removeTab takes the page out of the control without deleting it; the page is hidden here
        // and freed later.
        if (index >= 0)
            TabControl1->removeTab(index);
        tab->hide();
    }
    // One queued call serves all rooms closed before it runs, so several closings in a row do not
    // queue several calls.
    if (!FDisposeQueued) {
        FDisposeQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { DisposeClosedRooms(); }, Qt::QueuedConnection);
    }
}

void TnewbisaiFrame::CloseAllRooms()
{
    // The loop ends because CloseRoom takes the room out of LocalRooms on each pass.
    while (!LocalRooms.empty()) {
        TLocalRoom* room = LocalRooms.back().get();
        room->SetGameIndex(-1);
        room->gameType = -1;
        CloseRoom(room);
    }
}

void TnewbisaiFrame::DisposeClosedRooms()
{
    // Reset before the work, so a room closed from now on queues a new call.
    FDisposeQueued = false;
    std::vector<std::unique_ptr<TLocalRoom>> rooms = std::move(FClosedRooms);
    FClosedRooms.clear();
    for (const auto& room : rooms) {
        // deleteLater leaves the tab and its frame alive a little longer than the room records,
        // which go when this method returns. That is why CloseRoom has already cleared the frame's
        // onSendout, which points to the record.
        if (QWidget* tab = room->TabItem())
            tab->deleteLater();
    }
}

void TnewbisaiFrame::EndProgram()
{
    if (FEnded)
        return;
    // Set before the hook runs, so a further call made from inside it returns at once.
    FEnded = true;
    if (FOnEnd)
        FOnEnd();
}

} // namespace match::newbisai
