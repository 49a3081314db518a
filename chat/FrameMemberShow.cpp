/*
 * Shows members as picture tiles in a panel that scrolls vertically. AddAUser fills the first free
 * tile, or appends a new one, and LayoutTiles then places the used tiles in the order of AllItems.
 * ClearAll marks tiles free without deleting them, so a later fill reuses the widgets together
 * with the values they last held.
 */
#include "chat/FrameMemberShow.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>

#include "platform/rtl/missingFiles.h"
#include "platform/rtl/paths.h"

namespace chat {

namespace {
QLabel* tileText(QWidget* Tile, int Top)
{
    auto* text = new QLabel(Tile);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setGeometry(0, Top, TSingleUserShow::TileWidth, TSingleUserShow::TextHeight);
    QFont font = text->font();
    font.setPixelSize(11);
    text->setFont(font);
    return text;
}
} // namespace

TSingleUserShow::TSingleUserShow(QWidget* AOwner) : QWidget(AOwner)
{
    resize(TileWidth, TileHeight);
    HeadImg = new QLabel(this);
    HeadImg->setGeometry(0, 0, TileWidth, TileWidth);
    HeadImg->setScaledContents(true);
    LevelText = tileText(this, TileWidth);
    NameText = tileText(this, TileWidth + TextHeight);
    // Matches the initial FFree of true: the first SetFree(false) is then a real change and shows
    // the tile.
    hide();
}

void TSingleUserShow::SetHeadID(const QString& Value)
{
    if (Value == FHeadID)
        return;
    FHeadID = Value;
    // The head id comes from the server: the picture must stay inside the program folder.
    const QString file =
        SafeJoin(ProgramFolder(), QStringLiteral("chat/touxiang/%1.png").arg(Value));
    if (!file.isEmpty() && AskedFileExists(file))
        HeadImg->setPixmap(QPixmap(file));
}

void TSingleUserShow::SetUserName(const QString& Value)
{
    if (Value == FUserName)
        return;
    FUserName = Value;
    NameText->setText(Value);
}

void TSingleUserShow::SetLevel(const QString& Value)
{
    if (Value == FLevel)
        return;
    FLevel = Value;
    LevelText->setText(Value);
}

void TSingleUserShow::SetFree(bool Value)
{
    if (Value == FFree)
        return;
    FFree = Value;
    setVisible(!Value);
}

TMemberShowFrame::TMemberShowFrame(QWidget* AOwner) : QWidget(AOwner)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    VertScrollBox1 = new QScrollArea(this);
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget takes ownership. The scroll area does not resize it,
    // so LayoutTiles has to.
    FContent = new QWidget();
    VertScrollBox1->setWidget(FContent);
    resize(FrameWidth, FrameHeight);
}

void TMemberShowFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    VertScrollBox1->setGeometry(rect());
    LayoutTiles();
}

void TMemberShowFrame::AddAUser(const QString& UName, const QString& ULevel, const QString& UHeadID)
{
    TSingleUserShow* tile = nullptr;
    for (TSingleUserShow* t : AllItems) {
        if (t->isFree()) {
            tile = t;
            break;
        }
    }
    if (!tile) {
        tile = new TSingleUserShow(FContent);
        AllItems.push_back(tile);
    }
    tile->SetHeadID(UHeadID);
    tile->SetUserName(UName);
    tile->SetLevel(ULevel);
    // Must come before LayoutTiles, which skips free tiles; coming after the setters, it shows the
    // tile with its new texts in place.
    tile->SetFree(false);
    LayoutTiles();
}

void TMemberShowFrame::ClearAll()
{
    for (TSingleUserShow* tile : AllItems)
        tile->SetFree(true);
}

void TMemberShowFrame::LayoutTiles()
{
    int x = Left;
    int y = 0;
    int bottom = 0;
    for (TSingleUserShow* tile : AllItems) {
        if (tile->isFree())
            continue;
        tile->move(x, y);
        bottom = y + TSingleUserShow::TileHeight;
        x += StepX;
        // 60 is a tile's 50 plus 10 of margin. At a width of 545 the limit is 485: x runs 10, 80,
        // up to 430, and the next, 500, wraps, so a row holds seven tiles.
        if (x > width() - 60) {
            x = Left;
            y += StepY;
        }
    }
    // The height ends at the last used tile: eight tiles at width 545 put the last at y 100,
    // giving 180.
    FContent->resize(width(), bottom);
}

} // namespace chat
