#pragma once
// A panel of member tiles in the chat area: each tile a head picture with the member's rank
// and name under it, laid out in rows from the top left. Cleared tiles are hidden and kept
// for the next members.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

class QLabel;
class QScrollArea;

namespace chat {

class TSingleUserShow : public QWidget {
public:
    static constexpr int TileWidth = 50;
    static constexpr int TileHeight = 80;
    static constexpr int TextHeight = (TileHeight - TileWidth) / 2;

    explicit TSingleUserShow(QWidget* AOwner = nullptr);

    const QString& HeadID() const { return FHeadID; }
    // A new value loads "chat/touxiang/<value>.png" under the program folder, when it exists.
    void SetHeadID(const QString& Value);
    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& Value);
    const QString& Level() const { return FLevel; }
    void SetLevel(const QString& Value);
    bool isFree() const { return FFree; }
    // A free tile is hidden, a used one shown.
    void SetFree(bool Value);

    QLabel* HeadImg = nullptr;
    QLabel* NameText = nullptr;
    QLabel* LevelText = nullptr;
    int32_t UserID = 0;

private:
    QString FHeadID;
    QString FUserName;
    QString FLevel;
    bool FFree = true;
};

class TMemberShowFrame : public QWidget {
public:
    static constexpr int FrameWidth = 545;
    static constexpr int FrameHeight = 432;
    static constexpr int Left = 10;
    static constexpr int StepX = TSingleUserShow::TileWidth + 20;
    static constexpr int StepY = TSingleUserShow::TileHeight + 20;

    explicit TMemberShowFrame(QWidget* AOwner = nullptr);

    // The first free tile, or a new one, shows the member; then the tiles are laid out.
    void AddAUser(const QString& UName, const QString& ULevel, const QString& UHeadID);
    // Every tile free and hidden, kept for reuse.
    void ClearAll();
    // Places the used tiles in rows.
    void LayoutTiles();

    QScrollArea* VertScrollBox1 = nullptr;
    std::vector<TSingleUserShow*> AllItems; // every tile, in order; children of the scroll box

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    QWidget* FContent = nullptr; // the scroll box's content, holding the tiles
};

} // namespace chat
