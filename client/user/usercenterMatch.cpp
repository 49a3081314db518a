// The user centre's match box: the list of matches with its columns and painters, the
// status that is also the action (rules, registration, entering, results), the results
// cache and the one-second countdown.
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "client/user/usercenterF.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/pictureFile.h"

namespace {

// The four columns' shares of the list's width: picture, name, time, status.
constexpr float MatchColumnShare[4] = {0.07f, 0.4f, 0.35f, 0.18f};
constexpr float MatchRowHeight = 30;
const QColor MatchHeaderFill(0xFFDADBDD);
const QColor MatchHeaderText(0xFFEE6688);
const QColor MatchRowHover(0xFFDD8866);
const QColor MatchRowOdd(0xFFE6E6E6);
const QColor MatchRowSelected(0xFFEFAB28);
const QColor MatchRowText(0xFF3333CC);
// Four hours after the start a match without published results shows them.
constexpr int32_t MatchResultsAfter = -14400;
// Seconds, as the countdown takes one off each tick: 900 is a quarter of an hour before the start.
// MatchStatusText includes the limit itself, and Timer3Timer acts on the tick that reaches it.
constexpr int32_t MatchEnterBefore = 900;

// The left edges of the columns for a list Width wide, and the right edge of the last.
std::array<float, 5> matchColumnEdges(float Width)
{
    // Each edge is the running sum of the shares before it. A width of 1000 gives about 0, 70,
    // 470, 820 and 1000. Painting and hit testing both take their edges from here, so a click
    // lands in the column that was drawn.
    std::array<float, 5> edges{};
    for (int i = 0; i < 4; ++i)
        edges[size_t(i) + 1] = edges[size_t(i)] + MatchColumnShare[i] * Width;
    return edges;
}

// Turns the number after "fail" in a registration reply into the text shown to the user. "fail 2"
// gives the message about too little gold, and a number outside 0 to 6 gives the general refusal.
QString registrationRefusal(int32_t Code)
{
    switch (Code) {
    case 0:
        return QStringLiteral("报名已截止，报名失败！");
    case 1:
        return QStringLiteral("你的勇气值低于100，报名失败！");
    case 2:
        return QStringLiteral("金币不足，报名失败！");
    case 3:
        return QStringLiteral("报名人数已满，报名失败！");
    case 4:
        return QStringLiteral("级别与比赛限制不符，报名失败！");
    case 5:
        return QStringLiteral("你已报名，无需重复报名！");
    case 6:
        return QStringLiteral("你不能参加本次比赛，报名失败！");
    default:
        return QStringLiteral("报名失败！");
    }
}

const QString ClickFault = QStringLiteral("Error in clickUserItem");
const QString NetworkFault = QStringLiteral("数据获取失败!请检查网络连接!!");

} // namespace

// The first test that holds wins, so the order matters: time and results come before role, score
// and registration. With no results and a countdown of -20000 the rule is 1, while at 500 it is 2
// whatever the role or score. Rule is the number clickUserItem switches on, so text and action
// stay in step.
TMatchStatusText MatchStatusText(const Tgame& Game, int32_t Role, int32_t Score)
{
    if ((Game.jieguoStatus == 0 && Game.timeTostart < MatchResultsAfter) || Game.jieguoStatus == 2)
        return {QStringLiteral("查看结果"), true, 1};
    if (Game.timeTostart <= MatchEnterBefore)
        return {QStringLiteral("进入比赛"), true, 2};
    if (Role == 1)
        return {QStringLiteral("老师不参加"), false, 3};
    // Both score limits are allowed values: with limits 100 and 200, a score of 100 or 200 passes
    // and 201 does not.
    if (Score > Game.highScore || Score < Game.lowScore)
        return {QStringLiteral("级别不符"), false, 4};
    if (Game.gametype == 0)
        return {QStringLiteral("准备中"), false, 5};
    if (Game.status == 1)
        return {QStringLiteral("取消报名"), true, 6};
    return {QStringLiteral("我要报名"), true, 7};
}

// Gives the column from 0 to 3, or -1 left of the list or past its last edge. Both edges of a
// column count as inside, so a point on a shared edge goes to the left one, which is tested first.
int32_t MatchColumnAt(float X, float Width)
{
    if (X < 0)
        return -1;
    const std::array<float, 5> edges = matchColumnEdges(Width);
    for (int32_t i = 0; i < 4; ++i) {
        if (X >= edges[size_t(i)] && X <= edges[size_t(i) + 1])
            return i;
    }
    return -1;
}

// Builds the word that SendOut passes on to enter a match. A backquote closes every field, the
// last one too: gameId 12, title Cup and lunci 3 end the word with 12`Cup`3`.
QString StartGameWord(const Tgame& Game)
{
    return QStringLiteral("startgame ") + Game.IP + u'`' + Game.port + u'`' +
           QString::number(Game.gameId) + u'`' + Game.title + u'`' + QString::number(Game.lunci) +
           u'`';
}

// ----- building the box

void TusercenterFrame::buildMatchBox()
{
    gameHeaderText = new QLabel(QStringLiteral("点击比赛名称查看比赛规程"), Layout12);
    gameHeaderText->setTextFormat(Qt::PlainText);
    gameHeaderText->setGeometry(214, 0, 180, 30);
    Layout149 = new QWidget(gamecenterLayout);
    Layout149->setGeometry(Panel1->geometry());
    // This label has to stay the first child of Layout149, and a widget: AddAllUserToListView
    // casts the first child and resizes it to the box.
    auto* none = new QLabel(QStringLiteral("当前没有比赛"), Layout149);
    none->setTextFormat(Qt::PlainText);
    none->setAlignment(Qt::AlignCenter);
    none->setGeometry(0, 0, Layout149->width(), Layout149->height());
    Layout149->hide();

    // The rules: the match name and its text, never read as markup.
    Text6 = new QLabel(guicheng.Content);
    Text6->setTextFormat(Qt::PlainText);
    Text6->setGeometry(20, 8, guicheng.Content->width() - 40, 28);
    bisaiMemo = new QPlainTextEdit(guicheng.Content);
    bisaiMemo->setReadOnly(true);
    bisaiMemo->setGeometry(20, 40, guicheng.Content->width() - 40, guicheng.Content->height() - 56);

    // The results: the match name and a grid of black, white and result.
    Text8 = new QLabel(bisaijieguo.Content);
    Text8->setTextFormat(Qt::PlainText);
    Text8->setGeometry(20, 8, bisaijieguo.Content->width() - 40, 28);
    // The grid starts without rows; ShowMatchResults sets their number for each match. The first
    // column has no heading and its cells stay blank.
    StringGrid1 = new QTableWidget(0, 4, bisaijieguo.Content);
    StringGrid1->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("黑方"), QStringLiteral("白方"), QStringLiteral("对局结果")});
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 30);
    StringGrid1->setGeometry(20, 40, bisaijieguo.Content->width() - 40,
                             bisaijieguo.Content->height() - 56);
}

// ----- the list

void TusercenterFrame::AddAllUserToListView()
{
    // Rebuilds every row from gameList. It is called again after a registration change and when
    // the countdown crosses a limit, so nothing may hold on to a row pointer across a call.
    if (!gameListView)
        return;
    gameListView->ClearAll();
    gameItemList.clear();
    // Both remembered rows belong to the list just cleared. Left as they were, the next OnChange
    // would call Invalidate on them.
    FGameHover = nullptr;
    FGameSelected = nullptr;
    gameListView->OnHeaderPaint = [this](TListObject*, QPainter& Canvas, const QRectF& DST,
                                         float&) { DrawGameHeader(Canvas, DST); };
    // Hover and selection change a row's background: those rows are painted again.
    gameListView->OnChange = [this](TListObject*) {
        // Last is a reference to the remembered field, so one helper serves hover and selection.
        // It invalidates the row that loses the state as well as the one that gains it, and either
        // may be null.
        const auto refresh = [](TCustomSelfListItem*& Last, TCustomSelfListItem* Now) {
            if (Last == Now)
                return;
            if (Last)
                Last->Invalidate();
            if (Now)
                Now->Invalidate();
            Last = Now;
        };
        refresh(FGameHover, gameListView->MouseInItem);
        refresh(FGameSelected, gameListView->Selected);
        gameListView->Repaint();
    };
    // Panel1 may have another size than when the box was built, so the notice takes its geometry
    // afresh before it is shown.
    Layout149->setGeometry(Panel1->geometry());
    if (!Layout149->children().isEmpty())
        static_cast<QWidget*>(Layout149->children().first())->resize(Layout149->size());
    if (gameList.empty()) {
        Layout149->show();
        Layout149->raise();
        gameListView->Repaint();
        return;
    }
    Layout149->hide();
    FGameFlag = LoadPicture(filepath + QStringLiteral("tb/b2.png"));
    // Keeps the row width at 1 or more when the panel has no width yet.
    const float width = float(std::max(1, Panel1->width()));
    for (const auto& record : gameList) {
        auto row = std::make_unique<TSelfListItem>();
        row->SetFWidth(width);
        row->SetFHeight(MatchRowHeight);
        // The row gets a bare pointer while gameList keeps the record, so a record has to outlive
        // the rows that show it.
        row->SetData(record.get());
        row->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST, float&) {
            DrawMethodOfItem(Sender, Canvas, DST);
        };
        // The click handler gets no position. It relies on the column that the last mouse move
        // stored in CurGameColumnSelect.
        row->OnMouseUp = [this](TListObject* Sender, TMouseButton, TShiftState, float, float) {
            clickUserItem(Sender);
        };
        row->OnMouseMove = [this](TListObject*, TShiftState, float X, float) {
            GameItemMouseMove(X);
        };
        // The list takes over the row; gameItemList keeps plain pointers in display order, which
        // DrawMethodOfItem uses to find a row's number.
        gameItemList.push_back(gameListView->Add(std::move(row)));
    }
    gameListView->Repaint();
}

void TusercenterFrame::DrawGameHeader(QPainter& Canvas, const QRectF& DST)
{
    Canvas.fillRect(DST, MatchHeaderFill);
    Canvas.setPen(MatchHeaderText);
    Canvas.setFont(SizedFont(14));
    const std::array<float, 5> edges = matchColumnEdges(float(gameListView->width()));
    const QString titles[4] = {QString(), QStringLiteral("比赛名称"), QStringLiteral("比赛时间"),
                               QStringLiteral("状态")};
    // Starts at 1 because the picture column has no title.
    for (size_t i = 1; i < 4; ++i)
        Canvas.drawText(QRectF(DST.x() + edges[i], DST.y(), edges[i + 1] - edges[i], DST.height()),
                        Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, titles[i]);
}

void TusercenterFrame::DrawMethodOfItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    try {
        auto* row = static_cast<TSelfListItem*>(Sender);
        const auto* game = static_cast<const Tgame*>(row->Data());
        if (!game)
            return;
        QColor back = Qt::white;
        if (gameListView->MouseInItem == row) {
            back = MatchRowHover;
        } else {
            // A row does not know its own number, so its place in gameItemList decides the stripe:
            // the first row is 0 and white, the second is 1 and grey.
            const auto at = std::find(gameItemList.begin(), gameItemList.end(), row);
            if ((at - gameItemList.begin()) % 2 == 1)
                back = MatchRowOdd;
        }
        // Tested last, so a selected row keeps its selection colour while the mouse is over it.
        if (gameListView->Selected == row)
            back = MatchRowSelected;
        Canvas.fillRect(DST, back);
        const std::array<float, 5> edges = matchColumnEdges(float(gameListView->width()));
        const QImage flag = LoadPicture(filepath + QStringLiteral("tb/b2.png"));
        // Centres the 20 by 20 picture: a column 70 wide leaves 25 on the left, and a row 30 high
        // leaves 5 above. Without the picture the rest of the row is still drawn.
        if (!flag.isNull())
            Canvas.drawImage(QRectF(DST.x() + std::round((edges[1] - 20) / 2), DST.y() + 5, 20, 20),
                             flag);
        // Worked out at every paint from the current countdown, so no status text is stored that
        // could go stale.
        const TMatchStatusText status = MatchStatusText(*game, myRoleid, myScore);
        QFont font = SizedFont(14);
        Canvas.setPen(MatchRowText);
        const auto cell = [&](size_t Column, const QString& Text) {
            Canvas.drawText(QRectF(DST.x() + edges[Column], DST.y(),
                                   edges[Column + 1] - edges[Column], DST.height()),
                            Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, Text);
        };
        Canvas.setFont(font);
        cell(1, game->title);
        cell(2, game->gametime);
        // The painter holds its own copy of the font, so the underline has to be set and the font
        // handed over again. The status cell comes last to keep the underline off the name and
        // time.
        font.setUnderline(status.Underlined);
        Canvas.setFont(font);
        cell(3, status.Text);
    } catch (...) {
        // Reported once, after the paint: a box inside a paint would paint again.
        if (FDrawFaultPending)
            return;
        // Twenty failing rows in one paint give one message: the first sets the flag and the
        // others return until the queued call clears it.
        FDrawFaultPending = true;
        QTimer::singleShot(0, this, [this] {
            FDrawFaultPending = false;
            MessageDlg(QStringLiteral("Error in DrawMethodOfItem"));
        });
    }
}

// Remembers the column for the click that may follow and shows the hand over the name and the
// status, the two columns clickUserItem reacts to.
void TusercenterFrame::GameItemMouseMove(float X)
{
    CurGameColumnSelect = MatchColumnAt(X, float(gameListView->width()));
    gameListView->SetCursor(CurGameColumnSelect == 1 || CurGameColumnSelect == 3
                                ? TCursor::crHandPoint
                                : TCursor::crDefault);
}

// ----- a click and its actions

void TusercenterFrame::clickUserItem(TListObject* Sender)
{
    if (myRoleid == 5)
        return;
    auto* game = static_cast<Tgame*>(static_cast<TSelfListItem*>(Sender)->Data());
    if (!game)
        return;
    // The row may be freed below (the list is rebuilt); only the record is used.
    try {
        if (CurGameColumnSelect == 1) {
            ShowMatchRules(*game);
            return;
        }
        if (CurGameColumnSelect != 3)
            return;
        // The rule is worked out again at the click, so the action follows the countdown of this
        // moment even if the row was painted earlier.
        switch (MatchStatusText(*game, myRoleid, myScore).Rule) {
        case 1:
            ShowMatchResults(*game);
            break;
        case 2:
            SendOut(StartGameWord(*game));
            break;
        // Rules 3 to 7 all come here. ChangeRegistration checks role, score and gametype itself,
        // so the three that offer no action end there without a message.
        default:
            ChangeRegistration(*game);
            break;
        }
    } catch (...) {
        MessageDlg(ClickFault);
    }
}

void TusercenterFrame::ShowMatchRules(const Tgame& Game)
{
    std::optional<QString> reply =
        RequestPage(QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php"),
                    {{QStringLiteral("id"), QString::number(Game.gameId)},
                     {QStringLiteral("t_id"), QStringLiteral("1")}},
                    NetworkFault);
    // Without a reply the dialog stays closed. An empty reply is different: it is replaced by a
    // notice and the dialog opens.
    if (!reply)
        return;
    if (reply->isEmpty())
        *reply = QStringLiteral("本场比赛暂无详细介绍!");
    Text6->setText(Game.title);
    bisaiMemo->setPlainText(*reply);
    showDialog(guicheng);
}

void TusercenterFrame::ShowMatchResults(const Tgame& Game)
{
    QString results;
    bool cached = false;
    // An entry is the match id, a backquote and the whole reply. Cutting at the first backquote
    // keeps those inside the results: 12`A`B`C gives id 12 and A`B`C.
    for (const QString& entry : *gameJieguoList) {
        int32_t id = 0;
        if (TryStrToInt(entry.section(u'`', 0, 0), id) && id == Game.gameId) {
            results = entry.mid(entry.indexOf(u'`') + 1);
            cached = true;
            break;
        }
    }
    if (!cached) {
        const std::optional<QString> reply =
            RequestPage(QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php"),
                        {{QStringLiteral("id"), QString::number(Game.gameId)},
                         {QStringLiteral("lc"), QString::number(Game.lunci)},
                         {QStringLiteral("t_id"), QStringLiteral("3")}},
                        NetworkFault);
        if (!reply)
            return;
        // Returns before the append below, so an empty answer is not cached and the next click
        // asks the server again.
        if (reply->isEmpty()) {
            ShowHint(QStringLiteral("本场比赛无对局结果!"), true);
            return;
        }
        results = *reply;
        gameJieguoList->append(QString::number(Game.gameId) + u'`' + results);
    }
    Text8->setText(Game.title);
    // Removes the cells of the match shown before but keeps the column headings.
    StringGrid1->clearContents();
    const QStringList lines = ReplyLines(results);
    StringGrid1->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r) {
        TRowFields fields(lines[r], u'`', true);
        // Values in braces are evaluated from left to right, so the three Next calls take black,
        // white and result in the order of the line.
        const QString cells[4] = {QString(), fields.Next(), fields.Next(), fields.Next()};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // The grid takes ownership of the item, and deletes it when the cells are cleared or
            // the row is removed.
            StringGrid1->setItem(r, c, item);
        }
    }
    showDialog(bisaijieguo);
}

// Asks the user, sends the request and applies the reply. Game is the record in gameList itself,
// so the new status shows as soon as the list is rebuilt.
void TusercenterFrame::ChangeRegistration(Tgame& Game)
{
    if (myRoleid == 1 || myRoleid == 6)
        return;
    // Repeats the limits MatchStatusText tests, because the click hands over every rule but 1 and
    // 2.
    if (myScore < Game.lowScore || myScore > Game.highScore || Game.gametype == 0)
        return;
    const bool cancel = Game.status == 1;
    QString question;
    if (cancel)
        question = QStringLiteral("取消报名不返还报名金币,是否继续?");
    else if (Game.fee > 0)
        question = QStringLiteral("报名参加 [") + Game.title +
                   QStringLiteral("] ,该比赛报名费为 ") + QString::number(Game.fee) +
                   QStringLiteral("金币 ，是否继续？");
    else
        question = QStringLiteral("报名参加 [") + Game.title +
                   QStringLiteral("] ,该比赛报名免费，是否继续？");
    // Any answer other than yes leaves before a request is sent.
    if (MessageDlg(question, TMsgButtons::YesNo) != mrYes)
        return;
    const std::optional<QString> reply = RequestPage(
        cancel ? QStringLiteral("/dudizuzaduz/yhzx/quxiaobaoming.php")
               : QStringLiteral("/dudizuzaduz/yhzx/baoming.php"),
        {{QStringLiteral("mid"), QString::number(Game.gameId)}, {QStringLiteral("myid"), username}},
        NetworkFault);
    if (!reply)
        return;
    if (reply->isEmpty()) {
        ShowHint(QStringLiteral("服务器故障，请稍后再试！"), true);
        return;
    }
    // Splits the reply at the first space: "success 350" gives the word success and the new gold
    // 350, "fail 2" the word fail and the refusal code 2.
    TRowFields words(*reply, u' ', true);
    const QString word = words.Next();
    const QString rest = words.Rest.trimmed();
    if (word == QLatin1String("success")) {
        int32_t newGold = 0;
        if (!TryStrToInt(rest, newGold)) {
            // Nothing changes for a reply that does not say the new gold.
            MessageDlg(ClickFault);
            return;
        }
        // The server's figure replaces the old one; the fee is not subtracted here. The label and
        // the word sent out carry the same number.
        gold = newGold;
        goldText->setText(QString::number(gold));
        SendOut(QStringLiteral("gold ") + QString::number(gold));
        Game.status = 1;
        MessageDlg(QStringLiteral("报名成功！请准时参加比赛！"));
        AddAllUserToListView();
    } else if (word == QLatin1String("qxsuccess")) {
        // The gold stays as it is, in line with the question above, which says that the fee is not
        // returned.
        Game.status = 0;
        MessageDlg(QStringLiteral("取消报名成功！"));
        AddAllUserToListView();
    } else if (word == QLatin1String("fail")) {
        int32_t code = 0;
        if (!TryStrToInt(rest, code)) {
            MessageDlg(ClickFault);
            return;
        }
        MessageDlg(registrationRefusal(code));
    }
}

// ----- the countdown

void TusercenterFrame::Timer3Timer()
{
    bool changed = false;
    for (const auto& game : gameList) {
        // Stops at the smallest value, since taking one more from it would overflow a signed
        // integer.
        if (game->timeTostart > INT32_MIN)
            --game->timeTostart;
        // The count falls by one each tick, so an equality holds for a single tick: 901 becomes
        // 900 and fires, 899 does not. Published results have no such moment, so hasChanged keeps
        // them from rebuilding the list every second.
        const bool boundary = (game->jieguoStatus == 0 && game->timeTostart == MatchResultsAfter) ||
                              game->timeTostart == MatchEnterBefore ||
                              (game->jieguoStatus == 2 && !game->hasChanged);
        if (!boundary)
            continue;
        game->hasChanged = true;
        changed = true;
        // A registered player is sent into the match at this tick without a click. If the
        // countdown is already below 900 when the list arrives, the status column is the way in.
        if (game->timeTostart == MatchEnterBefore && game->status == 1)
            SendOut(StartGameWord(*game));
    }
    // Done after the loop, so several matches changing in the same second cost one rebuild.
    if (changed)
        AddAllUserToListView();
}
