// The result lines of a school match ("mid`round`A id`A name`A points`A level`B id`B name`
// B points`B level`result"), in the web pages' code page: read for match 14, the standings
// computed, and the results view opened, filtered by round and drawn.
#include <QComboBox>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/match/tests/centreHall.h"
#include "client/match/uMatchListUnit.h"
#include "common/common.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/encoding.h"

namespace matchResultsFuzz {

namespace {

// Reply is declared ahead of Frame, so it exists before the constructor hands it to AnswerWith and
// is destroyed after the frame.
struct TTarget : matchcentretest::TCentreHall {
    QByteArray Reply;
    std::unique_ptr<matchcentre::TMatchF> Frame;

    TTarget()
    {
        Level = 1000;
        Gold = 10;
        Frame = std::make_unique<matchcentre::TMatchF>(nullptr, Hall(),
                                                       matchcentretest::AnswerWith(Reply));
        Frame->SetManualTimers();
        Frame->resize(900, 500);
        Frame->Init();
    }
};

} // namespace

RADIZ_FUZZ_TARGET(matchResults)
{
    fuzz::StartHeadlessApplication();
    // Built once, after the application that its widgets need, and never deleted; the frame's
    // state therefore carries over from one input to the next.
    static TTarget* target = new TTarget;
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QString text = AnsiToString(bytes);

    QStringList skipped;
    const auto games = matchcentre::ReadMatchResults(text, 14, skipped);
    // Rounds must not rise down the list: lunci 3, 3, 1 passes, while 1 followed by 3 traps.
    // Starting at 1 lets an empty list or a single game through.
    for (size_t i = 1; i < games.size(); ++i)
        if (games[i - 1]->lunci < games[i]->lunci)
            __builtin_trap();
    const auto standings = matchcentre::ComputeStandings(games);
    // Ties are allowed: scores 4, 4, 2 with paiming 1, 1, 3 pass, but a score of 2 ahead of 4
    // traps.
    for (size_t i = 0; i < standings.size(); ++i) {
        if (matchcentre::SeatEmpty(standings[i]->id) || standings[i]->paiming < 1 ||
            (i > 0 && (standings[i - 1]->score < standings[i]->score ||
                       standings[i - 1]->paiming > standings[i]->paiming)))
            __builtin_trap();
    }
    for (const auto& g : games)
        matchcentre::OutcomeOf(*g);

    // Set before OpenResults, so that the kept frame does not work from the previous input's
    // bytes.
    target->Reply = bytes;
    matchcentre::TMatchF& frame = *target->Frame;
    matchcentre::tSchoolGame game;
    game.m_id = 14;
    game.lunshu = 3;
    frame.NowSchoolGAmeId = 14;
    frame.OpenResults(game);
    fuzz::Paint(*frame.ResultListView());
    // The upper bound matches lunshu above; each choice is painted before the next replaces it.
    for (int round = 0; round <= 3; ++round) {
        frame.RoundChoice()->setCurrentIndex(round);
        fuzz::Paint(*frame.ResultListView());
    }
    frame.ShowStandings();
    fuzz::Paint(*frame.StandingListView());
    fuzz::ForgetMessages();
    return 0;
}

} // namespace matchResultsFuzz
