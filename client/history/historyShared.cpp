#include "client/history/historyShared.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStringDecoder>

#include "platform/rtl/paths.h"
#include "platform/ui/pictureFile.h"
#include "platform/ui/scrollBar.h"

namespace history {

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
    FNet.FillDefaults();
}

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
    return FNet.Get(Url, ConnectTimeout, ReadTimeout);
}

std::optional<QString> THistoryPages::GetText(const QString& Host, const QString& Path,
                                              const THistoryQuery& Query) const
{
    const THttpReply reply = GetReply(Url(Host, Path, Query));
    if (!reply.Ok)
        return std::nullopt;
    return DecodeGbk(reply.Body);
}

QString DecodeGbk(const QByteArray& Bytes)
{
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
    hide();
}

void TTipPanel::ShowTip(const QString& Text)
{
    FText->setText(Text);
    if (parentWidget())
        move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
    show();
    raise();
    if (OnShow)
        OnShow();
    Timer.start();
}

void TTipPanel::Expire()
{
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
    return QColor::fromRgba(Index % 2 == 1 ? Odd : Even);
}

void DrawCellText(QPainter& Canvas, const QRectF& Cell, const QString& Text, Qt::Alignment Align)
{
    if (Text.isEmpty())
        return;
    const QFontMetricsF metrics(Canvas.font());
    const qreal width = metrics.horizontalAdvance(Text);
    const qreal x =
        (Align & Qt::AlignHCenter) ? Cell.left() + (Cell.width() - width) / 2 : Cell.left();
    const qreal y = Cell.top() + (Cell.height() + metrics.ascent() - metrics.descent()) / 2;
    const bool cut = width > Cell.width();
    if (cut) {
        Canvas.save();
        Canvas.setClipRect(Cell, Qt::IntersectClip);
    }
    Canvas.drawText(QPointF(std::max(x, Cell.left()), y), Text);
    if (cut)
        Canvas.restore();
}

void AddEditMenu(QLineEdit* Box)
{
    Box->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(Box, &QWidget::customContextMenuRequested, Box, [Box](const QPoint& At) {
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
