// The replies the match centre reads: the results page ("black`white`result" lines) and the
// registration text the hall's result becomes ("id kind code gold"). The first byte picks
// the registration kind's answer, the rest is the reply in the web pages' code page; the
// centre shows the results of a finished match and treats the text as a registration result.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/match/uMatchListUnit.h"
#include "common/common.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/encoding.h"

namespace matchCentreRepliesFuzz {

RADIZ_FUZZ_TARGET(matchCentreReplies)
{
    if (Size < 1)
        return 0;
    fuzz::StartHeadlessApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    const QString text = AnsiToString(bytes);

    const QList<QStringList> rows = matchcentre::ResultRows(text);
    for (const QStringList& row : rows)
        if (row.size() != 3)
            __builtin_trap();
    const QStringList cache = {text, QStringLiteral("7`") + text};
    const std::optional<QString> cached = matchcentre::FindCachedResults(cache, 7);
    if (!cached)
        __builtin_trap();
    if (const auto info = matchcentre::ParseBaomingInfo(text))
        matchcentre::BaomingMessage(info->Kind, info->Code);

    TMatchClassKeyedList list;
    int32_t level = 1000, gold = 10;
    pages::TMatchCentreHall hall;
    hall.MatchClassList = &list;
    hall.OwnLevelScore = &level;
    hall.OwnGold = &gold;
    matchcentre::TMatchF frame(nullptr, hall, [&](const QString&, int32_t, int32_t) {
        THttpReply reply;
        reply.Ok = (Data[0] & 1) == 0;
        reply.Body = bytes;
        return reply;
    });
    frame.SetManualTimers();
    frame.resize(800, 400);
    frame.Init();
    auto match = std::make_unique<TMatchClass>();
    match->MatchIndexNumber = 7;
    match->MatchTotalStatus = 55;
    list.Add(QStringLiteral("0"), std::move(match));
    frame.FillAllMatch();
    frame.CurGameColumnSelect = 3;
    frame.HandleMatchClick(frame.GameItems().at(0));
    frame.CurGameColumnSelect = 1;
    frame.HandleMatchClick(frame.GameItems().at(0));
    frame.ReceiveBaomingInfo(text);
    fuzz::Paint(*frame.GameListView());
    fuzz::ForgetMessages();
    return 0;
}

} // namespace matchCentreRepliesFuzz
