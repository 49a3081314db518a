/*
 * Shows announcements and keeps the held list, the stored rows and the widgets together. AddGGList
 * asks the server for its ids; ReceiveAllAnnouncementID compares them with what
 * LoadLocalAnnouncements brought in, and SetInfoStream gathers the missing records for
 * ParseAnnouncementData. finishLoading ends that path and lets later openings draw at once, while
 * LoadTimer ends the wait when no answer comes. FState.AnnouncementList is the shared state:
 * drawing reads it, and the handlers for single notices change it without redrawing. Entries refer
 * to their record by fid, which recordOf resolves at each click.
 */
#include "chat/FrameGonggaoShow.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <vector>

#include "chat/chatHost.h"
#include "chat/chatState.h"
#include "chat/chatStore.h"
#include "chat/common.h"
#include "chat/userlist.h"
#include "platform/ui/messageBox.h"

namespace chat {

namespace gonggaoshow {
// The entry's data: the fid of its record, looked up again at each click, so an entry whose
// record left the list meanwhile points at nothing.
constexpr int FidRole = Qt::UserRole + 1;

// Text is taken by value, so the replacement works on a copy: "a<br>b" becomes two lines. The
// labels show plain text, where the tag would otherwise appear as characters. Only this exact
// lower-case spelling is replaced.
QString withLineBreaks(QString Text)
{
    return Text.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));
}

// How far the normal design sets its caption in from the entry's left edge.
constexpr int NormalCaptionInset = 16;

// An entry of the list on its own ground, the normal or the chosen design, with its divider
// under it. (A style-sheet rule for the entries would leave their grounds unpainted.)
class TEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override
    {
        // setChosenDesign keeps this flag in step with the entry's font and ground. A chosen entry
        // is painted over its full rectangle, without the inset.
        if (Index.data(Qt::UserRole).toBool()) {
            QStyledItemDelegate::paint(Painter, Option, Index);
        } else {
            // The ground is filled over the whole rectangle first, because the base class then
            // paints only the inset one and would leave the 16 pixels at the left bare.
            Painter->fillRect(Option.rect, Index.data(Qt::BackgroundRole).value<QBrush>());
            QStyleOptionViewItem inset(Option);
            inset.rect.adjust(NormalCaptionInset, 0, 0, 0);
            QStyledItemDelegate::paint(Painter, inset, Index);
        }
        // The saved state keeps the divider's pen from carrying over into whatever is painted next
        // with the same painter.
        Painter->save();
        Painter->setPen(QColor(0xED, 0xED, 0xED));
        Painter->drawLine(Option.rect.bottomLeft(), Option.rect.bottomRight());
        Painter->restore();
    }
};

// QLabel guesses the format of its text by default, so a title or text containing tags would be
// rendered as rich text. Fixing the format shows it literally.
QLabel* plainLabel(QWidget* Parent)
{
    auto* label = new QLabel(Parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace gonggaoshow

TGonggaoShowF::TGonggaoShowF(TChatState& State, TChatStore* Store, TChatHost& Host, QWidget* AOwner)
    : QWidget(AOwner), FState(State), FStore(Store), FHost(Host)
{
    using gonggaoshow::plainLabel;
    resize(FrameWidth, FrameHeight);
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0xE5, 0xEA, 0xF3));
    setPalette(back);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    LeftLayout = new QWidget(this);
    LeftLayout->setFixedWidth(ListWidth);
    auto* left = new QVBoxLayout(LeftLayout);
    left->setContentsMargins(0, 0, 0, 0);
    ListBox1 = new QListWidget(LeftLayout);
    ListBox1->setStyleSheet(
        QStringLiteral("QListWidget{background:#D9D9D9;}QScrollBar:vertical{width:7px;}"));
    // A view does not take ownership of its delegate, so the list box is also given as its parent
    // and deletes it.
    ListBox1->setItemDelegate(new gonggaoshow::TEntryDelegate(ListBox1));
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chosen entry shows in its own design, never in the list's selection colours.
    ListBox1->setSelectionMode(QAbstractItemView::NoSelection);
    ListBox1->setFocusPolicy(Qt::NoFocus);
    left->addWidget(ListBox1);
    row->addWidget(LeftLayout);

    MainLayout = new QWidget(this);
    auto* main = new QVBoxLayout(MainLayout);
    main->setContentsMargins(0, 0, 0, 0);
    TitleLabel = plainLabel(MainLayout);
    TitleLabel->setFixedHeight(60);
    TitleLabel->setAlignment(Qt::AlignCenter);
    TitleLabel->setWordWrap(true);
    TitleLabel->setStyleSheet(QStringLiteral("background:#E5E5E5;color:#5AC32A;font-size:22px;"));
    main->addWidget(TitleLabel);
    auto* linkRow = new QWidget(MainLayout);
    linkRow->setFixedHeight(37);
    auto* links = new QHBoxLayout(linkRow);
    LinkLabel = plainLabel(linkRow);
    LinkLabel->setStyleSheet(QStringLiteral("color:blue;text-decoration:underline;"));
    LinkLabel->setCursor(Qt::PointingHandCursor);
    DateLabel = plainLabel(linkRow);
    DateLabel->setFixedWidth(132);
    DateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    links->addWidget(LinkLabel, 1);
    links->addWidget(DateLabel);
    main->addWidget(linkRow);
    ContentLabel = plainLabel(MainLayout);
    ContentLabel->setWordWrap(true);
    ContentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ContentLabel->setContentsMargins(10, 0, 0, 0);
    QFont contentFont(QStringLiteral("微软雅黑"));
    contentFont.setPixelSize(18);
    ContentLabel->setFont(contentFont);
    main->addWidget(ContentLabel, 1);
    row->addWidget(MainLayout, 1);

    // This label and loadingLabel stay outside the layouts and span the whole frame. They cover
    // the two panes, which is why they are raised when shown.
    nodateImage = new QLabel(this);
    nodateImage->setGeometry(0, 0, FrameWidth, FrameHeight);
    nodateImage->setAlignment(Qt::AlignCenter);
    nodateImage->hide();
    loadingLabel = plainLabel(this);
    loadingLabel->setGeometry(0, 0, FrameWidth, FrameHeight);
    loadingLabel->setText(QStringLiteral("呀，加载中..."));
    loadingLabel->setAlignment(Qt::AlignCenter);
    loadingLabel->setStyleSheet(QStringLiteral("background:#E0E0E0;font-size:28px;"));
    loadingLabel->hide();

    // Calling start() on a running timer begins the interval anew, so the wait for request 36 gets
    // its own full 10 seconds after the one for request 35.
    LoadTimer.setSingleShot(true);
    LoadTimer.setInterval(LoadTimeoutMs);
    connect(&LoadTimer, &QTimer::timeout, this, [this] { LoadTimerTimer(); });
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { SkinFMXLabel1Click(Item); });
    OpenUrl = [](const QUrl& Url) { QDesktopServices::openUrl(Url); };
    // QLabel has no signal for a click, so the frame watches the label's events itself.
    LinkLabel->installEventFilter(this);
}

bool TGonggaoShowF::eventFilter(QObject* Watched, QEvent* Event)
{
    // The release is acted on but not consumed; the label still receives it through the normal
    // path.
    if (Watched == LinkLabel && Event->type() == QEvent::MouseButtonRelease)
        LinkLabelClick();
    return QWidget::eventFilter(Watched, Event);
}

TGonggaoShowF::~TGonggaoShowF() = default;

void TGonggaoShowF::AddGGList()
{
    // Set once a synchronisation has finished. From then on the held list counts as current and an
    // opening costs no request.
    if (isLoadGG) {
        drawGongGaoList();
        return;
    }
    loadingLabel->setText(QStringLiteral("呀，努力获取新公告中..."));
    loadingLabel->show();
    // The label must lie above its siblings, among them nodateImage, which an earlier drawing may
    // have raised.
    loadingLabel->raise();
    SendCmd(FState, 35);
    LoadTimer.start();
}

void TGonggaoShowF::LoadLocalAnnouncements()
{
    // The stored rows are read by school, so without a signed-in user there is no key to read them
    // by.
    if (!FStore || !FState.SelfUser)
        return;
    for (const TAnnouncementRow& row : FStore->PublishedAnnouncements(FState.SelfUser->FSchoolId)) {
        // A record that already came with a notice is not listed twice.
        if (indexOfServerId(row.gid) >= 0)
            continue;
        auto record = std::make_unique<TAnnouncement>();
        record->fid = NextAnnouncementFid(FState);
        record->ggid = int32_t(row.id);
        record->serverDBid = row.gid;
        record->fDate = row.shijian;
        record->ftitle = row.title;
        record->fcontent = row.content;
        record->flink = row.link;
        record->fversion = int16_t(row.version);
        record->fPublisher = row.fabuzhe;
        record->fclassid = int16_t(row.classid);
        record->fStatus = uint8_t(row.status);
        // Taken as outdated until the server's id list confirms it. MarkAnnouncementCurrent clears
        // the flag, and records still carrying it after that list is read are removed.
        record->ShouldDelete = true;
        FState.AnnouncementList.Add(QString(), std::move(record));
    }
}

// False means either an unknown id or another version. If id 12 is stored with version 3 and the
// server names version 4, the record keeps its ShouldDelete flag and 12 is asked for again, so the
// old text is removed before the new one arrives.
bool TGonggaoShowF::MarkAnnouncementCurrent(uint32_t ServerId, int16_t Version)
{
    TOwnedList<TAnnouncement>& list = FState.AnnouncementList;
    for (int i = 0; i < list.Count(); ++i) {
        // The frame carries the id unsigned while the records are searched by a signed one; the
        // cast compares the same 32 bits.
        if (uint32_t(list[i].serverDBid) == ServerId && list[i].fversion == Version) {
            list[i].ShouldDelete = false;
            return true;
        }
    }
    return false;
}

void TGonggaoShowF::ReceiveAllAnnouncementID(const QByteArray& Body)
{
    // The stored rows must be in the list before the ids are compared, or each of them would be
    // requested again.
    LoadLocalAnnouncements();
    TRelayReader r(Body);
    QList<uint32_t> wanted;
    // One entry takes 4 + 2 bytes. A body of 14 bytes yields two entries, and the 2 bytes left
    // over are ignored.
    while (r.Remaining() >= 6) {
        const uint32_t id = r.U32();
        const int16_t version = r.I16();
        if (!MarkAnnouncementCurrent(id, version))
            wanted.append(id);
    }
    TOwnedList<TAnnouncement>& list = FState.AnnouncementList;
    // Runs from the end because a deletion moves the later records down by one; going forward
    // would skip the record after each deleted one.
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (!list[i].ShouldDelete)
            continue;
        // ggid is the store's own row id, not the server's. It is read here, before the record
        // holding it is deleted.
        if (FStore)
            FStore->DeleteAnnouncement(list[i].ggid);
        list.Delete(i);
    }
    // With nothing to fetch no frame 47 will follow, so the loading has to be ended here.
    if (wanted.isEmpty()) {
        finishLoading();
        return;
    }
    // The server answers each request with chunks of its own, each starting at chunk 1.
    for (qsizetype from = 0; from < wanted.size(); from += MaxWantedPerRequest)
        SendAnnouncementsWanted(FState, wanted.mid(from, MaxWantedPerRequest));
    // One wait covers all the requests just sent: 20000 wanted ids, for instance, go out as 8000,
    // 8000 and 4000.
    LoadTimer.start();
}

void TGonggaoShowF::SetInfoStream(const QByteArray& Body, uint8_t Type)
{
    TRelayReader r(Body);
    const uint16_t index = r.U16();
    const uint16_t count = r.U16();
    // Chunks are counted from 1, so index 0 belongs to no valid sequence and leaves the collected
    // bytes untouched.
    if (index == 0)
        return;
    QByteArray& assembly = FState.AnnouncementStream;
    // The first chunk discards whatever an earlier or broken-off answer left behind. Nothing
    // clears the buffer after parsing, so this is what separates two answers.
    if (index == 1)
        assembly.clear();
    const QByteArray chunk = r.Rest();
    // The size is checked before appending, so the buffer never exceeds the limit; a total of
    // exactly 16777216 bytes is still accepted.
    if (assembly.size() + chunk.size() > MaxAssembly) {
        assembly.clear();
        qWarning("announcements: collected chunks past %lld bytes are dropped",
                 static_cast<long long>(MaxAssembly));
        return;
    }
    assembly += chunk;
    // The last chunk has index equal to count; a single chunk with 1 and 1 is cleared, appended
    // and parsed in one call. Other frame types are collected but not parsed here.
    if (index == count && Type == 47)
        ParseAnnouncementData();
}

// Runs once per completed answer. When the ids went out in several requests, the first answer
// already ends the loading, and each later one adds its records, saves and redraws.
void TGonggaoShowF::ParseAnnouncementData()
{
    // The copy shares its bytes with the collected stream until one of them changes, so the
    // reader's data stays fixed at little cost.
    const QByteArray assembly = FState.AnnouncementStream;
    TRelayReader r(assembly);
    while (r.Remaining() >= 2) {
        auto record = std::make_unique<TAnnouncement>();
        record->serverDBid = r.I32();
        record->fPublisher = r.I32();
        record->fclassid = r.I16();
        record->fversion = r.I16();
        record->fcixu = r.U8();
        record->fDate = r.Time().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        record->ftitle = r.Text();
        record->fcontent = r.Text();
        record->flink = r.Text();
        // Status 1 is the one SaveGGLocalData writes to the store; records with another status are
        // passed over there.
        record->fStatus = 1;
        // An announcement asked for again (a repeated synchronisation) replaces the listed one.
        const int at = indexOfServerId(record->serverDBid);
        // The record is overwritten in its place. Keeping fid lets entries already drawn find it,
        // and keeping ggid preserves its link to the store row.
        if (at >= 0) {
            TAnnouncement& listed = FState.AnnouncementList[at];
            record->fid = listed.fid;
            record->ggid = listed.ggid;
            listed = *record;
            continue;
        }
        record->fid = NextAnnouncementFid(FState);
        FState.AnnouncementList.Add(QString(), std::move(record));
    }
    SaveGGLocalData();
    finishLoading();
}

void TGonggaoShowF::SaveGGLocalData()
{
    if (!FStore || !FState.SelfUser)
        return;
    // The rows are built from the whole held list, not just from the records that came last,
    // because they are handed over as the school's complete set.
    std::vector<TAnnouncementRow> rows;
    const TOwnedList<TAnnouncement>& list = FState.AnnouncementList;
    for (int i = 0; i < list.Count(); ++i) {
        const TAnnouncement& a = list[i];
        // Publishes still being sent, or refused, keep their own rows.
        if (a.fStatus != 1)
            continue;
        TAnnouncementRow row;
        row.gid = a.serverDBid;
        row.classid = a.fclassid;
        row.title = a.ftitle;
        row.content = a.fcontent;
        row.link = a.flink;
        row.version = a.fversion;
        row.fabuzhe = a.fPublisher;
        row.shijian = a.fDate;
        rows.push_back(std::move(row));
    }
    // An empty text means success; otherwise the user sees the error, and the list in memory stays
    // as it is.
    const QString error = FStore->RewriteAnnouncements(FState.SelfUser->FSchoolId, rows);
    if (!error.isEmpty())
        ShowMessage(error);
}

void TGonggaoShowF::ReadFromStream_New(const QByteArray& Body)
{
    TRelayReader r(Body);
    auto record = std::make_unique<TAnnouncement>();
    // The field order differs from the chunk records: publisher before server id and version
    // before class. The frame carries no time, so the local clock supplies the date.
    record->fPublisher = r.I32();
    record->serverDBid = r.I32();
    record->fversion = r.I16();
    record->fclassid = r.I16();
    record->fcixu = r.U8();
    record->ftitle = r.Text();
    record->fcontent = r.Text();
    record->flink = r.Text();
    record->fStatus = 1;
    record->fDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A repeated notice is dropped here, before it is stored or listed a second time.
    if (indexOfServerId(record->serverDBid) >= 0)
        return;
    // Must come before the list takes the record over, since the pointer is empty after the move.
    SaveNewAnnouncement(*record);
    record->fid = NextAnnouncementFid(FState);
    FState.AnnouncementList.Add(QString(), std::move(record));
}

void TGonggaoShowF::SaveNewAnnouncement(TAnnouncement& Record)
{
    // Stored under the own school: the hall sends this user only the announcements of it.
    if (!FStore || !FState.SelfUser)
        return;
    FStore->StoreReceivedAnnouncement(Record.serverDBid, Record.fPublisher, Record.fclassid,
                                      FState.SelfUser->FSchoolId, Record.ftitle, Record.fcontent,
                                      Record.fversion, QDateTime::currentDateTime(), Record.flink);
}

void TGonggaoShowF::UpdateAnAnnouncement(const QByteArray& Body)
{
    using gonggaoshow::withLineBreaks;
    TRelayReader r(Body);
    // The id comes first and the remaining fields are read only for a held record. Class,
    // publisher and date are not part of this frame and keep their values.
    const int at = indexOfServerId(r.I32());
    if (at < 0)
        return;
    TAnnouncement& record = FState.AnnouncementList[at];
    record.fversion = r.I16();
    record.fcixu = r.U8();
    record.ftitle = withLineBreaks(r.Text());
    record.fcontent = withLineBreaks(r.Text());
    record.flink = r.Text();
}

void TGonggaoShowF::DeleteAnAnnouncement(int32_t MID)
{
    const int at = indexOfServerId(MID);
    if (at < 0)
        return;
    if (FStore)
        FStore->DeleteAnnouncementByServerId(MID);
    // An entry already drawn stays in the list box until the next drawing; recordOf finds nothing
    // for its fid, so a click on it does nothing.
    FState.AnnouncementList.Delete(at);
}

bool TGonggaoShowF::IsMyClass(int16_t ClassId) const
{
    if (!FState.SelfUser)
        return false;
    const std::vector<int16_t>& classes = FState.SelfUser->classidArray;
    return std::find(classes.begin(), classes.end(), ClassId) != classes.end();
}

// Class id -1 marks an announcement for the whole school. For a user with classes 3 and 5, type 1
// lists -1, 3 and 5, type 2 only -1, and type 3 with CurClassid 5 only 5. Other types list
// nothing.
bool TGonggaoShowF::listed(const TAnnouncement& Record) const
{
    switch (DrawGGType) {
    case 1:
        return Record.fclassid == -1 || IsMyClass(Record.fclassid);
    case 2:
        return Record.fclassid == -1;
    case 3:
        return Record.fclassid == CurClassid;
    default:
        return false;
    }
}

void TGonggaoShowF::drawGongGaoList()
{
    nodateImage->hide();
    LeftLayout->show();
    MainLayout->show();
    ListBox1->setUpdatesEnabled(false);
    ListBox1->clear();
    // clear() has just deleted the items, so the old pointer must not survive it. Null also makes
    // the loop choose the first listed entry.
    theCurItem = nullptr;
    const TOwnedList<TAnnouncement>& list = FState.AnnouncementList;
    // This covers a list without records. If records exist but none passes listed(), both panes
    // stay and the right one is emptied further down.
    if (list.Empty()) {
        LeftLayout->hide();
        MainLayout->hide();
        nodateImage->show();
        nodateImage->raise();
    }
    for (int i = 0; i < list.Count(); ++i) {
        const TAnnouncement& record = list[i];
        if (!listed(record))
            continue;
        // Giving the list box as parent appends the item and hands it over to the list box.
        auto* item = new QListWidgetItem(record.ftitle, ListBox1);
        item->setData(gonggaoshow::FidRole, record.fid);
        item->setSizeHint(QSize(ListWidth, EntryHeight));
        setChosenDesign(item, false);
        if (!theCurItem) {
            theCurItem = item;
            setChosenDesign(item, true);
            showRecord(record);
        }
    }
    // An empty record blanks the labels, which would otherwise keep the text of the previous
    // drawing.
    if (!theCurItem)
        showRecord(TAnnouncement());
    ListBox1->setUpdatesEnabled(true);
    ListBox1->update();
}

void TGonggaoShowF::SkinFMXLabel1Click(QListWidgetItem* Item)
{
    const TAnnouncement* record = recordOf(Item);
    if (!record)
        return;
    Item->setSizeHint(QSize(ListWidth, EntryHeight));
    setChosenDesign(Item, true);
    if (Item == theCurItem || !theCurItem)
        return;
    // The old entry loses its design before theCurItem moves on, so that one entry at a time looks
    // chosen.
    setChosenDesign(theCurItem, false);
    theCurItem = Item;
    showRecord(*record);
}

void TGonggaoShowF::LinkLabelClick()
{
    const QString text = LinkLabel->text().trimmed();
    if (text.isEmpty())
        return;
    // The text comes with the announcement, so it reaches the desktop only as a well-formed http
    // or https address with a host. Text without a scheme parses as a mere path, has no host and
    // is ignored.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    if (OpenUrl)
        OpenUrl(url);
}

void TGonggaoShowF::LoadTimerTimer()
{
    LoadTimer.stop();
    // isVisibleTo asks whether the label itself is shown, even while the frame is hidden. A hidden
    // label means the loading has already ended.
    if (!loadingLabel->isVisibleTo(this))
        return;
    qWarning("announcements: the server's answer did not come in time; the held list is shown");
    loadingLabel->hide();
    FHost.HideLoadingLayout();
    // isLoadGG stays false on this path, so the next opening asks the server again.
    drawGongGaoList();
}

void TGonggaoShowF::finishLoading()
{
    LoadTimer.stop();
    loadingLabel->hide();
    FHost.HideLoadingLayout();
    // Set before drawing and nowhere else, so only a completed exchange lets AddGGList skip the
    // request.
    isLoadGG = true;
    drawGongGaoList();
}

int TGonggaoShowF::indexOfServerId(int32_t ServerId) const
{
    const TOwnedList<TAnnouncement>& list = FState.AnnouncementList;
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i].serverDBid == ServerId)
            return i;
    }
    return -1;
}

// Null stands for a missing item, an item without a fid, or a record that has left the list. The
// pointer refers to the held record, so it must not be kept across a deletion.
TAnnouncement* TGonggaoShowF::recordOf(const QListWidgetItem* Item) const
{
    if (!Item)
        return nullptr;
    const QVariant fid = Item->data(gonggaoshow::FidRole);
    if (!fid.isValid())
        return nullptr;
    const TOwnedList<TAnnouncement>& list = FState.AnnouncementList;
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i].fid == fid.toInt())
            return &list[i];
    }
    return nullptr;
}

void TGonggaoShowF::setChosenDesign(QListWidgetItem* Item, bool Chosen)
{
    // Starts from the list box's own font each time, so an entry that is no longer chosen loses
    // the 18 pixel size again.
    QFont font = ListBox1->font();
    if (Chosen)
        font.setPixelSize(18);
    Item->setFont(font);
    Item->setBackground(Chosen ? QColor(0xF5, 0xF5, 0xF5) : QColor(0xD3, 0xD3, 0xD3));
    Item->setData(Qt::UserRole, Chosen);
}

void TGonggaoShowF::showRecord(const TAnnouncement& Record)
{
    TitleLabel->setText(Record.ftitle);
    ContentLabel->setText(Record.fcontent);
    DateLabel->setText(Record.fDate);
    // LinkLabelClick reads the address back from this label, so it opens what is shown.
    LinkLabel->setText(Record.flink);
}

} // namespace chat
