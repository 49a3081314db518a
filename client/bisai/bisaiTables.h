#pragma once
// What both match frames do alike with the tables of a round: the table codes of the match
// server's pairing and status rows, the result texts of a finished table and of a game's end,
// and the tables grid with its tiles (pictures of the program folder, skipped when missing).

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/bisai/bisaiTable.h"
#include "common/selfListView2.h"
#include "common/userlist.h"

namespace bisai {

// The two players of a pairing or status row as its texts give them.
struct TPairingNames {
    QString Name1;       // player 1's shown name; "-" when there is none
    QString Name2;       // player 2's
    bool Has1 = true;    // player 1's id is not "-"
    bool Has2 = true;    // player 2's id is neither "-" nor "-1"
    bool Pairing = true; // a pairing row (0 and 1 give "轮空" for a missing name), not a status row
};

// The text of a finished table's result code (table code 5).
QString TableResultText(const QString& ResultCode, const TPairingNames& Names);

// Applies a table code (0 to 13) to Table: the statuses of the seats of player 1 and player 2
// (either may be null), the table's status and its result text. Any other code changes nothing.
void ApplyTableCode(Ttable& Table, int32_t TableCode, const QString& ResultCode,
                    TSingleUser* Player1, TSingleUser* Player2, const TPairingNames& Names);

// The text of a game's end from the result field: 0, 1, 3, 4, 5, 8, "+" or "-" and a margin.
QString GameResultText(const QString& Result, const QString& Black, const QString& White);

// ----- the tables grid

inline constexpr int32_t TileWidth = 184;
inline constexpr int32_t TileHeight = 214;

// Tiles per grid row and the gap before each, for a grid Width wide.
struct TTilesLayout {
    int32_t PerLine = 1;
    int32_t Gap = 0;
};
TTilesLayout TilesLayoutOf(int32_t Width);

// The tiles' pictures under a program folder, each read once; a missing file gives a null
// picture, which is not drawn.
class TTilePictures {
public:
    explicit TTilePictures(QString Folder = QString());
    // Forgets the pictures read and reads them from Folder from now on.
    void SetFolder(const QString& Folder);
    // The picture "radiz/<Name>".
    const QImage& Picture(const QString& Name);
    // The tiles' text font ("微软雅黑" 14) and its width of Text, measured once for each text.
    const QFont& Font() const { return FFont; }
    int TextWidth(const QString& Text);

private:
    QString FFolder;
    QHash<QString, QImage> FPictures;
    QFont FFont;
    QFontMetrics FMetrics{FFont};
    QHash<QString, int> FWidths;
};

// Paints Table on the tile Tile (184 × 214); Hover: the pointer is over it.
void PaintTableTile(QPainter& Canvas, const QRectF& Tile, const Ttable& Table,
                    TTilePictures& Pictures, bool Hover);

// Rebuilds Grid from Tables keeping its scroll position: every table gets its index as
// table_id and one tile 184 × 214 painted by Paint and answered by Click; Items lists the
// tiles. Tiles per line and gap follow Width.
void RebuildTablesGrid(grid::TSelfListView& Grid, int32_t Width,
                       const std::vector<std::unique_ptr<Ttable>>& Tables,
                       std::vector<TSelfListItem*>& Items,
                       const std::function<void(Ttable&, QPainter&, const QRectF&, bool)>& Paint,
                       const std::function<void(Ttable&)>& Click);

} // namespace bisai
