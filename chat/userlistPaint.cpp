// The painters of the roster's rows: group rows and member rows of the tree, and the rows of
// the search list. Texts are drawn as plain text; a picture file that is missing draws nothing.

#include <QFile>
#include <QPainter>

#include "chat/userlist.h"
#include "platform/rtl/paths.h"
#include "platform/ui/paintBox.h"
#include "platform/ui/pictureFile.h"

namespace chat {

namespace {
const QString RosterFontFamily = QStringLiteral("微软雅黑");
constexpr QRgb HoverColour = 0xFFF0F8FF;
constexpr QRgb BandColour = 0xFFF0F0F0;
constexpr QRgb NameColour = 0xFF3333CC;
constexpr QRgb PlayingColour = 0xFFFF0000;
constexpr QRgb BadgeColour = 0xFFCE6012;
constexpr QRgb CountColour = 0xFF000000;
constexpr qreal OfflineOpacity = 0.6;

// Left-aligned, vertically centred, one line, in the font size and colour given.
void rosterText(QPainter& Canvas, const QRectF& Rect, const QString& Text, float Size, QRgb Colour)
{
    Canvas.setFont(SizedFont(Size, RosterFontFamily));
    Canvas.setPen(QColor::fromRgba(Colour));
    Canvas.drawText(Rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text);
}

float listWidth(const TCustomSelfListItem* Row)
{
    return Row->Viewer ? float(Row->Viewer->width()) : Row->Width();
}

bool isGroupRecord(const TSelfUserObj& Record)
{
    return Record.NodeType() >= 1 && Record.NodeType() <= TUserListPanel::GroupCount;
}

// The badge's box width for a count of unread messages.
float badgeWidth(int32_t Count)
{
    if (Count <= 9)
        return 20;
    if (Count <= 99)
        return 15.0f * float(QString::number(Count).size());
    if (Count <= 250)
        return 40;
    return 46;
}
} // namespace

const QImage& TUserListPanel::picture(const QString& Relative)
{
    auto it = FPictures.find(Relative);
    if (it == FPictures.end()) {
        QImage image;
        const QString path = SafeJoin(ProgramFolder(), Relative);
        if (!path.isEmpty())
            image = LoadPicture(path);
        it = FPictures.insert(Relative, image);
    }
    return *it;
}

void TUserListPanel::drawBadge(QPainter& Canvas, const TSelfUserObj& Member, float ListWidth,
                               float RowHeight, bool InSearch)
{
    const int32_t count = Member.UnreadNumber;
    if (count == 0)
        return;
    const QString text = count > 250 ? QStringLiteral("250+") : QString::number(count);
    Canvas.setPen(Qt::NoPen);
    Canvas.setBrush(QColor::fromRgba(BadgeColour));
    Canvas.drawRoundedRect(QRectF(ListWidth * 0.8f - 5, InSearch ? 15 : 20, badgeWidth(count), 20),
                           8, 8);
    rosterText(Canvas,
               QRectF(ListWidth * 0.8f, InSearch ? 8 : 15, ListWidth * 0.2f, (RowHeight - 5) / 2),
               text, 15, CountColour);
}

void TUserListPanel::DrawMethodOfItem(TListObject* Sender, QPainter& theCanvas, const QRectF& DST,
                                      float&)
{
    auto* row = dynamic_cast<tree::TSelfListItem*>(Sender);
    const TSelfUserObj* record = row ? static_cast<const TSelfUserObj*>(row->Data()) : nullptr;
    if (!record)
        return;
    const float w = float(DST.width());
    const float h = float(DST.height());
    const float lw = listWidth(row);
    const qreal opacity = record->isOnLine != 0 ? 1 : OfflineOpacity;
    theCanvas.save();
    if (isGroupRecord(*record)) {
        theCanvas.fillRect(QRectF(0, 1, w, h - 2), QColor::fromRgba(BandColour));
        theCanvas.setOpacity(opacity);
        const QImage& icon =
            picture(QStringLiteral("chat/title/%1.png").arg(record->NodeType() - 1));
        if (!icon.isNull())
            theCanvas.drawImage(QRectF(2, 1, 25, 25), icon);
        rosterText(theCanvas, QRectF(35, 7, lw * 0.5f, 13), record->FName, 15, NameColour);
        theCanvas.setOpacity(1);
        const QImage& arrow =
            picture(row->Collapse() ? QStringLiteral("chat/title/xiaojiantou1-2.png")
                                    : QStringLiteral("chat/title/xiaojiantou1-1.png"));
        if (!arrow.isNull())
            theCanvas.drawImage(QRectF(250, 2, 23, 23), arrow);
        theCanvas.setOpacity(opacity);
        rosterText(theCanvas, QRectF(120, 7, lw * 0.5f, 13),
                   QString::number(record->ChildrenOnlieCount) + u'/' +
                       QString::number(record->ChildrenTotalCount),
                   12, CountColour);
        theCanvas.restore();
        return;
    }
    if (row->Viewer && row->Viewer->MouseInItem == row)
        theCanvas.fillRect(QRectF(0, 0, w, h), QColor::fromRgba(HoverColour));
    theCanvas.setOpacity(opacity);
    const QImage& head = picture(QStringLiteral("chat/touxiang/%1.png").arg(record->FHeadid));
    if (!head.isNull())
        theCanvas.drawImage(QRectF(13, 13, 40, 40), head);
    rosterText(theCanvas, QRectF(60, 2, lw * 0.5f, h - 5),
               record->FName + QStringLiteral("【") + record->fLevel + QStringLiteral("】"), 15,
               NameColour);
    if (record->FNowServerID > 0 && record->FNowGameID > 0)
        rosterText(theCanvas, QRectF(200, 7, 100, h - 5), QStringLiteral("对弈中"), 13,
                   PlayingColour);
    drawBadge(theCanvas, *record, lw, h, false);
    theCanvas.restore();
}

void TUserListPanel::DrawSearchItem(TListObject* Sender, QPainter& theCanvas, const QRectF& DST,
                                    float&)
{
    auto* row = dynamic_cast<tree::TSelfListItem*>(Sender);
    const TSelfUserObj* record = row ? static_cast<const TSelfUserObj*>(row->Data()) : nullptr;
    if (!record)
        return;
    const float w = float(DST.width());
    const float h = float(DST.height());
    const float lw = listWidth(row);
    theCanvas.save();
    if (row->Viewer && row->Viewer->MouseInItem == row)
        theCanvas.fillRect(QRectF(0, 0, w, h), QColor::fromRgba(HoverColour));
    theCanvas.setOpacity(record->isOnLine != 0 ? 1 : OfflineOpacity);
    const QImage& head = picture(QStringLiteral("chat/touxiang/%1.png").arg(record->FHeadid));
    if (!head.isNull())
        theCanvas.drawImage(QRectF(5, 5, 60, 60), head);
    const QString name = isGroupRecord(*record) ? record->FName
                                                : record->FName + QStringLiteral("【") +
                                                      record->fLevel + QStringLiteral("】");
    rosterText(theCanvas, QRectF(70, 5, lw * 0.5f, (h - 5) / 2), name, 15, NameColour);
    drawBadge(theCanvas, *record, lw, h, true);
    theCanvas.restore();
}

} // namespace chat
