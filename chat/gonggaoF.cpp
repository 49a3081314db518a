/*
 * Shows the announcements of the current class as an HTML table in a text browser and lets the
 * user publish, edit, resend and delete them. The page template comes from a package file into
 * FPage; each change patches that text by element id, and redisplay hands the browser a copy
 * adapted to what it can lay out. A clicked link is kept for one short timer run and then
 * dispatched by its href, with tid naming the record. The compose panel serves new and edited
 * announcements, and CurGGStatus tells which when it is confirmed. Records live in the shared
 * AnnouncementList of the chat state; a new or edited text is sent first, and the list, the store
 * and the page change only when the send was accepted.
 */
#include "chat/gonggaoF.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTextBrowser>
#include <QUrlQuery>
#include <exception>

#include "chat/FrameGonggaoShow.h"
#include "chat/chatHost.h"
#include "chat/chatState.h"
#include "chat/chatStore.h"
#include "chat/common.h"
#include "chat/zipPackage.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/windowPlacement.h"

namespace chat {

namespace gonggaoframe {

// Where one element of the held page lies: its start tag from TagStart to InnerStart, its
// inner HTML up to InnerEnd, its end tag up to End. The page is our own template and the text
// this editor writes into it, so an element is found by its exact id attribute and its end by
// counting the elements of the same name inside it.
struct TElement {
    // All four are offsets into the page text, each end being exclusive, and hold only until that
    // text changes. For <b id="x">hi</b> at the start of a page they are 0, 10, 12 and 16.
    qsizetype TagStart = -1;
    qsizetype InnerStart = -1;
    qsizetype InnerEnd = -1;
    qsizetype End = -1;
};

// Takes the first element with the id, so of two nested elements sharing an id the outer one is
// found. Returns false and leaves Element untouched when the id, a bracket of its tag or the
// matching end tag is missing.
bool findElement(const QString& Page, const QString& Id, TElement& Element)
{
    // The leading space and both quotes belong to the search text, so looking for t5 does not stop
    // at t51.
    const qsizetype at = Page.indexOf(QStringLiteral(" id=\"%1\"").arg(Id));
    if (at < 0)
        return false;
    const qsizetype open = Page.lastIndexOf(u'<', at);
    const qsizetype close = Page.indexOf(u'>', at);
    if (open < 0 || close < 0)
        return false;
    qsizetype nameEnd = open + 1;
    while (nameEnd < Page.size() && Page[nameEnd].isLetterOrNumber())
        ++nameEnd;
    const QString name = Page.mid(open + 1, nameEnd - open - 1).toLower();
    if (name.isEmpty())
        return false;
    const QString startTag = u'<' + name;
    const QString endTag = QStringLiteral("</") + name + u'>';
    // The element itself counts as the first open level. In <div id="a"><div>x</div></div> the
    // inner start raises depth to 2, the first end tag lowers it to 1 and the second to 0, which
    // is the end sought.
    int depth = 1;
    qsizetype pos = close + 1;
    while (depth > 0) {
        const qsizetype nextEnd = Page.indexOf(endTag, pos, Qt::CaseInsensitive);
        if (nextEnd < 0)
            return false;
        qsizetype nextStart = Page.indexOf(startTag, pos, Qt::CaseInsensitive);
        while (nextStart >= 0 && nextStart < nextEnd) {
            // The character after the name decides whether this is the same element: for a b
            // element, "<br>" also begins with "<b" but goes on with r and must not be counted. At
            // the end of the page a null character stands in, which matches neither case.
            const QChar after = nextStart + startTag.size() < Page.size()
                                    ? Page[nextStart + startTag.size()]
                                    : QChar();
            if (after == u' ' || after == u'>')
                break;
            nextStart = Page.indexOf(startTag, nextStart + 1, Qt::CaseInsensitive);
        }
        if (nextStart >= 0 && nextStart < nextEnd) {
            ++depth;
            // Only the start tag is passed here; nextEnd is searched again from this point, so the
            // same end tag is met once more and then closes the inner element.
            pos = nextStart + startTag.size();
        } else {
            --depth;
            pos = nextEnd + endTag.size();
            if (depth == 0) {
                Element = {open, close + 1, nextEnd, pos};
                return true;
            }
        }
    }
    return false;
}

// The start and end tags stay, so the element can be found by its id again afterwards. Html goes
// in as markup; texts typed by a user have to be escaped by the caller.
bool replaceInner(QString& Page, const QString& Id, const QString& Html)
{
    TElement e;
    if (!findElement(Page, Id, e))
        return false;
    Page.replace(e.InnerStart, e.InnerEnd - e.InnerStart, Html);
    return true;
}

// Returns true also when the class was there already and the page did not change; false means that
// the element was not found or its class value has no closing quote.
bool addClass(QString& Page, const QString& Id, const QString& Class)
{
    TElement e;
    if (!findElement(Page, Id, e))
        return false;
    const QString tag = Page.mid(e.TagStart, e.InnerStart - e.TagStart);
    const qsizetype classAt = tag.indexOf(QStringLiteral(" class=\""));
    if (classAt < 0) {
        // Without a class attribute one is put right behind the tag name, so <div id="a"> becomes
        // <div class="c" id="a">.
        qsizetype nameEnd = 1;
        while (nameEnd < tag.size() && tag[nameEnd].isLetterOrNumber())
            ++nameEnd;
        Page.insert(e.TagStart + nameEnd, QStringLiteral(" class=\"%1\"").arg(Class));
        return true;
    }
    // 8 is the length of the search text, from its space to the opening quote, so valueStart is
    // the first character of the value.
    const qsizetype valueStart = classAt + 8;
    const qsizetype valueEnd = tag.indexOf(u'"', valueStart);
    if (valueEnd < 0)
        return false;
    // The value is compared word by word, so a longer class name that merely contains Class does
    // not count as a match.
    if (tag.mid(valueStart, valueEnd - valueStart).split(u' ').contains(Class))
        return true;
    Page.insert(e.TagStart + valueEnd, u' ' + Class);
    return true;
}

bool hasClass(const QString& Page, const QString& Id, const QString& Class)
{
    TElement e;
    if (!findElement(Page, Id, e))
        return false;
    const QString tag = Page.mid(e.TagStart, e.InnerStart - e.TagStart);
    const qsizetype classAt = tag.indexOf(QStringLiteral(" class=\""));
    if (classAt < 0)
        return false;
    const qsizetype valueEnd = tag.indexOf(u'"', classAt + 8);
    return tag.mid(classAt + 8, valueEnd - classAt - 8).split(u' ').contains(Class);
}

// Makes a text fit to stand in the page: its angle brackets and quotes become entities, so it can
// neither open an element nor look like an id attribute to findElement.
QString escaped(const QString& Text)
{
    return Text.toHtmlEscaped();
}

// Text is taken by value, so the caller's string stays as it is unless the result is assigned
// back, as EditGG does.
QString withLineBreaks(QString Text)
{
    return Text.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));
}

// DisplayText matches exactly this order and spacing of href and tid; a change here needs the same
// change in its expression. Text goes in unescaped.
QString link(const char* Href, int32_t Fid, const QString& Text)
{
    return QStringLiteral("<a href=\"%1\" tid=\"%2\">%3</a>")
        .arg(QLatin1String(Href))
        .arg(Fid)
        .arg(Text);
}

} // namespace gonggaoframe

TgonggaoFrame::TgonggaoFrame(TChatState& State, TChatStore* Store, TChatHost& Host, QWidget* AOwner)
    : QWidget(AOwner), FState(State), FStore(Store), FHost(Host)
{
    // The widget is still hidden, so Qt delivers the resize event only before it is first shown,
    // when the children that resizeEvent moves exist.
    resize(FrameWidth, FrameHeight);
    HtPanel1 = new QTextBrowser(this);
    HtPanel1->setGeometry(0, 0, FrameWidth, FrameHeight);
    // The hrefs are commands and not documents: with link opening on, the browser would try to
    // load them in place of the page.
    HtPanel1->setOpenLinks(false);
    HtPanel1->setOpenExternalLinks(false);
    HtPanel1->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(HtPanel1, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& Link) { HtPanel1UrlClick(Link); });
    Button3 = new QPushButton(QStringLiteral("关闭"), HtPanel1);
    Button3->setGeometry(FrameWidth - 80, 8, 60, 26);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });

    fagongaoLayout = new QWidget(this);
    fagongaoLayout->setGeometry(0, 0, FrameWidth, FrameHeight);
    fagongaoLayout->setAutoFillBackground(true);
    // Shown in front of the page, which stays shown beneath it.
    MarkLayered(fagongaoLayout);
    FHeading = new QLabel(QStringLiteral("发布公告"), fagongaoLayout);
    FHeading->setGeometry(0, 0, FrameWidth, 50);
    FHeading->setAlignment(Qt::AlignCenter);
    FHeading->setStyleSheet(QStringLiteral("font-size:24px;"));
    const auto label = [this](const QString& Text, int X, int Y) {
        auto* l = new QLabel(Text, fagongaoLayout);
        l->move(X, Y);
        l->setStyleSheet(QStringLiteral("font-size:16px;"));
    };
    label(QStringLiteral(" 标题："), 50, 80);
    label(QStringLiteral("链接："), 50, 136);
    label(QStringLiteral("(选填)"), 520, 136);
    label(QStringLiteral("内容："), 50, 192);
    Edit1 = new QLineEdit(fagongaoLayout);
    Edit1->setGeometry(130, 78, 381, 30);
    Edit1->setMaxLength(MaxTitle);
    Edit2 = new QLineEdit(fagongaoLayout);
    Edit2->setGeometry(130, 134, 385, 30);
    Edit2->setMaxLength(MaxLink);
    Memo1 = new QPlainTextEdit(fagongaoLayout);
    Memo1->setGeometry(130, 192, 385, 201);
    // QPlainTextEdit has no length limit of its own. Setting the shortened text emits textChanged
    // again, but its size is then MaxContent and the second call does nothing.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = Memo1->toPlainText();
        if (text.size() > MaxContent)
            Memo1->setPlainText(text.left(MaxContent));
    });
    Button1 = new QPushButton(QStringLiteral("确  定"), fagongaoLayout);
    Button1->setGeometry(104, 420, 97, 30);
    Button2 = new QPushButton(QStringLiteral("取  消"), fagongaoLayout);
    Button2->setGeometry(336, 420, 97, 30);
    for (QPushButton* b : {Button1, Button2})
        b->setStyleSheet(QStringLiteral("font-size:22px;"));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    fagongaoLayout->hide();

    Timer1.setInterval(200);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TgonggaoFrame::~TgonggaoFrame() = default;

void TgonggaoFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // The page and the compose panel both fill the frame; the fields on the panel keep their
    // places, and only the heading and the close button follow the width.
    HtPanel1->setGeometry(rect());
    fagongaoLayout->setGeometry(rect());
    FHeading->setGeometry(0, 0, width(), 50);
    Button3->move(width() - 80, 8);
}

void TgonggaoFrame::init()
{
    LoadTemplatePackage();
}

// PackageFile, when set, replaces the default path. UpPackage has to set HTMLSourcePackage or
// throw, because ShowTemplate comes back here while it is null. An exception from reading the
// package or from building the page is logged and goes no further.
void TgonggaoFrame::LoadTemplatePackage()
{
    thetmpStream.Clear();
    const QString file =
        PackageFile.isEmpty() ? ProgramFolder() + QStringLiteral("chat/chat.dat") : PackageFile;
    try {
        if (QFileInfo::exists(file)) {
            UpPackage(file, HTMLSourcePackage);
            ShowTemplate(QStringLiteral("gonggao.htm"));
        } else {
            ShowMessage(QStringLiteral("资源文件错误，请重新下载。"));
        }
    } catch (const std::exception& e) {
        qWarning("announcement editor: the template package is not read: %s", e.what());
    }
}

// Without a package the work passes to LoadTemplatePackage, which calls back with gonggao.htm.
// Loading a template discards earlier changes to FPage, so the table has to be drawn into it
// again.
void TgonggaoFrame::ShowTemplate(const QString& Member)
{
    if (!HTMLSourcePackage) {
        LoadTemplatePackage();
        return;
    }
    HTMLSourcePackage->LoadFileFromPackage(Member, thetmpStream);
    FPage = QString::fromUtf8(thetmpStream.Bytes());
    redisplay();
    LoadGGList();
}

// The store is read only while the shared list is empty; after that the list is what counts. Rows
// of all classes of the school are taken, as DrawGGList picks out those of the current class.
void TgonggaoFrame::LoadGGList()
{
    TOwnedList<TAnnouncement>& list = FState.AnnouncementList;
    if (list.Empty() && FStore && FState.SelfUser) {
        for (const TAnnouncementRow& row :
             FStore->PublishedAnnouncements(FState.SelfUser->FSchoolId)) {
            auto record = std::make_unique<TAnnouncement>();
            // A record has three numbers: fid names it in the links and cell ids of the page, ggid
            // is its row in the local store, and serverDBid is the id used when an edit or a
            // deletion is sent.
            record->fid = NextAnnouncementFid(FState);
            record->ggid = int32_t(row.id);
            record->serverDBid = row.gid;
            record->fclassid = int16_t(row.classid);
            record->ftitle = row.title;
            record->fcontent = row.content;
            record->fversion = int16_t(row.version);
            record->fStatus = uint8_t(row.status);
            record->fDate = row.shijian;
            record->flink = row.link;
            record->fPublisher = row.fabuzhe;
            list.Add(QString(), std::move(record));
        }
    }
    DrawGGList();
}

// Rebuilds the whole table from the list. The markup brings its own tcontent div, which comes to
// lie inside the page's tcontent element; the next draw finds the outer one first and replaces its
// inside, so the nesting does not deepen.
void TgonggaoFrame::DrawGGList()
{
    using gonggaoframe::escaped;
    using gonggaoframe::link;
    QString html = QStringLiteral(
        "<div id=\"tcontent\"><br><table class=\"gridtable\" style=\"width:575px;\">"
        "<tr><th>序号</th><th>标题</th><th>内容</th><th>状态</th><th>操作</th></tr>");
    const TOwnedList<TAnnouncement>& list = FState.AnnouncementList;
    int rows = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const TAnnouncement& a = list[i];
        if (a.fclassid != theCurClassId)
            continue;
        ++rows;
        QString state;
        QString first;
        // The state decides which link stands before the delete link: resend after a failure, edit
        // after success, none while sending. A state not listed leaves both the state text and
        // this link empty.
        switch (a.fStatus) {
        case 0:
            state = QStringLiteral("<font color=\"red\">发送失败</font>");
            first = link("chongfa", a.fid, QStringLiteral("重发"));
            break;
        case 1:
            state = QStringLiteral("成功");
            first = link("xiugai", a.fid, QStringLiteral("编辑"));
            break;
        case 99:
            state = QStringLiteral("<font color=\"#0000ff\">发送中</font>");
            break;
        default:
            break;
        }
        // The texts go in through one arg call with five arguments, which replaces all its markers
        // in one pass. With a call for each, a title containing "%4" would have the content put
        // into it.
        html += QStringLiteral("<tr><td align=\"center\">%1</td>"
                               "<td><span id=\"t%2\">%3</span></td>"
                               "<td><span id=\"c%2\">%4</span></td>"
                               "<td><span id=\"d%2\">%5</span></td>"
                               "<td class=\"td4\">%6&nbsp;&nbsp;&nbsp;&nbsp;%7</td></tr>")
                    .arg(i + 1)
                    .arg(a.fid)
                    .arg(escaped(a.ftitle), escaped(a.fcontent), state, first,
                         link("shanchu", a.fid, QStringLiteral("删除")));
    }
    html += QStringLiteral("</table></div>");
    FTable = html;
    // Has to be set before redisplay, which decides on the scroll bar by it. Only rows of the
    // current class are counted.
    FTableRows = rows;
    if (gonggaoframe::replaceInner(FPage, QStringLiteral("tcontent"), html))
        redisplay();
}

// Works on a copy, so FPage keeps the ids, spans and hidden parts that later changes look for.
QString TgonggaoFrame::DisplayText() const
{
    QString page = FPage;
    gonggaoframe::TElement tip;
    // An element marked hideDiv is cut from the copy altogether, tags included, rather than left
    // to the browser's style handling.
    if (gonggaoframe::hasClass(page, QStringLiteral("tgonggao"), QStringLiteral("hideDiv")) &&
        gonggaoframe::findElement(page, QStringLiteral("tgonggao"), tip))
        page.remove(tip.TagStart, tip.End - tip.TagStart);
    // The browser reports only the href of a clicked link, so the tid has to move into it:
    // href="xiugai" tid="5" becomes href="xiugai?tid=5", which HtPanel1UrlClick takes apart again.
    static const QRegularExpression links(QStringLiteral("href=\"([a-z]+)\" tid=\"(-?\\d+)\""));
    page.replace(links, QStringLiteral("href=\"\\1?tid=\\2\""));
    // The spans of the cells are there for the editor; the browser lays out a long table
    // several times faster without them and with the grid given as attributes of the table.
    static const QRegularExpression spans(QStringLiteral("<span id=\"[tcd]-?\\d+\">|</span>"));
    page.remove(spans);
    // Depends on the exact start of the table tag that DrawGGList writes.
    page.replace(QStringLiteral("<table class=\"gridtable\""),
                 QStringLiteral("<table class=\"gridtable\" border=\"1\" cellspacing=\"0\" "
                                "cellpadding=\"6\""));
    return page;
}

void TgonggaoFrame::redisplay()
{
    // A table that surely runs past the browser's height has its scroll bar before the page is
    // laid out: the bar's coming would narrow the page and lay all of it out a second time. A
    // row is at least its cell padding and border (13 pixels) and a line of text.
    constexpr int LeastRowHeight = 13 + 10;
    // With a browser 500 pixels high, 21 rows give 483 and leave the bar to the layout, while 22
    // rows give 506 and switch it on beforehand.
    HtPanel1->setVerticalScrollBarPolicy(FTableRows * LeastRowHeight > HtPanel1->height()
                                             ? Qt::ScrollBarAlwaysOn
                                             : Qt::ScrollBarAsNeeded);
    HtPanel1->setHtml(DisplayText());
}

void TgonggaoFrame::Button1Click()
{
    SubmitGG(CurGGStatus);
}

// The typed texts stay in the hidden fields; NewGG clears them and EditGG overwrites them before
// the panel is shown again.
void TgonggaoFrame::Button2Click()
{
    fagongaoLayout->hide();
}

void TgonggaoFrame::Button3Click()
{
    FHost.HideAnnouncementArea();
}

// Only notes the click. The action runs from the timer, after the browser's signal has returned,
// so the page is not replaced in the middle of its mouse handling. Another click within the
// interval overwrites the first and starts the wait anew.
void TgonggaoFrame::HtPanel1UrlClick(const QUrl& Link)
{
    FClickHref = Link.path();
    FClickTid = QUrlQuery(Link).queryItemValue(QStringLiteral("tid"));
    Timer1.start();
}

void TgonggaoFrame::Timer1Timer()
{
    // The timer repeats by itself, so it is stopped before the link is handled: the question in
    // DeleteGG waits for an answer, and the timer would otherwise fire again meanwhile.
    Timer1.stop();
    const QString href = FClickHref;
    const QString tid = FClickTid;
    FClickHref.clear();
    FClickTid.clear();
    HandleLink(href, tid);
}

void TgonggaoFrame::HandleLink(const QString& Href, const QString& Tid)
{
    // The record links carry the integer this frame wrote; any other tid is none of them.
    bool numeric = false;
    Tid.toInt(&numeric);
    // The commands quxiao and fabu concern no record and pass without a tid.
    if (!numeric && (Href == QLatin1String("xiugai") || Href == QLatin1String("shanchu") ||
                     Href == QLatin1String("chongfa")))
        return;
    if (Href == QLatin1String("xiugai")) {
        EditGG(Tid);
    } else if (Href == QLatin1String("shanchu")) {
        DeleteGG(Tid);
    } else if (Href == QLatin1String("quxiao")) {
        if (gonggaoframe::addClass(FPage, QStringLiteral("tgonggao"), QStringLiteral("hideDiv")))
            redisplay();
    } else if (Href == QLatin1String("fabu")) {
        NewGG();
    } else if (Href == QLatin1String("chongfa")) {
        // SubmitGG finds the record to resend by theSelectId, so this has to be set first.
        theSelectId = Tid.toInt();
        SubmitGG(3);
    }
}

// Compares as text, so "05" does not find record 5. The pointer refers to the record in the shared
// list, which keeps ownership; do not hold it beyond a deletion from the list. Null when there is
// no such record.
TAnnouncement* TgonggaoFrame::FindGG(const QString& tid) const
{
    const TOwnedList<TAnnouncement>& list = FState.AnnouncementList;
    for (int i = 0; i < list.Count(); ++i) {
        if (QString::number(list[i].fid) == tid)
            return &list[i];
    }
    return nullptr;
}

void TgonggaoFrame::showCompose()
{
    fagongaoLayout->show();
    fagongaoLayout->raise();
    fagongaoLayout->update();
}

void TgonggaoFrame::NewGG()
{
    CurGGStatus = 1;
    Edit1->clear();
    Edit2->clear();
    Memo1->clear();
    showCompose();
}

// Opens the panel only when the record exists.
void TgonggaoFrame::EditGG(const QString& tid)
{
    using gonggaoframe::withLineBreaks;
    CurGGStatus = 2;
    theSelectId = tid.toInt();
    TAnnouncement* record = FindGG(tid);
    if (!record)
        return;
    // The record itself is converted, so that SubmitGG compares texts of one form: "a<br>b"
    // becomes a, CR LF, b here, the memo gives the same back on submitting, and an untouched
    // content does not count as an edit.
    record->ftitle = withLineBreaks(record->ftitle);
    record->fcontent = withLineBreaks(record->fcontent);
    Edit1->setText(record->ftitle);
    Edit2->setText(record->flink);
    Memo1->setPlainText(record->fcontent);
    showCompose();
}

// Type is 1 for a new announcement, 2 for an edit and 3 for a resend. Each early return leaves the
// compose panel as it is, so after an empty title or a refused send the user's input is still
// there to correct.
void TgonggaoFrame::SubmitGG(int Type)
{
    using gonggaoframe::escaped;
    QString title;
    QString content;
    QString link;
    TAnnouncement* resent = nullptr;
    if (Type == 3) {
        // A resend sends the record as it is; the compose panel has nothing to do with it.
        resent = FindGG(QString::number(theSelectId));
        if (!resent)
            return;
        title = resent->ftitle;
        content = resent->fcontent;
        link = resent->flink;
    } else {
        title = Edit1->text().trimmed();
        // The memo holds bare line feeds; the records' texts carry CR LF, as "<br>" becomes.
        content = Memo1->toPlainText().trimmed().replace(u'\n', QStringLiteral("\r\n"));
        link = Edit2->text().trimmed();
    }
    // A resent record passes the same two checks as typed texts.
    if (title.isEmpty()) {
        ShowMessage(QStringLiteral("请输入标题"));
        return;
    }
    if (content.isEmpty()) {
        ShowMessage(QStringLiteral("请输入内容"));
        return;
    }
    switch (Type) {
    case 1: {
        auto record = std::make_unique<TAnnouncement>();
        record->fversion = 1;
        record->ftitle = title;
        record->fcontent = content;
        record->flink = link;
        record->fclassid = int16_t(theCurClassId);
        record->fStatus = 99;
        record->fPublisher = FState.SelfUser ? FState.SelfUser->Fid : 0;
        // Sending comes before storing: when it is refused, neither the store nor the list gets a
        // record.
        if (!SendGG(1, *record, title, content, link))
            return;
        // InsertGGRow writes gversion into the row, so it is set before that call.
        gversion = 1;
        record->fid = NextAnnouncementFid(FState);
        record->fDate =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // Without a stored row there is no ggid to wait for, so nothing is added to
        // PendingPublishes; the record still joins the list and is shown as being sent.
        if (InsertGGRow(*record)) {
            FState.GonggaoCurId = record->ggid;
            FState.PendingPublishes.push_back(record->ggid);
        }
        FState.AnnouncementList.Add(QString(), std::move(record));
        DrawGGList();
        break;
    }
    case 2: {
        TAnnouncement* record = theSelectId > 0 ? FindGG(QString::number(theSelectId)) : nullptr;
        if (!record)
            return;
        // When nothing differs, no send and no store update take place and the panel just closes.
        isUpd = title != record->ftitle || content != record->fcontent || link != record->flink;
        if (isUpd) {
            if (!SendGG(2, *record, title, content, link))
                return;
            record->ftitle = title;
            record->fcontent = content;
            record->flink = link;
            FState.GonggaoCurId = record->ggid;
            // UpdateGGRow stores this number, so it has to be set before the call.
            gversion = record->fversion + 1;
            UpdateGGRow(*record, title, content, link);
            // Only the two changed cells are patched, not the whole table. The new span repeats
            // the id inside the old one; a later edit finds the outer span first and replaces its
            // inside, so at most two lie in each other.
            const QString t = QStringLiteral("t%1").arg(theSelectId);
            const QString c = QStringLiteral("c%1").arg(theSelectId);
            gonggaoframe::replaceInner(
                FPage, t, QStringLiteral("<span id=\"%1\">%2</span>").arg(t, escaped(title)));
            gonggaoframe::replaceInner(
                FPage, c, QStringLiteral("<span id=\"%1\">%2</span>").arg(c, escaped(content)));
            redisplay();
        }
        break;
    }
    case 3:
        // A resend goes out as a new announcement, not as an edit.
        if (!SendGG(1, *resent, title, content, link))
            return;
        // Only a record with a row in the store can be listed as pending.
        if (resent->ggid > 0)
            FState.PendingPublishes.push_back(resent->ggid);
        break;
    default:
        return;
    }
    fagongaoLayout->hide();
}

// Of Record only serverDBid is used, and only for an edit; the texts come from the arguments, so
// an edit can be sent before the record is changed. A new announcement goes to theCurClassId, not
// to the record's own class. The result tells whether the message was queued, not whether it
// arrived.
bool TgonggaoFrame::SendGG(int Type, const TAnnouncement& Record, const QString& Title,
                           const QString& Content, const QString& Link)
{
    const bool queued = Type == 2 ? SendGonggaoEdit(FState, 34, FState.ClientKind, 1,
                                                    Record.serverDBid, Title, Content, Link)
                                  : SendGonggaoNew(FState, 32, FState.ClientKind, 1,
                                                   uint16_t(theCurClassId), Title, Content, Link);
    if (!queued)
        qWarning("announcement editor: the announcement does not fit one frame; nothing is sent");
    return queued;
}

// Stores the record in the state of being sent and gives it its ggid; on false ggid is unchanged.
bool TgonggaoFrame::InsertGGRow(TAnnouncement& Record)
{
    if (!FStore || !FState.SelfUser)
        return false;
    if (!FStore->InsertAnnouncement(FState.SelfUser->Fid, theCurClassId, FState.SelfUser->FSchoolId,
                                    Record.ftitle, Record.fcontent, gversion,
                                    QDateTime::currentDateTime(), 99, Record.flink))
        return false;
    // The new row's id is taken to be the highest one, so no other insert may come between these
    // two calls.
    const int64_t id = FStore->MaxAnnouncementId();
    if (id <= 0)
        return false;
    Record.ggid = int32_t(id);
    return true;
}

// Finds the row by ggid and writes the current gversion; without a store it does nothing.
void TgonggaoFrame::UpdateGGRow(const TAnnouncement& Record, const QString& Title,
                                const QString& Content, const QString& Link)
{
    if (FStore)
        FStore->UpdateAnnouncement(Title, Content, gversion, Link, Record.ggid);
}

void TgonggaoFrame::DeleteGG(const QString& tid)
{
    if (MessageDlg(QStringLiteral("您是否确认删除？"), TMsgButtons::OKCancel,
                   QStringLiteral("Dravik围棋")) != mrOk)
        return;
    // The record is looked up only after the question is answered, so no index or pointer is held
    // while the dialog is open.
    TOwnedList<TAnnouncement>& list = FState.AnnouncementList;
    for (int i = 0; i < list.Count(); ++i) {
        if (QString::number(list[i].fid) != tid)
            continue;
        // Only a successfully published record is reported for deletion, by its server id; one
        // that failed or is still being sent is just taken from the list.
        if (list[i].fStatus == 1) {
            FState.GonggaoCurId = list[i].serverDBid;
            SendCmdInt(FState, 33, list[i].serverDBid);
        }
        // The server id is read before this line because the record is gone after it, and the loop
        // ends here as the later indexes shift.
        list.Delete(i);
        break;
    }
    DrawGGList();
}

} // namespace chat
