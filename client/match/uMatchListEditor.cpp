// The set-up editor of the teacher's control centre: a school match created or changed field by
// field, its fields coupled (type and level bounds, format and rounds, entrants and the pairing
// button, fee and rewards), the round starts of a match of several rounds set, checked and
// posted as "sj.txt", and the match itself posted as "gc.txt". A failed post leaves every field
// and the round-time list as they are, for another try.
#include "client/match/uMatchListEditor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTimeEdit>
#include <algorithm>
#include <map>

#include "client/match/uMatchListUnit.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"

namespace matchcentre {

namespace {

// Title of the boxes shown when an entry fails a check; the boxes that report the outcome of a
// post do not pass it.
const QString HintTitle = QStringLiteral("提示");

// Entry i stands for level 200 * i, from 0 to 6000 in 31 entries. MatchSetupRecord multiplies the
// entry by 200 again, so the step must be the same in both places.
QStringList LevelChoices()
{
    QStringList texts;
    for (int i = 0; i <= 30; ++i)
        texts << LevelTextShort(200 * i);
    return texts;
}

// Numbers start at 1 while entries start at 0, so entry k - 1 shows number k. The handlers rely on
// this when they add 1 to an index.
QStringList NumberedChoices(const QString& Before, int Count, const QString& After)
{
    QStringList texts;
    for (int k = 1; k <= Count; ++k)
        texts << Before + QString::number(k) + After;
    return texts;
}

// A whole number made of digits only, without sign or blanks.
std::optional<int32_t> WholeNumber(const QString& Text)
{
    // toInt alone would also take a sign or surrounding blanks, such as "-5" or " 5".
    if (!IsAllDigits(Text))
        return std::nullopt;
    // Digits can still be too many for 32 bits: "99999999999" passes the first check and fails
    // here, giving no value instead of a wrong one.
    bool ok = false;
    const int32_t v = Text.toInt(&ok);
    return ok ? std::optional<int32_t>(v) : std::nullopt;
}

} // namespace

// ----- the fields

const TEditorFields& EditorFields()
{
    // Built on the first call and shared afterwards. The four values of a field are its label, its
    // choices, the index chosen at first and its initial text; a field without choices is filled
    // from the text.
    static const TEditorFields fields = [] {
        TEditorFields f;
        f.Type = {QStringLiteral("比赛类型:"),
                  {QStringLiteral("19路围空比赛"), QStringLiteral("13路围空比赛"),
                   QStringLiteral("13路吃子比赛")},
                  0, QString()};
        f.Format = {QStringLiteral("比赛赛制:"),
                    {QStringLiteral("单轮"), QStringLiteral("多轮积分循环")},
                    0, QString()};
        f.Entrants = {QStringLiteral("参赛者设置:"),
                      {QStringLiteral("参赛名单预先设置"), QStringLiteral("自由报名")},
                      EntrantsFree, QString()};
        f.Lower = {QStringLiteral("参赛者等级下限:"), LevelChoices(), 16, QString()};
        // The extra entry has index 31, so the initial 30 is the highest level and not "不限".
        f.Upper = {QStringLiteral("参赛者等级上限:"), LevelChoices() << QStringLiteral("不限"), 30, QString()};
        f.Round = {QString(), {QStringLiteral("第1轮")}, 0, QString()};
        f.Start = {QStringLiteral("比赛开始时间:"), {}, 0, QStringLiteral("19:00")};
        f.Limit = {QStringLiteral("参赛人数限制:"), {}, 0, QStringLiteral("100")};
        f.Rounds = {QString(), NumberedChoices(QStringLiteral("共"), 13, QStringLiteral("轮")), 0, QString()};
        f.Name = {QStringLiteral("比赛名称:"), {}, 0, QStringLiteral("Qelvar比赛")};
        f.Byoyomi = {QStringLiteral("读秒设置:"), {QStringLiteral("3次30秒")}, 0, QString()};
        f.Captures = {QStringLiteral("吃子数:"),
                      {QStringLiteral("先吃3子为胜"), QStringLiteral("先吃5子为胜")},
                      0, QString()};
        // The entries pair by index with ForfeitSeconds: entry 1 is 15 minutes and 900 seconds.
        // FreeTime pairs with FreeTimeSeconds and Fee with FeeGold in the same way, so a choice
        // added or moved here must be added or moved there too.
        f.Forfeit = {QStringLiteral("弃权时间:"),
                     {QStringLiteral("10分钟"), QStringLiteral("15分钟"), QStringLiteral("30分钟")},
                     1, QString()};
        f.FreeTime = {QStringLiteral("自由时间:"),
                      {QStringLiteral("10分钟"), QStringLiteral("15分钟"), QStringLiteral("20分钟"),
                       QStringLiteral("30分钟"), QStringLiteral("40分钟"), QStringLiteral("50分钟"),
                       QStringLiteral("60分钟"), QStringLiteral("75分钟"), QStringLiteral("90分钟")},
                      2, QString()};
        f.Fee = {QStringLiteral("比赛报名费:"),
                 {QStringLiteral("免费"), QStringLiteral("1金币"), QStringLiteral("2金币"),
                  QStringLiteral("3金币"), QStringLiteral("4金币"), QStringLiteral("5金币"),
                  QStringLiteral("10金币"), QStringLiteral("20金币"), QStringLiteral("50金币")},
                 5, QString()};
        f.Rewards = {QStringLiteral("比赛奖励（仅对单轮比赛）:"), {}, 0, QStringLiteral("战神豆")};
        // 500 and 250 are what RewardsOfFee gives for the initial fee entry 5. They have to agree
        // by hand, since the initial fee is set before its handler is connected.
        f.Winner = {QStringLiteral("获胜者:"), {}, 0, QStringLiteral("500")};
        f.Loser = {QStringLiteral("失利者:"), {}, 0, QStringLiteral("250")};
        f.Description = {QStringLiteral("比赛说明:"), {}, 0, QStringLiteral("比赛说明")};
        f.Id = {QStringLiteral("比赛编号:"), {}, 0, QString()};
        f.Current = {QString(), {}, 0, QStringLiteral("当前: 第 1 轮")};
        return f;
    }();
    return fields;
}

const std::vector<int32_t>& ForfeitSeconds()
{
    static const std::vector<int32_t> v = {600, 900, 1800};
    return v;
}

const std::vector<int32_t>& FreeTimeSeconds()
{
    static const std::vector<int32_t> v = {600, 900, 1200, 1800, 2400, 3000, 3600, 4500, 5400};
    return v;
}

const std::vector<int32_t>& FeeGold()
{
    static const std::vector<int32_t> v = {0, 1, 2, 3, 4, 5, 10, 20, 50};
    return v;
}

// Turns a stored value back into a list entry. A value that is not in the list takes the fallback:
// 900 in ForfeitSeconds gives 1, and so does 700 when the fallback is 1.
int EntryOf(const std::vector<int32_t>& Values, int32_t Value, int Fallback)
{
    const auto it = std::find(Values.begin(), Values.end(), Value);
    return it == Values.end() ? Fallback : int(it - Values.begin());
}

// Takes the entry of the fee list and not the amount in gold: entry 6, a fee of 10, gives 1000 and
// 500. The clamp keeps an index of -1, a box with nothing chosen, from reading outside the table;
// it gives 50 and 25.
std::pair<int32_t, int32_t> RewardsOfFee(int FeeEntry)
{
    static const std::vector<int32_t> winner = {50, 100, 200, 300, 400, 500, 1000, 2000, 5000};
    const int32_t w = winner[size_t(std::clamp(FeeEntry, 0, int(winner.size()) - 1))];
    return {w, w / 2};
}

// Takes the characters 0 to 9 alone. QChar::isDigit would also accept digits of other scripts. An
// empty text is refused, since the loop by itself would let it pass.
bool IsAllDigits(const QString& Text)
{
    if (Text.isEmpty())
        return false;
    for (const QChar c : Text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// ----- the round starts

void SortRoundTimes(std::vector<TRoundTime>& List)
{
    // The highest round comes first, and the box and the posted record use the same order.
    std::stable_sort(List.begin(), List.end(),
                     [](const TRoundTime& A, const TRoundTime& B) { return A.Round > B.Round; });
}

// Keeps one entry per round: a round already listed gets the new start in its place, and a new one
// is added and sorted in. Setting round 2 in a list of 3 and 1 gives 3, 2, 1.
void SetRoundTime(std::vector<TRoundTime>& List, int32_t Round, const QString& Start)
{
    for (TRoundTime& e : List) {
        if (e.Round == Round) {
            e.Start = Start;
            return;
        }
    }
    List.push_back({Round, Start});
    SortRoundTimes(List);
}

// Both the entries left and their order stay as they were, so no new sorting is needed.
void DropRoundsAbove(std::vector<TRoundTime>& List, int32_t Rounds)
{
    std::erase_if(List, [Rounds](const TRoundTime& e) { return e.Round > Rounds; });
}

QString RoundTimeLine(const TRoundTime& Entry)
{
    return QStringLiteral("第") + QString::number(Entry.Round) + QStringLiteral("轮：") + Entry.Start;
}

// Loud is for the moment before a post, when the whole list must be there. Quiet is for the time
// it is being filled: a short list then fails without a message, and rounds not yet set are passed
// over.
TRoundCheck ValidateRoundTimes(const std::vector<TRoundTime>& List, int32_t Rounds, bool Loud,
                               bool Privileged)
{
    if (List.size() < 2)
        return {false, Loud ? QStringLiteral("请设置所有轮次开赛时间!!") : QString()};
    if (Loud && qsizetype(List.size()) != Rounds)
        return {false, QStringLiteral("未设置所有轮次开赛时间,请进行调整!!")};
    // The map sorts the rounds upwards, the reverse of the list, so that a round is compared with
    // the one after it.
    std::map<int32_t, QDateTime> starts;
    for (const TRoundTime& e : List)
        starts[e.Round] = ParseStartText(e.Start);
    for (const auto& [r, start] : starts) {
        const auto next = starts.find(r + 1);
        // Neighbouring rounds alone are compared. With rounds 1 and 3 set and 2 still open, their
        // distance is not judged.
        if (next == starts.end())
            continue;
        // From 09:00, a next start at 08:30 gives -1800 and is out of order, 09:30 gives 1800 and
        // is too close unless the user is privileged, and 10:00 gives exactly 3600 and passes. Two
        // equal starts give 0, which counts as too close and not as out of order.
        const int64_t d = start.secsTo(next->second);
        const QString a = QString::number(r), b = QString::number(r + 1);
        if (d < 0)
            return {false, QStringLiteral("第") + b + QStringLiteral("轮时间必须晚于第") + a +
                               QStringLiteral("轮时间,请重新设置!!")};
        if (d < 3600 && !Privileged)
            return {false, QStringLiteral("第") + a + QStringLiteral("轮和第") + b +
                               QStringLiteral("轮之间间隔时间过短(须大于1小时),请重新设置时间!!")};
    }
    return {true, {}};
}

// ----- the lines posted

QString MatchSetupRecord(const TMatchSetup& Setup)
{
    // Guards against index -1 and against an entry past the end of the list. The fallbacks used
    // below are the values of the initial choices: 900, 1200 and 5.
    const auto pick = [](const std::vector<int32_t>& Values, int Entry, int32_t Fallback) {
        return Entry >= 0 && size_t(Entry) < Values.size() ? Values[size_t(Entry)] : Fallback;
    };
    // The number of stones to capture means something for the capture type alone; the other types
    // send 0, whatever the hidden box holds.
    const int32_t captures =
        Setup.Type == TypeCapture ? (Setup.CaptureEntry == 0 ? 3 : 5) : 0;
    // The fields carry no names, so their order is the format and must not change. Name and
    // description are free text and are therefore encoded. The level bounds cover whole steps:
    // entries 11 to 15 become 2200 to 3199, and entry 16 of the next type starts at 3200.
    const QStringList fields = {
        QString::number(Setup.School),
        EncodeQueryValue(Setup.Name.trimmed()),
        Setup.Start,
        QString::number(pick(ForfeitSeconds(), Setup.ForfeitEntry, 900)),
        QString::number(pick(FreeTimeSeconds(), Setup.FreeTimeEntry, 1200)),
        QString::number(captures),
        Setup.EntrantsEntry == EntrantsPreset ? QStringLiteral("0") : QStringLiteral("2"),
        QString::number(Setup.Rounds),
        QString::number(pick(FeeGold(), Setup.FeeEntry, 5)),
        Setup.Limit.trimmed(),
        EncodeQueryValue(Setup.Description.trimmed()),
        QString::number(Setup.Type),
        QString::number(Setup.LowerEntry * 200),
        QString::number(Setup.UpperEntry * 200 + 199),
        QString::number(Setup.WinReward),
        QString::number(Setup.LoseReward),
    };
    QString line;
    // The separator follows the last field too.
    for (const QString& f : fields)
        line += f + u'`';
    return line;
}

// Pairs of round and start, in the order of the list. Two rounds look like "2`2026-05-02
// 19:00:00`1`2026-05-01 19:00:00`".
QString RoundTimesRecord(const std::vector<TRoundTime>& List)
{
    QString line;
    for (const TRoundTime& e : List)
        line += QString::number(e.Round) + u'`' + e.Start + u'`';
    return line;
}

// ----- the pages' answers

std::optional<int32_t> ReadCreateMatchReply(const QString& Reply)
{
    // "ok 57" gives 57. A bare "ok" has no blank left after trimming and gives nothing, as does
    // "ok 57 x", since the rest must be digits throughout.
    const QString text = Reply.trimmed();
    if (!text.startsWith(QLatin1String("ok ")))
        return std::nullopt;
    return WholeNumber(text.mid(3).trimmed());
}

// The answer is taken whole or not at all: one bad round or start refuses it, so a half-read list
// cannot replace the one in the editor.
std::optional<TRoundTimesReply> ReadRoundTimesReply(const QString& Reply)
{
    const QString text = Reply.trimmed();
    if (!text.startsWith(QLatin1String("ok ")))
        return std::nullopt;
    const QString rest = text.mid(3);
    // The match number ends at the first blank. Later blanks belong to the start texts, which have
    // one between date and time, so the text is not split at blanks.
    const qsizetype blank = rest.indexOf(u' ');
    const std::optional<int32_t> id = WholeNumber(blank < 0 ? rest : rest.left(blank));
    if (!id)
        return std::nullopt;
    TRoundTimesReply out;
    out.MatchId = *id;
    // An answer with a number and nothing after it is valid and means that no starts are stored.
    QStringList fields = blank < 0 ? QStringList() : rest.mid(blank + 1).split(u'`');
    // A separator after the last start, as RoundTimesRecord writes it, leaves an empty field at
    // the end. It has to go before the count is checked, or a correct list would look odd.
    if (!fields.isEmpty() && fields.last().trimmed().isEmpty())
        fields.removeLast();
    if (fields.size() % 2 != 0)
        return std::nullopt;
    for (qsizetype i = 0; i < fields.size(); i += 2) {
        const std::optional<int32_t> round = WholeNumber(fields[i].trimmed());
        const QString start = fields[i + 1].trimmed();
        if (!round || *round < 1 || !ParseStartText(start).isValid())
            return std::nullopt;
        // A round named twice is refused, because the editor's list holds one entry per round.
        for (const TRoundTime& e : out.Times)
            if (e.Round == *round)
                return std::nullopt;
        out.Times.push_back({*round, start});
    }
    return out;
}

// ----- the editor of the frame

void TMatchF::BuildEditor()
{
    const TEditorFields& f = EditorFields();
    TMatchEditor& e = FEditor;
    QWidget* layer = FEditorLayer;
    // The initial index is set while no handler is connected yet, so the coupled fields do not
    // react. Their first values must therefore fit together as they stand in EditorFields.
    const auto choice = [layer](const TEditorField& Field) {
        auto* box = new QComboBox(layer);
        box->addItems(Field.Choices);
        box->setCurrentIndex(Field.Initial);
        return box;
    };
    const auto label = [layer](const QString& Text) { return new QLabel(Text, layer); };
    const auto button = [layer](const QString& Text) { return new QPushButton(Text, layer); };

    e.Type = choice(f.Type);
    e.Format = choice(f.Format);
    e.Entrants = choice(f.Entrants);
    e.Lower = choice(f.Lower);
    e.Upper = choice(f.Upper);
    e.Round = choice(f.Round);
    e.Date = new QDateEdit(QDate::currentDate(), layer);
    e.Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e.Time = new QTimeEdit(QTime::fromString(f.Start.Text, QStringLiteral("HH:mm")), layer);
    e.Time->setDisplayFormat(QStringLiteral("HH:mm"));
    e.TimesBox = new QListWidget(layer);
    e.Limit = new QLineEdit(f.Limit.Text, layer);
    e.Rounds = choice(f.Rounds);
    e.Name = new QLineEdit(f.Name.Text, layer);
    e.ByoyomiLabel = label(f.Byoyomi.Label);
    e.Byoyomi = choice(f.Byoyomi);
    e.CapturesLabel = label(f.Captures.Label);
    e.Captures = choice(f.Captures);
    e.Forfeit = choice(f.Forfeit);
    e.FreeTime = choice(f.FreeTime);
    e.Fee = choice(f.Fee);
    e.Winner = new QLineEdit(f.Winner.Text, layer);
    e.Loser = new QLineEdit(f.Loser.Text, layer);
    // Locked until SetRewardsEditable knows whether the user is privileged.
    e.Winner->setReadOnly(true);
    e.Loser->setReadOnly(true);
    e.Description = new QPlainTextEdit(f.Description.Text, layer);
    e.IdLabel = label(QString());
    e.RoundLabel = label(f.Current.Text);
    e.RoundLabel->hide();
    e.Set = button(QStringLiteral("设置"));
    e.Pairing = button(QStringLiteral("点击设置参赛者及对阵"));
    // Hidden together with the round label, to match the initial free entry; EntrantsChanged shows
    // both when the list of entrants is preset.
    e.Pairing->hide();
    e.Submit = button(QStringLiteral("完成"));
    e.Cancel = button(QStringLiteral("取消"));
    e.UpdateTimes = button(QStringLiteral("更新比赛时间"));
    // Belongs to the tab's head and not to the editor's layer, so it does not vanish when that
    // layer is hidden.
    e.NewMatch = new QPushButton(QStringLiteral("新建比赛"), FTeacherHead);
    // The capture match's field shows only for that type.
    e.CapturesLabel->hide();
    e.Captures->hide();

    auto* grid = new QGridLayout(layer);
    int row = 0;
    // Adds one row: the label in column 0, the widgets side by side in column 1. The counter moves
    // on in the last statement, after both cells have used it, and the stretch keeps the widgets
    // to the left.
    const auto line = [&](const QString& Label, std::initializer_list<QWidget*> Widgets) {
        grid->addWidget(label(Label), row, 0);
        auto* cells = new QHBoxLayout();
        for (QWidget* w : Widgets)
            cells->addWidget(w);
        cells->addStretch(1);
        grid->addLayout(cells, row++, 1);
    };
    line(f.Name.Label, {e.Name});
    line(f.Type.Label, {e.Type});
    line(f.Format.Label, {e.Format, e.Rounds});
    line(f.Entrants.Label, {e.Entrants, e.Pairing, e.RoundLabel});
    line(f.Lower.Label, {e.Lower, label(f.Upper.Label), e.Upper});
    line(f.Start.Label, {e.Round, e.Date, e.Time, e.Set});
    line(QString(), {e.TimesBox, e.UpdateTimes});
    line(f.Limit.Label, {e.Limit, label(LimitNote)});
    line(QString(), {e.ByoyomiLabel, e.Byoyomi, e.CapturesLabel, e.Captures});
    line(f.Forfeit.Label, {e.Forfeit, label(f.FreeTime.Label), e.FreeTime});
    line(f.Fee.Label, {e.Fee});
    line(f.Rewards.Label, {label(f.Winner.Label), e.Winner, label(f.Loser.Label), e.Loser,
                           label(f.Rewards.Text)});
    line(f.Description.Label, {e.Description});
    line(f.Id.Label, {e.IdLabel});
    line(QString(), {e.Submit, e.Cancel});
    // The counter now stands one past the last row, so that empty row takes the spare height and
    // the fields stay together at the top.
    grid->setRowStretch(row, 1);

    // Connected after the widgets have their first values. Several handlers set other boxes and so
    // start one another; this comes to rest because currentIndexChanged is sent for a real change
    // of index and not for setting the same one again.
    QObject::connect(e.Type, &QComboBox::currentIndexChanged, this,
                     [this](int Entry) { TypeChanged(Entry); });
    QObject::connect(e.Format, &QComboBox::currentIndexChanged, this,
                     [this](int Entry) { FormatChanged(Entry); });
    QObject::connect(e.Rounds, &QComboBox::currentIndexChanged, this,
                     [this](int Entry) { RoundsChanged(Entry); });
    QObject::connect(e.Entrants, &QComboBox::currentIndexChanged, this,
                     [this](int Entry) { EntrantsChanged(Entry); });
    QObject::connect(e.Fee, &QComboBox::currentIndexChanged, this,
                     [this](int Entry) { FeeChanged(Entry); });
    // The row clicked serves as an index into shijianList, which works because ShowRoundTimes
    // fills the box in the order of that list.
    QObject::connect(e.TimesBox, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
        RoundTimeLineClicked(FEditor.TimesBox->row(Item));
    });
    QObject::connect(e.Set, &QPushButton::clicked, this, [this] { SetRoundTimeClicked(); });
    QObject::connect(e.Pairing, &QPushButton::clicked, this, [this] { PairingButtonClicked(); });
    QObject::connect(e.Submit, &QPushButton::clicked, this, [this] { SubmitMatchClicked(); });
    QObject::connect(e.Cancel, &QPushButton::clicked, this, [this] { CancelEditorClicked(); });
    QObject::connect(e.UpdateTimes, &QPushButton::clicked, this,
                     [this] { UpdateRoundTimesClicked(); });
    QObject::connect(e.NewMatch, &QPushButton::clicked, this, [this] { NewMatchClicked(); });
}

void TMatchF::ResetEditor()
{
    shijianList.clear();
    NowShowShijianMessage = false;
    // The data is reset in either case; the box is refilled if it has been made.
    if (FEditor.TimesBox)
        ShowRoundTimes();
}

// Choosing a type also overwrites both level bounds. Code that sets a type and bounds of its own
// must set the type first, as LoadMatchIntoEditor does.
void TMatchF::TypeChanged(int Entry)
{
    const bool capture = Entry == TypeCapture;
    FEditor.CapturesLabel->setVisible(capture);
    FEditor.Captures->setVisible(capture);
    FEditor.Captures->setEnabled(capture);
    FEditor.ByoyomiLabel->setVisible(!capture);
    FEditor.Byoyomi->setVisible(!capture);
    // The level bounds of each type: "25级" to "15级", "14级" to "10级", "9级" to "6段".
    const int lower = capture ? 0 : Entry == TypeTerritory13 ? 11 : 16;
    const int upper = capture ? 10 : Entry == TypeTerritory13 ? 15 : 30;
    FEditor.Lower->setCurrentIndex(lower);
    FEditor.Upper->setCurrentIndex(upper);
}

// Works as a pair with RoundsChanged. Choosing 5 rounds while the format is single sets the format
// to several, which comes back here, finds 5 rounds chosen and leaves them.
void TMatchF::FormatChanged(int Entry)
{
    if (Entry == 0) {
        // If several rounds were chosen, this calls RoundsChanged, which sets the format to 0
        // again. It is 0 already, so no further signal follows and the steps below run once.
        FEditor.Rounds->setCurrentIndex(0);
        FEditor.Round->clear();
        FEditor.Round->addItem(QStringLiteral("第1轮"));
        FEditor.Round->setCurrentIndex(0);
        // A match of one round takes its start from the date and time fields, so the list has no
        // use.
        shijianList.clear();
        ShowRoundTimes();
    } else if (ChosenRounds() == 1) {
        // Several rounds from one: two; a number of rounds already chosen stays.
        FEditor.Rounds->setCurrentIndex(1);
    }
}

void TMatchF::RoundsChanged(int Entry)
{
    const int32_t rounds = Entry + 1;
    if (rounds <= 1) {
        // Clearing the round box and the list is left to FormatChanged, which runs if the format
        // was not single before.
        FEditor.Format->setCurrentIndex(0);
        return;
    }
    FEditor.Format->setCurrentIndex(1);
    // addItems appends, so the old rounds have to go first.
    FEditor.Round->clear();
    FEditor.Round->addItems(NumberedChoices(QStringLiteral("第"), rounds, QStringLiteral("轮")));
    FEditor.Round->setCurrentIndex(0);
    // Going from 5 rounds to 3 drops the starts of rounds 4 and 5; those of 1 to 3 stay.
    DropRoundsAbove(shijianList, rounds);
    ShowRoundTimes();
}

void TMatchF::EntrantsChanged(int Entry)
{
    const bool preset = Entry == EntrantsPreset;
    FEditor.Pairing->setVisible(preset);
    FEditor.RoundLabel->setVisible(preset);
}

// Replaces both rewards, including numbers typed by a privileged user. Stored rewards must
// therefore be filled in after the fee.
void TMatchF::FeeChanged(int Entry)
{
    const auto [winner, loser] = RewardsOfFee(Entry);
    FEditor.Winner->setText(QString::number(winner));
    FEditor.Loser->setText(QString::number(loser));
}

// Applied whenever a match is begun or loaded. Others get their rewards from the fee alone.
void TMatchF::SetRewardsEditable()
{
    FEditor.Winner->setReadOnly(!Privileged());
    FEditor.Loser->setReadOnly(!Privileged());
}

// The time field has no seconds, so ":00" is added to complete the text: "2026-05-01 19:00:00".
QString TMatchF::FieldStart() const
{
    return FEditor.Date->date().toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
           FEditor.Time->time().toString(QStringLiteral("HH:mm")) + QStringLiteral(":00");
}

// A start that cannot be read leaves both fields as they are.
void TMatchF::SetFieldStart(const QString& Start)
{
    const QDateTime start = ParseStartText(Start);
    if (!start.isValid())
        return;
    FEditor.Date->setDate(start.date());
    FEditor.Time->setTime(start.time());
}

int32_t TMatchF::ChosenRounds() const
{
    return FEditor.Rounds->currentIndex() + 1;
}

void TMatchF::NewMatchClicked()
{
    // -1 marks a match that has no number yet. The buttons for updating times and for pairings
    // refuse to work on it, and SubmitMatchClicked uses it to tell creating from changing.
    NowSchoolGAmeId = -1;
    NowLunci = 1;
    SetRewardsEditable();
    FEditor.IdLabel->setText(QStringLiteral("比赛编号：暂无（新比赛）"));
    FBaomingPanel->hide();
    FSchoolArea->hide();
    FPairingLayer->hide();
    FEditorLayer->show();
    FEditorLayer->raise();
}

void TMatchF::CancelEditorClicked()
{
    FEditorLayer->hide();
    FSchoolArea->show();
}

// The order of the steps matters, because setting a box runs its handler: the type comes before
// the level bounds, the format before the rounds, and the fee before the rewards. Otherwise the
// handlers would replace the stored values with their own.
void TMatchF::LoadMatchIntoEditor(const tSchoolGame& Game)
{
    TMatchEditor& e = FEditor;
    SetRewardsEditable();
    // Set before the starts are fetched, since FetchRoundTimes compares the number in the answer
    // with it.
    NowSchoolGAmeId = Game.m_id;
    NowLunci = Game.m_lc;
    e.RoundLabel->setText(QStringLiteral("当前：第 ") + QString::number(Game.m_lc) +
                          QStringLiteral(" 轮"));
    e.IdLabel->setText(QStringLiteral("比赛编号：") + QString::number(Game.m_id));
    e.Name->setText(Game.m_mc);
    // A type number above the known ones is shown as the capture type, so the index stays within
    // the box.
    e.Type->setCurrentIndex(std::min<int>(Game.leixing, TypeCapture));
    if (Game.lunshu <= 1) {
        e.Format->setCurrentIndex(0);
    } else {
        e.Format->setCurrentIndex(1);
        // Three rounds become entry 2, and RoundsChanged then offers rounds 1 to 3. The clamp
        // holds a larger number to the last of the 13 entries.
        e.Rounds->setCurrentIndex(std::clamp(Game.lunshu - 1, 0, e.Rounds->count() - 1));
    }
    e.Round->setCurrentIndex(0);
    SetFieldStart(Game.m_ks);
    e.Entrants->setCurrentIndex(Game.gametype != 0 ? EntrantsFree : EntrantsPreset);
    e.Lower->setCurrentIndex(std::clamp(LevelIndex(Game.xz), 0, e.Lower->count() - 1));
    e.Upper->setCurrentIndex(std::clamp(LevelIndex(Game.xz2), 0, e.Upper->count() - 1));
    e.Limit->setText(QString::number(Game.renshu));
    // A stored time that is not among the choices shows the initial entry, here 15 minutes; the
    // free time falls back to 20 minutes and the fee to 5 gold in the same way.
    e.Forfeit->setCurrentIndex(EntryOf(ForfeitSeconds(), Game.m_cd, 1));
    e.FreeTime->setCurrentIndex(EntryOf(FreeTimeSeconds(), Game.m_ft, 2));
    const bool capture = e.Type->currentIndex() == TypeCapture;
    e.Captures->setEnabled(capture);
    // m_hd is read as the capture count for this type alone; 3 selects the first entry, another
    // value the second.
    if (capture)
        e.Captures->setCurrentIndex(Game.m_hd == 3 ? 0 : 1);
    e.Description->setPlainText(Game.m_guicheng);
    e.Fee->setCurrentIndex(EntryOf(FeeGold(), Game.bz, 5));
    e.Winner->setText(QString::number(Game.shenli));
    e.Loser->setText(QString::number(Game.shibai));
    if (Game.lunshu > 1)
        FetchRoundTimes(Game.m_id);
}

void TMatchF::ShowRoundTimes()
{
    // Sorts the list itself and not a copy, so that row n of the box and entry n of the list are
    // the same round.
    SortRoundTimes(shijianList);
    FEditor.TimesBox->clear();
    for (const TRoundTime& entry : shijianList)
        FEditor.TimesBox->addItem(RoundTimeLine(entry));
}

// The start is stored first and checked afterwards. The quiet check reports a wrong order or too
// short a gap at once but keeps the entry, so the user can correct rounds one by one.
void TMatchF::SetRoundTimeClicked()
{
    SetRoundTime(shijianList, FEditor.Round->currentIndex() + 1, FieldStart());
    ShowRoundTimes();
    ValidateRoundTimes(false);
}

void TMatchF::RoundTimeLineClicked(int Line)
{
    // The index comes from the box, where an item that is not found has row -1.
    if (Line < 0 || size_t(Line) >= shijianList.size())
        return;
    const TRoundTime entry = shijianList[size_t(Line)];
    if (entry.Round >= 1 && entry.Round <= FEditor.Round->count())
        FEditor.Round->setCurrentIndex(entry.Round - 1);
    SetFieldStart(entry.Start);
}

bool TMatchF::ValidateRoundTimes(bool Loud)
{
    const TRoundCheck check =
        matchcentre::ValidateRoundTimes(shijianList, ChosenRounds(), Loud, Privileged());
    if (!check.Message.isEmpty())
        MessageDlg(check.Message, TMsgButtons::OK, HintTitle);
    return check.Ok;
}

void TMatchF::UpdateRoundTimesClicked()
{
    if (NowSchoolGAmeId == -1) {
        MessageDlg(QStringLiteral("该比赛为新比赛,请先设置所有比赛参数!!"), TMsgButtons::OK,
                   HintTitle);
        return;
    }
    if (shijianList.empty()) {
        MessageDlg(QStringLiteral("请设置比赛时间!!"), TMsgButtons::OK, HintTitle);
        return;
    }
    // The check has already shown the exact reason in a box of its own; the message here follows
    // as a second one.
    if (!ValidateRoundTimes(true)) {
        MessageDlg(QStringLiteral("比赛时间设置错误,请检查!!"), TMsgButtons::OK, HintTitle);
        return;
    }
    // Asks UploadRoundTimes to report success. SubmitMatchClicked starts the same upload without
    // setting this, having just shown a message for the match itself.
    NowShowShijianMessage = true;
    UploadRoundTimes();
}

std::optional<QByteArray> TMatchF::WriteProgramFile(const QString& Name, const QString& Line)
{
    const QByteArray bytes = Line.toUtf8() + "\r\n";
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the earlier file whole. The bytes are returned so that the post sends exactly what
    // was written.
    QSaveFile file(ProgramFolder + Name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning("set-up editor: %s cannot be written: %s", qUtf8Printable(Name),
                 qUtf8Printable(file.errorString()));
        return std::nullopt;
    }
    return bytes;
}

// Sends the user, the current match number and the file as one form. For a new match the number is
// -1. No value means the request failed; an empty answer from the page is a value.
std::optional<QString> TMatchF::PostEditorFile(const QString& Page, const QString& Name,
                                               const QByteArray& Content,
                                               const QList<THttpFormField>& More)
{
    const QList<THttpFormField> fields =
        QList<THttpFormField>{{QStringLiteral("uid"), selfUsername},
                              {QStringLiteral("mid"), QString::number(NowSchoolGAmeId)}} +
        More;
    const QList<THttpFormFile> files = {
        {QStringLiteral("content"), Name, Content, QStringLiteral("application/octet-stream")}};
    const QString url = PageUrl(QStringLiteral("newbisai/") + Page);
    // FPost, when set, takes the place of the real request, with the same arguments.
    const THttpReply reply = FPost ? FPost(url, fields, files, 5000, 5000)
                                   : HttpPostMultipart(url, fields, files, 5000, 5000);
    if (!reply.Ok)
        return std::nullopt;
    // The posted file is UTF-8, but the answer is decoded from the ANSI code page.
    return AnsiToString(reply.Body).trimmed();
}

void TMatchF::UploadRoundTimes()
{
    if (shijianList.empty())
        return;
    const std::optional<QByteArray> bytes =
        WriteProgramFile(QStringLiteral("sj.txt"), RoundTimesRecord(shijianList));
    // If the file could not be written nothing is posted, and both failures end in the same
    // message below. The list is left alone, so the update button can send it again.
    const std::optional<QString> reply =
        bytes ? PostEditorFile(QStringLiteral("setbssj.php"), QStringLiteral("sj.txt"), *bytes)
              : std::nullopt;
    if (!reply) {
        MessageDlg(QStringLiteral("比赛时间上传失败!!请点击[更新比赛时间]按钮重新提交"));
        return;
    }
    if (*reply == QLatin1String("ok") && NowShowShijianMessage)
        MessageDlg(QStringLiteral("比赛时间更新成功!!"));
}

void TMatchF::FetchRoundTimes(int32_t MatchId)
{
    const std::optional<QString> reply =
        FetchSchoolPage(QStringLiteral("getbssj.php?uid=") + EncodeQueryValue(selfUsername) +
                        QStringLiteral("&mid=") + EncodeQueryValue(QString::number(MatchId)));
    // No answer, or one that does not begin with "ok ", leaves the list unchanged without a log
    // line. A warning is kept for an answer that claims success and still cannot be read.
    if (!reply || !reply->startsWith(QLatin1String("ok ")))
        return;
    std::optional<TRoundTimesReply> read = ReadRoundTimesReply(*reply);
    if (!read) {
        qWarning("set-up editor: the round starts \"%s\" do not read", qUtf8Printable(*reply));
        return;
    }
    // Starts of another match must not get into the list of the one being edited.
    if (read->MatchId != NowSchoolGAmeId)
        return;
    shijianList = std::move(read->Times);
    ShowRoundTimes();
}

TMatchSetup TMatchF::EditorSetup() const
{
    const TMatchEditor& e = FEditor;
    TMatchSetup s;
    s.School = selfSchoolid;
    s.Name = e.Name->text();
    s.Rounds = ChosenRounds();
    s.Start = s.Rounds > 1 && !shijianList.empty() ? shijianList.front().Start : FieldStart();
    s.ForfeitEntry = e.Forfeit->currentIndex();
    s.FreeTimeEntry = e.FreeTime->currentIndex();
    s.CaptureEntry = e.Captures->currentIndex();
    s.Type = e.Type->currentIndex();
    s.EntrantsEntry = e.Entrants->currentIndex();
    s.FeeEntry = e.Fee->currentIndex();
    s.Limit = e.Limit->text();
    s.Description = e.Description->toPlainText();
    s.LowerEntry = e.Lower->currentIndex();
    s.UpperEntry = e.Upper->currentIndex();
    // SubmitMatchClicked has refused rewards that are not whole numbers before it calls this, so
    // on that path the 0 is not used.
    s.WinReward = WholeNumber(e.Winner->text().trimmed()).value_or(0);
    s.LoseReward = WholeNumber(e.Loser->text().trimmed()).value_or(0);
    return s;
}

// The checks come before the file is written, so a refused entry changes nothing on disk or on the
// server. The match is posted first and its round starts second, because the second post needs the
// number the first one returns.
void TMatchF::SubmitMatchClicked()
{
    TMatchEditor& e = FEditor;
    if (ChosenRounds() > 1 && !ValidateRoundTimes(true)) {
        MessageDlg(QStringLiteral("比赛时间设置有问题,请检查!!"), TMsgButtons::OK, HintTitle);
        return;
    }
    if (!WholeNumber(e.Winner->text().trimmed()) || !WholeNumber(e.Loser->text().trimmed())) {
        MessageDlg(QStringLiteral("请设置正确奖励数量!!"), TMsgButtons::OK, HintTitle);
        return;
    }
    const QString limitText = e.Limit->text().trimmed();
    const std::optional<int32_t> limit = WholeNumber(limitText);
    // Ordinary users may enter 1 to 200. A privileged user may enter digits of any value, even 0
    // or more than 32 bits hold, since the limit is sent as text and not as a number.
    const bool limitOk = Privileged() ? IsAllDigits(limitText) : limit && *limit >= 1 && *limit <= 200;
    if (!limitOk) {
        MessageDlg(QStringLiteral("请设置正确的参赛人数上限!!"), TMsgButtons::OK, HintTitle);
        e.Limit->setFocus();
        return;
    }
    const std::optional<QByteArray> bytes =
        WriteProgramFile(QStringLiteral("gc.txt"), MatchSetupRecord(EditorSetup()));
    const std::optional<QString> reply =
        bytes ? PostEditorFile(QStringLiteral("creatematch.php"), QStringLiteral("gc.txt"), *bytes)
              : std::nullopt;
    const std::optional<int32_t> id = reply ? ReadCreateMatchReply(*reply) : std::nullopt;
    if (!id) {
        // A failed write or request has no answer to log; an answer without a usable number is
        // logged as it came.
        if (reply)
            qWarning("set-up editor: the answer \"%s\" names no match", qUtf8Printable(*reply));
        MessageDlg(QStringLiteral("创建比赛失败!!"));
        return;
    }
    e.IdLabel->setText(QStringLiteral("比赛编号：") + QString::number(*id));
    // Chosen before the number is stored below, since -1 is what tells a new match from a changed
    // one.
    MessageDlg(NowSchoolGAmeId == -1 ? QStringLiteral("创建比赛成功")
                                     : QStringLiteral("比赛更新成功"));
    // Must come before the upload, which sends this number as "mid". A later press of the button
    // then posts the same match with its number instead of -1.
    NowSchoolGAmeId = *id;
    if (ChosenRounds() > 1)
        UploadRoundTimes();
}

void TMatchF::PairingButtonClicked()
{
    if (FEditor.Name->text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("请先设置比赛名称!!"));
        return;
    }
    // Pairings belong to a match number, so the match has to be submitted once before they can be
    // edited.
    if (NowSchoolGAmeId == -1) {
        MessageDlg(QStringLiteral("请先设置比赛参数，再点击下方 [完成] 按钮提交比赛后，再进行对阵编辑!!"));
        return;
    }
    OpenPairingEditor();
}

} // namespace matchcentre
