// The replies the match editors read: the answer of a posted set-up ("ok" and the match id),
// the round starts of a match ("ok", the match id, then "round`start`" pairs), the school's
// students ("ok " and id`name`level triples) and a round's stored pairing (result lines). The
// input is the reply in the web pages' code page; each reader below takes it in turn, the
// set-up editor loads a match of three rounds whose round-start page answers with it, and the
// pairing editor opens with it for both of its pages, then seats and writes the pairing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

#include "client/match/uMatchListUnit.h"
#include "common/common.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/encoding.h"

namespace matchEditorRepliesFuzz {

namespace {

void CreateMatchReply(const QByteArray&, const QString& Text)
{
    if (const std::optional<int32_t> id = matchcentre::ReadCreateMatchReply(Text); id && *id < 0)
        __builtin_trap();
}

void RoundTimesReply(const QByteArray&, const QString& Text)
{
    const auto read = matchcentre::ReadRoundTimesReply(Text);
    if (!read)
        return;
    std::set<int32_t> rounds;
    for (const matchcentre::TRoundTime& t : read->Times)
        if (t.Round < 1 || !rounds.insert(t.Round).second ||
            !matchcentre::ParseStartText(t.Start).isValid())
            __builtin_trap();
}

void EditorLoadsRoundTimes(const QByteArray& Bytes, const QString&)
{
    static TMatchClassKeyedList list;
    static int32_t level = 1000, gold = 10;
    static QByteArray reply;
    static matchcentre::TMatchF* frame = [] {
        pages::TMatchCentreHall hall;
        hall.MatchClassList = &list;
        hall.OwnLevelScore = &level;
        hall.OwnGold = &gold;
        auto* f = new matchcentre::TMatchF(nullptr, hall, [](const QString&, int32_t, int32_t) {
            THttpReply r;
            r.Ok = true;
            r.Body = reply;
            return r;
        });
        f->SetManualTimers();
        f->Init();
        return f;
    }();
    reply = Bytes;
    matchcentre::tSchoolGame game;
    game.m_id = 7;
    game.lunshu = 3;
    game.m_ks = QStringLiteral("2026-05-01 19:00:00");
    frame->LoadMatchIntoEditor(game);
    for (size_t i = 0; i + 1 < frame->RoundTimes().size(); ++i)
        if (frame->RoundTimes()[i].Round <= frame->RoundTimes()[i + 1].Round)
            __builtin_trap();
}

void PairingEditorReads(const QByteArray& Bytes, const QString& Text)
{
    matchcentre::ReadSchoolStudents(Text);
    QStringList skipped;
    matchcentre::ReadStoredPairing(Text, 18, skipped);

    TMatchClassKeyedList list;
    int32_t level = 1000, gold = 10;
    pages::TMatchCentreHall hall;
    hall.MatchClassList = &list;
    hall.OwnLevelScore = &level;
    hall.OwnGold = &gold;
    matchcentre::TMatchF frame(nullptr, hall, [&](const QString&, int32_t, int32_t) {
        THttpReply reply;
        reply.Ok = true;
        reply.Body = Bytes;
        return reply;
    });
    frame.SetHttpPost([](const QString&, const QList<THttpFormField>&, const QList<THttpFormFile>&,
                         int32_t, int32_t) { return THttpReply{}; });
    frame.PairingRandom = [](int32_t Bound) { return Bound - 1; };
    frame.SetManualTimers();
    frame.resize(800, 400);
    frame.Init();
    frame.NowSchoolGAmeId = 18;
    frame.OpenPairingEditor();
    frame.AdvanceTimers(500);
    matchcentre::TPairingLists& lists = frame.Pairing();
    lists.SelectAllStudents();
    lists.MoveToEntrants({});
    lists.SelectAllEntrants();
    lists.GenerateTables(int(lists.cansaiStudentList.size() % 9));
    lists.SeatAtRandom(frame.PairingRandom);
    frame.RebuildTableList();
    frame.RebuildEntrantList();
    frame.UploadPairings();
}

} // namespace

RADIZ_FUZZ_TARGET(matchEditorReplies)
{
    fuzz::StartHeadlessApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QString text = AnsiToString(bytes);
    CreateMatchReply(bytes, text);
    RoundTimesReply(bytes, text);
    EditorLoadsRoundTimes(bytes, text);
    PairingEditorReads(bytes, text);
    fuzz::ForgetMessages();
    return 0;
}

} // namespace matchEditorRepliesFuzz
