/*
 * Shows a ranking column and a paged grid of shared homes as small live previews, each with a
 * strip of details below it. Replies from the server are cut into rows, the rows are checked, and
 * frames are built from them and kept in maps keyed by row number. CreateRankFrame loads both
 * lists and builds only the first shared home; the rest follow in finishStagedLoading, once that
 * home reports or at once if the first row has none. Later pages refill the same share frames,
 * with Timer1 doing the load that the page box asks for. Zooming moves a live home into ScrollBox1
 * and back, and setRatio redoes the layout for either state.
 */
#include "client/user/rank2.h"

#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "client/user/homeFailures.h"
#include "common/myUtils.h"
#include "common/zipPackage.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

namespace {

const QString RankNoShare = QStringLiteral("没有人分享");
const QString RankNetworkDown = QStringLiteral("下载失败，请检查网络");
const QString RankLoading = QStringLiteral("正在努力加载中...");
// In pixels and not scaled by the ratio, so the share grid gives up the same height at any window
// size.
constexpr int RankPagingBarHeight = 30;
// The rows a reply may bring into the view: each becomes a small live home.
constexpr qsizetype RankMaxRows = 50;

// The back button: a round arrow painted in code.
QImage rankBackPicture()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF0, 0x8C, 0x1E));
    p.drawEllipse(QRectF(2, 2, 60, 60));
    p.setBrush(Qt::white);
    // The seven points are in the 64 × 64 picture's own coordinates and mirror each other about y
    // = 32, with the tip at x = 16. layoutFrame stretches the finished picture, so these numbers
    // don't depend on the window.
    const QPointF arrow[] = {{16, 32}, {34, 16}, {34, 26}, {48, 26}, {48, 38}, {34, 38}, {34, 48}};
    p.drawPolygon(arrow, 7);
    return image;
}

} // namespace

// Joins the fields out of their order in the row: with fields 1, 2 and 3 being "a", "b" and "c"
// the label is "b a[c]".
QString TRankRow::NameLabel() const
{
    return Fields[2] + u' ' + Fields[1] + u'[' + Fields[3] + u']';
}

// Rows end at '~'. A trailing '~' adds no row, since the loop stops once only blanks remain, but
// an empty row in the middle is kept: "a~~b" gives three. This keeps the row numbers in step with
// the reply. Whatever lies beyond RankMaxRows is dropped.
QStringList CutRankRows(const QString& Reply)
{
    QStringList rows;
    QString rest = Reply;
    while (!rest.trimmed().isEmpty() && rows.size() < RankMaxRows) {
        QString row;
        trimmed::CutFirstField(rest, u'~', row);
        rows << row;
    }
    return rows;
}

// A short row leaves its remaining fields empty and is still returned, so it can show a strip
// without a home. HasHome and HomeNo are set only together, for a plain account name and a home
// within 1 to HomeCount: with 12 homes "012" gives 12, while "0", "13" and "1a" give none.
TRankRow ReadRankRow(const QString& Row, int32_t HomeCount)
{
    TRankRow r;
    QString rest = Row;
    for (QString& field : r.Fields) {
        if (rest.trimmed().isEmpty())
            break;
        trimmed::CutFirstField(rest, u'^', field);
    }
    // Six digits at most keep toInt far from overflowing.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,6}$"));
    const QString& home = r.Fields[6];
    if (IsPlainAccountName(r.Fields[0]) && whole.match(home).hasMatch()) {
        const int32_t n = home.toInt();
        if (n >= 1 && n <= HomeCount) {
            r.HasHome = true;
            r.HomeNo = n;
        }
    }
    return r;
}

// The count is the second field of the header, after the first backtick: "x`12" gives 12. Pages is
// written only on success, so the caller has to supply its own value when this returns false.
bool ReadSharePageCount(const QString& Header, int32_t& Pages)
{
    QString rest = Header;
    QString first, second;
    trimmed::CutFirstField(rest, u'`', first);
    trimmed::CutFirstField(rest, u'`', second);
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,6}$"));
    if (!whole.match(second).hasMatch())
        return false;
    const int32_t n = second.toInt();
    if (n < 1 || n > MaxSharePages)
        return false;
    Pages = n;
    return true;
}

TRankFrame::TRankFrame(THomeShared& Shared, QWidget* AOwner, THomeRequests Requests,
                       THomeClock Clock)
    : QWidget(AOwner), FShared(Shared), FServices(Shared, Requests.Post, Requests.Get),
      FRequests(std::move(Requests)), FClock(std::move(Clock))
{
    resize(DesignWidth, DesignHeight);
    Background = new THomeRect(this, QColor(0xFF, 0xF0, 0xD8), 1, 0);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it. The
    // same holds for RankArea and ShareArea.
    ZoomArea = new QWidget;
    ScrollBox1->setWidget(ZoomArea);
    ScrollBox1->hide();

    Layout2 = new QWidget(this);
    VertScrollBox1 = new QScrollArea(Layout2);
    VertScrollBox2 = new QScrollArea(Layout2);
    for (QScrollArea* box : {VertScrollBox1, VertScrollBox2}) {
        box->setFrameShape(QFrame::NoFrame);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The scroll areas leave their contents at their own size, so the adjustSize calls after
        // each layout are what set how far they can scroll.
        box->setWidgetResizable(false);
    }
    RankArea = new QWidget;
    VertScrollBox1->setWidget(RankArea);
    ShareArea = new QWidget;
    VertScrollBox2->setWidget(ShareArea);
    Layout3 = new QWidget(Layout2);
    Text1 = new QLabel(QStringLiteral("当前第1页/"), Layout3);
    Text2 = new QLabel(Layout3);
    ComboBox1 = new QComboBox(Layout3);
    for (QLabel* l : {Text1, Text2}) {
        l->setFont(SizedFont(16));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(pal);
    }
    // This signal also fires when code changes the index, so getPraiseShare blocks it while it
    // fills the box.
    QObject::connect(ComboBox1, &QComboBox::currentIndexChanged, this,
                     [this](int Index) { ComboBoxChange(Index); });

    ssLayout = new QWidget(this);
    ssLayout->hide();
    Layout7 = new THomeRect(this, Qt::black, 0.9, 8);
    Layout7->Text = QStringLiteral("正在努力加载中,请稍候...");
    Image5 = new THomePicture(this);
    Image5->SetPicture(rankBackPicture());
    Image5->setCursor(Qt::PointingHandCursor);
    Image5->installEventFilter(this);

    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer1.Start();
    // The children need a first layout here: a hidden widget gets the resize event for the resize
    // above only when it is about to be shown.
    layoutFrame();
}

// The timer stops first so that no tick can work on lists being emptied. The homes have to go here
// rather than with the child widgets, because QWidget deletes its children only after this class's
// members are gone, and the homes call back into this object.
TRankFrame::~TRankFrame()
{
    Timer1.Stop();
    cleanall();
}

void TRankFrame::resizeEvent(QResizeEvent*)
{
    layoutFrame();
}

// Scales the fixed design places to the present size. The loading panel and the back button take
// both sides from the width factor, which keeps their proportions when the window's shape changes.
// The contents of Layout2 are placed by setRatio, not here.
void TRankFrame::layoutFrame()
{
    const double kx = width() / double(DesignWidth);
    const double ky = height() / double(DesignHeight);
    Background->setGeometry(rect());
    ScrollBox1->setGeometry(rect());
    Layout2->setGeometry(qRound(50 * kx), qRound(85 * ky), qRound(687 * kx), qRound(400 * ky));
    const int w7 = qRound(431 * kx);
    const int h7 = qRound(58 * kx);
    Layout7->setGeometry((width() - w7) / 2, (height() - h7) / 2, w7, h7);
    // The text grows with the panel: 18 at the design width of 431, 9 at half of it.
    Layout7->FontSize = w7 / 431.0 * 18;
    const int b = qRound(64 * kx);
    Image5->setGeometry(width() - b - qRound(10 * kx), qRound(10 * ky), b, b);
    Image5->raise();
}

void TRankFrame::sendToHost(const QString& Word)
{
    if (!OnSendBack)
        return;
    // The handler takes a reference it may change, so it gets a copy and the caller's word stays
    // as it was.
    QString word = Word;
    OnSendBack(word);
}

// Raises or lowers the upper limit that a row's home number is checked against. A missing package,
// a failed read or an empty list leaves HomeCount at its earlier value, so the view still opens.
void TRankFrame::readHomeCount()
{
    // The homes a row may name: the entries of the shared package's home list, which the
    // user's own home read before the view was asked for.
    QString folder = ProgramFolder.isEmpty() ? ::ProgramFolder() : NormalizeSlashes(ProgramFolder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString path = folder + QStringLiteral("myhome/public.dat");
    if (!QFile::exists(path))
        return;
    std::unique_ptr<forzuoye::tZipRecord> record;
    try {
        forzuoye::UpPackage(path, record);
        TMemoryStream list;
        if (record->LoadFileFromPackage(QStringLiteral("homelist.txt"), list)) {
            // Blank lines don't count, and the three kinds of line end are accepted: "a\r\nb\n\n"
            // gives 2.
            const int32_t n = int32_t(
                QString::fromLatin1(list.Bytes())
                    .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts)
                    .size());
            if (n > 0)
                HomeCount = n;
        }
    } catch (const std::exception&) {
    }
}

// The order matters: the home count has to be known before rows are turned into homes, and both
// lists before frames are made. rightFrameIndex 0 makes the first addFrame stop after entry 0, and
// isCreateFrame tells getPraiseShare to expect a page header.
void TRankFrame::CreateRankFrame()
{
    HomeReported("TRankFrame.CreateRankFrame Error", [&] {
        Background->setGeometry(rect());
        frameWidth = TheLeftFrameWidth = HomeWidth;
        frameHeight = TheLeftFrameHeight = HomeHeight;
        ShareNum = 1;
        rightFrameIndex = 0;
        isCreateFrame = true;
        FServices.ServerLink = ServerLink;
        readHomeCount();
        getPraiseRank();
        if (getPraiseShare() == QLatin1String("0")) {
            ShowMessage(RankNoShare);
            Layout7->hide();
            return;
        }
        VertScrollBox1->setGeometry(0, 0, qRound(TheLeftFrameWidth + 30), Layout2->height());
        VertScrollBox2->setGeometry(VertScrollBox1->width(), 0,
                                    Layout2->width() - VertScrollBox1->width(),
                                    Layout2->height() - RankPagingBarHeight);
        Layout3->setGeometry(VertScrollBox2->x(), Layout2->height() - RankPagingBarHeight,
                             std::max(0, VertScrollBox2->width() - 30), RankPagingBarHeight);
        Layout7->show();
        Layout7->raise();
        addFrame();
        sendToHost(QStringLiteral("Rankloadingok#2"));
        previousSharePageNumber = 1;
        // A first row without a home never reports: the others start at once.
        if (!FirstMyHomeFrame && !TheShareList.isEmpty()) {
            // The value a first home's report would have left behind; with 0, addFrame would again
            // stop at entry 0.
            rightFrameIndex = 1;
            finishStagedLoading();
        }
    });
}

// A failed request or a blank reply leaves TheRankList as it was.
void TRankFrame::getPraiseRank()
{
    HomeReported("getPraiseRank error", [&] {
        QString reply;
        if (!FServices.get(QStringLiteral("rank/getTodayRank.php"), reply)) {
            ShowMessage(RankNetworkDown);
            return;
        }
        if (!reply.trimmed().isEmpty())
            TheRankList = CutRankRows(reply);
    });
}

// Returns "0" only when the server answers "0", meaning there is nothing to show. A network
// failure shows its message and still returns "1", with TheShareList unchanged, so callers can't
// tell it from a success by the result.
QString TRankFrame::getPraiseShare()
{
    QString result = QStringLiteral("1");
    HomeReported("getPraiseRank error", [&] {
        QString reply;
        const QString page = QStringLiteral("rank/getTodayShare.php?page=%1&isfitst=%2")
                                 .arg(ShareNum)
                                 .arg(isCreateFrame ? 0 : 1);
        if (!FServices.get(page, reply)) {
            ShowMessage(RankNetworkDown);
            return;
        }
        if (reply.trimmed() == QLatin1String("0")) {
            result = QStringLiteral("0");
            return;
        }
        QString rest = reply;
        // Only the first reply starts with a header, cut off at the first '~'; on later pages the
        // whole reply is rows. An unreadable page count falls back to a single page.
        if (isCreateFrame) {
            QString header;
            trimmed::CutFirstField(rest, u'~', header);
            int32_t pages = 0;
            if (!ReadSharePageCount(header, pages))
                pages = 1;
            PageCount = pages;
            Text2->setText(QStringLiteral("共%1页").arg(pages));
            const QSignalBlocker block(ComboBox1);
            ComboBox1->clear();
            for (int k = 1; k <= pages; ++k)
                ComboBox1->addItem(QStringLiteral("第%1页").arg(k));
        }
        {
            // Keeps the box on the page just loaded without ComboBoxChange taking it for a new
            // choice.
            const QSignalBlocker block(ComboBox1);
            ComboBox1->setCurrentIndex(ShareNum - 1);
        }
        // Reached only after a usable reply. The early returns above leave the flag set, so a
        // later reloadShare still asks for the header and reads it.
        isCreateFrame = false;
        TheShareList = CutRankRows(rest);
    });
    return result;
}

// Builds one live preview and starts it. The callback and the settings are in place before
// MyHomeFrameCreate, so a report sent while it runs already reaches MsgCallBack. Index and Kind
// are the key by which MsgCallBack finds the home again, so they must match the map the caller
// stores it in.
TMyHomeFrame1* TRankFrame::newHome(QWidget* Owner, const TRankRow& Row, int Index,
                                   const QString& Kind, QRect Geometry)
{
    auto* h = new TMyHomeFrame1(FShared, Owner, FRequests.Post, FRequests.Get, FClock);
    h->setGeometry(Geometry);
    h->rankingPosX = float(Geometry.x());
    h->rankingPosY = float(Geometry.y());
    h->OnSendBack = [this](QString& Word) { MsgCallBack(Word); };
    h->HomeFrameClientWidth = float(Geometry.width());
    h->HomeFrameClientHeight = float(Geometry.height());
    h->selfUserName = selfUsername;
    h->viewUserName = Row.Account();
    h->ViewNickName = Row.NickName();
    h->isRankShow = true;
    h->ServerLink = ServerLink;
    h->DownLoadServerDir = DownLoadServerDir;
    h->isLowPixel = isLowPixel;
    h->ProgramFolder = ProgramFolder;
    h->setCursor(Qt::PointingHandCursor);
    h->rankingCount = Index;
    h->rankOrShareFrameName = Kind;
    h->tmpName =
        (Kind == QLatin1String("rank") ? QStringLiteral("Rank") : QStringLiteral("Share")) +
        QString::number(Index);
    h->show();
    h->MyHomeFrameCreate(ServerType, Row.HomeNo);
    // Shared homes rest as still previews and ranked ones keep drawing. MsgCallBack starts the
    // thread when a home is zoomed up and stops it again on the way back.
    if (Kind != QLatin1String("rank"))
        h->StopDrawThread();
    return h;
}

// Writes each value that depends on the row, so the same code serves a new strip and one reused
// for another page.
void TRankFrame::fillStrip(TpraiseToolsFrame* Strip, const TRankRow& Row)
{
    Strip->setNickname(Row.NameLabel());
    Strip->setPraiseNumber(Row.Fields[4]);
    Strip->setDateTimeString(Row.Fields[5]);
    Strip->homeid = Row.Fields[6];
    Strip->UserName = selfUsername;
    Strip->ServerLink = ServerLink;
    Strip->ViewUserId = Row.Account();
    Strip->setUserId(Row.Account());
}

TpraiseToolsFrame* TRankFrame::newStrip(QWidget* Owner, const TRankRow& Row, QRect Geometry,
                                        bool ShowRank)
{
    auto* s = new TpraiseToolsFrame(Owner, FRequests.Post);
    s->setGeometry(Geometry);
    s->CreatePraiseToolsFrame(ShowRank);
    fillStrip(s, Row);
    s->show();
    return s;
}

// Builds the share entries from rightFrameIndex on: just entry 0 in the first stage, the rest in
// the second. Entries already in the maps are skipped, so a repeated call makes no duplicates. An
// empty list gives last = -1 and the loop doesn't run.
void TRankFrame::addFrame()
{
    HomeReported("addFrame error", [&] {
        const int columns = std::max(1, int(VertScrollBox2->width() / (frameWidth + 10)));
        VertScrollBox2->move(qRound((VertScrollBox2->width() - columns * (frameWidth + 10)) / 2.0) +
                                 VertScrollBox1->width(),
                             VertScrollBox2->y());
        const int last = rightFrameIndex == 0 ? std::min<int>(0, int(TheShareList.size()) - 1)
                                              : int(TheShareList.size()) - 1;
        for (int i = rightFrameIndex; i <= last; ++i) {
            if (TheShareFrameList.contains(i) || TheSharerameToolsList.contains(i))
                continue;
            // shareK is a member so that the second stage, starting at entry 1, goes on from the
            // column entry 0 left. With three columns entry 4 lands in column 1 of row 1.
            shareK = i % columns == 0 ? 0 : shareK + 1;
            const int c = i / columns;
            const TRankRow row = ShareRow(i);
            const int x = qRound(shareK * (frameWidth + 10));
            TMyHomeFrame1* home = nullptr;
            if (row.HasHome)
                home = newHome(ShareArea, row, i, QStringLiteral("share"),
                               QRect(x, qRound((frameHeight + RowGap + StripHeight) * c),
                                     qRound(frameWidth), qRound(frameHeight)));
            TpraiseToolsFrame* strip =
                newStrip(ShareArea, row,
                         QRect(x, qRound(frameHeight + c * (frameHeight + RowGap + StripHeight)),
                               qRound(frameWidth), StripHeight),
                         false);
            // The first pair stays hidden until finishStagedLoading has built and placed the
            // others.
            if (i == 0) {
                FirstMyHomeFrame = home;
                FirstpraiseToolsFrame = strip;
                if (home)
                    home->hide();
                strip->hide();
            }
            // A row without a home is stored as null, so its key still exists; whoever walks this
            // map has to check for null. Strips are stored for every row built.
            TheShareFrameList.insert(i, home);
            TheSharerameToolsList.insert(i, strip);
        }
        ShareArea->adjustSize();
    });
}

// Builds the whole ranking column in one go. The clear calls drop pointers without deleting
// frames, so this relies on finishStagedLoading running once between two calls of cleanall.
void TRankFrame::addLeftFrame()
{
    HomeReported("addFrame error", [&] {
        TheRankFrameList.clear();
        TheRankFrameToolsList.clear();
        for (int i = 0; i < TheRankList.size(); ++i) {
            const TRankRow row = RankRow(i);
            const int step = qRound(TheLeftFrameHeight + RowGap + StripHeight);
            TMyHomeFrame1* home = nullptr;
            if (row.HasHome)
                home = newHome(
                    RankArea, row, i, QStringLiteral("rank"),
                    QRect(0, step * i, qRound(TheLeftFrameWidth), qRound(TheLeftFrameHeight)));
            TpraiseToolsFrame* strip = newStrip(RankArea, row,
                                                QRect(0, qRound(TheLeftFrameHeight) + i * step,
                                                      qRound(TheLeftFrameWidth), StripHeight),
                                                true);
            strip->setRank(QString::number(i + 1));
            strip->SetBadgeFill(i == 0   ? Gold
                                : i == 1 ? Silver
                                : i == 2 ? Bronze
                                         : QColor(Qt::transparent));
            TheRankFrameList.insert(i, home);
            TheRankFrameToolsList.insert(i, strip);
        }
        RankArea->adjustSize();
    });
}

void TRankFrame::finishStagedLoading()
{
    // Once: a first home that reports again starts nothing more.
    if (FStaged)
        return;
    // Set before the frames are built, so a report arriving during the building can't start it a
    // second time.
    FStaged = true;
    addFrame();
    addLeftFrame();
    if (FirstMyHomeFrame)
        FirstMyHomeFrame->show();
    if (FirstpraiseToolsFrame)
        FirstpraiseToolsFrame->show();
    // Comes after the building because it replaces the design-size places given by addFrame and
    // addLeftFrame with scaled ones.
    setRatio(frameClientWidth, frameClientHeight);
    Layout7->hide();
}

// Places the contents for the given client size. While a home is zoomed up only that home is
// resized; the lists wait until it is zoomed out, when MsgCallBack calls this again.
void TRankFrame::setRatio(float wid, float hei)
{
    HomeReported("TRankFrame.SetRatio error", [&] {
        if (isHomeZoom == QLatin1String("up")) {
            if (!MyHomeF)
                return;
            MyHomeF->HomeFrameClientWidth = wid;
            MyHomeF->HomeFrameClientHeight = hei;
            MyHomeF->setGeometry(0, 0, width(), height());
            ZoomArea->resize(size());
            MyHomeF->SetRatio(wid, hei);
            MyHomeF->SetViewName();
            return;
        }
        const double W = Layout2->width();
        const double H = Layout2->height();
        // The ratio fits three share columns, the ranking column and the gaps into the width. With
        // both frame widths 200 and W 687 the sum is 630 + 10 + 200 + 10 + 15 = 865, giving about
        // 0.79.
        ratio = float(W / ((frameWidth + 10) * 3 + 10 + TheLeftFrameWidth + 10 + 15));
        const double r = ratio;
        VertScrollBox1->setGeometry(0, 0, qRound(TheLeftFrameWidth * r + 15 + r * 10), qRound(H));
        VertScrollBox2->setGeometry(qRound(VertScrollBox1->width() + r * 10), 0,
                                    qRound(W - VertScrollBox1->width()),
                                    qRound(H - RankPagingBarHeight));
        Layout3->setGeometry(VertScrollBox2->x(), qRound(H - RankPagingBarHeight),
                             std::max(0, VertScrollBox2->width() - 30), RankPagingBarHeight);
        Layout3->raise();
        Text1->setGeometry(0, 0, 110, RankPagingBarHeight);
        Text2->setGeometry(110, 0, 60, RankPagingBarHeight);
        ComboBox1->setGeometry(175, 2, 100, RankPagingBarHeight - 4);

        const double lw = TheLeftFrameWidth * r;
        const double lh = TheLeftFrameHeight * r;
        for (auto it = TheRankFrameList.constBegin(); it != TheRankFrameList.constEnd(); ++it) {
            TMyHomeFrame1* h = it.value();
            // Null stands for a row without a home; a home whose isLoading is false keeps its
            // present place and size.
            if (!h || !h->isLoading)
                continue;
            h->HomeFrameClientWidth = float(lw);
            h->HomeFrameClientHeight = float(lh);
            h->setGeometry(0, qRound((lh + RowGap + StripHeight) * it.key()), qRound(lw),
                           qRound(lh));
            h->SetRatio(float(lw), float(lh));
        }
        const double sw = frameWidth * r;
        const double sh = frameHeight * r;
        int column = 0;
        for (auto it = TheShareFrameList.constBegin(); it != TheShareFrameList.constEnd(); ++it) {
            TMyHomeFrame1* h = it.value();
            if (!h || !h->isLoading)
                continue;
            const int i = it.key();
            column = i % 3 == 0 ? 0 : column + 1;
            h->HomeFrameClientWidth = float(sw);
            h->HomeFrameClientHeight = float(sh);
            h->setGeometry(qRound((r * 10 + r * frameWidth) * column),
                           qRound((sh + RowGap + StripHeight) * (i / 3)), qRound(sw), qRound(sh));
            h->SetRatio(float(sw), float(sh));
        }
        // These strips use the share size, which fits because CreateRankFrame gives both kinds of
        // frame the same width and height. If the two ever differ, lw and lh are the sizes that
        // match the ranked homes.
        for (auto it = TheRankFrameToolsList.constBegin(); it != TheRankFrameToolsList.constEnd();
             ++it)
            it.value()->setGeometry(0, qRound((sh + RowGap + StripHeight) * it.key() + sh),
                                    qRound(sw), StripHeight);
        for (auto it = TheSharerameToolsList.constBegin(); it != TheSharerameToolsList.constEnd();
             ++it) {
            const int i = it.key();
            // Three columns to a row, directly under the home: strip 4 goes to column 1 of row 1.
            // StripHeight and RowGap aren't scaled, so only the homes shrink with the window.
            it.value()->setGeometry(qRound((sw + 10) * (i % 3)),
                                    qRound((sh + RowGap + StripHeight) * (i / 3) + sh), qRound(sw),
                                    StripHeight);
        }
        RankArea->adjustSize();
        ShareArea->adjustSize();
    });
}

// Loads the current page again at once, without the loading panel. If the request fails, the rows
// already held are shown again.
void TRankFrame::reloadShare()
{
    getPraiseShare();
    RefreshShareFrames();
    setRatio(frameClientWidth, frameClientHeight);
}

// Puts the present rows into the frames already built instead of making new ones. Frames beyond
// the end of a short page are hidden, not deleted, so a fuller page can use them again: with 5
// rows and 9 frames, entries 5 to 8 disappear.
void TRankFrame::RefreshShareFrames()
{
    try {
        for (auto it = TheSharerameToolsList.constBegin(); it != TheSharerameToolsList.constEnd();
             ++it) {
            const int i = it.key();
            TpraiseToolsFrame* strip = it.value();
            TMyHomeFrame1* home = TheShareFrameList.value(i);
            if (i >= TheShareList.size()) {
                if (home)
                    home->hide();
                strip->hide();
                continue;
            }
            const TRankRow row = ShareRow(i);
            if (home && row.HasHome) {
                home->viewUserName = row.Account();
                home->ReloadHome(row.HomeNo);
                home->ViewNickName = row.NickName();
                home->show();
            } else if (home) {
                home->hide();
            }
            fillStrip(strip, row);
            strip->show();
        }
    } catch (const std::exception&) {
    }
}

// Shows the message panel centred over the view. The panel is made on first use and then kept; its
// size follows the last ratio worked out by setRatio.
void TRankFrame::SetSSFText(const QString& text)
{
    HomeReported("TRankFrame.SetSSFText error", [&] {
        if (!ssFrame)
            ssFrame = new TssFrame(ssLayout);
        const int w = qRound(ratio * TssFrame::DesignWidth);
        const int h = qRound(ratio * TssFrame::DesignHeight);
        ssLayout->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
        ssFrame->setGeometry(ssLayout->rect());
        ssFrame->SetText(text);
        ssLayout->show();
        ssLayout->raise();
        ssLayout->update();
    });
}

// Only notes the chosen page and shows the loading panel. The load itself is left to the next
// timer tick, so the panel can be painted before the request starts, and the disabled Layout2
// keeps a second choice from being made meanwhile. Index -1, an empty box, asks for nothing.
void TRankFrame::ComboBoxChange(int Index)
{
    if (!isCreateFrame && Index >= 0) {
        ShareNum = Index + 1;
        Layout2->setEnabled(false);
        SetSSFText(RankLoading);
    }
    isCreateFrame = false;
}

// Polls for a page change: choosing page 3 while page 1 is shown makes ShareNum 3 against a
// previous 1, and the next tick loads it. A failed request also runs through to the end, so the
// panel is taken down and the view enabled again.
void TRankFrame::Timer1Timer()
{
    HomeReported("TRankFrame.Timer1Timer error", [&] {
        if (previousSharePageNumber == ShareNum)
            return;
        ShareNum = ComboBox1->currentIndex() + 1;
        Text1->setText(QStringLiteral("当前第%1页/").arg(ShareNum));
        getPraiseShare();
        RefreshShareFrames();
        setRatio(frameClientWidth, frameClientHeight);
        previousSharePageNumber = ShareNum;
        ssLayout->hide();
        Layout2->setEnabled(true);
    });
}

// Takes words of the form word#index#kind, such as "ZoomUp#4#rank". Any kind other than "rank"
// means the share map. An index that isn't a number, or has no home behind it, is ignored.
void TRankFrame::MsgCallBack(QString& Text)
{
    HomeReported("TRankFrame.MsgCallBack error", [&] {
        QString rest = Text, word, index, kind;
        trimmed::CutFirstField(rest, u'#', word);
        trimmed::CutFirstField(rest, u'#', index);
        trimmed::CutFirstField(rest, u'#', kind);
        bool ok = false;
        const int n = index.toInt(&ok);
        if (word == QLatin1String("loadingok")) {
            if (!ok)
                return;
            rightFrameIndex = n;
            if (n == 1)
                finishStagedLoading();
            return;
        }
        if (word != QLatin1String("ZoomUp") && word != QLatin1String("ZoomOut"))
            return;
        const bool rank = kind == QLatin1String("rank");
        TMyHomeFrame1* home = ok ? (rank ? TheRankFrameList : TheShareFrameList).value(n) : nullptr;
        if (!home)
            return;
        MyHomeF = home;
        if (word == QLatin1String("ZoomUp")) {
            // The place and size in the list are kept on the home itself, so zooming out can
            // restore them.
            home->rankingPosX = float(home->x());
            home->rankingPosY = float(home->y());
            home->rankingWidth = float(home->width());
            home->rankingHeight = float(home->height());
            ZoomArea->resize(size());
            home->setParent(ZoomArea);
            home->setGeometry(0, 0, width(), height());
            home->HomeFrameClientWidth = float(width());
            home->HomeFrameClientHeight = float(height());
            home->SetRatio(float(width()), float(height()));
            home->SetRectangleBorder(0);
            home->SetViewName();
            ScrollBox1->raise();
            home->raise();
            home->StratDrawThread();
            home->DrawBackButton();
            home->setCursor(Qt::ArrowCursor);
            // Needed because setParent hides a widget, even one that was visible before; zooming
            // out shows the home again for the same reason.
            home->show();
            ScrollBox1->show();
            ScrollBox1->update();
            // The scroll area was raised over the whole frame, so the back button has to be lifted
            // above it again.
            Image5->raise();
            isHomeZoom = QStringLiteral("up");
            return;
        }
        home->setParent(rank ? RankArea : ShareArea);
        home->setGeometry(qRound(home->rankingPosX), qRound(home->rankingPosY), qRound(frameWidth),
                          qRound(frameHeight));
        home->OnSendBack = [this](QString& Word) { MsgCallBack(Word); };
        home->HomeFrameClientWidth = home->rankingWidth;
        home->HomeFrameClientHeight = home->rankingHeight;
        home->SetRatio(home->rankingWidth, home->rankingHeight);
        home->SetRectangleBorder(2);
        home->setCursor(Qt::PointingHandCursor);
        home->HideViewName();
        home->StopDrawThread();
        home->SetDrawBackButton();
        home->show();
        VertScrollBox2->raise();
        ScrollBox1->hide();
        // Has to change before setRatio, which would otherwise take its zoomed branch and leave
        // the lists unplaced. That call then replaces the design size set above with the scaled
        // one.
        isHomeZoom = QStringLiteral("out");
        setRatio(frameClientWidth, frameClientHeight);
    });
}

// Hides the view but keeps its frames and lists; only cleanall frees them.
void TRankFrame::BackClick()
{
    hide();
    sendToHost(QStringLiteral("startThread#"));
}

// Deletes the frames and returns the view to its unloaded state. A zoomed home is still in its
// map, so it is deleted with the rest whichever parent it has. Clearing FStaged lets a later
// CreateRankFrame load in stages again.
void TRankFrame::cleanall()
{
    HomeReported("TRankFrame.cleanall error", [&] {
        for (TMyHomeFrame1* h : std::as_const(TheRankFrameList)) {
            if (!h)
                continue;
            h->cleanall();
            delete h;
        }
        for (TMyHomeFrame1* h : std::as_const(TheShareFrameList))
            delete h;
        for (TpraiseToolsFrame* s : std::as_const(TheRankFrameToolsList))
            delete s;
        for (TpraiseToolsFrame* s : std::as_const(TheSharerameToolsList))
            delete s;
        TheRankFrameList.clear();
        TheShareFrameList.clear();
        TheRankFrameToolsList.clear();
        TheSharerameToolsList.clear();
        TheRankList.clear();
        TheShareList.clear();
        FStaged = false;
        // These point at frames owned through the maps, which are gone by now; left set, they
        // would dangle.
        FirstMyHomeFrame = nullptr;
        FirstpraiseToolsFrame = nullptr;
        MyHomeF = nullptr;
        MyHomeTools = nullptr;
    });
}

// Acts on the release of the left button over the back picture and swallows that event; everything
// else goes on to QWidget.
bool TRankFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Image5 && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        BackClick();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}
