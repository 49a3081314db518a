/*
 * Turns the match server's table and result codes into the state and texts of a table, and shows
 * the tables as tiles in a grid. ApplyTableCode writes the seats, status and result text of a
 * Ttable, and PaintTableTile later reads these fields to choose pictures and labels, so a changed
 * table shows only at the next paint. RebuildTablesGrid makes one tile for each table and leaves
 * painting and clicks to the callbacks it is given. TTilePictures is the shared cache that
 * painting fills as it goes. GameResultText stands apart and reads its own set of result codes.
 */
#include "client/bisai/bisaiTables.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <algorithm>
#include <utility>

#include "common/myUtils.h"
#include "platform/rtl/missingFiles.h"
#include "platform/ui/fittedText.h"

namespace bisai {

namespace {

// "轮空" for a missing player (in a pairing row), else the name and Tail.
QString forfeitText(const QString& Name, const QString& Tail, bool ByeWhenMissing)
{
    // The name "-" stands for no player. Without ByeWhenMissing it is kept like any other name, so
    // code 0 of a status row gives "- 弃权" where a pairing row gives "轮空".
    if (ByeWhenMissing && Name == u"-")
        return QStringLiteral("轮空");
    return Name + Tail;
}

// An empty seat is passed over, so ApplyTableCode can name either player without checking for null
// first.
void setStatus(TSingleUser* Seat, TOnlineStatus Status)
{
    if (Seat)
        Seat->OnlineStatus = Status;
}

void setBroken(TSingleUser* Seat)
{
    if (Seat)
        Seat->Broken = true;
}

// The count result: "+" or "-" and a margin, for the winner Name.
QString marginText(const QString& Name, const QString& Margin)
{
    // Any fraction is read as a half and its digits are not looked at: "5" gives "5目胜", "3.5"
    // gives "3目半胜" and "0.5" gives "半目胜", each after the name.
    const qsizetype dot = Margin.indexOf(u'.');
    if (dot < 0)
        return Name + u' ' + Margin + QStringLiteral("目胜");
    const QString whole = Margin.left(dot);
    if (whole == u"0")
        return Name + QStringLiteral(" 半目胜");
    return Name + u' ' + whole + QStringLiteral("目半胜");
}

QString seatLabel(const TSingleUser& Seat)
{
    return Seat.aliasname + u'[' + RatingToRankText(Seat.levelscore) + u']';
}

// Draws the top-left Side × Side of Picture into the square of Side at Left, Top of the tile.
void drawSquare(QPainter& Canvas, const QRectF& Tile, const QImage& Picture, double Left,
                double Top, int Side)
{
    if (Picture.isNull())
        return;
    // The source is cut to the picture's bounds but the target stays Side wide. A larger picture
    // is cropped to its top-left corner, while one of 60 × 60 drawn with Side 70 is stretched to
    // 70.
    const QRect source = QRect(0, 0, Side, Side) & Picture.rect();
    Canvas.drawImage(QRectF(Tile.left() + Left, Tile.top() + Top, Side, Side), Picture, source);
}

// A red circle 25 wide with a diagonal stroke inside it, its top Top below the tile's. It leaves
// its own pen and no brush on Canvas, so the caller has to set the pen again before it writes
// text.
void drawBrokenMark(QPainter& Canvas, const QRectF& Tile, double Top)
{
    QPen pen(QColor::fromRgba(0xffff0000));
    pen.setWidth(3);
    Canvas.setPen(pen);
    Canvas.setBrush(Qt::NoBrush);
    const QPointF o = Tile.topLeft();
    Canvas.drawEllipse(QRectF(o.x() + 24, o.y() + Top, 25, 25));
    Canvas.drawLine(QPointF(o.x() + 28, o.y() + Top + 4), QPointF(o.x() + 45, o.y() + Top + 21));
}

} // namespace

// Player 1 and player 2 here are the row's order, not colours. The numbers differ from those of
// GameResultText: "3" is a win for player 1 here but a loss on time for White there, so a code
// must go to the function of its own row.
QString TableResultText(const QString& ResultCode, const TPairingNames& N)
{
    bool ok = false;
    const int32_t code = ResultCode.toInt(&ok);
    // A field that is not a whole number is taken as finished text and shown unchanged; unknown
    // numbers end the same way in the default case.
    if (!ok)
        return ResultCode;
    switch (code) {
    case 3:
        return N.Name1 + QStringLiteral(" 中盘胜");
    case 4:
        return N.Name2 + QStringLiteral(" 中盘胜");
    case 6:
        return N.Name2 + QStringLiteral(" 超时负");
    case 7:
        return N.Name1 + QStringLiteral(" 超时负");
    case 8:
        return N.Name2 + QStringLiteral(" 和棋");
    case 9:
        return N.Name1 + QStringLiteral(" 胜");
    case 10:
        return N.Name2 + QStringLiteral(" 胜");
    case 0:
        return forfeitText(N.Name1, QStringLiteral(" 弃权"), N.Pairing);
    case 1:
        return forfeitText(N.Name2, QStringLiteral(" 弃权"), N.Pairing);
    case 2:
        return QStringLiteral("双方弃权");
    case 11:
        // The winner is whichever player has an id, player 1 first; with neither the bare code is
        // shown.
        if (N.Has1)
            return N.Name1 + QStringLiteral("胜");
        if (N.Has2)
            return N.Name2 + QStringLiteral("胜");
        return QStringLiteral("11");
    case -9:
        return QStringLiteral("轮空");
    default:
        return ResultCode;
    }
}

// Codes 4 to 10 set the table's status and result themselves and return; the waiting codes break
// out of the switch to the shared end. Codes for one player leave the other seat's status as it
// was, so after code 1 a later code 2 shows both as ready.
void ApplyTableCode(Ttable& Table, int32_t TableCode, const QString& ResultCode,
                    TSingleUser* Player1, TSingleUser* Player2, const TPairingNames& Names)
{
    switch (TableCode) {
    case 0:
        break;
    case 1:
        setStatus(Player1, tsAgree);
        break;
    case 2:
        setStatus(Player2, tsAgree);
        break;
    case 3:
        setStatus(Player1, tsAgree);
        setStatus(Player2, tsAgree);
        break;
    case 4:
        // The agreement is used up once the game starts, so both seats go back to idle.
        setStatus(Player1, tsIdle);
        setStatus(Player2, tsIdle);
        Table.status = ttsPlaying;
        Table.SetgameResult(QString());
        return;
    case 5:
        Table.status = ttsWaiting;
        Table.SetgameResult(TableResultText(ResultCode, Names));
        return;
    case 6:
        setBroken(Player1);
        Table.status = ttsPlaying;
        Table.SetgameResult(QString());
        return;
    case 7:
        setBroken(Player2);
        Table.status = ttsPlaying;
        Table.SetgameResult(QString());
        return;
    case 8:
        Table.status = ttsWaiting;
        // The bye text is forced here whatever Names.Pairing says, unlike result codes 0 and 1
        // under table code 5.
        Table.SetgameResult(forfeitText(Names.Name1, QStringLiteral("弃权"), true));
        return;
    case 9:
        Table.status = ttsWaiting;
        Table.SetgameResult(forfeitText(Names.Name2, QStringLiteral("弃权"), true));
        return;
    case 10:
        Table.status = ttsWaiting;
        Table.SetgameResult(QStringLiteral("双方弃权"));
        return;
    case 11:
        setStatus(Player1, tsIdle);
        break;
    case 12:
        setStatus(Player2, tsIdle);
        break;
    case 13:
        setStatus(Player1, tsIdle);
        setStatus(Player2, tsIdle);
        break;
    default:
        // Returning here keeps an unknown code from reaching the shared end, which would empty the
        // table and wipe its result.
        return;
    }
    // Codes 0 to 3 and 11 to 13: the table waits for its game.
    Table.status = ttsEmpty;
    Table.SetgameResult(QString());
}

// The fixed codes are compared as whole strings before any sign is searched, so "3" is a loss on
// time and "+3" a win by three for White.
QString GameResultText(const QString& Result, const QString& Black, const QString& White)
{
    if (Result == u"0")
        return Black + QStringLiteral(" 中盘胜");
    if (Result == u"1")
        return White + QStringLiteral(" 中盘胜");
    if (Result == u"3")
        return White + QStringLiteral(" 超时负");
    if (Result == u"4")
        return Black + QStringLiteral(" 超时负");
    if (Result == u"5")
        return QStringLiteral("和棋");
    if (Result == u"8")
        return QStringLiteral("对局提交网管");
    // A count result holds the sign anywhere ("+3.5", or a whole count "180.5:177:+3.5"); the
    // margin is what follows it.
    for (const auto& [sign, winner] : {std::pair{u'+', &White}, std::pair{u'-', &Black}}) {
        // "180.5:177:+3.5" has its plus sign at index 10, so "3.5" goes to marginText with White's
        // name. Plus is tried before minus, and a sign with nothing after it is passed over.
        const qsizetype at = Result.indexOf(sign);
        if (at >= 0 && at + 1 < Result.size())
            return marginText(*winner, Result.mid(at + 1));
    }
    return QStringLiteral("比赛结果无效");
}

// ----- the tables grid

TTilesLayout TilesLayoutOf(int32_t Width)
{
    TTilesLayout layout;
    layout.PerLine = std::max<int32_t>(1, Width / TileWidth);
    // Ten pixels are held back and the rest is shared among one gap more than there are tiles. For
    // Width 800 four tiles fit, and (800 - 10 - 736) / 5 gives a gap of 10.
    layout.Gap = (Width - 10 - layout.PerLine * TileWidth) / (layout.PerLine + 1);
    return layout;
}

TTilePictures::TTilePictures(QString Folder)
    : FFolder(std::move(Folder)), FFont(QStringLiteral("微软雅黑"))
{
    FFont.setPointSize(14);
    // Font metrics do not follow later changes of their font, so they are made again after the
    // size is set; otherwise TextWidth would measure the default size.
    FMetrics = QFontMetrics(FFont);
}

int TTilePictures::TextWidth(const QString& Text)
{
    auto it = FWidths.find(Text);
    if (it == FWidths.end()) {
        // The cache is emptied as a whole once it holds more than 4096 texts, which bounds its
        // memory. The iterator is set again by the insert below, so the clearing leaves none in
        // use.
        if (FWidths.size() > 4096)
            FWidths.clear();
        it = FWidths.insert(Text, FMetrics.horizontalAdvance(Text));
    }
    return *it;
}

void TTilePictures::SetFolder(const QString& Folder)
{
    FFolder = Folder;
    // The widths stay, since they depend on the font and not on the folder.
    FPictures.clear();
}

// The reference points into the hash, and a later call that adds a picture may move the entries.
// Use it before asking for another picture, or copy the QImage.
const QImage& TTilePictures::Picture(const QString& Name)
{
    auto it = FPictures.find(Name);
    if (it == FPictures.end()) {
        // The folder is joined without a separator, so it has to end with one.
        const QString path = FFolder + QStringLiteral("radiz/") + Name;
        QImage picture;
        // Held in the painters' own format, so that drawing it converts nothing.
        if (AskedFileExists(path) && picture.load(path))
            picture.convertTo(QImage::Format_ARGB32_Premultiplied);
        // A failed read is stored too, as a null picture, so painting does not go to the disk
        // again for it until SetFolder is called.
        it = FPictures.insert(Name, picture);
    }
    return *it;
}

// Paints from back to front: room, board, stage icon, ready or result picture, broken marks, then
// texts. The board and the ready picture share the same square, so the later one covers the
// earlier. Pen, brush and font changes are undone by the save and restore around it.
void PaintTableTile(QPainter& Canvas, const QRectF& Tile, const Ttable& Table,
                    TTilePictures& Pictures, bool Hover)
{
    Canvas.save();
    if (Hover)
        Canvas.fillRect(Tile, QColor::fromRgba(0xfff0f8ff));
    if (const QImage& room = Pictures.Picture(QStringLiteral("room.bmp")); !room.isNull())
        Canvas.drawImage(Tile, room);

    if (Table.status == ttsEmpty || Table.status == ttsSetting || Table.status == ttsWaiting)
        drawSquare(Canvas, Tile, Pictures.Picture(QStringLiteral("ban1.bmp")), 57, 72, 70);
    else if (Table.status == ttsPlaying)
        drawSquare(Canvas, Tile, Pictures.Picture(QStringLiteral("ban5.bmp")), 57, 72, 70);

    QString stage;
    switch (Table.gamestatus) {
    case tmStart:
        stage = QStringLiteral("gs3.bmp");
        break;
    case tmMiddle:
        stage = QStringLiteral("gs4.bmp");
        break;
    case tmEnd:
        stage = QStringLiteral("gs5.bmp");
        break;
    case tmCalc:
        stage = QStringLiteral("gs2.bmp");
        break;
    case tmBroken:
        stage = QStringLiteral("gs1.bmp");
        break;
    default:
        break;
    }
    if (!stage.isEmpty())
        drawSquare(Canvas, Tile, Pictures.Picture(stage), 145, 90, 19);

    const TSingleUser* south = Table.South_Player.get();
    const TSingleUser* north = Table.North_player.get();
    QString ready;
    // A result text takes precedence over the ready pictures, whatever the status is.
    if (!Table.gameresult.isEmpty()) {
        ready = QStringLiteral("ban6.bmp");
    } else if (Table.status != ttsPlaying) {
        const bool southReady = south && south->OnlineStatus == tsAgree;
        const bool northReady = north && north->OnlineStatus == tsAgree;
        // Both seats are tested first, because either single test would also hold when both are
        // ready.
        if (southReady && northReady)
            ready = QStringLiteral("ban4.bmp");
        else if (southReady)
            ready = QStringLiteral("ban3.bmp");
        else if (northReady)
            ready = QStringLiteral("ban2.bmp");
    }
    if (!ready.isEmpty())
        drawSquare(Canvas, Tile, Pictures.Picture(ready), 57, 72, 70);

    if (north && north->Broken)
        drawBrokenMark(Canvas, Tile, 31);
    if (south && south->Broken)
        drawBrokenMark(Canvas, Tile, 148);

    Canvas.setFont(Pictures.Font());
    Canvas.setPen(Qt::black);
    const QPointF o = Tile.topLeft();
    const auto flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // A long name with its rank is made smaller to show whole in its box.
    if (north)
        DrawFittedText(Canvas, QRectF(o.x() + 60, o.y() + 32, 120, 25), flags, seatLabel(*north));
    if (south)
        DrawFittedText(Canvas, QRectF(o.x() + 60, o.y() + 148, 120, 25), flags, seatLabel(*south));
    // table_id counts from 0 and the tile shows it from 1.
    Canvas.drawText(QRectF(o.x() + 6, o.y() + 96, 40, 25), Qt::AlignCenter | Qt::TextSingleLine,
                    QString::number(Table.table_id + 1));
    if (!Table.gameresult.isEmpty()) {
        const int width = Pictures.TextWidth(Table.gameresult);
        // Centres the text: a width of 100 starts at (184 - 100) / 2 = 42. A text wider than the
        // tile starts at its left edge, so that its beginning stays visible.
        const int left = std::max(0, (TileWidth - width) / 2);
        Canvas.setPen(QColor::fromRgba(0xff0000ff));
        Canvas.drawText(QRectF(o.x() + left, o.y() + 185, width + 5, 25), flags, Table.gameresult);
    }
    Canvas.restore();
}

// The tiles keep plain pointers to the tables and a reference to Grid, so both must outlive the
// tiles. Rebuild after adding or removing tables, and do not keep pointers from an earlier Items.
void RebuildTablesGrid(grid::TSelfListView& Grid, int32_t Width,
                       const std::vector<std::unique_ptr<Ttable>>& Tables,
                       std::vector<TSelfListItem*>& Items,
                       const std::function<void(Ttable&, QPainter&, const QRectF&, bool)>& Paint,
                       const std::function<void(Ttable&)>& Click)
{
    TScrollBar* bar = Grid.VScrollBar();
    // Read before the tiles are cleared and put back once the new ones are in, so that a refresh
    // does not throw the user back to the top.
    const double position = bar ? bar->Value() : 0;
    // Emptied before the grid drops its tiles, so that Items does not list tiles that are gone.
    Items.clear();
    Grid.ClearAll();
    if (!Tables.empty()) {
        const TTilesLayout layout = TilesLayoutOf(Width);
        Grid.SetNumPerLine(layout.PerLine);
        Grid.SetDistance(layout.Gap);
        for (size_t i = 0; i < Tables.size(); ++i) {
            Ttable* table = Tables[i].get();
            table->table_id = int32_t(i);
            auto item = std::make_unique<TSelfListItem>();
            item->SetFWidth(TileWidth);
            item->SetFHeight(TileHeight);
            item->SetData(table);
            // The tile is moved into the grid below, but its address stays the same, so the paint
            // handler can compare it with the tile under the pointer. Hover is thus looked up at
            // each paint instead of being fixed when the grid is built.
            TSelfListItem* raw = item.get();
            item->OnDrawItem = [Paint, table, raw, &Grid](TListObject*, QPainter& Canvas,
                                                          const QRectF& DST, float&) {
                Paint(*table, Canvas, DST, Grid.MouseInItem == raw);
            };
            item->OnMouseUp = [Click, table](TListObject*, TMouseButton, TShiftState, float,
                                             float) { Click(*table); };
            Items.push_back(Grid.Add(std::move(item)));
        }
    }
    if (bar)
        bar->SetValue(position);
    Grid.Repaint();
}

} // namespace bisai
