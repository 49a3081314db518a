/*
 * Fetches a user's homework list, lets a row open its problems in a practice frame, and uploads
 * the result as a percentage. SetMyUserInfo starts Timer2, whose tick runs LoadHomeworkList; the
 * page text goes through the free reader functions into zuoyeList, and ShowHomeworkList turns that
 * into list items pointing back at the rows. A row of kind 1 starts a request thread whose reply
 * reaches HandleHttpReply, then ParsePlatformHomework and OpenPracticeFrame. The practice frame
 * answers with a "submit" word, the score goes out through a second thread, and its reply starts
 * Timer2 again so the list shows the new state. CurrentHomework owns the open homework and the
 * practice frame merely borrows it.
 */
#include "homework/zuoyeF.h"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "common/homeworkReply.h"
#include "common/myUtils.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameTip.h"
#include "homework/LogUtils.h"
#include "homework/frameHost.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/lylf.h"
#include "homework/skinList.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"

namespace homework {
namespace zuoyeFParts {

// The first four texts appear in the strip over the list; the two about uploading and fetching a
// homework appear in message boxes.
const QString LoadingText = QStringLiteral("正在获取数据,请稍侯...");
const QString ListFailedText = QStringLiteral("获取作业信息失败,请检查网络连接！");
const QString ListEmptyText = QStringLiteral("无法获取作业信息！！请咨询平台管理方！！");
const QString NoHomeworkText = QStringLiteral("当前无作业！！请咨询平台管理方！！");
const QString UploadFailedText = QStringLiteral("提交作业失败，请检查网络链接");
const QString FetchFailedText = QStringLiteral("获取作业失败，请检查网络链接");

} // namespace zuoyeFParts

// ---- the page readers

std::unique_ptr<TzuoyeList> ReadHomeworkListLine(const QString& Line)
{
    if (!Line.contains(u':'))
        return nullptr;
    QString row;
    // The program lists a student's and a teacher's issues.
    const int32_t type = CutHomeworkListLine(Line, row);
    // A line of another kind is no error: null tells the caller to skip it.
    if (type != 1 && type != 2)
        return nullptr;
    auto item = std::make_unique<TzuoyeList>();
    try {
        item->SetValue(row, type);
    } catch (const std::exception& e) {
        // Counts that are no numbers: the row is left out, the others are shown.
        TLogger::GetInstance().d(QStringLiteral("zuoyeF"), nullptr,
                                 QStringLiteral("a list row that does not read: ") +
                                     QString::fromUtf8(e.what()));
        return nullptr;
    }
    return item;
}

QString ReadHomeworkListReply(const QString& Reply, TzuoyeRows& Rows)
{
    // Emptied before the page is judged, so a returned notice comes with no rows left over from an
    // earlier call.
    Rows.clear();
    switch (HomeworkListKindOf(Reply)) {
    case THomeworkListKind::Blank:
        return zuoyeFParts::ListEmptyText;
    case THomeworkListKind::NoHomework:
        return zuoyeFParts::NoHomeworkText;
    case THomeworkListKind::Rows:
        break;
    }
    // Lines that give no row are passed over. A page can therefore return the empty notice and
    // still leave Rows empty, which the frame shows as an empty list.
    for (const QString& line : Reply.split(u'\n')) {
        if (auto row = ReadHomeworkListLine(line))
            Rows.push_back(std::move(row));
    }
    return {};
}

QString StarsOfScore(const QString& Score)
{
    // isDigit also accepts digits of other scripts, hence the second test for ASCII. Text such as
    // "-5" or a word comes back unchanged.
    if (Score.isEmpty() || !Score[0].isDigit() || Score[0].unicode() > 0x7F)
        return Score;
    // The leading number: a score that is not a whole number shows the stars of its start.
    qsizetype n = 0;
    // Nine digits at most keep the value below the int32_t limit, so toInt cannot overflow. "85.5"
    // stops at the point, reads as 85 and gives four stars.
    while (n < Score.size() && n < 9 && Score[n].unicode() >= u'0' && Score[n].unicode() <= u'9')
        ++n;
    const int32_t value = Score.left(n).toInt();
    // Five stars need exactly 100; 80 to 99 give four, 60 to 79 three, 40 to 59 two, and anything
    // lower, 0 included, one.
    if (value == 100)
        return QStringLiteral("★★★★★");
    if (value >= 80)
        return QStringLiteral("★★★★");
    if (value >= 60)
        return QStringLiteral("★★★");
    if (value >= 40)
        return QStringLiteral("★★");
    return QStringLiteral("★");
}

int32_t PlatformScore(int32_t Right, int32_t Count)
{
    // Guards the division below.
    if (Count <= 0)
        return 0;
    // nearbyint follows the current rounding mode, by default to nearest with ties to even: 1 of 8
    // is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
    return int32_t(std::nearbyint(double(Right) / double(Count) * 100.0));
}

TPlatformHomeworkText ReadPlatformHomework(const QString& Body)
{
    TPlatformHomeworkText out;
    const THomeworkIssueText text = SplitHomeworkIssue(Body);
    out.Title = text.Title;
    out.IdText = text.IdLine;
    out.Id = out.IdText.toInt(&out.IdOk);
    // Without a numeric id the blocks are not read, so the question lists are empty and callers
    // must test IdOk before using them.
    if (!out.IdOk)
        return out;
    // Blocks alternate, a question and then its answer, beginning with a question; the flag flips
    // after each block, whether it was kept or not.
    bool question = true;
    for (const QStringList& block : text.Blocks) {
        // A question is kept while there is room, an answer only while no question has been
        // dropped. Blocks that are not kept do not set ShortBlock.
        const bool kept = question ? out.Questions.size() < MaxPlatformProblems : out.Dropped == 0;
        if (kept && block.size() < HomeworkBlockHeaderLines)
            out.ShortBlock = true;
        const QString record = HomeworkBlockRecord(block);
        if (question) {
            if (out.Questions.size() < MaxPlatformProblems) {
                out.Questions << record;
                // The placeholder keeps Answers as long as Questions even when the page ends right
                // after a question; the answer block, if it comes, overwrites it.
                out.Answers << QString();
            } else {
                // From the first dropped question on, later answers are ignored too. With 22
                // questions, answer 21 would otherwise replace the answer of question 20.
                ++out.Dropped;
            }
        } else if (out.Dropped == 0 && !out.Answers.isEmpty()) {
            out.Answers.last() = record;
        }
        question = !question;
    }
    return out;
}

// ---- TzuoyeFrame

TzuoyeFrame::TzuoyeFrame(THomeworkContext& Context, QWidget* AOwner)
    : TzuoyeFrameBase(AOwner), FContext(Context)
{
    setObjectName(QStringLiteral("zuoyeFrame"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xE8));
    setPalette(pal);
    lyt_main = new QWidget(this);
    lyt_head = new QWidget(lyt_main);
    Image22 = new THoverPicture(RoundBackPicture(false), RoundBackPicture(true), lyt_head);
    Image22->setObjectName(QStringLiteral("Image22"));
    lyt_body = new QWidget(lyt_main);
    lbl_bonus = new QLabel(QStringLiteral("每正确回答一期作业可获得5个勇气豆"), lyt_body);
    lbl_legend =
        new QLabel(QStringLiteral("满分:★★★★★  良好:★★★★  及格:★★★  不及格:★★  差:★"), lyt_body);
    ulbx_platformWork = new TSkinListBox(lyt_body);
    ulbx_platformWork->setObjectName(QStringLiteral("ulbx_platformWork"));
    ulbx_platformWork->ItemHeight = 60;
    ulbx_platformWork->DesignWidth = 800;
    // One background for each IconIndex that ShowHomeworkList assigns: 0 first row, 1 middle rows,
    // 2 last row.
    for (int i = 0; i < 3; ++i)
        ulbx_platformWork->Backgrounds << ListRowPicture(QSize(800, 60), 14, 20, i);
    const QRectF arrow(40, 10, 20, 20);
    ulbx_platformWork->ButtonPicture = RowButtonPicture(QSize(96, 40), 10, arrow, false);
    ulbx_platformWork->ButtonHoverPicture = RowButtonPicture(QSize(96, 40), 10, arrow, true);
    ulbx_platformWork->ButtonRect = QRect(690, 10, 96, 40);
    QFont title;
    title.setPixelSize(18);
    title.setBold(true);
    QFont detail;
    detail.setPixelSize(15);
    const QColor brown(0x80, 0x52, 0x0F);
    // The second value of an entry matches the Detail slot filled in ShowHomeworkList: 0 start
    // date, 1 end date, 2 state, 3 result. The title has no slot and carries -1.
    ulbx_platformWork->Labels = {
        {QStringLiteral("ulab_title"), -1, QRect(16, 0, 220, 60), title, brown},
        {QStringLiteral("ulab_startTime"), 0, QRect(240, 0, 120, 60), detail, brown},
        {QStringLiteral("ulab_stopTime"), 1, QRect(364, 0, 120, 60), detail, brown},
        {QStringLiteral("ulab_status"), 2, QRect(488, 0, 80, 60), detail, brown},
        {QStringLiteral("ulab_result"), 3, QRect(572, 0, 110, 60), detail, QColor(0xE0, 0x8A, 0)},
    };
    // Data is an untyped pointer, so the cast holds only while ShowHomeworkList stores TzuoyeList
    // rows there.
    ulbx_platformWork->OnButtonClick = [this](int32_t, const TSkinListItem& Item) {
        if (auto* row = static_cast<TzuoyeList*>(Item.Data))
            ubtn_doWorkClick(*row);
    };
    FHost = new TFrameHost(this, {lyt_main});
    lyt_lyl = FHost->AddLayer(QStringLiteral("lyt_lyl"));
    // The strip is a child of the frame, not of lyt_main, so it is not disabled along with the
    // list while a notice is up.
    ssLayout = new QWidget(this);
    ssLayout->setObjectName(QStringLiteral("ssLayout"));
    ssLayout->setAutoFillBackground(true);
    QPalette strip = ssLayout->palette();
    strip.setColor(QPalette::Window, QColor(0xCC, 0xF2, 0xCC));
    ssLayout->setPalette(strip);
    ssText = new QLabel(ssLayout);
    ssText->setAlignment(Qt::AlignCenter);
    QFont notice;
    notice.setPointSize(14);
    ssText->setFont(notice);
    QPalette navy = ssText->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    ssText->setPalette(navy);
    ssLayout->hide();
    Image22->OnClick = [this] { Image22Click(); };
    // Both timers are stopped by their own handlers, so each start gives one run.
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer2.OnTimer = [this] { LoadHomeworkList(); };
    // Comes last because it sets the geometry of controls created above.
    layoutFrame();
}

// Members, CurrentHomework among them, are destroyed before the QWidget base deletes its children.
// Left to its parent, the practice frame would outlive the homework it borrows.
TzuoyeFrame::~TzuoyeFrame()
{
    // The practice frame holds the open homework: it goes first.
    delete lylFrame;
    lylFrame = nullptr;
}

// With zuoyeList empty, the next load goes to the server for any role, since LoadHomeworkList has
// no kept list to reuse.
void TzuoyeFrame::Init()
{
    zuoyeList.clear();
    studentZuoyeList.clear();
}

void TzuoyeFrame::SetServerName(const QString& instr)
{
    ServerName = instr;
}

// Timer2's delay gives the event loop a chance to paint the loading strip before LoadHomeworkList
// blocks on its request. The server name is read when the timer fires, so it may be set up to
// then.
void TzuoyeFrame::SetMyUserInfo(const QString& inUser, const QString& inSchool, int32_t inRoleId)
{
    selfUserid = inUser;
    CurUserId = inUser;
    selfSchoolid = inSchool;
    selfUserRoleid = inRoleId;
    ShowLoading();
    Timer2.Start();
}

QString TzuoyeFrame::HostUrl() const
{
    QString host = ServerName.trimmed();
    if (host.isEmpty())
        host = FContext.WebServiceUrl;
    if (host.endsWith(u'/'))
        host.chop(1);
    if (!host.startsWith(QLatin1String("http://")) && !host.startsWith(QLatin1String("https://")))
        host.prepend(QStringLiteral("http://"));
    return host;
}

void TzuoyeFrame::ShowLoading()
{
    ssText->setText(zuoyeFParts::LoadingText);
    ssLayout->show();
    ssLayout->raise();
}

// lyt_main stays disabled until Timer1Timer hides the strip and enables it again, so no row can be
// clicked while the notice is up.
void TzuoyeFrame::ShowNotice(const QString& Text)
{
    ssText->setText(Text);
    ssLayout->show();
    ssLayout->raise();
    lyt_main->setEnabled(false);
    Timer1.Start();
}

void TzuoyeFrame::Timer1Timer()
{
    ssLayout->hide();
    lyt_main->setEnabled(true);
    Timer1.Stop();
}

void TzuoyeFrame::Image22Click()
{
    // Handlers receive the word as a QString reference, which needs a variable rather than a
    // temporary.
    QString word = QStringLiteral("close");
    Raise(OnSendOut, word);
}

void TzuoyeFrame::LoadHomeworkList()
{
    Timer2.Stop();
    // A non-zero role keeps the list it already has. Role 0 fetches again each time, because the
    // state and score columns change after a submit.
    if (selfUserRoleid != 0 && !zuoyeList.empty()) {
        ssLayout->hide();
        return;
    }
    // The list items hold raw pointers into zuoyeList, so they are removed before the rows are
    // freed.
    ulbx_platformWork->Clear();
    zuoyeList.clear();
    const QString url = HostUrl() + QStringLiteral("/dudizuzaduz/homework_all.php?user_name=") +
                        EncodeQueryValue(selfUserid);
    // This call waits for the reply on the thread that runs the timer, so the frame does not
    // respond meanwhile; the two time-outs limit the wait.
    const THttpReply reply = HttpGet(url, ListConnectTimeout, ListReadTimeout);
    if (!reply.Ok) {
        TLogger::GetInstance().d(QStringLiteral("zuoyeF"), this,
                                 QStringLiteral("LoadHomeworkList: ") + reply.Error);
        ShowNotice(zuoyeFParts::ListFailedText);
        return;
    }
    // Rows are read into a local list and taken over only on success. After a failure zuoyeList
    // stays empty, so a later load tries again for any role.
    TzuoyeRows rows;
    const QString notice = ReadHomeworkListReply(AnsiToString(reply.Body), rows);
    if (!notice.isEmpty()) {
        ShowNotice(notice);
        return;
    }
    zuoyeList = std::move(rows);
    ShowHomeworkList();
    ssLayout->hide();
}

void TzuoyeFrame::ShowHomeworkList()
{
    ulbx_platformWork->Clear();
    ulbx_platformWork->ScrollToTop();
    // The role comes from the context as text here, not from selfUserRoleid; other roles see
    // dashes in the state column.
    const bool student = FContext.CurrentRoleId == QLatin1String("0");
    QList<TSkinListItem> items;
    items.reserve(qsizetype(zuoyeList.size()));
    const int32_t last = int32_t(zuoyeList.size()) - 1;
    for (int32_t i = 0; i <= last; ++i) {
        TzuoyeList& row = *zuoyeList[size_t(i)];
        TSkinListItem item;
        item.Caption = row.zuoyename;
        item.Detail[0] = row.startdate;
        item.Detail[1] = row.enddate;
        item.Detail[2] = student ? row.finish : QStringLiteral("---");
        item.Detail[3] = row.zuoyetype == 1 ? StarsOfScore(row.score) : row.score;
        // The test for the first row wins, so a single row gets 0; two rows get 0 and 2, three get
        // 0, 1 and 2.
        item.IconIndex = i == 0 ? 0 : i == last ? 2 : 1;
        // Each row is its own heap object, so the pointer survives a move of the vector but not
        // its clearing.
        item.Data = &row;
        items << item;
    }
    ulbx_platformWork->AddItems(items);
}

// Kind 1 returns at once and goes on in HandleHttpReply; kind 2 waits for its page here and fills
// studentZuoyeList.
void TzuoyeFrame::ubtn_doWorkClick(const TzuoyeList& Row)
{
    if (Row.zuoyetype == 1) {
        RequestHomeworkProblems(CurUserId, Row.zuoyeid);
    } else if (Row.zuoyetype == 2) {
        CurQishu = Row.zuoyeid;
        LoadTeacherIssueResults();
    }
}

void TzuoyeFrame::LoadTeacherIssueResults()
{
    // Cleared first, so a failed request does not leave the results of another issue behind.
    studentZuoyeList.clear();
    const QString url = HostUrl() + QStringLiteral("/dudizuzaduz/Myzuoye_test.php?hname=") +
                        EncodeQueryValue(CurUserId) + QStringLiteral("&school_id=") +
                        EncodeQueryValue(selfSchoolid) + QStringLiteral("&qishu=") +
                        EncodeQueryValue(CurQishu) + QStringLiteral("&curpage=1");
    const THttpReply reply = HttpGet(url, ListConnectTimeout, ListReadTimeout);
    if (!reply.Ok) {
        ShowNotice(zuoyeFParts::ListFailedText);
        return;
    }
    const QString text = AnsiToString(reply.Body);
    if (text.trimmed().isEmpty()) {
        ShowNotice(zuoyeFParts::ListEmptyText);
        return;
    }
    if (text.contains(QLatin1String("nozuoye"))) {
        ShowNotice(zuoyeFParts::NoHomeworkText);
        return;
    }
    for (const QString& line : text.split(u'\n')) {
        QString row = line.trimmed();
        QString kind;
        if (!row.contains(u':'))
            continue;
        // Takes the word before the first colon into kind and leaves the remainder in row, which
        // SetValue then reads.
        trimmed::CutFirstField(row, u':', kind);
        if (kind != QLatin1String("studentzuoyelist"))
            continue;
        auto item = std::make_unique<TzuoyeList>();
        try {
            item->SetValue(row.trimmed(), 2);
        } catch (const std::exception&) {
            // A row whose values do not read is skipped and the remaining lines are still taken.
            continue;
        }
        studentZuoyeList.push_back(std::move(item));
    }
}

// Kind returns as the first word of the reply, which is how HandleHttpReply tells a score upload
// (1) from a problem page (2). Remember refers to the member that holds the running thread.
void TzuoyeFrame::startRequest(int32_t Kind, const QString& Url, THttpThread*& Remember)
{
    auto thread = std::make_unique<THttpThread>(Kind, Url);
    thread->SetReceiver(this);
    thread->OnSendOut = [this](QString& Msg) { HandleHttpReply(Msg); };
    Remember = THttpThread::StartFreeing(std::move(thread));
}

void TzuoyeFrame::RequestHomeworkProblems(const QString& User, const QString& ZuoyeId)
{
    startRequest(2,
                 HostUrl() + QStringLiteral("/dudizuzaduz/getalltimu_test.php?user_name=") +
                     EncodeQueryValue(User) + QStringLiteral("&zuoyeid=") +
                     EncodeQueryValue(ZuoyeId),
                 FGetPlatformWorkThread);
}

void TzuoyeFrame::HandleHttpReply(QString& Msg)
{
    // The message splits at its first blank: "2 error" gives kind 2 and body "error". Without a
    // blank the whole text is the kind and the body is empty.
    const qsizetype blank = Msg.indexOf(u' ');
    const QString kind = blank < 0 ? Msg.trimmed() : Msg.left(blank).trimmed();
    const QString body = blank < 0 ? QString() : Msg.mid(blank + 1).trimmed();
    // The thread frees itself, so its remembered pointer is dropped before the result is looked
    // at, on errors as well.
    if (kind == QLatin1String("1"))
        FSubmitHomeworkThread = nullptr;
    else if (kind == QLatin1String("2"))
        FGetPlatformWorkThread = nullptr;
    if (body == QLatin1String("error")) {
        if (kind == QLatin1String("1"))
            ShowInfoBox(zuoyeFParts::UploadFailedText, PlatformTitle);
        else if (kind == QLatin1String("2"))
            ShowInfoBox(zuoyeFParts::FetchFailedText, PlatformTitle);
        return;
    }
    if (kind == QLatin1String("1")) {
        // The upload changed the score on the server. Only role 0 submits, so the reload is not
        // stopped by the kept list.
        ShowLoading();
        Timer2.Start();
    } else if (kind == QLatin1String("2")) {
        if (!ParsePlatformHomework(body)) {
            ShowInfoBox(zuoyeFParts::FetchFailedText, PlatformTitle);
            return;
        }
        OpenPracticeFrame();
    }
}

bool TzuoyeFrame::ParsePlatformHomework(const QString& Body)
{
    const TPlatformHomeworkText page = ReadPlatformHomework(Body);
    if (!page.IdOk) {
        TLogger::GetInstance().d(QStringLiteral("zuoyeF"), this,
                                 QStringLiteral("ParsePlatformHomework: no homework id in ") +
                                     page.IdText.left(40));
        return false;
    }
    // Dropping problems is logged and the homework still opens. Of 25 problems 20 remain, and
    // question_num, the divisor of the score, is then 20.
    if (page.Dropped > 0)
        TLogger::GetInstance().d(QStringLiteral("zuoyeF"), this,
                                 QStringLiteral("ParsePlatformHomework: %1 problems beyond %2 "
                                                "dropped")
                                     .arg(page.Dropped)
                                     .arg(MaxPlatformProblems));
    Curzuoyeid = page.Id;
    question_num = int32_t(page.Questions.size());
    questions = page.Questions;
    answers = page.Answers;
    // The practice frame borrows the homework: it lets go before the old one is freed.
    auto work = std::make_unique<TPlatHomework>(question_num);
    work->FTitle = page.Title;
    work->FID = page.IdText;
    for (int32_t i = 0; i < question_num; ++i) {
        work->SetQuestion(i, questions[i]);
        work->SetAnswer(i, answers.value(i));
    }
    if (lylFrame && lylFrame->FPlatHomework == CurrentHomework.get())
        lylFrame->FPlatHomework = nullptr;
    CurrentHomework = std::move(work);
    return true;
}

void TzuoyeFrame::OpenPracticeFrame()
{
    if (!CurrentHomework)
        return;
    FContext.PracticeWorkMode = true;
    FContext.PracticeSubmitEnabled = true;
    // The practice frame is made at the first opening and reused afterwards; closing it merely
    // closes its layer.
    if (!lylFrame) {
        lylFrame = new TlylFrame(FContext, lyt_lyl);
        lylFrame->OnSendOut = [this](QString& Msg) { HandlePracticeEvent(Msg); };
        TFrameHost::Fill(lyt_lyl, lylFrame);
    }
    FHost->Show(lyt_lyl);
    lylFrame->SetClassTitle(CurrentHomework->FTitle);
    lylFrame->prepare();
    // Passes a plain pointer while CurrentHomework keeps ownership; ParsePlatformHomework clears
    // the frame's copy before replacing the object.
    lylFrame->LoadPlatformHomework(CurrentHomework.get());
}

void TzuoyeFrame::HandlePracticeEvent(QString& Msg)
{
    // CutFirstField shortens its argument, so it works on a copy and the sender's text stays as it
    // was.
    QString rest = Msg;
    QString word;
    CutFirstField(rest, u' ', word);
    if (word == QLatin1String("submit")) {
        bool ok = false;
        const int32_t right = rest.trimmed().toInt(&ok);
        // Nothing is uploaded for an unreadable count, a missing user, a homework without problems
        // or a role other than 0.
        if (!ok || selfUserid.isEmpty() || question_num < 1 || selfUserRoleid != 0)
            return;
        // "submit 15" with 20 problems sends 75, which the reloaded list shows as three stars.
        const int32_t score = PlatformScore(right, question_num);
        startRequest(1,
                     HostUrl() + QStringLiteral("/dudizuzaduz/addscore_test.php?user_name=") +
                         EncodeQueryValue(selfUserid) + QStringLiteral("&zuoyeid=") +
                         EncodeQueryValue(QString::number(Curzuoyeid)) + QStringLiteral("&score=") +
                         EncodeQueryValue(QString::number(score)),
                     FSubmitHomeworkThread);
    } else if (word == QLatin1String("close")) {
        FHost->Close(lyt_lyl);
    }
}

void TzuoyeFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    layoutFrame();
}

void TzuoyeFrame::layoutFrame()
{
    // Horizontal and vertical scales are separate, so the layout stretches with the window. At a
    // width of 550 the factor is 0.5 and the back button starts at 12 and is 30 wide.
    const double sx = width() / double(DesignWidth), sy = height() / double(DesignHeight);
    auto place = [&](QWidget* W, double X, double Y, double Wd, double H) {
        W->setGeometry(QRectF(X * sx, Y * sy, Wd * sx, H * sy).toRect());
    };
    place(lyt_head, 0, 0, DesignWidth, 90);
    place(Image22, 24, 15, 60, 60);
    place(lyt_body, 100, 100, 900, 690);
    // These three are children of lyt_body, so their positions count from its corner, not from the
    // frame's.
    lbl_bonus->setGeometry(QRectF(0, 0, 900 * sx, 40 * sy).toRect());
    ulbx_platformWork->setGeometry(QRectF(0, 44 * sy, 900 * sx, 590 * sy).toRect());
    lbl_legend->setGeometry(QRectF(0, 640 * sy, 900 * sx, 40 * sy).toRect());
    // The strip keeps 500 by 40 pixels at any scale and is only centred: at a width of 1100 it
    // starts at 300.
    ssLayout->setGeometry((width() - 500) / 2, (height() - 40) / 2, 500, 40);
    ssText->setGeometry(ssLayout->rect());
}

} // namespace homework
