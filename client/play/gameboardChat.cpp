// The right side's log, chat and people: the message log takes every text as plain text, chat
// goes out as a word whose keyword names its readers, and the people list is built from the
// owner's arrivals and departures.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>

#include "client/play/gameboard.h"
#include "common/myUtils.h"
#include "common/myUtilsItems.h"
#include "go/board/forms/vg_boards_forplay.h"

namespace play {

namespace {

// The fields of a person entry: key, name, rank and role joined by "`".
struct TPersonEntry {
    QString Key, Name, Rank, Role;
};

// The cuts run in the order of the wire form, each taking one field off the front of the copy, so
// their order is the format. "k7`Li`3D`1" gives the key k7, the name Li, the rank 3D and the role
// 1.
TPersonEntry ReadPersonEntry(const QString& Info)
{
    TPersonEntry e;
    QString rest = Info;
    trimmed::CutFirstField(rest, u'`', e.Key);
    trimmed::CutFirstField(rest, u'`', e.Name);
    trimmed::CutFirstField(rest, u'`', e.Rank);
    trimmed::CutFirstField(rest, u'`', e.Role);
    return e;
}

// The role is compared as text with the same numbers as selfRoleID; an empty or unknown role
// counts as not staff.
bool IsStaffRole(const QString& Role)
{
    return Role == u"1" || Role == u"2" || Role == u"3";
}

// The height of a person row.
constexpr int RowHeight = 25;

} // namespace

// Built once, on the first call, and shared by reference afterwards.
const QStringList& TMatchWindow::Phrases()
{
    static const QStringList phrases = {
        QStringLiteral("见到你真高兴，请多指教"),
        QStringLiteral("思考很久了，记得落子哦"),
        QStringLiteral("真是一手好棋，让我多想想"),
        QStringLiteral("快点走棋，我等到花儿也谢了"),
        QStringLiteral("你有死子没有标记"),
        QStringLiteral("我有急事要下线，能和棋吗？谢谢！"),
        QStringLiteral("别耍赖，再这样我要投诉你了"),
        QStringLiteral("等会再下一盘，好吗？"),
        QStringLiteral("你下得真好，向你学习！"),
        QStringLiteral("不好意思，不行"),
        QStringLiteral("好的，我明白了"),
        QStringLiteral("和你对局很愉快，谢谢指教"),
    };
    return phrases;
}

void TMatchWindow::AddInformation(const QString& Info, const QColor& InColor)
{
    (void)InColor;
    // Texts of other users are never read as markup.
    Memo1->appendPlainText(Info.trimmed());
    // The cursor goes to the end first, so that making it visible scrolls the log to the new line
    // even when the user had scrolled up.
    Memo1->moveCursor(QTextCursor::End);
    Memo1->ensureCursorVisible();
}

// Only the first blank separates: "Li good move here" becomes "[Li的评论]:good move here", later
// blanks staying in the text.
void TMatchWindow::AddKibitz(const QString& inStr)
{
    QString rest = inStr, name;
    CutFirstField(rest, u' ', name);
    AddInformation(u'[' + name + QStringLiteral("的评论]:") + rest);
}

void TMatchWindow::AddOutSpeaker(const QString& inStr)
{
    // The room's own visibility: the owner hides an idle room it keeps for reuse, while the
    // rooms of the tabs not in front stay visible rooms.
    const TAliasBoardType mode = FBoardType;
    if (!isHidden() &&
        (mode == taBTObserve || mode == taBTSelfblack || mode == taBTSelfwhite || mode == taBTCalc))
        AddInformation(inStr);
}

// Every refusal returns before the line is cleared, so the user can correct the text and send it
// again. A word goes out only after all checks have passed.
void TMatchWindow::Button1Click()
{
    const QString text = Edit1->text();
    // The prompt text standing in the line counts as empty input.
    const QString trimmedText = text.trimmed();
    if (trimmedText.isEmpty() || trimmedText == u"输入文字...")
        return;
    // The untrimmed text is measured, because that is what is sent: 200 characters pass, 201 do
    // not.
    if (text.size() > 200) {
        Inform(QStringLiteral("聊天内容过长！"));
        return;
    }
    if (!IsPoliteText(text)) {
        Inform(QStringLiteral("请注意用词！"));
        return;
    }
    if (FBoardType == taBTLocal) {
        Inform(QStringLiteral("只能在对局时发送聊天信息！"));
        return;
    }
    if (!canSpeak) {
        Inform(QStringLiteral("请不要频繁发送聊天信息！"));
        return;
    }
    // In counting the mode it came from decides, so a player or watcher keeps the same readers
    // while the stones are marked.
    const TAliasBoardType mode = PlayingMode();
    const bool seat = mode == taBTSelfblack || mode == taBTSelfwhite;
    if (!seat && mode != taBTObserve)
        return;
    const int index = comboTextBox1->currentIndex();
    QString word;
    // The first target, or no selection (-1), means the usual readers: the opponent for a seat,
    // the room for a watcher. A watching student is refused here.
    if (index <= 0) {
        if (seat)
            word = QStringLiteral("TELLOPP ");
        else if (selfRoleID == 0) {
            AddInformation(QStringLiteral("学生不能评棋！"));
            return;
        } else
            word = QStringLiteral("KIBITZ ");
    } else if (index == 1 && selfRoleID != 0) {
        // The wider targets depend on the role: index 1 needs any role but 0, index 2 also
        // excludes role 1. For other pairs the word stays empty and nothing is sent.
        word = QStringLiteral("SCHOOLB ");
    } else if (index == 2 && selfRoleID != 0 && selfRoleID != 1) {
        word = QStringLiteral("ALLB ");
    }
    if (word.isEmpty())
        return;
    if (word == u"TELLOPP ")
        AddInformation(QStringLiteral("你说：") + text);
    // The spacing starts and the line is cleared before the word goes out, so this handler touches
    // nothing of the room after SendOut. The text was copied at the top, so clearing the line does
    // not lose it.
    Timer3->Start();
    canSpeak = false;
    Edit1->clear();
    SendOut(word + text);
}

// The phrase replaces whatever was typed and passes the same checks as a typed line. The second
// clear removes it when a check refused it.
void TMatchWindow::SendPhrase(const QString& Phrase)
{
    Edit1->setText(Phrase);
    Button1Click();
    Edit1->clear();
}

// ----- people

Tobserver* TMatchWindow::ObserverRow(const QString& Key) const
{
    const auto it = observerList.find(Key);
    return it == observerList.end() ? nullptr : it->second;
}

void TMatchWindow::AddUserIn(const QString& Info)
{
    Guarded([&] {
        const TPersonEntry e = ReadPersonEntry(Info);
        // A key already in the list keeps its row, and the repeated arrival changes nothing.
        if (observerList.count(e.Key))
            return;
        auto* row = new Tobserver(PeopleBox);
        row->filepath = filepath + QStringLiteral("radiz/");
        row->SetInfo(Info);
        // The map finds a row by key and the vector holds the list order. Both point to the same
        // widget, so a row must enter and leave them together.
        observerList[e.Key] = row;
        observerRows.push_back(row);
        row->show();
        LayoutObserverRows();
        // Staff are announced, others enter silently; the user's own arrival is not announced
        // either.
        if (e.Key != selfUserName && IsStaffRole(e.Role))
            AddInformation(e.Name + QStringLiteral(" 进入对局室"));
    });
}

void TMatchWindow::AddUserOut(const QString& Info)
{
    if (observerRows.empty())
        return;
    Guarded([&] {
        const TPersonEntry e = ReadPersonEntry(Info);
        if (IsStaffRole(e.Role))
            AddInformation(e.Name + QStringLiteral("离开对局室"));
        const auto it = observerList.find(e.Key);
        if (it == observerList.end())
            return;
        Tobserver* row = it->second;
        // The row leaves both containers before it is deleted, so neither keeps a dangling
        // pointer.
        observerList.erase(it);
        const auto at = std::find(observerRows.begin(), observerRows.end(), row);
        const int32_t index = int32_t(at - observerRows.begin());
        observerRows.erase(at);
        delete row;
        // The selection follows its person, not its position: with row 3 selected, the departure
        // of row 1 makes it 2. When the selected person leaves, nothing is selected.
        if (CurrentSelected == index)
            CurrentSelected = -1;
        else if (CurrentSelected > index)
            --CurrentSelected;
        LayoutObserverRows();
    });
}

void TMatchWindow::RemoveAllObservers()
{
    for (Tobserver* row : observerRows)
        delete row;
    observerRows.clear();
    observerList.clear();
    CurrentSelected = -1;
    // PeopleBox starts null, and the layout needs it.
    if (PeopleBox)
        LayoutObserverRows();
}

// Must run after every change of the rows: it renumbers theIndex and sizes the content the scroll
// area moves over. Row 3 lies at y = 25 * 3 + 1 = 76. The least width of 4 keeps the row width
// from going negative.
void TMatchWindow::LayoutObserverRows()
{
    const int w = qMax(4, VertScrollBox1->viewport()->width());
    for (size_t i = 0; i < observerRows.size(); ++i) {
        Tobserver* row = observerRows[i];
        row->setGeometry(2, RowHeight * int(i) + 1, w - 4, RowHeight);
        row->theIndex = int32_t(i);
        row->refreshDraw();
    }
    PeopleBox->resize(w, RowHeight * int(observerRows.size()) + 2);
}

// The inverse of the row layout: Y = 80 gives 79 / 25, cut to row 3, which starts at 76. A click
// below the last row gives an index that SelectObserverRow ignores.
void TMatchWindow::VertScrollBox1MouseDown(float Y)
{
    if (Y < 1)
        return;
    SelectObserverRow(int32_t((Y - 1) / RowHeight));
}

void TMatchWindow::SelectObserverRow(int32_t Index)
{
    if (Index < 0 || Index >= int32_t(observerRows.size()) || Index == CurrentSelected)
        return;
    // CurrentSelected must name the row drawn as selected, so the old row is unmarked before the
    // index moves on.
    if (CurrentSelected >= 0 && CurrentSelected < int32_t(observerRows.size()))
        observerRows[size_t(CurrentSelected)]->SetSelected(false);
    Tobserver* row = observerRows[size_t(Index)];
    row->SetSelected(true);
    CurrentSelected = Index;
    // Just enough scrolling for the whole row.
    QScrollBar* bar = VertScrollBox1->verticalScrollBar();
    // With a view 100 high scrolled to 0, row 5 spans 126 to 151 and the bar moves to 51. A row
    // already in full view leaves the bar alone.
    const int top = row->y(), bottom = row->y() + RowHeight;
    const int view = VertScrollBox1->viewport()->height();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + view)
        bar->setValue(bottom - view);
}

} // namespace play
