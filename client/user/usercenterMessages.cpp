// The user centre's paged lists: the user's messages, the system messages and the diary, each
// fetched a page at a time and drawn with the same rows; the send box, the writing box and the
// reminder that slides in when the start-up reply reports new messages.
#include <QComboBox>
#include <QFontMetricsF>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "client/user/usercenterF.h"
#include "common/localLine.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/paintBox.h"
#include "platform/ui/pictureFile.h"

namespace {

// The five columns' shares of the control's width less 8: picture, name, date, answer or edit,
// delete.
constexpr float PagedColumnShare[5] = {0.07f, 0.23f, 0.4f, 0.15f, 0.15f};
// PagedColumnAt tests the same strip that DrawPagedItem paints, so both read these two values. If
// only one of them changed, the hand cursor and the clicks would no longer match the drawn words.
constexpr float PagedBandTop = 2;
constexpr float PagedBandHeight = 26;
const QColor PagedBandFill(0xFF66BBCC);
const QColor PagedRowText(0xFF3333CC);
// A chooser of more pages than this would take the window a long time to fill.
constexpr int32_t PagedChooserLimit = 1000;
// The folder on the server that the requests of these lists and boxes share; the callers append
// only the name of the page.
const QString PagedYhzx = QStringLiteral("/dudizuzaduz/yhzx/");
const QString PagedFetchFault = QStringLiteral("数据获取失败!请检查网络连接!!");
const QString PagedActionFault = QStringLiteral("操作失败!请检查网络连接!!");

// Parent owns the label. Plain text is set because some of these labels later show names and dates
// from the server, which would otherwise be read as markup if they contained tags.
QLabel* pagedLabel(QWidget* Parent, const QString& Text, QRect Geometry)
{
    auto* label = new QLabel(Text, Parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(Geometry);
    return label;
}

// The integer Text, trimmed; false when it is not one.
bool pagedNumber(const QString& Text, int32_t& Value)
{
    return TryStrToInt(Text.trimmed(), Value);
}

} // namespace

// Row heights are measured with this font and the rows are drawn with it. A different font in
// either place would cut off wrapped text or leave gaps.
QFont UserRowFont()
{
    return SizedFont(14);
}

// ContentWidth is the width of the whole text laid out on one line, and k counts how many full
// lines of the panel it fills. With PanelWidth 408 the room is 400: a text 900 wide gives k = 2
// and a height of 105, one 399 wide gives k = 0 and the least height, 60.
float MessageRowHeight(qreal ContentWidth, float PanelWidth)
{
    // The floor of 1 keeps the division below from dividing by zero or a negative number when the
    // panel is 8 wide or less.
    const qreal room = std::max<qreal>(1, PanelWidth - 8);
    const int64_t k = int64_t(ContentWidth / room);
    return k >= 1 ? float(k * 25 + 55) : 60.0f;
}

float DiaryRowHeight(const QString& Content, const QFontMetricsF& Metrics, float PanelWidth)
{
    // The two-character break stands first in the alternation; with a single one first, such a
    // line end would count as two breaks and add an empty line to the height.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const qreal room = std::max<qreal>(1, PanelWidth - 8);
    int64_t n = 0;
    for (const QString& line : Content.split(breaks))
        n += int64_t(Metrics.horizontalAdvance(line) / room) + 1;
    return n >= 2 ? float(n * 25 + 30) : 60.0f;
}

// Finds the column under a point, with Y measured from the top of the row. With Width 408 the
// columns lie between 4, 32, 124, 284, 344 and 404, so X = 300 inside the band gives 3. Points
// above or below the band, or in the margins at the sides, give -1.
int32_t PagedColumnAt(float X, float Y, float Width)
{
    if (!(Y > PagedBandTop && Y < PagedBandTop + PagedBandHeight))
        return -1;
    const float room = Width - 8;
    float left = 4;
    for (int32_t i = 0; i < 5; ++i) {
        const float right = left + PagedColumnShare[i] * room;
        // Both ends are inclusive, so a point exactly on a shared edge goes to the column on its
        // left, which is tested first.
        if (X >= left && X <= right)
            return i;
        left = right;
    }
    return -1;
}

// ----- building the boxes

void TusercenterFrame::buildMessageBoxes()
{
    // One row of the table that lets a single loop build three boxes. The double pointers are the
    // addresses of the frame's own members, which the loop fills with the widgets it makes.
    struct TBoxParts {
        TUserDialog* Dialog;
        TUserListPanel* Panel;
        QWidget** ListLayer;
        QWidget** NothingLayer;
        QLabel** PageLine;
        QComboBox** Chooser;
        const char* Nothing;
    };
    // The order matters: the loop turns the index into a TPagedKind, and the arrays further down
    // are matched to these entries by the same index. A new list has to take the same position in
    // all of them.
    const TBoxParts parts[3] = {
        {&Message, MessagePanel, &Layout55, &Layout66, &Text20, &ComboBox5, "当前没有消息"},
        {&xtMessage, xtMessagePanel, &Layout176, &Layout180, &Text71, &ComboBox11,
         "当前没有系统消息"},
        {&riji, rijiPanel, &Layout77, &Layout81, &Text25, &ComboBox6,
         "你还没有写日记呢，点击开始写日记"},
    };
    for (size_t i = 0; i < 3; ++i) {
        const TBoxParts& p = parts[i];
        const auto kind = TPagedKind(i);
        QWidget* content = p.Dialog->Content;
        const int w = content->width();
        // The diary keeps a strip below its layers for its button.
        const int h = content->height() - (kind == TPagedKind::Diary ? 40 : 0);
        // The list layer and the layer with the "nothing here" text cover the same rectangle.
        // ReadPagedReply shows one of them and hides the other.
        auto* layer = new QWidget(content);
        layer->setGeometry(0, 0, w, h);
        p.Panel->setParent(layer);
        // The panel ends 40 above the foot of the layer, which leaves room for the page line and
        // the chooser, both placed at h - 36.
        p.Panel->setGeometry(10, 10, w - 20, h - 50);
        *p.PageLine =
            pagedLabel(layer, QStringLiteral("当前第1页/共3页"), QRect(10, h - 36, 220, 28));
        pagedLabel(layer, QStringLiteral("跳转到:"), QRect(w - 200, h - 36, 60, 28));
        auto* chooser = new QComboBox(layer);
        chooser->setGeometry(w - 136, h - 36, 110, 28);
        *p.Chooser = chooser;
        auto* nothing = new QWidget(content);
        nothing->setGeometry(0, 0, w, h);
        QLabel* word = pagedLabel(nothing, QString::fromUtf8(p.Nothing), QRect(0, 0, w, h));
        word->setAlignment(Qt::AlignCenter);
        nothing->hide();
        *p.ListLayer = layer;
        *p.NothingLayer = nothing;
        // The activated signal comes only from a choice by the user, not from a change made in
        // code. The kind is captured by value because it is a variable of the loop.
        connect(chooser, &QComboBox::activated, this,
                [this, kind](int Index) { PageChosen(kind, Index); });
        // The diary's empty text doubles as a button: clicking it opens the writing box for a new
        // entry, just as Button10 does.
        if (kind == TPagedKind::Diary) {
            Text27 = word;
            Text27->setCursor(Qt::PointingHandCursor);
            OnClicked(Text27, [this] { Button10Click(); });
        }
    }
    // The button belongs to the content and not to the list layer, so it can be reached both with
    // entries and without. It stands in the strip of 40 that the loop kept free for the diary.
    Button10 = new QPushButton(QStringLiteral("我要写日记"), riji.Content);
    Button10->setGeometry(riji.Content->width() / 2 - 60, riji.Content->height() - 36, 120, 30);
    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });

    // Only the second member of each pair is read below; the first just shows which kind the
    // position stands for.
    const std::pair<TPagedKind, const char*> pages[3] = {
        {TPagedKind::Messages, "mymessage.php"},
        {TPagedKind::SystemMessages, "xtmessage.php"},
        {TPagedKind::Diary, "riji.php"}};
    const char* nothing[3] = {"wumessage", "wuxtmessage", "wuriji"};
    const char* rowKeys[3] = {"lylist", "xtlylist", "rijilist"};
    const char* pageKeys[3] = {"lypage", "xtlypage", "rijipage"};
    int32_t* curPages[3] = {&curMessagePage, &curXtMessagePage, &CurRijiPage};
    int32_t* columns[3] = {&CurMessageColumnSelect, &CurXtMessageColumnSelect,
                           &CurRijiColumnSelect};
    std::vector<std::unique_ptr<TMessage>>* records[3] = {&MessageList, &xtMessageList, &rijiList};
    TSelfListView** views[3] = {&MessageListView, &xtMessageListView, &rijiListView};
    std::vector<TSelfListItem*>* rows[3] = {&MessageItemList, &xtMessageItemList, &rijiItemList};
    for (size_t i = 0; i < 3; ++i) {
        // From here on the shared code reaches a list's state through this entry alone. Page
        // number, column, records and rows are held as pointers to the frame's members, so a
        // change through either is seen by both.
        TPagedList& l = FPaged[i];
        const TBoxParts& p = parts[i];
        l.Page = PagedYhzx + QLatin1String(pages[i].second);
        l.Nothing = QLatin1String(nothing[i]);
        l.RowKey = QLatin1String(rowKeys[i]);
        l.PageKey = QLatin1String(pageKeys[i]);
        // Records of the first list are read with SetValue, those of the other two with
        // SetValue_EX; this flag makes the choice in ReadPagedReply.
        l.Encoded = i != 0;
        l.CurPage = curPages[i];
        l.Column = columns[i];
        l.Records = records[i];
        // This is the address of the view pointer, so each use reads the member as it then is. The
        // panel, the layers and the chooser are copied as plain pointers and must therefore be
        // built before this loop.
        l.View = views[i];
        l.Rows = rows[i];
        l.Panel = p.Panel;
        l.ListLayer = *p.ListLayer;
        l.NothingLayer = *p.NothingLayer;
        l.PageLine = *p.PageLine;
        l.Chooser = *p.Chooser;
    }

    // The send box.
    QWidget* send = sendMessage.Content;
    Text23 = pagedLabel(send, QStringLiteral("大家好"), QRect(20, 10, 350, 28));
    Memo3 = new QPlainTextEdit(send);
    Memo3->setGeometry(20, 44, send->width() - 40, 166);
    Button6 = new QPushButton(QStringLiteral("发送消息"), send);
    Button6->setGeometry(220, 220, 110, 30);
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });

    // The writing box.
    QWidget* write = writeRiji.Content;
    Text30 = pagedLabel(write, QString(), QRect(20, 8, 300, 26));
    Memo5 = new QPlainTextEdit(write);
    Memo5->setGeometry(20, 40, write->width() - 40, 250);
    Button11 = new QPushButton(QStringLiteral("提交日记"), write);
    Button11->setGeometry(280, 300, 110, 30);
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });

    // The reminder: its two lines lie over its content, placed by their y in the box.
    Text75 = pagedLabel(tixingLayout, QString(), QRect(20, 32, 250, 28));
    Text76 = pagedLabel(tixingLayout, QString(), QRect(20, 64, 250, 28));
    for (QLabel* line : {Text75, Text76}) {
        line->setCursor(Qt::PointingHandCursor);
        line->hide();
    }
    OnClicked(Text75, [this] { ShowMessages(); });
    OnClicked(Text76, [this] { ShowSystemMessages(); });
    // Only the target and the duration are fixed here. The start and end positions depend on the
    // size of the frame, so ShowReminder sets them for each run.
    FloatAnimation2 = new QPropertyAnimation(tixingLayout, "pos", this);
    FloatAnimation2->setDuration(500);
}

// ----- opening the boxes

void TusercenterFrame::ShowMessages()
{
    // The box opens before the request is made. A list that already holds records is shown as it
    // stands, on the page last read; an empty one is asked for again at each opening.
    showDialog(Message);
    if (MessageList.empty())
        GetMessageList();
}

void TusercenterFrame::ShowSystemMessages()
{
    showDialog(xtMessage);
    if (xtMessageList.empty())
        GetXtMessageList();
}

void TusercenterFrame::ShowDiary()
{
    showDialog(riji);
    if (rijiList.empty())
        GetRijiList();
}

// ----- fetching a page

void TusercenterFrame::GetMessageList()
{
    GetPagedList(TPagedKind::Messages);
}

void TusercenterFrame::GetXtMessageList()
{
    GetPagedList(TPagedKind::SystemMessages);
}

void TusercenterFrame::GetRijiList()
{
    GetPagedList(TPagedKind::Diary);
}

// Asks the server for the page that CurPage names, so a caller that wants another page sets that
// number first. Without a reply, the rows, the page line and the chooser stay as they were.
void TusercenterFrame::GetPagedList(TPagedKind Kind)
{
    const TPagedList& l = paged(Kind);
    const std::optional<QString> reply = RequestPage(
        l.Page,
        {{QStringLiteral("myid"), username}, {QStringLiteral("page"), QString::number(*l.CurPage)}},
        PagedFetchFault);
    if (reply)
        ReadPagedReply(Kind, *reply);
}

// Turns a reply into records, page line and rows. Each line starts with a key: RowKey adds a
// record, PageKey gives the current page and the total, and lines with other keys are passed over.
// For the messages, an "lypage" line with 2 and 5 fills the chooser with five entries and selects
// the second.
void TusercenterFrame::ReadPagedReply(TPagedKind Kind, const QString& Reply)
{
    TPagedList& l = paged(Kind);
    // The rows point at the records: they go first.
    (*l.View)->ClearAll();
    l.Rows->clear();
    l.Records->clear();
    *l.Column = -1;
    const QString text = Reply.trimmed();
    // Two replies mean an empty list: no text, or the list's own word for it, such as "wuriji" for
    // the diary. Both end here with the rows already cleared.
    if (text.isEmpty() || text == l.Nothing) {
        l.NothingLayer->show();
        l.NothingLayer->raise();
        l.ListLayer->hide();
        (*l.View)->Repaint();
        return;
    }
    for (const QString& lineText : ReplyLines(text)) {
        TReplyLine line(lineText);
        if (line.Key == l.RowKey) {
            auto record = std::make_unique<TMessage>();
            if (l.Encoded)
                record->SetValue_EX(line.Rest());
            else
                record->SetValue(line.Rest());
            l.Records->push_back(std::move(record));
        } else if (line.Key == l.PageKey) {
            int32_t current = 0;
            int32_t total = 0;
            // A page line that does not give two whole numbers ends the reading here: the
            // records read so far stay, the rows are not made again.
            if (!pagedNumber(line.Next(), current) || !pagedNumber(line.Next(), total))
                return;
            l.PageLine->setText(QStringLiteral("当前第") + QString::number(current) +
                                QStringLiteral("页/共") + QString::number(total) +
                                QStringLiteral("页"));
            // Clearing, filling and selecting all change the chooser's index. Its signals are
            // blocked for the rest of this branch so that the refill is not reported as a change
            // of page.
            const QSignalBlocker quiet(l.Chooser);
            l.Chooser->clear();
            // A negative total gives an empty chooser and a total of 5000 gives 1000 entries. The
            // page line above still shows the total as it was sent.
            const int32_t entries = std::clamp(total, 0, PagedChooserLimit);
            QStringList names;
            names.reserve(entries);
            for (int32_t p = 1; p <= entries; ++p)
                names << QStringLiteral("第") + QString::number(p) + QStringLiteral("页");
            l.Chooser->addItems(names);
            // Pages count from 1 and entries from 0, so page 2 selects index 1. A current page
            // that has no entry, such as page 1200 when only 1000 are listed, leaves nothing
            // selected.
            l.Chooser->setCurrentIndex(current >= 1 && current <= entries ? current - 1 : -1);
        }
    }
    l.NothingLayer->hide();
    l.ListLayer->show();
    l.ListLayer->raise();
    AddPagedRows(Kind);
}

void TusercenterFrame::PageChosen(TPagedKind Kind, int32_t Index)
{
    // CurPage must be changed before the fetch, because GetPagedList takes the page number from
    // it. Choosing the page already shown sends no request.
    TPagedList& l = paged(Kind);
    if (Index < 0 || Index + 1 == *l.CurPage)
        return;
    *l.CurPage = Index + 1;
    GetPagedList(Kind);
}

// ----- rows

void TusercenterFrame::AddPagedRows(TPagedKind Kind)
{
    // Makes one row for each record. The rows are handed to the view, while l.Rows keeps plain
    // pointers in the same order, which PagedItemMouseMove needs to add up the heights above a
    // row.
    TPagedList& l = paged(Kind);
    TSelfListView* view = *l.View;
    view->ClearAll();
    l.Rows->clear();
    // Loaded once for each filling and kept in the list's entry, so that drawing a row never has
    // to read the file.
    l.Picture = LoadPicture(filepath + (Kind == TPagedKind::Diary ? QStringLiteral("tb/b6.png")
                                                                  : QStringLiteral("tb/b11.png")));
    const float width = float(std::max(1, l.Panel->width()));
    const QFontMetricsF metrics(UserRowFont());
    for (const auto& record : *l.Records) {
        auto row = std::make_unique<TSelfListItem>();
        row->SetFWidth(width);
        row->SetFHeight(Kind == TPagedKind::Diary
                            ? DiaryRowHeight(record->content, metrics, width)
                            : MessageRowHeight(metrics.horizontalAdvance(record->content), width));
        // The row holds a bare pointer to the record. It stays good while the records grow, since
        // the vector moves only the owning pointers, but the rows must be cleared before the
        // records are.
        row->SetData(record.get());
        row->OnDrawItem = [this, Kind](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                       float&) { DrawPagedItem(Kind, Sender, Canvas, DST); };
        row->OnMouseMove = [this, Kind](TListObject* Sender, TShiftState, float X, float Y) {
            PagedItemMouseMove(Kind, Sender, X, Y);
        };
        // The click passes no position on: clickPagedItem uses the column that the last pointer
        // move stored.
        row->OnMouseUp = [this, Kind](TListObject* Sender, TMouseButton, TShiftState, float,
                                      float) { clickPagedItem(Kind, Sender); };
        l.Rows->push_back(view->Add(std::move(row)));
    }
    view->Repaint();
}

void TusercenterFrame::DrawPagedItem(TPagedKind Kind, TListObject* Sender, QPainter& Canvas,
                                     const QRectF& DST)
{
    // Nothing may be thrown out of a paint, because Qt does not support exceptions passing through
    // its event handling. A fault is caught here and reported later.
    try {
        const TPagedList& l = paged(Kind);
        auto* row = static_cast<TSelfListItem*>(Sender);
        const auto* record = static_cast<const TMessage*>(row->Data());
        if (!record)
            return;
        Canvas.fillRect(DST, Qt::white);
        Canvas.fillRect(
            QRectF(DST.x() + 4, DST.y() + PagedBandTop, DST.width() - 8, PagedBandHeight),
            PagedBandFill);
        const float room = float((*l.View)->width()) - 8;
        // Six edges bound five columns, so cell(c) draws between edges[c] and edges[c + 1]. The
        // sums are those of PagedColumnAt, taken from the same view width, which keeps each word
        // inside the area that answers to its click.
        float edges[6] = {4, 0, 0, 0, 0, 0};
        for (size_t i = 0; i < 5; ++i)
            edges[i + 1] = edges[i] + PagedColumnShare[i] * room;
        if (!l.Picture.isNull())
            Canvas.drawImage(QRectF(DST.x() + edges[0] + std::round((edges[1] - edges[0] - 20) / 2),
                                    DST.y() + 5, 20, 20),
                             l.Picture);
        QFont font = UserRowFont();
        Canvas.setFont(font);
        Canvas.setPen(PagedRowText);
        const auto cell = [&](size_t Column, const QString& Text) {
            Canvas.drawText(QRectF(DST.x() + edges[Column], DST.y() + PagedBandTop,
                                   edges[Column + 1] - edges[Column], PagedBandHeight),
                            Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, Text);
        };
        cell(1, Kind == TPagedKind::Diary ? QStringLiteral("我的日记") : record->aliasname);
        cell(2, record->messagedate);
        font.setUnderline(true);
        Canvas.setFont(font);
        // System messages get no word in this column, and clickPagedItem has no action for them
        // there.
        if (Kind == TPagedKind::Messages)
            cell(3, QStringLiteral("回复"));
        else if (Kind == TPagedKind::Diary)
            cell(3, QStringLiteral("编辑"));
        cell(4, QStringLiteral("删除"));
        font.setUnderline(false);
        Canvas.setFont(font);
        // The text starts at 30, just below the band that ends at 28, and stops 4 above the foot
        // of the row. In a row of the least height, 60, that leaves 26 for one line.
        Canvas.drawText(
            QRectF(DST.x() + 4, DST.y() + 30, float((*l.View)->width()) - 8, DST.height() - 34),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, record->content);
    } catch (...) {
        reportDrawFault();
    }
}

void TusercenterFrame::reportDrawFault()
{
    // Reported once, after the paint: a box inside a paint would paint again.
    if (FDrawFaultPending)
        return;
    // Many rows can fail in one paint, and the flag lets only the first of them queue a box. It is
    // cleared before the box opens, so a later fault is reported again. Passing this to the timer
    // drops the call if the frame is destroyed first.
    FDrawFaultPending = true;
    QTimer::singleShot(0, this, [this] {
        FDrawFaultPending = false;
        MessageDlg(QStringLiteral("Error in DrawMethodOfItem"));
    });
}

void TusercenterFrame::PagedItemMouseMove(TPagedKind Kind, TListObject* Sender, float X, float Y)
{
    // X and Y are measured in the whole control, so the top of the row has to be worked out first.
    // With no header, 30 scrolled away and rows of 60 and 80 above, the top is 110; a pointer at Y
    // = 120 is then 10 into the row and inside the band.
    const TPagedList& l = paged(Kind);
    TSelfListView* view = *l.View;
    // The row's top in the control: the header, the rows above it, less the scrolled part.
    float top = view->HeaderHeight();
    if (view->VScrollBar())
        top -= float(std::nearbyint(view->VScrollBar()->Value()));
    for (const TSelfListItem* row : *l.Rows) {
        if (row == Sender)
            break;
        top += row->Height();
    }
    *l.Column = PagedColumnAt(X, Y - top, float(view->width()));
    view->SetCursor(*l.Column == 3 || *l.Column == 4 ? TCursor::crHandPoint : TCursor::crDefault);
}

// ----- a click on a row

bool TusercenterFrame::deleteEntry(const QString& Page, const QString& IdKey,
                                   const TMessage& Record)
{
    const std::optional<QString> reply = RequestPage(
        PagedYhzx + Page, {{IdKey, Record.messageid}, {QStringLiteral("myid"), username}},
        PagedActionFault);
    // Only the exact word counts as success. A missing reply and any other text both give false,
    // and the callers then leave the list as it is.
    return reply && *reply == QLatin1String("success");
}

void TusercenterFrame::clickPagedItem(TPagedKind Kind, TListObject* Sender)
{
    const TPagedList& l = paged(Kind);
    const auto* found = static_cast<const TMessage*>(static_cast<TSelfListItem*>(Sender)->Data());
    if (!found)
        return;
    // A copy: the rows and records are made again below.
    const TMessage record = *found;
    // Taken before any box opens, since pointer moves during the box could change the stored
    // column.
    const int32_t column = *l.Column;
    if (column == 3 && Kind == TPagedKind::Messages) {
        // The user name is what Button6Click sends the message to; the alias is only shown above
        // the text.
        CurSendMessageUser = record.username;
        Text23->setText(record.aliasname);
        showDialog(sendMessage);
    } else if (column == 3 && Kind == TPagedKind::Diary) {
        Text30->setText(record.messagedate);
        Text30->show();
        Memo5->setPlainText(record.content);
        // A filled id is what makes Button11Click change this entry and not write a new one.
        // Button10Click empties it again.
        CurModifyRijiId = record.messageid;
        Button11->setText(QStringLiteral("修改日记"));
        showDialog(writeRiji);
    } else if (column == 4 && Kind != TPagedKind::Diary) {
        if (MessageDlg(QStringLiteral("删除当前信息,是否继续?"), TMsgButtons::YesNo) != mrYes)
            return;
        if (!deleteEntry(Kind == TPagedKind::Messages ? QStringLiteral("delmessage.php")
                                                      : QStringLiteral("delxtmessage.php"),
                         QStringLiteral("cid"), record))
            return;
        MessageDlg(QStringLiteral("消息删除成功！！"));
        // The same page is fetched again, so the rows and the page count come from the server and
        // not from a local removal.
        GetPagedList(Kind);
    } else if (column == 4) {
        if (MessageDlg(QStringLiteral("删除当前日记,是否继续?"), TMsgButtons::YesNo) != mrYes)
            return;
        if (deleteEntry(QStringLiteral("deleteriji.php"), QStringLiteral("riji_id"), record))
            GetRijiList();
    }
}

// ----- sending and writing

void TusercenterFrame::Button6Click()
{
    sendMessageLayout->hide();
    const std::optional<QString> reply =
        RequestPage(PagedYhzx + QStringLiteral("rijiliuyan.php"),
                    {{QStringLiteral("uid1"), username},
                     {QStringLiteral("uid2"), CurSendMessageUser},
                     {QStringLiteral("content"), Memo3->toPlainText().trimmed()}},
                    QStringLiteral("留言发送失败!请检查网络连接!!"));
    if (reply && *reply == QLatin1String("success"))
        MessageDlg(QStringLiteral("信息发送成功！！"));
}

// Opens the writing box for a new entry: the id is emptied, the button gets its first wording
// back, and the date line, which belongs to an entry being edited, is hidden.
void TusercenterFrame::Button10Click()
{
    CurModifyRijiId.clear();
    Button11->setText(QStringLiteral("提交日记"));
    Text30->hide();
    showDialog(writeRiji);
}

void TusercenterFrame::Button11Click()
{
    const QString text = Memo5->toPlainText().trimmed();
    // Checked before the box is hidden, so the user can go on writing after the message.
    if (text.isEmpty()) {
        MessageDlg(QStringLiteral("请输入日记内容！！"));
        return;
    }
    writeRijiLayout->hide();
    const QString encoded = EncodeLocalLine(text);
    // The id decides twice: whether it is added to the query here and which page is called below.
    // An empty id calls "xieriji.php" without one; an id of 12 is sent along to "xiugai_riji.php".
    QList<TQueryPair> query = {{QStringLiteral("myid"), username}};
    if (!CurModifyRijiId.isEmpty())
        query << TQueryPair{QStringLiteral("id"), CurModifyRijiId};
    query << TQueryPair{QStringLiteral("content"), encoded}
          << TQueryPair{QStringLiteral("title"), QString()};
    const std::optional<QString> reply =
        RequestPage(PagedYhzx + (CurModifyRijiId.isEmpty() ? QStringLiteral("xieriji.php")
                                                           : QStringLiteral("xiugai_riji.php")),
                    query, QStringLiteral("发送失败!请检查网络连接!!"));
    if (!reply || *reply != QLatin1String("success"))
        return;
    MessageDlg(QStringLiteral("日记发送成功！！"));
    // Fetches the current diary page again so that the list shows the new or changed entry.
    GetRijiList();
}

// ----- the reminder

void TusercenterFrame::ShowReminder()
{
    // Slides the reminder in with a line for each count above zero. With 3 messages and no system
    // messages only Text75 shows, at the middle height 48; with both, the lines stand at 32 and
    // 64. With neither, nothing appears.
    const int32_t n = liuyanshu;
    const int32_t m = xitongliuyan;
    if (n <= 0 && m <= 0)
        return;
    Text75->setText(QStringLiteral("你有") + QString::number(n) + QStringLiteral("条新的留言"));
    Text76->setText(QStringLiteral("你有") + QString::number(m) + QStringLiteral("条新的系统信息"));
    Text75->setVisible(n > 0);
    Text76->setVisible(m > 0);
    if (n > 0 && m > 0) {
        Text75->move(Text75->x(), 32);
        Text76->move(Text76->x(), 64);
    } else {
        QLabel* line = n > 0 ? Text75 : Text76;
        line->move(line->x(), 48);
    }
    Text75->raise();
    Text76->raise();
    const int x = width() - tixingLayout->width() - 3;
    // Placed just below the lower edge of the frame before it is shown, so that it does not appear
    // for a moment where it last stood.
    tixingLayout->move(x, height());
    tixingLayout->show();
    tixingLayout->raise();
    // A run still under way is stopped before its ends are changed. In a frame 700 high, a
    // reminder 120 high then travels from y = 700 up to 577, which leaves a gap of 3 at the foot.
    FloatAnimation2->stop();
    FloatAnimation2->setStartValue(QPoint(x, height()));
    FloatAnimation2->setEndValue(QPoint(x, height() - tixingLayout->height() - 3));
    FloatAnimation2->start();
}
