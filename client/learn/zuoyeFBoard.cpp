// The homework tab's second half: the open issue, its problem board, the judge of the
// board's words, the answer playback and the score upload.
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

#include "client/learn/zuoyeF.h"
#include "client/learn/zuoyeRules.h"
#include "go/board/forms/vg_boards_forzuoye.h"
#include "platform/rtl/missingFiles.h"
#include "platform/ui/pictureFile.h"
// After the homework board, whose header the play form's needs first.
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_fordead.h"
#include "platform/ui/messageBox.h"

namespace learn {

namespace {

// Holds one issue at a time as parallel lists: question, answer and correct, indexed from 0, while
// CurQuestion counts from 1. GetAllTimu fetches the reply, TreateQipu fills the lists, and
// LoadProblem or AnswerClick puts a record on xBoard through showRecord. The board's words come
// back to JudgeHomeworkAnswer, which writes into correct; RightCount reads that for
// UploadHomeworkScore. CreateZuoyeBoard has to run before an issue is opened, since without a
// board the lists are filled but no problem is shown.
constexpr int StatusLineTop = 8;
constexpr int StatusLineStep = 28;
constexpr int StatusLineLeft = 26;

} // namespace

void TzuoyeFrame::buildIssueTab()
{
    auto* box = new QHBoxLayout(TabItem2);
    auto* side = new QVBoxLayout;
    titleText = new QLabel(QStringLiteral("作业名称"), TabItem2);
    titleText->setObjectName(QStringLiteral("titleText"));
    titleText->setWordWrap(true);
    problemText = new QLabel(TabItem2);
    side->addWidget(titleText);
    side->addWidget(problemText);
    // The six status lines with the marker beside the current one.
    auto* lines = new QWidget(TabItem2);
    // Room for six lines with a margin above and below: 8 * 2 + 28 * 6 = 184 pixels high.
    lines->setFixedSize(220, StatusLineTop * 2 + StatusLineStep * 6);
    markerText = new QLabel(QStringLiteral(">>"), lines);
    markerText->setStyleSheet(QStringLiteral("color: #FF0000"));
    for (int k = 0; k < 6; ++k) {
        auto* line = new QLabel(PendingStatusText(k + 1), lines);
        line->setObjectName(QStringLiteral("statusLine%1").arg(k + 1));
        // Placed by hand rather than by a layout, because moveMarker relies on each line's y. The
        // third line (k = 2) sits at 8 + 2 * 28 = 64; the left edge of 26 leaves the marker its
        // strip from 2 to 24.
        line->setGeometry(StatusLineLeft, StatusLineTop + k * StatusLineStep, 190, 22);
        line->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal, so its mouse events are caught in the frame's eventFilter.
        line->installEventFilter(this);
        statusLines[size_t(k)] = line;
    }
    markerText->setGeometry(2, StatusLineTop + 1, 22, 22);
    side->addWidget(lines);
    Memo1 = new QTextEdit(TabItem2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    side->addWidget(Memo1, 1);
    auto* row1 = new QHBoxLayout;
    previousPicture = new TZuoyePicture(QStringLiteral("上一题"), TabItem2);
    nextPicture = new TZuoyePicture(QStringLiteral("下一题"), TabItem2);
    redoPicture = new TZuoyePicture(QStringLiteral("重做"), TabItem2);
    answerPicture = new TZuoyePicture(QStringLiteral("答案"), TabItem2);
    for (TZuoyePicture* p : {previousPicture, nextPicture, redoPicture, answerPicture})
        row1->addWidget(p);
    side->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    // The step pictures are their files alone.
    stepBackPicture = new TZuoyePicture(QString(), TabItem2);
    stepForwardPicture = new TZuoyePicture(QString(), TabItem2);
    submitPicture = new TZuoyePicture(QStringLiteral("提交"), TabItem2);
    row2->addWidget(stepBackPicture);
    row2->addWidget(stepForwardPicture);
    row2->addStretch(1);
    row2->addWidget(submitPicture);
    side->addLayout(row2);
    box->addLayout(side);
    boardArea = new QWidget(TabItem2);
    boardArea->setObjectName(QStringLiteral("boardArea"));
    boardArea->setMinimumSize(200, 200);
    // No layout holds the board inside boardArea, so the frame watches this widget's events
    // itself.
    boardArea->installEventFilter(this);
    box->addWidget(boardArea, 1);

    previousPicture->OnClick = [this] { PreviousClick(); };
    nextPicture->OnClick = [this] { NextClick(); };
    redoPicture->OnClick = [this] { RedoClick(); };
    answerPicture->OnClick = [this] { AnswerClick(); };
    stepBackPicture->OnClick = [this] { StepBackClick(); };
    stepForwardPicture->OnClick = [this] { StepForwardClick(); };
    submitPicture->OnClick = [this] { UploadHomeworkScore(); };
}

// Static, and works only on what it is given, so each caller passes its own markers, record and
// colour. Both markers become children of Board and are deleted with it. The record belongs to the
// caller's unique_ptr.
void TzuoyeFrame::PrepareMoveBoard(go::forzuoye::TvgWQBoard& Board, TSendOut OnMove,
                                   QAbstractButton*& Hover, QAbstractButton*& LastMove,
                                   std::unique_ptr<go::fordead::TAliasQipu>& Record,
                                   int32_t& Colour)
{
    Board.OnSendOut = std::move(OnMove);
    Board.SetBoardType(taBTLocal);
    Board.CountStart = 1;
    auto* indicator = new go::forplay::TBoardMarker(go::forplay::TBoardMarker::Hover, &Board);
    indicator->setObjectName(QStringLiteral("movecursor"));
    Hover = indicator;
    Board.SetIndicator(Hover, 9, 9);
    Hover->resize(2, 2);
    Colour = 1;
    Board.NowShowMoveIndicator = true;
    Record = std::make_unique<go::fordead::TAliasQipu>();
    // The board gets a bare pointer, so whoever replaces Record must set pu again, or the board is
    // left pointing at a freed record.
    Board.pu = Record.get();
    Record->BoardSize = Board.BoardSize();
    auto* active = new go::forplay::TBoardMarker(go::forplay::TBoardMarker::LastMove, &Board);
    active->setObjectName(QStringLiteral("newIndicator"));
    LastMove = active;
    Board.SetActiveIndicator(LastMove, 9, 9);
    Board.ShowIndicator(true);
    Board.SetWriteCount(true);
    Board.CanClick = true;
}

// Builds the board once; later calls return at once. filepath must be set by then, because the
// stone pictures are read only here. A picture whose file is missing stays a null QImage.
void TzuoyeFrame::CreateZuoyeBoard()
{
    if (xBoard)
        return;
    const QString black = filepath + QStringLiteral("radiz/black.png");
    const QString white = filepath + QStringLiteral("radiz/white.png");
    if (AskedFileExists(black))
        blackimg = QImage(black);
    if (AskedFileExists(white))
        whiteimg = QImage(white);
    xBoard = new go::forzuoye::TvgWQBoard(boardArea);
    xBoard->setObjectName(QStringLiteral("xBoard"));
    xBoard->SetShowCor(true);
    xBoard->SetQiBuffer(whiteimg, blackimg);
    fitBoard();
    xBoard->show();
    PrepareMoveBoard(
        *xBoard, [this](QString& Msg) { JudgeHomeworkAnswer(Msg); }, Indicator, ActiveIndicator,
        selfPu, CurrentColor);
}

// Keeps the board square and centred on the shorter side: an area of 800 by 600 gives a side of
// 600 at (100, 0). The lower bound of 1 covers an area that has no size yet.
void TzuoyeFrame::fitBoard()
{
    if (!xBoard)
        return;
    const int w = boardArea->width(), h = boardArea->height();
    const int side = std::max(1, std::min(w, h));
    xBoard->setGeometry((w - side) / 2, (h - side) / 2, side, side);
    xBoard->refreshBoard();
}

// Switches the judge as well as the two step pictures: ShowingAnswer set here is what stops
// JudgeHomeworkAnswer from recording. Any path that leaves the answer must therefore pass through
// here with false, as LoadProblem and TreateQipu do.
void TzuoyeFrame::SetAnswerButtons(bool Enabled)
{
    ShowingAnswer = Enabled;
    const QString back =
        Enabled ? QStringLiteral("radiz/s1-1.bmp") : QStringLiteral("radiz/s1-4.bmp");
    const QString forward =
        Enabled ? QStringLiteral("radiz/s2-1.bmp") : QStringLiteral("radiz/s2-4.bmp");
    stepBackPicture->LoadPicture(filepath + back);
    stepForwardPicture->LoadPicture(filepath + forward);
    stepBackPicture->setEnabled(Enabled);
    stepForwardPicture->setEnabled(Enabled);
}

// When the request brings nothing back, the issue already open and the current tab stay as they
// were.
void TzuoyeFrame::GetAllTimu(const QString& User, const QString& Id)
{
    const std::optional<QString> reply =
        get(QStringLiteral("getalltimu_test.php"),
            {{QStringLiteral("user_name"), User}, {QStringLiteral("zuoyeid"), Id}});
    if (!reply)
        return;
    TreateQipu(*reply);
    TabControl1->setTabVisible(1, true);
    TabControl1->setCurrentIndex(1);
}

// There are only six status lines, so for a problem past the sixth the marker stays where it is.
void TzuoyeFrame::moveMarker(int32_t Number)
{
    if (Number < 1 || Number > 6)
        return;
    const QLabel* line = statusLines[size_t(Number - 1)];
    markerText->move(markerText->x(), line->y() + 1);
}

// Clears the old issue before parsing, so an empty reply leaves question_num at 0, and with that
// the navigation, answer and submit handlers all return early.
void TzuoyeFrame::TreateQipu(const QString& Text)
{
    for (int k = 0; k < 6; ++k)
        statusLines[size_t(k)]->setText(PendingStatusText(k + 1));
    moveMarker(1);
    question_num = 0;
    question.clear();
    answer.clear();
    correct.clear();
    const THomeworkIssue issue = ParseHomeworkIssue(Text);
    if (issue.Empty) {
        MessageDlg(QStringLiteral("当前作业不可用！请选择其他作业"));
        return;
    }
    SetAnswerButtons(false);
    // A playback still running from the previous issue would otherwise go on over the new problem.
    Timer3.Stop();
    titleText->setText(issue.Title);
    Curzuoyeid = issue.Id;
    question = issue.Questions;
    answer = issue.Answers;
    question_num = int32_t(question.size());
    // Kept exactly as long as question, which is what makes indexing by CurQuestion - 1 valid in
    // the judge.
    correct.assign(size_t(question_num), hsNotAnswered);
    // An error does not end the loading: whatever was parsed is still kept and shown.
    if (issue.Error)
        ShowMessage(QStringLiteral("error in TreateQipu"));
    if (!xBoard)
        return;
    Memo1->clear();
    CurQuestion = 1;
    problemText->setText(QStringLiteral("第1题"));
    // value() gives an empty string when the list has no entry, where at() or [] would be out of
    // range.
    showRecord(question.value(0));
    xBoard->CanClick = true;
}

// Leaves correct and the status line alone, so a problem loaded again keeps its earlier result
// until a new judgement replaces it.
void TzuoyeFrame::LoadProblem(int32_t Number)
{
    if (!xBoard || Number < 1 || Number > question_num)
        return;
    // Judging a move and showing the answer both close the board to clicks; this opens it again.
    xBoard->CanClick = true;
    Timer3.Stop();
    SetAnswerButtons(false);
    CurQuestion = Number;
    problemText->setText(QStringLiteral("第%1题").arg(Number));
    moveMarker(Number);
    showRecord(question.value(Number - 1));
}

// Uses xBoard and selfPu unchecked, so callers test xBoard first.
bool TzuoyeFrame::showRecord(const QString& Text)
{
    try {
        xBoard->LoadFromString(Text);
    } catch (const std::exception&) {
        // A record that does not read leaves the board empty, never half-read.
        xBoard->Clear();
        ShowMessage(QStringLiteral("error in TreateQipu"));
        return false;
    }
    // The pages give a problem's tree as its main solution line, after the position alone
    // on the main line: the board follows the tree, so that line is the one shown.
    selfPu->SwitchToMainSolve();
    xBoard->GotoStep(-4);
    return true;
}

void TzuoyeFrame::StatusLineClick(int32_t Number)
{
    if (question.value(Number - 1).isEmpty())
        return;
    LoadProblem(Number);
}

// Wraps round: from problem 1, k is 0 and the last problem is loaded. An empty first question
// stands for no open issue, here and in the handlers below.
void TzuoyeFrame::PreviousClick()
{
    if (question.value(0).isEmpty())
        return;
    const int32_t k = CurQuestion - 1;
    LoadProblem(k <= 0 ? question_num : k);
}

void TzuoyeFrame::NextClick()
{
    if (question.value(0).isEmpty())
        return;
    const int32_t k = CurQuestion + 1;
    LoadProblem(k > question_num ? 1 : k);
}

void TzuoyeFrame::RedoClick()
{
    if (question.value(0).isEmpty())
        return;
    Memo1->clear();
    LoadProblem(CurQuestion);
}

// ShowingAnswer has to be on before the solution is loaded and played, so that words met on the
// way score nothing. The state lasts until LoadProblem or TreateQipu ends it.
void TzuoyeFrame::AnswerClick()
{
    if (question.value(0).isEmpty() || !xBoard)
        return;
    SetAnswerButtons(true);
    xBoard->CanClick = false;
    currentstep = 0;
    showRecord(answer.value(CurQuestion - 1));
    // Read only after showRecord, since it counts the steps of the record now loaded, not of the
    // problem.
    totalStep = selfPu->GetTotalSteps();
    Timer3.Start();
    Memo1->clear();
}

// Stepping by hand stops the playback for good; AnswerClick starts it again from the beginning.
void TzuoyeFrame::StepBackClick()
{
    if (!stepBackPicture->isEnabled() || question.value(0).isEmpty() || !xBoard)
        return;
    Timer3.Stop();
    xBoard->GotoStep(-2);
}

void TzuoyeFrame::StepForwardClick()
{
    if (!stepForwardPicture->isEnabled() || question.value(0).isEmpty() || !xBoard)
        return;
    Timer3.Stop();
    xBoard->GotoStep(-3);
}

int32_t TzuoyeFrame::RightCount() const
{
    int32_t n = 0;
    for (int32_t k = 0; k < question_num && k < int32_t(correct.size()); ++k)
        if (correct[size_t(k)] == hsRight)
            ++n;
    return n;
}

// Only a user with role 0 and an open issue sends a score. Problems not answered count as not
// right, since RightCount takes hsRight alone while the total is the whole issue.
void TzuoyeFrame::UploadHomeworkScore()
{
    if (selfUserid.isEmpty() || question_num <= 0 || selfUserRoleid != 0)
        return;
    const int32_t score = IssueScore(RightCount(), question_num);
    const QString url = FPages.Url(ServerName, QStringLiteral("/dudizuzaduz/addscore_test.php"),
                                   {{QStringLiteral("user_name"), selfUserid},
                                    {QStringLiteral("zuoyeid"), QString::number(Curzuoyeid)},
                                    {QStringLiteral("score"), QString::number(score)}});
    // Only a reply with a success status counts as uploaded.
    if (!FPages.GetReply(url).Ok) {
        // Returning here keeps the results and the tab, so the same score can be submitted again.
        MessageDlg(QStringLiteral("你的网络连接中断，上传失败！请连通网络后再次上传！"));
        return;
    }
    showLoading(true);
    // The issue list is read again by the timer, while the first tab shows the loading tip.
    Timer2.Start();
    TabControl1->setCurrentIndex(0);
}

// Msg goes in as the board's word and comes out as the judgement's word, even when nothing is
// recorded. The comment and end type are those of the record's current position, so the result
// depends on where the board stands when it speaks.
void TzuoyeFrame::JudgeHomeworkAnswer(QString& Msg)
{
    if (!selfPu)
        return;
    const THomeworkJudgement j =
        JudgeHomeworkWord(Msg, selfPu->GetCurrentComment(), int32_t(selfPu->GetCurrentEndType()));
    if (j.MemoChanged)
        Memo1->setPlainText(j.Memo);
    Msg = j.Word;
    // While the answer is shown the texts show, but nothing is recorded.
    if (j.Status == hsNotAnswered || ShowingAnswer)
        return;
    // The latest judgement wins, so a wrong redo replaces an earlier right one.
    if (CurQuestion >= 1 && CurQuestion <= question_num)
        correct[size_t(CurQuestion - 1)] = j.Status;
    // Problem 7 and later are recorded in correct but have no status line to change.
    if (CurQuestion >= 1 && CurQuestion <= 6)
        statusLines[size_t(CurQuestion - 1)]->setText(
            AnsweredStatusText(CurQuestion, j.Status == hsRight));
    // One judgement per loading: the board takes no more moves until LoadProblem opens it again.
    if (xBoard)
        xBoard->CanClick = false;
}

} // namespace learn
