// The user centre's read-only pages: the platform and school notices of the main page (a
// platform notice opens its text, its web link or a course of the teaching zone), the rankings
// dialog with the seven-day game ranking and the homework completion ranking, and the recent
// games.
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "client/user/usercenterF.h"
#include "platform/os/browser.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/paintBox.h"
#include "platform/ui/pictureFile.h"

namespace {

// The notice rows' columns: picture, title, time.
constexpr float NoticeColumnShare[3] = {0.07f, 0.73f, 0.2f};
// The ranking rows' columns: empty, then four texts.
constexpr float RankColumnShare[5] = {0.07f, 0.23f, 0.25f, 0.25f, 0.2f};
// The ranking texts are drawn on a single line, so unlike the notices these rows need no
// measuring.
constexpr float RankRowHeight = 26;
const QColor NoticeRowOdd(0xFFE6E6E6);
const QColor NoticeRowSelected(0xFFEFAB28);
const QColor NoticeRowText(0xFF3333CC);
const QColor RankOwnRow(0xFFBBBB66);
const QColor RankOwnText(0xFFDC143C);
// A notice title cache this large is started again.
constexpr qsizetype NoticeTitleCacheSize = 4096;
const QString NoticeFetchFault = QStringLiteral("数据获取失败!请检查网络连接!!");

// Names the types that clickNoticeItem has a case for. The underline and the hand cursor both
// depend on it, so a new type has to be added here as well as in that switch.
bool noticeActs(int32_t Type)
{
    return Type == 1 || Type == 2 || Type == 3;
}

// The position of Row among Rows, or -1.
qsizetype noticeRowIndex(const std::vector<TSelfListItem*>& Rows, const TListObject* Row)
{
    const auto at = std::find(Rows.begin(), Rows.end(), Row);
    return at == Rows.end() ? -1 : at - Rows.begin();
}

} // namespace

// TitleWidth is the title's width on one line, and k counts the full lines it fills. With
// PanelWidth 400 the room is 280: a title 600 wide gives k = 2 and a height of 60, one 279 wide
// gives k = 0 and the least height, 30. The 0.7 is slightly less than the title column's share of
// 0.73, so a second line is allowed for a little early.
float NoticeRowHeight(qreal TitleWidth, float PanelWidth)
{
    const qreal room = std::max<qreal>(1, 0.7 * PanelWidth);
    const int64_t k = int64_t(TitleWidth / room);
    return k >= 1 ? float(k * 20 + 20) : 30.0f;
}

// The columns start at the left edge without a margin and the height plays no part. With Width 400
// they lie between 0, 28, 320 and 400, so X = 100 gives 1, the title. A point on a shared edge
// goes to the left column, and one outside gives -1.
int32_t NoticeColumnAt(float X, float Width)
{
    if (X < 0)
        return -1;
    float left = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const float right = left + NoticeColumnShare[i] * Width;
        if (X >= left && X <= right)
            return i;
        left = right;
    }
    return -1;
}

// A link passes only with a scheme of http or https and a host. A bare host name has no scheme,
// counts as relative and is refused; so is a local file or a mail address. Spaces around the link
// are ignored, and clickNoticeItem trims them as well before opening it.
bool NoticeLinkAllowed(const QString& Link)
{
    const QUrl url(Link.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.isRelative() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

TCourseReference CourseReference(const QString& Link)
{
    // Three pairs joined by "&": each value runs from its "=" to the next "&"; the last
    // value is the rest.
    TCourseReference r;
    // The names before the "=" are never looked at, only the order counts.
    // "id=12&size=30&name=a=b&c" gives Id 12, Size 30 and Name "a=b&c", since the last value may
    // itself contain both signs. A link that breaks off early returns what was found so far and
    // leaves the rest empty.
    qsizetype at = Link.indexOf(u'=');
    if (at < 0)
        return r;
    qsizetype end = Link.indexOf(u'&', at + 1);
    // A length of -1 makes mid take everything to the end, which is the case of a value with no
    // "&" after it.
    r.Id = Link.mid(at + 1, end < 0 ? -1 : end - at - 1);
    if (end < 0)
        return r;
    at = Link.indexOf(u'=', end + 1);
    if (at < 0)
        return r;
    end = Link.indexOf(u'&', at + 1);
    r.Size = Link.mid(at + 1, end < 0 ? -1 : end - at - 1);
    if (end < 0)
        return r;
    at = Link.indexOf(u'=', end + 1);
    if (at >= 0)
        r.Name = Link.mid(at + 1);
    return r;
}

// ----- building the boxes

void TusercenterFrame::buildNoticeBoxes()
{
    QWidget* text = gonggao.Content;
    ggMemo = new QPlainTextEdit(QStringLiteral("公告信息"), text);
    ggMemo->setReadOnly(true);
    ggMemo->setGeometry(20, 10, text->width() - 40, text->height() - 26);

    // The rankings: one tab a list, each panel filling its tab.
    TabControl1 = new QTabWidget(paihang.Content);
    TabControl1->setGeometry(10, 6, paihang.Content->width() - 20, paihang.Content->height() - 16);
    // Adding a panel as a tab makes the tab widget its parent and lets it set the panel's size, so
    // no geometry is given here.
    TabControl1->addTab(djphPanel, QStringLiteral("七日对局排行榜"));
    TabControl1->addTab(zyphPanel, QStringLiteral("作业完成率排行榜"));

    QWidget* games = last20.Content;
    last20Text = new QPlainTextEdit(games);
    last20Text->setReadOnly(true);
    last20Text->setGeometry(20, 10, games->width() - 40, games->height() - 26);

    QWidget* course = openjx.Content;
    const auto line = [course](const QString& Text, int Y) {
        auto* label = new QLabel(Text, course);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(30, Y, course->width() - 60, 28);
        return label;
    };
    Text63 = line(QString(), 16);
    Text64 = line(QStringLiteral("主讲老师:"), 52);
    Text65 = line(QStringLiteral("文件大小:"), 88);
    // The call is kept in a member, so what opens a link can be replaced without touching
    // clickNoticeItem, which also checks that the member is set.
    OpenUrl = [](const QString& Url) { return OpenInBrowser(Url); };
}

// ----- the notice lists

void TusercenterFrame::refreshMarkedRows(TSelfListView* List, TCustomSelfListItem*& Hover,
                                         TCustomSelfListItem*& Selected)
{
    // Last is a reference to the remembered row. Only when the row has changed are the old and the
    // new one marked for redrawing, and then the new one is remembered; either may be null.
    const auto refresh = [](TCustomSelfListItem*& Last, TCustomSelfListItem* Now) {
        if (Last == Now)
            return;
        if (Last)
            Last->Invalidate();
        if (Now)
            Now->Invalidate();
        Last = Now;
    };
    // The callers in the notice and ranking lists pass one variable for both, as they mark no row
    // under the pointer. Refreshing the hover then would overwrite the remembered selection, and
    // the row that lost the selection would not be redrawn.
    if (&Hover != &Selected)
        refresh(Hover, List->MouseInItem);
    refresh(Selected, List->Selected);
    List->Repaint();
}

qreal TusercenterFrame::titleWidth(const QString& Title)
{
    // Measuring text is slow compared with a lookup, and the same titles come back at each refill.
    // The width is that of the unwrapped title, so it does not depend on the panel and stays valid
    // when the panel changes size.
    const auto it = FTitleWidths.constFind(Title);
    if (it != FTitleWidths.constEnd())
        return *it;
    // Emptied before the new title goes in, so the cache holds at most 4096 entries. A title
    // dropped here is simply measured again.
    if (FTitleWidths.size() >= NoticeTitleCacheSize)
        FTitleWidths.clear();
    const qreal w = QFontMetricsF(UserRowFont()).horizontalAdvance(Title);
    FTitleWidths.insert(Title, w);
    return w;
}

void TusercenterFrame::fillNotices(TSelfListView* List,
                                   const std::vector<std::unique_ptr<Tgonggao>>& Records,
                                   std::vector<TSelfListItem*>& Rows, TUserListPanel* Panel,
                                   bool Platform)
{
    if (!List)
        return;
    // A reference to the frame's own member, entry 1 for the platform notices and 0 for the
    // school's. The OnChange handler below keeps using it after this method has returned, which a
    // local variable would not allow.
    TCustomSelfListItem*& selected = FNoticeSelected[Platform ? 1 : 0];
    // Forgotten before the rows go, because refreshMarkedRows calls Invalidate on the remembered
    // row and must not find one that no longer exists.
    selected = nullptr;
    List->ClearAll();
    Rows.clear();
    List->OnChange = [this, List, &selected](TListObject*) {
        refreshMarkedRows(List, selected, selected);
    };
    FNoticePicture = LoadPicture(filepath + QStringLiteral("tb/b6.png"));
    const float width = float(std::max(1, Panel->width()));
    for (const auto& record : Records) {
        auto row = std::make_unique<TSelfListItem>();
        row->SetFWidth(width);
        row->SetFHeight(NoticeRowHeight(titleWidth(record->title), width));
        // The row points at the record without owning it, so Records must not be cleared or
        // replaced while these rows are in the list.
        row->SetData(record.get());
        row->OnDrawItem = [this, Platform](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                           float&) {
            DrawNoticeItem(Sender, Canvas, DST, Platform);
        };
        // The school notices take no pointer or click.
        if (Platform) {
            row->OnMouseMove = [this](TListObject*, TShiftState, float X, float) {
                NoticeItemMouseMove(X);
            };
            row->OnMouseUp = [this](TListObject* Sender, TMouseButton, TShiftState, float, float) {
                clickNoticeItem(Sender);
            };
        }
        Rows.push_back(List->Add(std::move(row)));
    }
    List->Repaint();
}

void TusercenterFrame::FillxxGGList()
{
    fillNotices(xxGGListView, xxGGList, xxGGItemList, Panel2, false);
}

void TusercenterFrame::FillptGGList()
{
    // The stored column belongs to a pointer position over the old rows. At -1 a click does
    // nothing until the pointer has moved over a new row.
    CurptGGColumnSelect = -1;
    fillNotices(ptGGListView, ptGGList, ptGGItemList, Panel3, true);
}

void TusercenterFrame::DrawNoticeItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                      bool Platform)
{
    try {
        auto* row = static_cast<TSelfListItem*>(Sender);
        const auto* notice = static_cast<const Tgonggao*>(row->Data());
        if (!notice)
            return;
        TSelfListView* list = Platform ? ptGGListView : xxGGListView;
        const qsizetype index = noticeRowIndex(Platform ? ptGGItemList : xxGGItemList, row);
        // Rows alternate by position: the first is white, the second grey. A row that is not found
        // has index -1, whose remainder is -1 and not 1, so it is drawn white. The selection
        // colour replaces either.
        QColor back = index % 2 == 1 ? NoticeRowOdd : QColor(Qt::white);
        if (list->Selected == row)
            back = NoticeRowSelected;
        Canvas.fillRect(DST, back);
        // The columns share what the list shows: the panel's scroll bar takes its right edge.
        const float width = float(list->width());
        // These are widths, not positions. At a list width of 400 they are 28, 292 and 80, so the
        // title starts at 28 and the time at 320, the same borders that NoticeColumnAt uses.
        const float c0 = NoticeColumnShare[0] * width;
        const float c1 = NoticeColumnShare[1] * width;
        const float c2 = NoticeColumnShare[2] * width;
        if (!FNoticePicture.isNull())
            Canvas.drawImage(QRectF(DST.x() + std::round((c0 - 20) / 2), DST.y() + 5, 20, 20),
                             FNoticePicture);
        QFont font = UserRowFont();
        // The underline marks the titles that react to a click; it is taken off again before the
        // time is drawn.
        font.setUnderline(noticeActs(notice->gonggaotype));
        Canvas.setFont(font);
        Canvas.setPen(NoticeRowText);
        Canvas.drawText(QRectF(DST.x() + c0, DST.y(), c1, DST.height()),
                        Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, notice->title);
        font.setUnderline(false);
        Canvas.setFont(font);
        Canvas.drawText(QRectF(DST.x() + c0 + c1, DST.y(), c2, DST.height()),
                        Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, notice->ftime);
    } catch (...) {
        reportDrawFault();
    }
}

void TusercenterFrame::NoticeItemMouseMove(float X)
{
    // Only X is needed, because a title reacts over the full height of its row. The row itself
    // comes from the list's MouseInItem, which may be null, and then the cursor stays the default
    // one.
    const int32_t column = NoticeColumnAt(X, float(ptGGListView->width()));
    const auto* row = ptGGListView->MouseInItem;
    const auto* notice = row ? static_cast<const Tgonggao*>(row->Data()) : nullptr;
    ptGGListView->SetCursor(column == 1 && notice && noticeActs(notice->gonggaotype)
                                ? TCursor::crHandPoint
                                : TCursor::crDefault);
    // Pointer moves arrive in quick succession, so the list is repainted only when the column
    // really changes.
    if (column != CurptGGColumnSelect) {
        CurptGGColumnSelect = column;
        ptGGListView->Repaint();
    }
}

void TusercenterFrame::clickNoticeItem(TListObject* Sender)
{
    // The column was stored by the last pointer move; only the title column reacts.
    if (CurptGGColumnSelect != 1)
        return;
    const auto* found = static_cast<const Tgonggao*>(static_cast<TSelfListItem*>(Sender)->Data());
    if (!found)
        return;
    // A copy, so that the notice can still be read if the list is filled again before the chosen
    // case has finished.
    const Tgonggao notice = *found;
    switch (notice.gonggaotype) {
    case 1: {
        if (ServerName.isEmpty())
            return;
        const std::optional<QString> reply = RequestPage(
            QStringLiteral("/dudizuzaduz/yhzx/chakangonggao.htm"),
            {{QStringLiteral("id"), QString::number(notice.gonggaoid)}}, NoticeFetchFault);
        if (!reply)
            return;
        // The box is filled before it is shown, and without a reply it does not open at all.
        ggMemo->setPlainText(*reply);
        showDialog(gonggao);
        return;
    }
    case 2:
        if (notice.link.isEmpty())
            return;
        // Only web addresses: another scheme would start whatever program the desktop
        // keeps for it.
        if (!NoticeLinkAllowed(notice.link)) {
            qWarning("notice %d: link not opened, not an http or https address",
                     int(notice.gonggaoid));
            return;
        }
        if (OpenUrl)
            OpenUrl(notice.link.trimmed());
        return;
    case 3: {
        // Asked first, so that a refusal leaves CurJxId, the file size and the labels of the
        // course box untouched.
        if (refused())
            return;
        const TCourseReference course = CourseReference(notice.link);
        // Stored before the check, so a link without an id leaves no earlier course id behind; the
        // box then stays closed.
        CurJxId = course.Id;
        if (course.Id.trimmed().isEmpty())
            return;
        CurFileSize = course.Size;
        Text63->setText(course.Name);
        Text64->setText(QStringLiteral("主讲老师:  "));
        Text65->setText(QStringLiteral("文件大小:  ") + course.Size + QStringLiteral(" M"));
        showDialog(openjx);
        return;
    }
    default:
        return;
    }
}

// ----- rankings

void TusercenterFrame::ShowRankings()
{
    // The dialog opens first and the rankings are requested only while both lists are empty. Once
    // either holds rows, later openings show them without a new request.
    showDialog(paihang);
    if (!djpaihangList.empty() || !zypaihangList.empty())
        return;
    const std::optional<QString> reply =
        RequestPage(QStringLiteral("/dudizuzaduz/yhzx/paihangbang.php"),
                    {{QStringLiteral("myid"), username},
                     {QStringLiteral("schid"), QString::number(mySchoolid)}},
                    NoticeFetchFault);
    if (!reply)
        return;
    // An empty reply gives a hint and skips ReadRankings; the dialog stays open with its empty
    // lists.
    if (reply->isEmpty()) {
        ShowHint(QStringLiteral("暂无排名信息!!"), true);
        return;
    }
    ReadRankings(*reply);
}

// Reads three kinds of line: "djpm" adds a row to the game ranking, "zyph" one to the homework
// ranking, and "mydjpm" names the user's own place. The rows are made only after the last line,
// when the marks for the user's own row are settled.
void TusercenterFrame::ReadRankings(const QString& Reply)
{
    // The rows point at the records: they go first.
    FRankSelected[0] = FRankSelected[1] = nullptr;
    for (TSelfListView* list : {djphListView, zyphListView})
        list->ClearAll();
    djphItemList.clear();
    zyphItemList.clear();
    djpaihangList.clear();
    zypaihangList.clear();
    for (const QString& lineText : ReplyLines(Reply)) {
        TReplyLine line(lineText);
        if (line.Key == QLatin1String("djpm")) {
            auto row = std::make_unique<Tpaihang>();
            row->SetValue(line.Rest());
            // The row after the ten places is the user's own.
            row->isMyself = djpaihangList.size() == 10;
            djpaihangList.push_back(std::move(row));
        } else if (line.Key == QLatin1String("zyph")) {
            auto row = std::make_unique<Tpaihang>();
            row->setValue_EX(line.Rest());
            zypaihangList.push_back(std::move(row));
        } else if (line.Key == QLatin1String("mydjpm")) {
            // Searches only the rows read so far, so this line has to follow the "djpm" lines.
            // Places are compared as text and the first match is marked: a place of 3 marks the
            // row whose mingci is "3".
            const QString place = line.Next().trimmed();
            for (const auto& row : djpaihangList) {
                if (row->mingci == place) {
                    row->isMyself = true;
                    break;
                }
            }
        }
    }
    FillRankings();
}

void TusercenterFrame::FillRankings()
{
    fillRanking(djphListView, djpaihangList, djphItemList, false);
    fillRanking(zyphListView, zypaihangList, zyphItemList, true);
}

void TusercenterFrame::fillRanking(TSelfListView* List,
                                   const std::vector<std::unique_ptr<Tpaihang>>& Records,
                                   std::vector<TSelfListItem*>& Rows, bool Homework)
{
    // Homework picks the entry for the remembered selection here, and further down the panel and
    // the texts. The reference leads to a member of the frame, so the OnChange handler can use it
    // after this method has ended.
    TCustomSelfListItem*& selected = FRankSelected[Homework ? 1 : 0];
    selected = nullptr;
    List->ClearAll();
    Rows.clear();
    List->OnChange = [this, List, &selected](TListObject*) {
        refreshMarkedRows(List, selected, selected);
    };
    List->OnHeaderPaint = [this, Homework](TListObject*, QPainter& Canvas, const QRectF& DST,
                                           float&) { DrawRankHeader(Canvas, DST, Homework); };
    // Each row is at least 1 wide, even if its panel has no size yet.
    const float width = float(std::max(1, (Homework ? zyphPanel : djphPanel)->width()));
    for (const auto& record : Records) {
        auto row = std::make_unique<TSelfListItem>();
        row->SetFWidth(width);
        row->SetFHeight(RankRowHeight);
        row->SetData(record.get());
        row->OnDrawItem = [this, Homework](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                           float&) { DrawRankItem(Sender, Canvas, DST, Homework); };
        Rows.push_back(List->Add(std::move(row)));
    }
    List->Repaint();
}

void TusercenterFrame::DrawRankHeader(QPainter& Canvas, const QRectF& DST, bool Homework)
{
    Canvas.fillRect(DST, Homework ? QColor(0xFFDADBDD) : QColor(0xFFCACBCD));
    Canvas.setPen(Homework ? QColor(0xFFEE6688) : QColor(0xFF3333EE));
    Canvas.setFont(UserRowFont());
    const QString titles[5] = {QString(), QStringLiteral("名次"), QStringLiteral("姓名"),
                               Homework ? QStringLiteral("完成期数") : QStringLiteral("级别"),
                               Homework ? QStringLiteral("完成率") : QStringLiteral("总局数")};
    // The header takes its columns from the same shares and the same list width as DrawRankItem,
    // so the titles stand over their texts. At a width of 400 the columns start at 0, 28, 120, 220
    // and 320, and the first stays empty.
    const float width = float((Homework ? zyphListView : djphListView)->width());
    float left = DST.x();
    for (size_t i = 0; i < 5; ++i) {
        const float w = RankColumnShare[i] * width;
        Canvas.drawText(QRectF(left, DST.y(), w, DST.height()),
                        Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, titles[i]);
        left += w;
    }
}

void TusercenterFrame::DrawRankItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                    bool Homework)
{
    try {
        auto* row = static_cast<TSelfListItem*>(Sender);
        const auto* place = static_cast<const Tpaihang*>(row->Data());
        if (!place)
            return;
        TSelfListView* list = Homework ? zyphListView : djphListView;
        const qsizetype index = noticeRowIndex(Homework ? zyphItemList : djphItemList, row);
        QColor back = index % 2 == 1 ? NoticeRowOdd : QColor(Qt::white);
        // The user's own row keeps its colours even when it is selected; only other rows show the
        // selection.
        if (place->isMyself)
            back = RankOwnRow;
        else if (list->Selected == row)
            back = NoticeRowSelected;
        Canvas.fillRect(DST, back);
        Canvas.setPen(place->isMyself ? RankOwnText : NoticeRowText);
        Canvas.setFont(UserRowFont());
        // Both rankings share the record type. The homework list shows wancheng and wanchenglv in
        // the last two columns, the game list rank and totalgame; the order must match the titles
        // in DrawRankHeader.
        const QString texts[5] = {QString(), place->mingci, place->studentname,
                                  Homework ? place->wancheng : place->rank,
                                  Homework ? place->wanchenglv : place->totalgame};
        const float width = float(list->width());
        float left = DST.x();
        for (size_t i = 0; i < 5; ++i) {
            const float w = RankColumnShare[i] * width;
            Canvas.drawText(QRectF(left, DST.y(), w, DST.height()),
                            Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, texts[i]);
            left += w;
        }
    } catch (...) {
        reportDrawFault();
    }
}

// ----- recent games

void TusercenterFrame::ShowRecentGames()
{
    // Requested anew at each call, with nothing kept between them. The box opens only after a
    // reply with text has come, so a failed request or an empty reply never shows an empty box.
    const std::optional<QString> reply =
        RequestPage(QStringLiteral("/dudizuzaduz/yhzx/myduiju.php"),
                    {{QStringLiteral("myid"), username}}, NoticeFetchFault);
    if (!reply)
        return;
    if (reply->isEmpty()) {
        ShowHint(QStringLiteral("无最近的对局信息!!"), true);
        return;
    }
    // Everything up to the first colon is a key and is dropped, while later colons stay in the
    // text: "a:1:0" shows "1:0". A reply without a colon empties the text.
    const qsizetype colon = reply->indexOf(u':');
    last20Text->setPlainText(colon < 0 ? QString() : reply->mid(colon + 1));
    showDialog(last20);
}
