// The lobby's challenges: the level rules, the panels that prepare and answer a challenge,
// the answer countdowns and the send guard, the list of recent refusals, the automatic
// challenge and its settings file.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTimer>

#include "client/net/LinkSocketUnit.h"
#include "client/net/mainhall.h"
#include "common/myUtils.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/stringList.h"
#include "platform/ui/messageBox.h"

namespace {

const QString TipTitle = QStringLiteral("提示");
const QString GameTipTitle = QStringLiteral("对局提示");
const QString WarningTitle = QStringLiteral("警告");

// The free time of the eight-item boxes, in list order.
constexpr int16_t FreeTimes[] = {300, 600, 900, 1200, 1800, 2400, 3000, 3600};
// The capture answer box's six items.
constexpr int16_t CaptureAnswerTimes[] = {300, 600, 900, 1200, 1800, 3600};
// The minutes written to the settings file for the eight items.
constexpr int32_t FreeMinutes[] = {5, 10, 15, 20, 30, 40, 50, 60};

// The level bands: 0 below 2200 (capture practice), 1 from 2200 to 3199 (the 13x13 game),
// 2 from 3200 (the 19x19 game).
int32_t band(int32_t Score)
{
    // The result also serves as an index into BandMessages in ChallengeUser, so it has to stay
    // within 0 to 2. Each limit belongs to the higher band: 2199 gives 0, 2200 gives 1 and 3200
    // gives 2.
    return Score < 2200 ? 0 : Score < 3200 ? 1 : 2;
}

// An opponent with one of these roles cannot be challenged.
bool staffRole(int32_t Role)
{
    // Roles 0, 7 and 8 pass. ChallengeUser and AutoChallenge both apply this test to the opponent,
    // never to the user's own entry.
    return (Role >= 1 && Role <= 6) || Role == 9;
}

int16_t freeTimeOf(const QComboBox* Box)
{
    // Qt reports -1 when nothing is selected, so the range check also guards the table. The
    // fallback of 600 seconds equals the second item.
    const int i = Box->currentIndex();
    return i >= 0 && i < 8 ? FreeTimes[i] : 600;
}

// The colour code of a colour box (0 nigiri, 1 black, 2 white).
uint8_t colourOf(const QComboBox* Box)
{
    const int i = Box->currentIndex();
    return i >= 0 && i <= 2 ? uint8_t(i) : 0;
}

// The challenger's letter for the answering side's colour item: the answerer plays black
// when the challenger plays white, and the reverse.
QString challengerLetter(uint8_t Colour)
{
    // Colour 1 (answerer black) gives W, 2 gives B, and anything else gives X for nigiri.
    // Image13Click needs this reversal to compare its answer with gamecondition.
    return Colour == 1   ? QStringLiteral("W")
           : Colour == 2 ? QStringLiteral("B")
                         : QStringLiteral("X");
}

} // namespace

// --- Challenging a user ---

void TmainhallFrame::ChallengeUser(int32_t UserId)
{
    try {
        TSingleUser* opp = FindUserById(UserId);
        TSingleUser* self = FindUserByName(username);
        // Both entries must be in the user list, because the level comparison below reads the two
        // scores. A missing entry or a staff opponent ends the call without a message.
        if (!opp || !self || staffRole(opp->roleid))
            return;
        if (CheckBox3->isChecked() && BlackList.contains(opp->username)) {
            MessageDlg(QStringLiteral("对手被列入黑名单，不能挑战！"), TMsgButtons::OK, TipTitle);
            return;
        }
        // A limit of 0 or less switches this test off.
        if (braveLimit > 0 && opp->brave < braveLimit) {
            MessageDlg(QStringLiteral("对手勇气值低于您的设置值，请修改设置！"), TMsgButtons::OK,
                       TipTitle);
            return;
        }
        // For role 1 the opponent's level alone picks the panel, so any band is allowed. For role
        // 0 both must be in the same band: own 2100 against 2300 is band 0 against 1, which shows
        // message 0 and stops.
        int32_t panelBand = -1;
        if (self->roleid == 1) {
            panelBand = band(opp->levelscore);
        } else if (self->roleid == 0) {
            const int32_t own = band(self->levelscore);
            if (own == band(opp->levelscore)) {
                panelBand = own;
            } else {
                static const QString BandMessages[] = {
                    QStringLiteral("你只能和15k及15k以下的小朋友进行吃子练习!"),
                    QStringLiteral("你只能和14k-10k的小朋友对局!"),
                    QStringLiteral("你只能和9k及9k以上的小朋友对局!")};
                MessageDlg(BandMessages[own], TMsgButtons::OK, GameTipTitle);
                return;
            }
        } else if (self->roleid == 2 || self->roleid == 3) {
            MessageDlg(QStringLiteral("好好完成管理工作,请不要下棋贪玩!"), TMsgButtons::OK,
                       GameTipTitle);
            return;
        } else {
            return;
        }

        // Despite its name this holds a numeric user id. The send handlers read it later, so it
        // must be set before the panel is shown. ShowChallengePanel stores an incoming
        // challenger's id in the same field.
        tzUsername = opp->ID;
        const QString shown = opp->aliasname + u'[' + opp->rank + u']';
        if (panelBand == 0) {
            Text1->setText(shown);
            // Index 1 becomes target 5 in Image1Click and index 0 becomes target 3. AutoChallenge
            // splits at the same score of 1000.
            ComboBox12->setCurrentIndex(opp->levelscore >= 1000 ? 1 : 0);
            showInFront(tzChiziLayout);
            return;
        }
        Text2->setText(shown);
        if (panelBand == 1) {
            // The 13x13 game is prepared without a handicap: the box is locked, and a difference
            // of 0 puts both condition boxes on their first item. State 1 makes Image3Click send
            // 332002 instead of 330002.
            ComboBox15->setEnabled(false);
            TzCurrentState = 1;
            SuggestConditions(0);
        } else {
            ComboBox15->setEnabled(true);
            TzCurrentState = 0;
            // The sign matters: a positive difference means the user is the stronger player.
            SuggestConditions(self->levelscore - opp->levelscore);
        }
        showInFront(tzNormalLayout);
    } catch (...) {
    }
}

void TmainhallFrame::ChallengeByName(const QString& UserName)
{
    // The search panel closes even when no user has this name.
    searchLayout->hide();
    if (const TSingleUser* user = FindUserByName(UserName))
        ChallengeUser(user->ID);
}

void TmainhallFrame::SuggestConditions(int32_t Difference)
{
    // The size of the gap sets the handicap and its sign sets the colour. With -650 the colour box
    // goes to 1 (black) and the handicap box to 1 + 450 / 200 = 3. A gap of 1800 reaches 9, and
    // larger ones stay there.
    const int32_t d = std::abs(Difference);
    if (d < 200) {
        ComboBox14->setCurrentIndex(0);
        ComboBox15->setCurrentIndex(0);
        return;
    }
    ComboBox14->setCurrentIndex(Difference > 0 ? 2 : 1);
    // "让先" below 400, then one stone more for every further 200 points, 9 at most.
    ComboBox15->setCurrentIndex(std::min(9, 1 + (d - 200) / 200));
}

void TmainhallFrame::startSendGuard()
{
    // The four handlers that send a challenge or an answer call this as their last or next to last
    // step, outside their try blocks, so the guard starts even if sending threw or there was no
    // connection.
    ChallengeSendAllowed = false;
    ChallengeGuardTicks = 2;
    Timer2->start();
}

void TmainhallFrame::Image3Click()
{
    tzNormalLayout->hide();
    try {
        const int16_t time = freeTimeOf(ComboBox13);
        const uint8_t colour = colourOf(ComboBox14);
        // An empty selection (-1) counts as item 0, which keeps the conversion to an unsigned byte
        // from turning it into 255.
        const uint8_t handi = uint8_t(std::max(0, ComboBox15->currentIndex()));
        if (TcpConnector) {
            if (TzCurrentState == 1)
                TcpConnector->Send_332002(colour, time, handi, 3, 30, tzUsername);
            else
                TcpConnector->Send_330002(colour, time, handi, 3, 30, tzUsername);
        }
    } catch (...) {
    }
    startSendGuard();
}

void TmainhallFrame::Image1Click()
{
    tzChiziLayout->hide();
    try {
        // This box rises in even steps of 300 seconds, so no table is needed: index 3 gives 1200.
        // No selection counts as the first item, 300.
        const int16_t time = int16_t(300 * (std::max(0, ComboBox10->currentIndex()) + 1));
        const uint8_t target = ComboBox12->currentIndex() == 1 ? 5 : 3;
        if (TcpConnector)
            TcpConnector->Send_331002(tzUsername, colourOf(ComboBox11), time, target);
    } catch (...) {
    }
    startSendGuard();
}

// --- Receiving a challenge ---

void TmainhallFrame::ReceiveChallenge(const QString& Rest, int32_t Kind)
{
    try {
        // Role 6 drops the challenge without an answer, as does a challenger who is not in the
        // list. The later refusals send 330008 to the challenger.
        if (selfRoleID == 6)
            return;
        // cutListedUser removes the id from the text it is given, so it works on a copy. Rest must
        // stay whole because ShowChallengePanel cuts the id from it again.
        QString rest = Rest;
        const TSingleUser* challenger = cutListedUser(rest);
        if (!challenger)
            return;
        const int32_t id = challenger->ID;
        const auto decline = [this, id] {
            if (TcpConnector)
                TcpConnector->Send_330008(id);
        };
        const TSingleUser* self = FindUserByName(username);
        if (self && FindGameOfUser(self)) {
            decline();
            return;
        }
        const bool teacher = challenger->roleid == 1;
        const bool teachersWelcome = CheckBox4->isChecked();
        // CheckBox1 refuses everyone except a teacher (role 1) while CheckBox4 is checked. The
        // next test refuses teachers whenever CheckBox4 is clear, even if CheckBox1 is clear too.
        if (CheckBox1->isChecked() && !(teacher && teachersWelcome)) {
            decline();
            return;
        }
        if (teacher && !teachersWelcome) {
            decline();
            return;
        }
        // Teachers are exempt from the courage limit, but not from the blacklist test that
        // follows.
        if (braveLimit > 0 && challenger->brave < braveLimit && !teacher) {
            decline();
            return;
        }
        if (CheckBox3->isChecked() && BlackList.contains(challenger->username)) {
            decline();
            return;
        }
        QFrame* answerPanel = Kind == 3 ? btzChiziLayout : btzNormalLayout;
        // A panel that is still open has an unanswered challenge and a running countdown, so a
        // second one of the same sort is declined instead of overwriting it.
        if (!answerPanel->isHidden()) {
            decline();
            return;
        }
        // The panel is filled while still hidden. resetAnswer also stops the timer, so the start
        // has to come after it.
        ShowChallengePanel(Rest, Kind);
        resetAnswer(Kind == 3);
        (Kind == 3 ? Timer11 : Timer10)->start();
        PlayChallengeSound();
        showInFront(answerPanel);
    } catch (...) {
    }
}

// Rest is changed: the id is taken off the front and the conditions remain for the caller. A field
// that is not a number gives null, just like an id that is not listed.
TSingleUser* TmainhallFrame::cutListedUser(QString& Rest) const
{
    QString idText;
    CutFirstField(Rest, u' ', idText);
    bool ok = false;
    const int32_t id = idText.toInt(&ok);
    return ok ? FindUserById(id) : nullptr;
}

void TmainhallFrame::ShowChallengePanel(const QString& Line, int32_t Kind)
{
    QString rest = Line;
    const TSingleUser* challenger = cutListedUser(rest);
    if (!challenger)
        return;
    tzUsername = challenger->ID;
    const QString record =
        QString::number(challenger->wins) + u'/' + QString::number(challenger->lost);
    const QString courage = QString::number(challenger->brave);
    if (Kind == 3) {
        Text10->setText(challenger->aliasname);
        Text12->setText(challenger->rank);
        Text11->setText(record);
        Text13->setText(courage);
        FillCaptureAnswerPanel(rest);
    } else {
        Text6->setText(challenger->aliasname);
        Text8->setText(challenger->rank);
        Text7->setText(record);
        Text9->setText(courage);
        // Only Kind 1 lets the user change the handicap. It also sets state 0, so Image13Click
        // replies with the 330 messages; other kinds reaching this branch set state 1 and use the
        // 332 messages.
        ComboBox4->setEnabled(Kind == 1);
        TzCurrentState = Kind == 1 ? 0 : 1;
        FillNormalAnswerPanel(rest);
    }
    sendWord(QStringLiteral("bringtofront"));
}

void TmainhallFrame::PlayChallengeSound()
{
    if (!SoundOn)
        return;
    // bounded(2) yields 0 or 1, so either sound is equally likely. If the chosen file does not
    // exist, nothing is played.
    const QString file = QRandomGenerator::global()->bounded(2) == 0
                             ? QStringLiteral("wav/tarno_31.wav")
                             : QStringLiteral("wav/tarno_30.wav");
    if (QFile::exists(ProgramPath(file)))
        PlayWavFile(file);
}

// Restores the count and bar to 15 and stops the timer for one of the two answer panels. It serves
// both before a countdown starts and after an answer or timeout, so it never starts the timer
// itself.
void TmainhallFrame::resetAnswer(bool Capture)
{
    (Capture ? CaptureAnswerCountdown : NormalAnswerCountdown) = 15;
    (Capture ? ProgressBar4 : ProgressBar3)->setValue(15);
    (Capture ? Timer11 : Timer10)->stop();
}

void TmainhallFrame::answerTick(bool Capture)
{
    // The reference makes the decrement reach the member itself, so the count carries over to the
    // next tick.
    int32_t& countdown = Capture ? CaptureAnswerCountdown : NormalAnswerCountdown;
    --countdown;
    (Capture ? ProgressBar4 : ProgressBar3)->setValue(std::max(0, countdown));
    if (countdown > 0)
        return;
    // When the count reaches 0 the challenge is declined for the user. The reset then stops the
    // timer, which keeps further ticks from declining again.
    if (TcpConnector)
        TcpConnector->Send_330008(tzUsername);
    resetAnswer(Capture);
    (Capture ? btzChiziLayout : btzNormalLayout)->hide();
}

void TmainhallFrame::Image13Click()
{
    try {
        const uint8_t colour = colourOf(ComboBox3);
        const int16_t time = freeTimeOf(ComboBox2);
        const uint8_t handi = uint8_t(std::max(0, ComboBox4->currentIndex()));
        const QString seconds =
            ComboBox6->currentIndex() == 1 ? QStringLiteral("60") : QStringLiteral("30");
        // The answer is written from the challenger's side so that it can be compared as text.
        // Black, the second time item, no handicap and 30 seconds give "W 600 0 3 30"; field order
        // and single spaces matter, since any difference counts as changed conditions.
        const QString answer = challengerLetter(colour) + u' ' + QString::number(time) + u' ' +
                               QString::number(handi) + QStringLiteral(" 3 ") + seconds;
        if (TcpConnector) {
            const bool low = TzCurrentState == 1;
            // Unchanged conditions accept the challenge with a 004 message. Changed ones go back
            // as a 002 message, the same one Image3Click uses for a new challenge, so the other
            // side receives a counter-offer.
            if (answer == gamecondition) {
                if (low)
                    TcpConnector->Send_332004(colour, time, handi, 3, 30, tzUsername);
                else
                    TcpConnector->Send_330004(colour, time, handi, 3, 30, tzUsername);
            } else if (low) {
                TcpConnector->Send_332002(colour, time, handi, 3, 30, tzUsername);
            } else {
                TcpConnector->Send_330002(colour, time, handi, 3, 30, tzUsername);
            }
        }
    } catch (...) {
    }
    btzNormalLayout->hide();
    startSendGuard();
    // Stopping the countdown is essential here: otherwise answerTick would later send a refusal
    // for a challenge already answered.
    resetAnswer(false);
}

void TmainhallFrame::Image15Click()
{
    try {
        const int i = ComboBox7->currentIndex();
        // The six-item box needs its own table because it skips 2400 and 3000: index 5 means 3600
        // here but 2400 in FreeTimes.
        const int16_t time = i >= 0 && i < 6 ? CaptureAnswerTimes[i] : 600;
        const uint8_t target = ComboBox9->currentIndex() == 1 ? 5 : 3;
        if (TcpConnector)
            TcpConnector->Send_331004(tzUsername, colourOf(ComboBox8), time, target);
    } catch (...) {
    }
    btzChiziLayout->hide();
    startSendGuard();
    resetAnswer(true);
}

void TmainhallFrame::ChallengeDeclined(const QString& ShownName)
{
    // The refusal names the user by alias, while declineList holds user names, which AutoChallenge
    // looks up. The first entry with a matching alias is taken. The chat line below appears even
    // if nobody matches.
    for (const THallUserEntry& e : AllUsers) {
        if (e.User->aliasname != ShownName)
            continue;
        if (!declineList.contains(e.User->username))
            declineList.append(e.User->username);
        break;
    }
    AddChatInfo(ShownName + QStringLiteral(" 拒绝了你的对局申请"), QColor(0xFFDD6666), QString(),
                0);
}

// --- The automatic challenge ---

void TmainhallFrame::Image12Click()
{
    if (!TcpConnector || !TcpConnector->connected)
        return;
    if (selfRoleID == 5) {
        MessageDlg(QStringLiteral("帐号正接受处罚，不能下棋！"), TMsgButtons::OK, WarningTitle);
        return;
    }
    // Role 5 has already been turned away with its own message. Roles 0, 7 and 8 get past this
    // test.
    if ((selfRoleID >= 1 && selfRoleID <= 4) || selfRoleID == 6 || selfRoleID == 9) {
        MessageDlg(QStringLiteral("自动挑战功能仅对学生开放！"));
        return;
    }
    if (!canAutotiaozhan) {
        MessageDlg(QStringLiteral("距离下次使用自动挑战功能时间：") +
                   QString::number(AutoChallengeCooldown) + QStringLiteral("秒"));
        return;
    }
    const TSingleUser* self = FindUserByName(username);
    if (!self)
        return;
    if (FindGameOfUser(self)) {
        MessageDlg(QStringLiteral("你正在进行对局，无法自动挑战！"));
        return;
    }
    if (selfBrave < 50) {
        MessageDlg(QStringLiteral("勇气低于50，无法使用自动挑战功能！"), TMsgButtons::OK,
                   WarningTitle);
        return;
    }
    // The lock is set only after every check has passed, so a refused attempt does not cost the
    // user a waiting period.
    canAutotiaozhan = false;
    showInFront(autotiaozhanLayout);
    AutoChallengeCooldown = 15;
    autotiaozhanCount = 0;
    ProgressBar2->setValue(0);
    Label3->setText(QStringLiteral("开始自动挑战..."));
    // The timers start before AutoChallenge runs because it may call CloseAutoChallenge at once,
    // which stops autotiaozhanTimer and hides the panel. Starting them afterwards would undo that.
    autotiaozhanTimer->start();
    Timer6->start();
    Timer14->start();
    AutoChallenge();
}

void TmainhallFrame::AutoChallenge()
{
    try {
        const TSingleUser* self = FindUserByName(username);
        if (AllUsers.empty() || !self || self->roleid == 1 || self->roleid == 2 ||
            self->roleid == 3 || self->roleid == 6) {
            CloseAutoChallenge();
            return;
        }
        const int16_t time = freeTimeOf(ComboBox21);
        const uint8_t colour = colourOf(ComboBox22);
        const int32_t l = self->levelscore;
        for (const THallUserEntry& e : AllUsers) {
            // The count rises by one per challenge sent, so skipped users do not use up the limit.
            if (autotiaozhanCount >= tiaozhanLimit)
                break;
            const TSingleUser& u = *e.User;
            // The blacklist applies here whether or not CheckBox3 is checked, unlike in
            // ChallengeUser. Users who recently refused or are already in a game are passed over
            // too.
            if (&u == self || staffRole(u.roleid) || BlackList.contains(u.username) ||
                declineList.contains(u.username) || (braveLimit > 0 && u.brave < braveLimit) ||
                FindGameOfUser(&u))
                continue;
            const int32_t p = u.levelscore;
            if (!TcpConnector)
                break;
            // Capture practice is split at 1000: below it the target is 3, from there up to 2199
            // it is 5, and the two groups are not mixed.
            if (l < 1000) {
                if (p >= 1000)
                    continue;
                TcpConnector->Send_331002(u.ID, colour, time, 3);
            } else if (l < 2200) {
                if (p < 1000 || p >= 2200)
                    continue;
                TcpConnector->Send_331002(u.ID, colour, time, 5);
            } else if (l < 3200) {
                if (p < 2200 || p >= 3200)
                    continue;
                TcpConnector->Send_332002(colour, time, 0, 3, 30, u.ID);
            } else {
                // In the top band the scores may differ by at most 150, and the opponent must be
                // in that band too. With 3300 the accepted range is 3200 to 3450, not 3150 to
                // 3450. The handicap sent is 0.
                if (p < 3200 || p < l - 150 || p > l + 150)
                    continue;
                TcpConnector->Send_330002(colour, time, 0, 3, 30, u.ID);
            }
            ++autotiaozhanCount;
        }
        Label3->setText(autotiaozhanCount == 0
                            ? QStringLiteral("未找到级别相近的小朋友，自动挑战失败！")
                            : QStringLiteral("向") + QString::number(autotiaozhanCount) +
                                  QStringLiteral("位级别相近的小朋友发出了挑战！"));
    } catch (...) {
    }
}

void TmainhallFrame::autotiaozhanTimerTimer()
{
    // The bar doubles as the clock: from 0 it gains 10 per tick, so the tenth tick reaches 100 and
    // closes the panel.
    ProgressBar2->setValue(ProgressBar2->value() + 10);
    if (ProgressBar2->value() < 100)
        return;
    ProgressBar2->setValue(0);
    autotiaozhanTimer->stop();
    autotiaozhanLayout->hide();
    CloseAutoChallenge();
}

// Can be called repeatedly, also when the panel is already hidden. It leaves canAutotiaozhan and
// AutoChallengeCooldown alone, so closing early does not shorten the wait.
void TmainhallFrame::CloseAutoChallenge()
{
    Label3->setText(QStringLiteral("开始自动挑战..."));
    ProgressBar2->setValue(0);
    autotiaozhanCount = 0;
    autotiaozhanTimer->stop();
    autotiaozhanLayout->hide();
}

void TmainhallFrame::Button1Click()
{
    try {
        const int i = ComboBox21->currentIndex();
        // FreeMinutes must stay in step with FreeTimes, since the same box supplies seconds to
        // AutoChallenge: index 2 is 15 here and 900 there. The fallback of 10 matches the 600
        // seconds of freeTimeOf.
        const int32_t minutes = i >= 0 && i < 8 ? FreeMinutes[i] : 10;
        static const QString Letters[] = {QStringLiteral(" X"), QStringLiteral(" B"),
                                          QStringLiteral(" W")};
        const int c = ComboBox22->currentIndex();
        TStringList lines;
        // The file gets a single line of minutes and colour letter, such as "20 W" for index 3 and
        // colour 2. The letters follow the user's own colour, not the reversed order of
        // challengerLetter.
        lines.Add(QString::number(minutes) + Letters[c >= 0 && c <= 2 ? c : 0]);
        lines.SaveToFile(ProgramPath(QStringLiteral("system/tiaozhan.txt")), TEncoding::Ansi);
    } catch (...) {
    }
    // The panel closes even if saving threw, and the user is not told of the failure.
    autoLayout->hide();
}
