/*
 * Page requests start in THistoryPages, which builds an address from a host, a path and a query,
 * calls the Get function of its THistoryNet with two time-outs, and decodes the GBK body into
 * text. TTipPanel and TListPanel are the shared widgets: one shows a text for two seconds, the
 * other joins a list to its scroll bar and invalidates rows as hover and selection move. The
 * remaining functions help painters and text boxes; DrawCellText relies on a process-wide cache of
 * laid-out texts, which has no lock and so belongs to the UI thread.
 */
#include "client/history/historyShared.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStaticText>
#include <QStringDecoder>

#include "platform/rtl/paths.h"
#include "platform/ui/pictureFile.h"
#include "platform/ui/scrollBar.h"

namespace history {

// A call that is already set is kept, so a test can script Get alone and leave Post to the
// default.
void THistoryNet::FillDefaults()
{
    if (!Get)
        Get = [](const QString& Url, int32_t Connect, int32_t Read) {
            return HttpGet(Url, Connect, Read);
        };
    if (!Post)
        Post = [](const QString& Url, const QList<THttpFormField>& Fields, int32_t Connect,
                  int32_t Read) { return HttpPostMultipart(Url, Fields, {}, Connect, Read); };
}

THistoryPages::THistoryPages(const TPlatformSettings& Settings, THistoryNet Net)
    : FSettings(Settings), FNet(std::move(Net))
{
    // Filled here once, so that GetReply can call Get without testing it; calling an empty
    // std::function would throw.
    FNet.FillDefaults();
}

// Values are encoded, keys go in as written. Path "/a.php" with myid=x and page=2 becomes
// "/a.php?myid=x&page=2"; an empty Query adds no question mark. An empty Host stands for
// DefaultHost().
QString THistoryPages::Url(const QString& Host, const QString& Path,
                           const THistoryQuery& Query) const
{
    QString path = Path;
    for (qsizetype i = 0; i < Query.size(); ++i)
        path += (i == 0 ? u'?' : u'&') + Query[i].first + u'=' + EncodeQueryValue(Query[i].second);
    return FSettings.WebUrl(Host.isEmpty() ? DefaultHost() : Host, path);
}

THttpReply THistoryPages::GetReply(const QString& Url) const
{
    // The time-outs are read at the moment of the call, so changing the public fields affects the
    // next request.
    return FNet.Get(Url, ConnectTimeout, ReadTimeout);
}

std::optional<QString> THistoryPages::GetText(const QString& Host, const QString& Path,
                                              const THistoryQuery& Query) const
{
    const THttpReply reply = GetReply(Url(Host, Path, Query));
    // Only a reply that is not Ok gives nothing; a good reply with an empty body gives an empty
    // string, and callers must tell the two apart.
    if (!reply.Ok)
        return std::nullopt;
    return DecodeGbk(reply.Body);
}

QString DecodeGbk(const QByteArray& Bytes)
{
    // The decoder carries state between calls, so each reply gets its own; half a character at the
    // end of one cannot spoil the next.
    QStringDecoder gbk("GBK");
    return QString(gbk(Bytes));
}

TTipPanel::TTipPanel(QWidget* Parent) : QWidget(Parent), FText(new QLabel(this))
{
    setObjectName(QStringLiteral("tipPanel"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("提示信息"), this);
    title->setAlignment(Qt::AlignCenter);
    FText->setAlignment(Qt::AlignCenter);
    FText->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(FText, 1);
    resize(320, 120);
    Timer.setSingleShot(true);
    Timer.setInterval(2000);
    QObject::connect(&Timer, &QTimer::timeout, this, [this] { Expire(); });
    // An explicit hide keeps the panel hidden when the parent is shown later.
    hide();
}

// Calling it again while a tip is up replaces the text and runs OnShow once more, though OnHide
// comes once at the end; the two callbacks must therefore not be counted against each other.
void TTipPanel::ShowTip(const QString& Text)
{
    FText->setText(Text);
    if (parentWidget())
        move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
    show();
    raise();
    if (OnShow)
        OnShow();
    // Starting a running timer restarts it, so the last text gets its full 2000 ms.
    Timer.start();
}

void TTipPanel::Expire()
{
    // Matters when Expire is called before the time-out: a timer left running would call OnHide a
    // second time.
    Timer.stop();
    hide();
    if (OnHide)
        OnHide();
}

TListPanel::TListPanel(QWidget* Parent, float HeaderHeight)
    : QWidget(Parent), List(nullptr), Bar(new TScrollBar(Qt::Vertical, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    List = new TSelfListView(this);
    layout->addWidget(List, 1);
    layout->addWidget(Bar);
    Bar->setFixedWidth(12);
    List->SetFVScrollBar(Bar);
    List->SetFHeaderHeight(HeaderHeight);
    // The list reports hover and selection changes here; replacing OnChange elsewhere would leave
    // rows with outdated pictures.
    List->OnChange = [this](TListObject*) { listChanged(); };
    setAttribute(Qt::WA_NoMousePropagation);
}

void TListPanel::listChanged()
{
    // Hover and selection are painted into the rows' pictures: the rows that gained or lost
    // either are painted anew, the others keep their pictures.
    const auto listed = [this](const TCustomSelfListItem* Row) {
        for (int32_t i = 0; Row && i < List->Count(); ++i)
            if (List->Items(i) == Row)
                return true;
        return false;
    };
    // If the pointer goes from row 2 to row 3 while row 5 stays selected, rows 2, 3 and 5 are
    // invalidated.
    for (TCustomSelfListItem* row : {FLastHover, FLastSelected, List->MouseInItem, List->Selected})
        if (listed(row))
            row->Invalidate();
    FLastHover = List->MouseInItem;
    FLastSelected = List->Selected;
    List->Repaint();
}

QColor RowBackground(int32_t Index, bool Hover, bool Selected, QRgb HoverColour, QRgb Odd,
                     QRgb Even)
{
    if (Selected)
        return QColor::fromRgba(SelectedRowColour);
    if (Hover)
        return QColor::fromRgba(HoverColour);
    // The first row has index 0 and takes Even, the second takes Odd.
    return QColor::fromRgba(Index % 2 == 1 ? Odd : Even);
}

namespace {
// A cell's text laid out once for its font: its width places it, and drawing it does not lay
// it out again. The lists repeat their texts (dates, results, board sizes), and a list painted
// again paints the texts it painted before, so the laid-out texts are kept, a bounded number.
const QStaticText& LaidOutText(const QFont& Font, const QString& Text)
{
    // The returned reference points into this table, so it holds only until a later call inserts
    // or clears; use it at once and do not keep it.
    static QHash<QString, QStaticText> laidOut;
    QString key = Font.key();
    // The null character keeps font key and text apart, so that two different pairs cannot run
    // together into one key.
    key += QChar(0);
    key += Text;
    auto it = laidOut.find(key);
    if (it == laidOut.end()) {
        // The whole table is dropped at 4096 entries, before the insertion, so it never grows past
        // that number.
        if (laidOut.size() >= 4096)
            laidOut.clear();
        QStaticText text(Text);
        // Without this, Qt would guess the format, and a text that looks like markup would be
        // drawn as rich text.
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        text.prepare(QTransform(), Font);
        it = laidOut.insert(key, text);
    }
    return *it;
}
} // namespace

void DrawCellText(QPainter& Canvas, const QRectF& Cell, const QString& Text, Qt::Alignment Align)
{
    if (Text.isEmpty())
        return;
    const QFont& font = Canvas.font();
    const QStaticText& text = LaidOutText(font, Text);
    const QFontMetricsF metrics(font);
    const qreal width = text.size().width();
    const qreal x =
        (Align & Qt::AlignHCenter) ? Cell.left() + (Cell.width() - width) / 2 : Cell.left();
    // The baseline as a point's text is placed; a laid-out text is placed by its top.
    const qreal y = Cell.top() + (Cell.height() + metrics.ascent() - metrics.descent()) / 2;
    const bool cut = width > Cell.width();
    if (cut) {
        Canvas.save();
        // Intersecting keeps the caller's own clip in force; the restore below brings it back
        // unchanged.
        Canvas.setClipRect(Cell, Qt::IntersectClip);
    }
    // A centred text wider than its cell would start left of it. With the cell at 10, 40 wide, and
    // a text of 60, x is 0 and is raised to 10, so the beginning stays readable and the end is
    // cut.
    Canvas.drawStaticText(QPointF(std::max(x, Cell.left()), y - metrics.ascent()), text);
    if (cut)
        Canvas.restore();
}

void AddEditMenu(QLineEdit* Box)
{
    Box->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(Box, &QWidget::customContextMenuRequested, Box, [Box](const QPoint& At) {
        // The menu can live on the stack because exec returns only once it is closed.
        QMenu menu(Box);
        menu.addAction(QStringLiteral("复制"), Box, [Box] {
            Box->copy();
            Box->setFocus();
        });
        menu.addAction(QStringLiteral("粘贴"), Box, [Box] {
            Box->paste();
            Box->setFocus();
        });
        menu.addAction(QStringLiteral("全选"), Box, [Box] { Box->selectAll(); });
        menu.exec(Box->mapToGlobal(At));
    });
}

QImage ProgramPicture(const QString& Relative)
{
    return LoadPicture(ProgramPath(Relative));
}

} // namespace history
