// The user centre's ways out to what lives elsewhere: the teaching zone's course list and its
// download box, the lesson player, the school's exercise sets and the student management that
// the frame hosts in its boxes, and the level challenge program, started as a process of its
// own or, when it runs already, told through its marker file.
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "client/shell/childPrograms.h"
#include "client/user/usercenterF.h"
#include "platform/os/process.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/paintBox.h"
#include "platform/ui/pictureFile.h"
#include "platform/ui/scrollBar.h"

namespace {

// The course rows' columns: picture, title, teacher, date.
constexpr float JiaoxueColumnShare[4] = {0.07f, 0.63f, 0.15f, 0.15f};
// DrawJiaoxueItem places its 20-pixel picture 5 below the row's top, which centres it only at this
// height.
constexpr float JiaoxueRowHeight = 30;
constexpr float JiaoxueHeaderHeight = 26;
const QColor JiaoxueHeaderFill(0xFFDADBDD);
const QColor JiaoxueHeaderText(0xFFEE6688);
const QColor JiaoxueRowOdd(0xFFE6E6E6);
const QColor JiaoxueRowSelected(0xFFEFAB28);
const QColor JiaoxueRowText(0xFF3333CC);
// The name of the line an area shows while its frame is not available.
const QString UnavailableLine = QStringLiteral("hostedUnavailable");

// A layout without margins on Parent that makes Child fill it.
void FillWith(QWidget* Parent, QWidget* Child)
{
    // An area can be filled twice, first with its line and later with a frame. A widget takes only
    // one layout, so the one already there is used again.
    auto* layout = qobject_cast<QVBoxLayout*>(Parent->layout());
    if (!layout) {
        layout = new QVBoxLayout(Parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // indexOf gives -1 for a widget the layout does not hold; one that is already in it is not
    // added a second time.
    if (layout->indexOf(Child) < 0)
        layout->addWidget(Child);
}

// An area widget inside Content that fills it.
QWidget* HostedArea(QWidget* Content)
{
    auto* area = new QWidget(Content);
    FillWith(Content, area);
    return area;
}

// Places a hosted frame's widget in Area, filling it; the area's line goes.
void PlaceHosted(QWidget* Area, QWidget* Frame)
{
    // The line is hidden, not deleted, so showUnavailable can find it again by its name. Only
    // direct children are searched, which keeps the labels inside the hosted frame out of it.
    if (QLabel* line = Area->findChild<QLabel*>(UnavailableLine, Qt::FindDirectChildrenOnly))
        line->hide();
    // Qt hides a widget when its parent changes, so the show() below is needed even for a frame
    // that was visible before.
    if (Frame->parentWidget() != Area)
        Frame->setParent(Area);
    FillWith(Area, Frame);
    Frame->show();
}

} // namespace

// Adds up the column shares and returns the first column whose right edge lies beyond X. With a
// width of 600 the edges are 42, 420, 510 and 600, so X = 50 gives column 1. An X at or past the
// last edge gives -1, and a negative X counts as column 0.
int32_t JiaoxueColumnAt(float X, float Width)
{
    float right = 0;
    for (int32_t i = 0; i < 4; ++i) {
        right += JiaoxueColumnShare[i] * Width;
        if (X < right)
            return i;
    }
    return -1;
}

// Every field ends with a backquote, the last one too: account tom, role 1, score 200 and host h
// give tom`1`200`h`. The fields are not escaped.
QString LevelChallengeRecord(const QString& Account, int32_t Role, int32_t Score,
                             const QString& Host)
{
    const QChar q = u'`';
    return Account + q + QString::number(Role) + q + QString::number(Score) + q + Host + q;
}

// Splits at the first blank only: "status 2" becomes "status" and "2", and further blanks stay in
// the second part. A text without a blank, such as "close", is all word with an empty rest.
THostedWord SplitHostedWord(const QString& Text)
{
    const qsizetype blank = Text.indexOf(u' ');
    if (blank < 0)
        return {Text, QString()};
    return {Text.left(blank), Text.mid(blank + 1)};
}

// ----- building

void TusercenterFrame::buildHostedBoxes()
{
    // The teaching zone: its line above the course list.
    auto* zone = new QVBoxLayout(jiaoxue.Content);
    zone->setContentsMargins(10, 6, 10, 10);
    auto* line = new QLabel(QStringLiteral("点击课程名称下载观看"), jiaoxue.Content);
    line->setTextFormat(Qt::PlainText);
    zone->addWidget(line);
    zone->addWidget(jiaoxuePanel, 1);

    // The download picture says what it does, not the teaching zone's "教学".
    Image97 = makePicture(openjx.Content, QStringLiteral("a26"),
                          QRect((openjx.Content->width() - 60) / 2, 130, 60, 60));
    // The same label as the dialog's title, so the text clickJiaoxueItem sets here becomes the
    // heading of the lesson player.
    Text66 = kecheng.Title;
    // The hosted frames go into these areas, which also carry the line shown while a frame cannot
    // be made.
    Rectangle63 = HostedArea(kecheng.Content);
    Layout171 = HostedArea(xiti.Content);
    Layout68 = HostedArea(student.Content);
}

// Gives the player's box three quarters of the frame and refits the parts makeDialog had placed
// for its first size. A frame of 1200 by 800 gives a box of 900 by 600, with the closing picture
// at x = 872 and, under a bar of 32, a content height of 568. Position is left to the caller.
void TusercenterFrame::placeKechengBox()
{
    const int w = width() * 3 / 4;
    const int h = height() * 3 / 4;
    const int bar = kecheng.TitleBar->height();
    kechengLayout->resize(w, h);
    kecheng.TitleBar->resize(w, bar);
    kecheng.Close->move(w - 28, 8);
    kecheng.Content->setGeometry(0, bar, w, std::max(0, h - bar));
}

void TusercenterFrame::showUnavailable(QWidget* Area)
{
    auto* line = Area->findChild<QLabel*>(UnavailableLine, Qt::FindDirectChildrenOnly);
    if (!line) {
        line = new QLabel(QStringLiteral("暂不可用"), Area);
        line->setObjectName(UnavailableLine);
        line->setTextFormat(Qt::PlainText);
        line->setAlignment(Qt::AlignCenter);
        FillWith(Area, line);
    }
    line->show();
}

// ----- the teaching zone

void TusercenterFrame::ShowTeachingZone()
{
    // The first call makes the list and its callbacks; later calls switch the box between shown
    // and hidden.
    if (!jiaoxueListView) {
        showDialog(jiaoxue);
        auto* list = new TSelfListView(jiaoxuePanel);
        // The list has to receive the pointer itself, or its rows would see no moves or clicks and
        // eventFilter would get nothing from it.
        list->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        list->installEventFilter(this);
        list->SetFVScrollBar(jiaoxuePanel->Bar);
        list->SetFHeaderHeight(JiaoxueHeaderHeight);
        list->OnChange = [list](TListObject*) { list->Repaint(); };
        list->OnHeaderPaint = [this](TListObject*, QPainter& Canvas, const QRectF& DST, float&) {
            DrawJiaoxueHeader(Canvas, DST);
        };
        jiaoxuePanel->List = list;
        list->setGeometry(0, 0, std::max(0, jiaoxuePanel->width() - 12), jiaoxuePanel->height());
        list->show();
        jiaoxueListView = list;
    } else {
        // isHidden() looks at the box's own state, not at whether its parents are on the screen.
        jiaoxueLayout->setVisible(jiaoxueLayout->isHidden());
        if (!jiaoxueLayout->isHidden())
            jiaoxueLayout->raise();
    }
    // Courses read earlier are kept, so the server is asked only while there are none.
    if (!jiaoxueList.empty())
        return;
    const std::optional<QString> reply = RequestPage(
        QStringLiteral("/dudizuzaduz/yhzx/jiaoxuequ.php"), {{QStringLiteral("myid"), username}},
        QStringLiteral("数据获取失败!请检查网络连接!!"));
    if (!reply)
        return;
    // An empty reply is a valid answer meaning no courses, unlike the missing value above, for
    // which RequestPage was given its own message.
    if (reply->isEmpty()) {
        ShowHint(QStringLiteral("暂无教学专区信息!!"), true);
        return;
    }
    ReadJiaoxueReply(*reply);
}

void TusercenterFrame::ReadJiaoxueReply(const QString& Reply)
{
    // The rows point at the records: they go first.
    if (jiaoxueListView)
        jiaoxueListView->ClearAll();
    // These are bare pointers to rows handed over to the list view, so they are dropped together
    // with ClearAll.
    jiaoxueItemList.clear();
    jiaoxueList.clear();
    const QStringList lines = ReplyLines(Reply);
    for (const QString& text : lines) {
        TReplyLine line(text);
        if (line.Key != QLatin1String("jxq"))
            continue;
        // Each record lives in its own allocation: its address stays the same while jiaoxueList
        // grows, and the rows can keep it as their data.
        auto course = std::make_unique<Tjiaoxue>();
        course->SetValue(line.Rest());
        jiaoxueList.push_back(std::move(course));
    }
    if (!lines.isEmpty())
        AddAllJiaoxueToListView();
}

void TusercenterFrame::AddAllJiaoxueToListView()
{
    if (!jiaoxueListView)
        return;
    jiaoxueListView->ClearAll();
    jiaoxueItemList.clear();
    // No column is chosen until the pointer moves over a row again, so a click before that opens
    // nothing.
    CurJiaoxueColumnSelect = -1;
    const float width = float(std::max(1, jiaoxuePanel->width()));
    FJiaoxuePicture = LoadPicture(filepath + QStringLiteral("tb/b9.png"));
    for (const auto& record : jiaoxueList) {
        auto row = std::make_unique<TSelfListItem>();
        row->SetFWidth(width);
        row->SetFHeight(JiaoxueRowHeight);
        // The row only borrows the record; jiaoxueList must keep it for as long as the row exists.
        row->SetData(record.get());
        row->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST, float&) {
            DrawJiaoxueItem(Sender, Canvas, DST);
        };
        row->OnMouseMove = [this](TListObject*, TShiftState, float X, float) {
            JiaoxueItemMouseMove(X);
        };
        row->OnMouseUp = [this](TListObject* Sender, TMouseButton, TShiftState, float, float) {
            clickJiaoxueItem(Sender);
        };
        // Add takes the row over. The pointer it returns is kept in display order, from which
        // DrawJiaoxueItem works out the row's stripe.
        jiaoxueItemList.push_back(jiaoxueListView->Add(std::move(row)));
    }
    jiaoxueListView->Repaint();
}

// Uses the same shares of the list's width as DrawJiaoxueItem, so titles stand over their cells.
// The picture column has an empty title.
void TusercenterFrame::DrawJiaoxueHeader(QPainter& Canvas, const QRectF& DST)
{
    Canvas.fillRect(DST, JiaoxueHeaderFill);
    Canvas.setPen(JiaoxueHeaderText);
    Canvas.setFont(SizedFont(14));
    const QString titles[4] = {QString(), QStringLiteral("课程名称"), QStringLiteral("制作老师"),
                               QStringLiteral("日期")};
    const float width = float(jiaoxueListView->width());
    float left = DST.x();
    for (size_t i = 0; i < 4; ++i) {
        const float w = JiaoxueColumnShare[i] * width;
        Canvas.drawText(QRectF(left, DST.y(), w, DST.height()),
                        Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, titles[i]);
        left += w;
    }
}

void TusercenterFrame::DrawJiaoxueItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    // An exception must not travel up through Qt's painting, so it ends here and goes to
    // reportDrawFault.
    try {
        auto* row = static_cast<TSelfListItem*>(Sender);
        const auto* course = static_cast<const Tjiaoxue*>(row->Data());
        if (!course)
            return;
        // The row's position decides its stripe: 0 and 2 are white, 1 and 3 grey. The selection
        // colour replaces either.
        const auto at = std::find(jiaoxueItemList.begin(), jiaoxueItemList.end(), row);
        QColor back = (at - jiaoxueItemList.begin()) % 2 == 1 ? JiaoxueRowOdd : QColor(Qt::white);
        if (jiaoxueListView->Selected == row)
            back = JiaoxueRowSelected;
        Canvas.fillRect(DST, back);
        const float width = float(jiaoxueListView->width());
        // Left edges of the columns plus the end of the last; a list 600 wide gives 0, 42, 420,
        // 510 and 600.
        float edges[5] = {0, 0, 0, 0, 0};
        for (size_t i = 0; i < 4; ++i)
            edges[i + 1] = edges[i] + JiaoxueColumnShare[i] * width;
        // Centres the picture in the first column: at 42 wide it starts 11 from the left. A
        // picture that did not load is left out.
        if (!FJiaoxuePicture.isNull())
            Canvas.drawImage(QRectF(DST.x() + std::round((edges[1] - 20) / 2), DST.y() + 5, 20, 20),
                             FJiaoxuePicture);
        QFont font = SizedFont(14);
        Canvas.setPen(JiaoxueRowText);
        const auto cell = [&](size_t Column, const QString& Text) {
            Canvas.drawText(QRectF(DST.x() + edges[Column], DST.y(),
                                   edges[Column + 1] - edges[Column], DST.height()),
                            Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, Text);
        };
        // Only the title is underlined, as the one column that reacts to a click. The painter
        // keeps a copy of the font, so each change needs another setFont.
        font.setUnderline(true);
        Canvas.setFont(font);
        cell(1, course->title);
        font.setUnderline(false);
        Canvas.setFont(font);
        cell(2, course->teachername);
        cell(3, course->fbdate);
    } catch (...) {
        reportDrawFault();
    }
}

// Keeps the column under the pointer for the click that follows, because the mouse-up callback
// passes no position on.
void TusercenterFrame::JiaoxueItemMouseMove(float X)
{
    CurJiaoxueColumnSelect = JiaoxueColumnAt(X, float(jiaoxueListView->width()));
    jiaoxueListView->SetCursor(CurJiaoxueColumnSelect == 1 ? TCursor::crHandPoint
                                                           : TCursor::crDefault);
}

// Acts only if the last move was over the title column. The texts go to the download box and the
// player's title, and the id is kept for Image97Click.
void TusercenterFrame::clickJiaoxueItem(TListObject* Sender)
{
    if (CurJiaoxueColumnSelect != 1)
        return;
    const auto* found = static_cast<const Tjiaoxue*>(static_cast<TSelfListItem*>(Sender)->Data());
    if (!found)
        return;
    const Tjiaoxue course = *found;
    Text63->setText(course.title);
    Text66->setText(course.title);
    Text64->setText(QStringLiteral("主讲老师:  ") + course.teachername);
    Text65->setText(QStringLiteral("文件大小:  ") + course.filesize + QStringLiteral(" M"));
    CurJxId = course.id;
    CurFileSize = course.filesize;
    // A course whose id is empty or blank cannot be fetched, so the download box stays closed.
    if (!CurJxId.trimmed().isEmpty())
        showDialog(openjx);
}

// ----- the lesson player

void TusercenterFrame::Image97Click()
{
    // The size must be set first, as the centring below reads it.
    placeKechengBox();
    kechengLayout->move((width() - kechengLayout->width()) / 2,
                        (height() - kechengLayout->height()) / 2);
    showDialog(kecheng);
    // The frame is made once and kept; where no maker is set, the area shows its line instead. A
    // later click tries again.
    if (!kechengFrame && MakeKechengView)
        kechengFrame = MakeKechengView(Rectangle63);
    if (!kechengFrame) {
        showUnavailable(Rectangle63);
        return;
    }
    PlaceHosted(Rectangle63, kechengFrame->Widget());
    // Connected before Init, so that a word sent during Init already reaches OnKechengWord.
    kechengFrame->SetOnSendOut([this](QString& Word) { OnKechengWord(Word); });
    kechengFrame->Init();
    kechengFrame->DownloadKecheng(CurJxId);
}

// The box does not close at once while there is a frame: the frame is asked for its state and its
// answer comes back as a "status" word, on which OnKechengWord decides.
void TusercenterFrame::Image98Click()
{
    if (kechengFrame)
        kechengFrame->CheckStatus();
    else
        kechengLayout->hide();
}

// Handles "status" followed by a number and ignores everything else. State 0 closes the box at
// once; 1 and 2 ask the user first, then tell the frame to stop through OperateStatus with the
// same number. Answering no leaves box and frame as they are.
void TusercenterFrame::OnKechengWord(QString& Text)
{
    try {
        const THostedWord word = SplitHostedWord(Text);
        if (word.Word != QLatin1String("status"))
            return;
        bool number = false;
        const int32_t state = word.Rest.trimmed().toInt(&number);
        if (!number)
            return;
        const auto confirmed = [](const QString& Question) {
            return MessageDlg(Question, TMsgButtons::YesNo) == mrYes;
        };
        switch (state) {
        case 0:
            kechengLayout->hide();
            break;
        case 1:
            if (!confirmed(QStringLiteral("正在下载语音课程,是否取消下载?")))
                return;
            kechengFrame->OperateStatus(1);
            kechengLayout->hide();
            break;
        case 2:
            if (!confirmed(QStringLiteral("正在播放课程,是否退出?")))
                return;
            kechengFrame->OperateStatus(2);
            kechengLayout->hide();
            break;
        default:
            break;
        }
    } catch (...) {
        // A word the frame cannot handle changes nothing.
    }
}

// ----- the school's exercises and my students

void TusercenterFrame::ShowSchoolExercises()
{
    if (!xitiFrame && MakeXitiView)
        xitiFrame = MakeXitiView(Layout171);
    showDialog(xiti);
    xitiLayout->setEnabled(true);
    if (!xitiFrame) {
        showUnavailable(Layout171);
        return;
    }
    PlaceHosted(Layout171, xitiFrame->Widget());
    // The handler and then server, user, school and role are all set before StartGetData, which is
    // the last step. Unlike the student frame, this one goes through the whole sequence at each
    // opening.
    xitiFrame->SetOnSendOut([this](QString& Word) { OnXitiWord(Word); });
    xitiFrame->Init();
    xitiFrame->SetServerName(ServerName);
    xitiFrame->SetUserid(username);
    xitiFrame->SetSchoolid(mySchoolid);
    xitiFrame->setRoleid(myRoleid);
    xitiFrame->StartGetData();
}

// The word must be exactly "close". The main page is shown before the exercises' box goes, so the
// frame is not left empty.
void TusercenterFrame::OnXitiWord(QString& Text)
{
    if (Text != QLatin1String("close"))
        return;
    mainLayout->show();
    xitiLayout->hide();
}

void TusercenterFrame::ShowMyStudents()
{
    showDialog(student);
    // A frame made earlier is just shown again, without a new Init or GetData. If making it
    // failed, the next opening tries again.
    if (studentFrame)
        return;
    if (MakeStudentView)
        studentFrame = MakeStudentView(Layout68);
    if (!studentFrame) {
        showUnavailable(Layout68);
        return;
    }
    PlaceHosted(Layout68, studentFrame->Widget());
    studentFrame->Init();
    studentFrame->SetServername(ServerName);
    studentFrame->SetUserInfo(username, mySchoolid);
    studentFrame->GetData();
}

// ----- the level challenge

void TusercenterFrame::StartLevelChallenge()
{
    startPindrel(LevelChallengeRecord(username, myRoleid, myScore, ServerName));
}

// Takes the first of three ways that fits: hand the record to the running program, start the
// installed one with the record as its only argument, or ask the user and pass the request on
// through SendOut.
void TusercenterFrame::startPindrel(const QString& Record)
{
    const QString name = QString::fromUtf16(ChildPindrel.Name);
    if (IsProgramRunning(name)) {
        // The running program polls its marker file for the record.
        if (!WriteMarkerFile(filepath + QString::fromUtf16(GameMarkerFile), Record))
            qWarning("level challenge: the marker file could not be written");
        return;
    }
    if (QFileInfo(ProgramExecutable(filepath, name)).isFile()) {
        // A failure to start is not shown to the user; it is logged.
        QString error;
        // A result of 0 means the program did not start; the reason is then in error.
        if (StartProgram(filepath, name, {Record}, &error) == 0)
            qWarning("level challenge: not started: %s", qUtf8Printable(error));
        return;
    }
    // Sent as a word, a blank and the record, the form that SplitHostedWord takes apart.
    if (MessageDlg(QString::fromUtf16(ChildPindrel.Question), TMsgButtons::YesNo) == mrYes)
        SendOut(QStringLiteral("chuangguan ") + Record);
}
