#pragma once
// The reader of the game-history pages' replies: which list the reply replaces, its game and
// user rows, its paging row and its messages. A pure function over the decoded text, shared by
// the browser and its fuzz target.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/myUtils_2.h"

namespace history {

// The marker a reply carries: the first of "gamelist2:", "gamelist1:" and "namelist:" found
// anywhere in its text, in that order.
enum class THistoryMarker { None, UserGames, FoundGame, Names };

// The "page" row: current page, page count, the user's display name and rank code.
struct THistoryPageRow {
    int32_t Current = 0;
    int32_t Count = 0;
    QString Name;
    QString RankCode;
};

struct THistoryReply {
    THistoryMarker Marker = THistoryMarker::None;
    // "gamelist2" (kind 0), "pingluninfo" (kind 1) and "gamelist1" (kind 2) rows in the
    // order of the reply; a row whose number field does not convert is left out.
    std::vector<std::unique_ptr<THistoryGame>> Games;
    // "namelist" rows, the rank code already as its text.
    std::vector<std::unique_ptr<TnameList>> Names;
    // The last "page" row whose numbers convert.
    std::optional<THistoryPageRow> Page;
    // The messages of "nameinfo" and "gameinfo" rows, in order.
    QStringList Tips;
};

THistoryReply ReadHistoryReply(const QString& Text);

// The lines of a reply, trimmed, empty ones dropped, each cut into its key (before the first
// ":") and the rest.
struct TReplyRow {
    QString Key;
    QString Fields;
};
std::vector<TReplyRow> ReplyRows(const QString& Text);

} // namespace history
