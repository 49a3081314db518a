#pragma once
// The lobby's and the game room's small self-drawn rows, part of the client's basic helpers:
// an observer of a game, a line of a chat pane that may be a link, and one user found by the
// user search. Each row is a control of its own that paints itself from its own buffer.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>

#include "common/BasicClass.h"
#include "platform/ui/paintBox.h"

// One observer of a game: role icon, name and rank on a background that alternates with the
// row's place in the list. Takes no mouse hits.
class Tobserver : public TPaintBox {
public:
    explicit Tobserver(QWidget* AOwner = nullptr);

    // Four "`"-separated fields: user id, name, rank text, role. A role that is not a number
    // keeps the previous role and the fields cut before it. Redraws.
    void SetInfo(const QString& inStr);
    bool Selected() const { return OnSelected; }
    void SetSelected(bool Value);
    // The row shows inValue as its icon from then on (until a role icon file is loaded).
    void SetLogBitmap(const QImage& inValue);
    void refreshDraw();

    // The row's picture as last drawn.
    const QImage& Buffer() const { return BackDrawBuffer; }

    QString Userid;     // user id
    QString UserName;   // name shown
    QString rank;       // rank text shown
    int32_t roleid = 0; // role of the user, picks the icon; 0 none
    QString filepath;   // folder of the role icons "sf<role>.bmp", ending in "/"
    std::array<int32_t, 3> WidthArray = {20, 40, 40}; // column widths, percent of the row
    int32_t theIndex = 0; // place in the host's list, for the alternating background

protected:
    void Paint(QPainter& Canvas) override;

private:
    void redraw();

    QImage BackDrawBuffer; // the row's picture
    QImage LogBitmap;      // the role icon
    bool OnSelected = false;
};

// One line of a chat pane. Types 1 to 3 are links: clicked, the line sends its command through
// onSendOut. Takes mouse hits only once it has been drawn as a link.
class TChatInfo : public TPaintBox {
public:
    explicit TChatInfo(QWidget* AOwner = nullptr);

    // Shows inStr in inColor; the picture is drawn again when next painted or asked for.
    void SetInfo(const QString& inStr, const QColor& inColor);
    // Type 1: the user id; types 2 and 3: black player, white player and game number,
    // "`"-separated (a number that does not read ends the parsing). Does not redraw; hosts call
    // it before SetInfo.
    void SetGameInfo(const QString& instr);
    void refreshDraw();

    // The height of a line showing Text where UsableWidth is free for it: 24 for every line
    // the text takes at the line font's size (1 + the whole part of its width / UsableWidth).
    static double LineHeight(const QString& Text, double UsableWidth);
    // The same for this line's own text, measured once for each text it shows.
    double LineHeight(double UsableWidth);
    // Lays the line out at Bounds; its picture is drawn again for the new size when it is
    // next painted, so that re-laying a long chat costs no drawing of hidden lines.
    void Relay(const QRect& Bounds);

    // The line's picture, drawn first when it is out of date.
    const QImage& Buffer();
    // The font the text is drawn in.
    static QFont LineFont();

    TSendOut onSendOut;       // the line's command when clicked
    QColor color = Qt::black; // text colour
    QString info;             // the text shown
    int32_t InfoType = 0;     // 0 plain text, 1 user link, 2 game link, 3 teacher-call link
    QString blackplayer;      // players of the game of a type 2 or 3 line
    QString whiteplayer;
    int32_t gameid = 0; // that game's number
    QString userid;     // the user of a type 1 line

protected:
    void Paint(QPainter& Canvas) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    // The colour the line is drawn on; forms of the line choose their own.
    virtual QColor BackColor() const { return Qt::white; }

private:
    void redraw();
    // A link line (types 1 to 3) takes clicks and shows the hand.
    void markClickable();
    void click();

    QImage BackDrawBuffer;   // the line's picture
    bool FClickable = false; // drawn as a link: the release sends the command
    bool FStale = false;     // the picture is of an earlier size or text
    QString FMeasured;       // the text FTextWidth was measured for
    double FTextWidth = -1;  // its width at the line font's size; -1 before the first measure
};

// One user found by the lobby's user search.
struct Tsearch {
    QString userid; // empty at creation
    int32_t schoolid = 23;
    int32_t score = 0;
    int32_t status = -2;
};
