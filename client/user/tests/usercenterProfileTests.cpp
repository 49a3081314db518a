/*
 * Drives a user centre frame without a network and checks its profile side: the login-day badge,
 * the progress line, birthday and sex, and the exchanges of values for beans and of beans for
 * gold. A test typically feeds the frame a "userinfo" reply or puts a page reply into
 * Pages.Replies, then calls the click handler directly. The outcome is read from the labels and
 * public fields, the addresses in Pages.Asked, the recorded message boxes and the words sent to
 * the shell. Calling Make again gives a fresh frame, which has lost the host and user set in
 * SetUp, while Pages, Words and the picture folder carry on.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <functional>
#include <vector>

#include "client/user/tests/usercenterTestUtil.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/windowFit.h"

using namespace usercenter_test;

namespace {

// The frame of a student with a start-up reply read.
class UsercenterProfile : public TFrameFixture {
protected:
    void SetUp() override
    {
        // Builds Frame through Make, so it has to run before the calls on Frame below.
        TFrameFixture::SetUp();
        // The recorder is reached through a function and is not a member of the fixture, so boxes
        // noted by an earlier test are dropped here.
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone;
        // Make starts the frame with the host "default.host"; the addresses expected below carry
        // "web.host" because of this call.
        Frame->SetServerName(QStringLiteral("web.host"));
        Frame->SetUserInfo(QStringLiteral("amy"), QStringLiteral("艾米"), 0, 23,
                           QStringLiteral("pw"));
    }

    // Fields replace the default reply from the front, so a short list leaves the later fields at
    // their defaults and an empty list reads the defaults alone.
    void Read(const QStringList& Fields) { Frame->ParseHomeReply(UserInfo(Fields)); }
    QStringList Messages() const { return MessageRecorder()->Texts(); }
    // A hidden hint counts as no hint, whatever text its label still holds. isHidden is asked
    // rather than isVisible because most tests never show the frame, and a child of an unshown
    // window is not visible.
    QString Hint() const { return Frame->ssLayout->isHidden() ? QString() : Frame->ssText->text(); }
    // The addresses asked of Path.
    QStringList AskedOf(const QString& Path) const { return Pages.Asked.filter(Path); }
};

QRgb BadgePixel(Tdengji& Badge, int X)
{
    // Samples two pixels in from the left and top of a picture that starts at X, so the test does
    // not hang on the picture's very edge.
    return Badge.grab().toImage().pixel(X + 2, 2);
}

} // namespace

TEST(UsercenterBadge, LevelsAndTheirParts)
{
    struct TCase {
        int32_t Value, Level, Sun, Moon, Star, Shengyu;
    };
    // In these rows level n lasts until n * (n + 4) days: level 2 ends at 12, so 5 days leave 7. A
    // sun stands for 16 levels, a moon for 4 and a star for 1, so 500 days give level 21 = 16 + 4
    // + 1, with 525 - 500 = 25 days to go. A negative value still counts as level 1, with 5 + 3 =
    // 8 days left.
    const TCase cases[] = {
        {4, 1, 0, 0, 1, 1},     {5, 2, 0, 0, 2, 7},     {11, 2, 0, 0, 2, 1},    {12, 3, 0, 0, 3, 9},
        {300, 16, 1, 0, 0, 20}, {450, 20, 1, 1, 0, 30}, {500, 21, 1, 1, 1, 25}, {-3, 1, 0, 0, 1, 8},
    };
    for (const TCase& c : cases) {
        Tdengji badge(nullptr, QString());
        badge.setValue(c.Value);
        EXPECT_EQ(BadgeLevel(c.Value), c.Level) << c.Value;
        EXPECT_EQ(badge.sun, c.Sun) << c.Value;
        EXPECT_EQ(badge.moon, c.Moon) << c.Value;
        EXPECT_EQ(badge.star, c.Star) << c.Value;
        EXPECT_EQ(badge.shengyu(), c.Shengyu) << c.Value;
    }
    // The present value changes nothing: 0 is the value at creation.
    Tdengji badge(nullptr, QString());
    // Set to 0 afresh, level 1 would show one star; since 0 is already the value, the parts stay
    // at 0.
    badge.setValue(0);
    EXPECT_EQ(badge.shengyu(), 0);
    EXPECT_EQ(badge.star, 0);
}

TEST_F(UsercenterProfile, TheBadgePaintsSunsMoonsAndStarsAt18PixelSteps)
{
    // Each kind gets one plain colour, so a single pixel tells which picture was painted at a
    // step.
    Picture(QStringLiteral("sun"), 0xFFFF0000);
    Picture(QStringLiteral("moon"), 0xFF00FF00);
    Picture(QStringLiteral("star"), 0xFF0000FF);
    Tdengji badge(nullptr, Folder.path() + u'/');
    badge.resize(122, 25);
    badge.setValue(500); // level 21: a sun, a moon, a star
    EXPECT_EQ(BadgePixel(badge, 0), 0xFFFF0000u);
    EXPECT_EQ(BadgePixel(badge, 18), 0xFF00FF00u);
    EXPECT_EQ(BadgePixel(badge, 36), 0xFF0000FFu);
    badge.setValue(300); // level 16: one sun only
    EXPECT_EQ(BadgePixel(badge, 0), 0xFFFF0000u);
    EXPECT_NE(BadgePixel(badge, 18), 0xFF00FF00u);
    badge.setValue(4); // one star at x 0
    EXPECT_EQ(BadgePixel(badge, 0), 0xFF0000FFu);
    // Going from 4 back to 0 is a real change, so the star painted before has to disappear. The
    // loop looks for opaque blue at all three places.
    badge.setValue(0);
    for (int x : {0, 18, 36})
        EXPECT_NE(qAlpha(BadgePixel(badge, x)) == 255 && qGreen(BadgePixel(badge, x)) == 0 &&
                      qBlue(BadgePixel(badge, x)) == 255,
                  true);
    // A missing moon takes no place: the star moves to the moon's place.
    ASSERT_TRUE(QFile::remove(Folder.path() + QStringLiteral("/tb/moon.png")));
    // The same badge painted the moon earlier, so this holds only if the removed file is noticed
    // by a badge that already exists.
    badge.setValue(500);
    EXPECT_EQ(BadgePixel(badge, 0), 0xFFFF0000u);
    EXPECT_EQ(BadgePixel(badge, 18), 0xFF0000FFu);
}

TEST_F(UsercenterProfile, AStudentGetsTheBadgeFromTheLoginDaysOtherRolesNone)
{
    EXPECT_EQ(Frame->dengjiShow, nullptr);
    // The login days are the fifth field, here 12.
    Read({QStringLiteral("2010-01-01"), QStringLiteral("0"), QStringLiteral("130"),
          QStringLiteral("140"), QStringLiteral("12")});
    ASSERT_NE(Frame->dengjiShow, nullptr);
    EXPECT_EQ(Frame->dengjiShow->parentWidget(), Frame->dengjiLayout);
    EXPECT_EQ(Frame->dengjiShow->size(), Frame->dengjiLayout->size());
    EXPECT_EQ(Frame->dengjiShow->value(), 12);
    Tdengji* badge = Frame->dengjiShow;
    // A second reply must update the badge in place; a new one each time would pile up children in
    // dengjiLayout.
    Read({QStringLiteral("2010-01-01"), QStringLiteral("0"), QStringLiteral("130"),
          QStringLiteral("140"), QStringLiteral("30")});
    EXPECT_EQ(Frame->dengjiShow, badge);
    EXPECT_EQ(badge->value(), 30);

    // Replaces the frame, so pointers taken from the old one, such as badge, must not be used from
    // here on.
    Make();
    Frame->SetUserInfo(QStringLiteral("tom"), QString(), 1, 23, QStringLiteral("pw"));
    // The default reply carries 12 login days too, so it is the role alone that keeps the badge
    // away.
    Read({});
    EXPECT_EQ(Frame->dengjiShow, nullptr);
}

TEST_F(UsercenterProfile, TheProgressLineByRoleScoreAndCapturedStones)
{
    struct TCase {
        int32_t Role, Score;
        const char* Chizi;
        bool Shown;
        int Position, Maximum;
        const char* Caption;
    };
    // Below a score of 2200 the bar counts captured stones within the present step: 299 lies in
    // 250 to 300, giving 49 of 50, and 300 opens the step to 380, giving 0 of 80. From 2200 it
    // counts towards 2400 in tenths of 20 points: 2399 gives 199 / 20 = 9, with 1 point missing.
    // Roles 1 and 6 get no bar, whatever the score.
    const TCase cases[] = {
        {0, 0, "299", true, 49, 50, "吃子数: 299/300"},
        {0, 0, "300", true, 0, 80, "吃子数: 300/380"},
        {0, 0, "379", true, 79, 80, "吃子数: 379/380"},
        {0, 2199, "40", true, 40, 50, "吃子数: 40/50"},
        {0, 2200, "40", true, 0, 10, "离升级还需: 200 分"},
        {0, 2399, "40", true, 9, 10, "离升级还需: 1 分"},
        {1, 0, "40", false, 0, 0, nullptr},
        {6, 2500, "40", false, 0, 0, nullptr},
    };
    for (const TCase& c : cases) {
        Make();
        Frame->SetUserInfo(QStringLiteral("amy"), QString(), c.Role, 23, QStringLiteral("pw"));
        // The score is the part after the backquote. It is set before the reply is read, because
        // it decides which of the two lines is shown.
        Frame->SetRankInfo(QStringLiteral("级`") + QString::number(c.Score));
        // Eleven fields come first, so the stones appended below land at index 11, where the
        // default reply has 40.
        QStringList fields(11, QStringLiteral("0"));
        fields[0] = QStringLiteral("2010-01-01");
        fields << QString::fromLatin1(c.Chizi);
        Read(fields);
        EXPECT_EQ(!Frame->ProgressBar1->isHidden(), c.Shown) << c.Role << " " << c.Score;
        if (!c.Shown)
            continue;
        EXPECT_EQ(Frame->ProgressBar1->value(), c.Position) << c.Chizi << " " << c.Score;
        EXPECT_EQ(Frame->ProgressBar1->maximum(), c.Maximum) << c.Chizi << " " << c.Score;
        EXPECT_EQ(Frame->chiziText->text(), QString::fromUtf8(c.Caption));
    }
}

TEST_F(UsercenterProfile, RankInfoShowsTheUpgradeProgressOfAStudentFrom2200)
{
    // No reply is read here: the rank info alone must bring up the line. 2260 is 60 points into
    // the step, so the bar stands at 60 / 20 = 3 and 140 points are missing.
    Frame->SetRankInfo(QStringLiteral("1段`2260"));
    EXPECT_FALSE(Frame->ProgressBar1->isHidden());
    EXPECT_EQ(Frame->chiziText->text(), QStringLiteral("离升级还需: 140 分"));
    EXPECT_EQ(Frame->ProgressBar1->value(), 3);
    // A score that is not a number leaves the earlier score and its line in place.
    Frame->SetRankInfo(QStringLiteral("2段`abc"));
    EXPECT_EQ(Frame->myScore, 2260);
    EXPECT_EQ(Frame->chiziText->text(), QStringLiteral("离升级还需: 140 分"));
}

TEST_F(UsercenterProfile, TheBirthdayIsCheckedThenSavedAsYearMonthDay)
{
    Read({QStringLiteral("2008-02-29")});
    EXPECT_EQ(Frame->ComboBox2->currentText(), QStringLiteral("2008年"));
    EXPECT_EQ(Frame->ComboBox3->currentText(), QStringLiteral("2月"));
    EXPECT_EQ(Frame->ComboBox4->currentText(), QStringLiteral("29日"));
    struct TCase {
        int Year, Month, Day;
        bool Valid;
        const char* Date;
    };
    // 2008 is a leap year and 2009 is not, so the same 29 February passes once and fails once. The
    // other rows try the ends of months of 30 and 31 days.
    const TCase cases[] = {
        {2008, 2, 29, true, "2008-02-29"}, {2009, 2, 29, false, nullptr},
        {2009, 2, 28, true, "2009-02-28"}, {2010, 4, 31, false, nullptr},
        {2010, 5, 31, true, "2010-05-31"}, {2012, 11, 30, true, "2012-11-30"},
        {1950, 9, 31, false, nullptr},
    };
    for (const TCase& c : cases) {
        Pages.Asked.clear();
        MessageRecorder()->Clear();
        Frame->Edit1Click();
        EXPECT_FALSE(Frame->birthdayLayout->isHidden());
        // The lists start at 1950, at month 1 and at day 1, so the index is the number less that
        // start: 2008 is row 58.
        Frame->ComboBox2->setCurrentIndex(c.Year - 1950);
        Frame->ComboBox3->setCurrentIndex(c.Month - 1);
        Frame->ComboBox4->setCurrentIndex(c.Day - 1);
        // Holds the date saved by the last valid case, which a refused date must leave standing.
        const QString before = Frame->Edit1->text();
        Frame->Button2Click();
        EXPECT_TRUE(Frame->birthdayLayout->isHidden());
        if (!c.Valid) {
            EXPECT_EQ(Messages(), QStringList{QStringLiteral("生日日期无效，请重新选择！")})
                << c.Year << "-" << c.Month << "-" << c.Day;
            EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("平台提示"));
            EXPECT_TRUE(Pages.Asked.isEmpty());
            EXPECT_EQ(Frame->Edit1->text(), before);
            continue;
        }
        const QString date = QString::fromLatin1(c.Date);
        EXPECT_TRUE(Messages().isEmpty());
        // The table has no reply for this page, so the request ends in a 404; the new date is
        // shown all the same and no box appears.
        EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("生日:") + date);
        EXPECT_EQ(Pages.Asked, QStringList{QStringLiteral("http://web.host:8080/dudizuzaduz/yhzx/"
                                                          "xiugai.php?myid=amy&t_id=1&xg=") +
                                           date});
    }
}

TEST_F(UsercenterProfile, TheSexIsSavedByItsIndexAndTheReplyIsNotRead)
{
    Pages.Fail = true;
    // A combo box signals a change only when its index differs, so 1 comes first and 0 second to
    // get two requests.
    Frame->ComboBox1->setCurrentIndex(1);
    Frame->ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(
        Pages.Asked,
        (QStringList{
            QStringLiteral("http://web.host:8080/dudizuzaduz/yhzx/xiugai.php?myid=amy&t_id=2&xg=1"),
            QStringLiteral(
                "http://web.host:8080/dudizuzaduz/yhzx/xiugai.php?myid=amy&t_id=2&xg=0")}));
    EXPECT_TRUE(Frame->ssLayout->isHidden());
    // The start-up reply sets the chooser without saving it.
    Pages.Asked.clear();
    // The chooser stands at 0 and the reply says 1, so the index really changes here, and the
    // frame has to keep that change from being sent.
    Read({QStringLiteral("2010-01-01"), QStringLiteral("1")});
    EXPECT_EQ(Frame->ComboBox1->currentIndex(), 1);
    EXPECT_TRUE(AskedOf(QStringLiteral("xiugai")).isEmpty());
}

TEST_F(UsercenterProfile, TheValueLinesOfferWhatLiesAbove120)
{
    // 120 points must remain, so 100 offers 0 and not a negative number, while 150 offers 150 -
    // 120 = 30.
    Read({QStringLiteral("2010-01-01"), QStringLiteral("0"), QStringLiteral("100"),
          QStringLiteral("150")});
    EXPECT_EQ(Frame->Text48->text(), QStringLiteral("你目前有 100 勇气值，最多可兑换 0 勇气豆"));
    EXPECT_EQ(Frame->Text50->text(), QStringLiteral("你目前有 150 智慧值，最多可兑换 30 智慧豆"));
}

TEST_F(UsercenterProfile, TheBeansDialogOpensOnItsTabForAKnownUser)
{
    Frame->BeansClick(3);
    EXPECT_FALSE(Frame->douziLayout->isHidden());
    EXPECT_EQ(Frame->TabControl2->tabText(Frame->TabControl2->currentIndex()),
              QStringLiteral("智慧豆"));
    EXPECT_EQ(Frame->TabControl2->count(), 5);
    EXPECT_TRUE(Frame->Memo7->text().contains(QStringLiteral("每50个幸运豆可兑换1个金币。")));
    // The new frame has been given no user, so the dialog must stay closed.
    Make();
    Frame->BeansClick(0);
    EXPECT_TRUE(Frame->douziLayout->isHidden());
}

TEST_F(UsercenterProfile, ExchangingValueForBeans)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/duihuandou.php");
    Read({QStringLiteral("2010-01-01"), QStringLiteral("0"), QStringLiteral("150"),
          QStringLiteral("160")});
    // An amount that is not a whole number is refused here.
    Frame->Edit4->setText(QStringLiteral("三十"));
    Frame->Button8Click();
    EXPECT_EQ(Hint(), QStringLiteral("请输入正确的兑换数量！"));
    EXPECT_TRUE(AskedOf(page).isEmpty());

    Pages.Replies[page] = QStringLiteral("yqz:120`65");
    // The spaces around the number are dropped: the address carries num=30.
    Frame->Edit4->setText(QStringLiteral(" 30 "));
    Frame->Button8Click();
    EXPECT_EQ(AskedOf(page), QStringList{QStringLiteral("http://web.host:8080") + page +
                                         QStringLiteral("?myid=amy&ft=1&num=30")});
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("兑换成功！！")});
    // The reply's first number is the new value and the second the new count of beans. The line of
    // Text48 is worked out again from 120, which leaves nothing to offer.
    EXPECT_EQ(Frame->selfBrave, 120);
    EXPECT_EQ(Frame->yqdouText->text(), QStringLiteral("65"));
    EXPECT_EQ(Frame->Text48->text(), QStringLiteral("你目前有 120 勇气值，最多可兑换 0 勇气豆"));

    Pages.Replies[page] = QStringLiteral("zhz:150`18");
    Frame->Edit5->setText(QStringLiteral("10"));
    Frame->Button9Click();
    EXPECT_TRUE(Pages.Asked.last().endsWith(QStringLiteral("ft=2&num=10")));
    EXPECT_EQ(Frame->selfZhihui, 150);
    EXPECT_EQ(Frame->zhdouText->text(), QStringLiteral("18"));

    // Refusals, failures and other replies change nothing.
    const std::pair<const char*, const char*> replies[] = {
        {"fail", "兑换失败!请输入正确的兑换数量!!"},
        {"", "兑换失败!请检查网络连接!!"},
        {"ok", ""},
        {"xx yqz:1`2", ""},
    };
    // A new frame for each reply starts with no hint and zero values, so nothing can be left over
    // from the case before. Edit4 keeps its initial text, which has to be a whole number for the
    // request to go out at all.
    for (const auto& [reply, hint] : replies) {
        Make();
        Frame->SetUserInfo(QStringLiteral("amy"), QString(), 0, 23, QStringLiteral("pw"));
        Pages.Replies[page] = QString::fromUtf8(reply);
        MessageRecorder()->Clear();
        Frame->Button8Click();
        EXPECT_EQ(Hint(), QString::fromUtf8(hint)) << reply;
        EXPECT_TRUE(Messages().isEmpty()) << reply;
        EXPECT_EQ(Frame->selfBrave, 0);
        EXPECT_EQ(Frame->yqdouText->text(), QStringLiteral("0"));
    }
    // A failed request gives the same hint as an empty reply does.
    Pages.Fail = true;
    Frame->Button8Click();
    EXPECT_EQ(Hint(), QStringLiteral("兑换失败!请检查网络连接!!"));
    // A field that is not a number ends the reply: the value read before it stays.
    Pages.Fail = false;
    Pages.Replies[page] = QStringLiteral("yqz:125`many");
    Frame->Button8Click();
    EXPECT_EQ(Frame->selfBrave, 125);
    EXPECT_EQ(Frame->yqdouText->text(), QStringLiteral("0"));
}

TEST_F(UsercenterProfile, ChoosingARowOfTheGoldExchange)
{
    EXPECT_EQ(Frame->CurDuihuan, 1);
    EXPECT_FALSE(Frame->Edit6->isHidden());
    EXPECT_TRUE(Frame->Edit11->isHidden());
    // The rows are not evenly spaced: the steps are 38 pixels at first, then 41 and 42, so the
    // places are listed and not calculated.
    const int markerY[6] = {206, 244, 282, 320, 361, 403};
    QLineEdit* const fields[6] = {Frame->Edit6, Frame->Edit7,  Frame->Edit8,
                                  Frame->Edit9, Frame->Edit10, Frame->Edit11};
    for (int row = 1; row <= 6; ++row) {
        Frame->DuihuanRowClick(row);
        EXPECT_EQ(Frame->CurDuihuan, row);
        EXPECT_EQ(Frame->Image87->pos(), QPoint(75, markerY[row - 1]));
        // The exchange button moves along with the marker, 3 pixels lower.
        EXPECT_EQ(Frame->Image88->pos(), QPoint(587, markerY[row - 1] + 3));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(!fields[i]->isHidden(), i == row - 1) << row;
    }
}

// Each balance of the gold exchange follows the picture of its kind, and the exchange button
// is the caption picture "兑换" at its own proportions, big enough to read.
TEST_F(UsercenterProfile, TheGoldExchangeNamesItsBalancesAndItsButton)
{
    // The pictures are written before Make, so that the frame built there finds them; the one from
    // SetUp was built without them.
    for (const char* name : {"a15", "a19", "a20", "a21", "a22", "a23", "a24"})
        Picture(QLatin1String(name), qRgb(0, 0, 255));
    Make();
    const std::pair<QLabel*, const char*> balances[6] = {
        {Frame->Text54, "a22"}, {Frame->Text55, "a23"}, {Frame->Text56, "a24"},
        {Frame->Text57, "a21"}, {Frame->Text58, "a20"}, {Frame->Text59, "a19"}};
    const QList<TUserPicture*> pictures = Frame->goldLayout->findChildren<TUserPicture*>();
    for (const auto& [balance, kind] : balances) {
        // The picture just left of the balance, on its line.
        const TUserPicture* before = nullptr;
        // A picture counts when it shares the balance's parent, since geometry is relative to the
        // parent, when it ends 1 to 11 pixels left of the balance, and when the two overlap in
        // height.
        for (const TUserPicture* p : pictures) {
            const QRect r = p->geometry();
            if (p->parentWidget() == balance->parentWidget() && r.right() < balance->x() &&
                r.right() > balance->x() - 12 && r.top() < balance->geometry().bottom() &&
                r.bottom() > balance->y())
                before = p;
        }
        ASSERT_NE(before, nullptr) << kind;
        EXPECT_TRUE(before->PictureFile().endsWith(QStringLiteral("tb/%1.png").arg(kind)))
            << before->PictureFile().toStdString();
    }
    EXPECT_TRUE(Frame->Image88->PictureFile().endsWith(QStringLiteral("tb/a15.png")));
    EXPECT_GE(Frame->Image88->width(), 60);
    // The test picture is a square of 8 × 8, so the expected 3.75 to 1 cannot come from the file:
    // a width of 60 needs a height of about 16.
    EXPECT_NEAR(double(Frame->Image88->width()) / Frame->Image88->height(), 120.0 / 32, 0.2);
}

namespace {
// Notes, for each box shown, the words the shell had received by then.
struct TWordsAtBox : public TMessageService {
    explicit TWordsAtBox(const QStringList& Words) : FWords(Words) {}
    TModalResult Show(const TMessageRecord& Message) override
    {
        // FWords refers to the fixture's own list, so the size is the count at the moment the box
        // opens, not at creation. The list must outlive this object.
        Seen << Message.Text + QStringLiteral(" after ") + QString::number(FWords.size());
        return mrOk;
    }
    const QStringList& FWords;
    QStringList Seen;
};
} // namespace

TEST_F(UsercenterProfile, ExchangingBeansForGold)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/duihuanjinbi.php");
    Frame->Edit6->setText(QStringLiteral("abc"));
    Frame->Image88Click();
    EXPECT_EQ(Hint(), QStringLiteral("请输入正确的兑换数量"));
    EXPECT_TRUE(AskedOf(page).isEmpty());

    // Row 1 sends kind 3, row 6 kind 8.
    Pages.Replies[page] = QStringLiteral("hxd:30`121");
    Frame->Edit6->setText(QStringLiteral("30"));
    Frame->Image88Click();
    // The kind sent is the row plus 2.
    EXPECT_EQ(AskedOf(page).last(), QStringLiteral("http://web.host:8080") + page +
                                        QStringLiteral("?myid=amy&num=30&ft=3"));
    EXPECT_EQ(Frame->hxdou, 30);
    EXPECT_EQ(Frame->Text54->text(), QStringLiteral("30"));
    EXPECT_EQ(Frame->goldText->text(), QStringLiteral("121"));
    EXPECT_EQ(Words, QStringList{QStringLiteral("gold 121")});

    // The combined row sets four values, and the gold word follows the closed box.
    TMessageRecorder* recorder = MessageRecorder();
    TWordsAtBox boxes(Words);
    SetMessageService(&boxes);
    // Emptied so that the count in the box text starts from 0; "after 1" would mean the gold word
    // went out before the box was closed.
    Words.clear();
    // The four numbers are, in order, yqdou, zhdou, hxdou and gold.
    Pages.Replies[page] = QStringLiteral("zhuhe:1`2`3`400");
    Frame->DuihuanRowClick(6);
    Frame->Edit11->setText(QStringLiteral("5"));
    Frame->Image88Click();
    SetMessageService(recorder);
    EXPECT_TRUE(AskedOf(page).last().endsWith(QStringLiteral("num=5&ft=8")));
    EXPECT_EQ(boxes.Seen, QStringList{QStringLiteral("兑换成功！！ after 0")});
    EXPECT_EQ(Words, QStringList{QStringLiteral("gold 400")});
    EXPECT_EQ(Frame->yqdou, 1);
    EXPECT_EQ(Frame->zhdou, 2);
    EXPECT_EQ(Frame->hxdou, 3);
    EXPECT_EQ(Frame->gold, 400);
    EXPECT_EQ(Frame->Text58->text(), QStringLiteral("1"));
    EXPECT_EQ(Frame->zhdouText->text(), QStringLiteral("2"));
    EXPECT_EQ(Frame->Text59->text(), QStringLiteral("400"));
}

TEST_F(UsercenterProfile, GoldExchangeRefusalsAndKeysNotAtTheStartChangeNothing)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/duihuanjinbi.php");
    // An answer counts only when its key stands at the very start and is followed by values, so
    // "ok yqd:5`500" and a bare "zhd" do nothing and give no hint. The texts differ from those of
    // the bean exchange, even in their exclamation marks.
    const std::pair<const char*, const char*> replies[] = {
        {"fail", "兑换失败！请输入正确的兑换数量！！"},
        {"", "兑换失败!"},
        {"ok yqd:5`500", ""},
        {"zhd", ""},
    };
    Frame->Edit6->setText(QStringLiteral("50"));
    for (const auto& [reply, hint] : replies) {
        // The frame is reused for all replies, so the hint of the case before is hidden first;
        // otherwise a case that expects none would still see it.
        Frame->ssLayout->hide();
        Pages.Replies[page] = QString::fromUtf8(reply);
        Frame->Image88Click();
        EXPECT_EQ(Hint(), QString::fromUtf8(hint)) << reply;
        EXPECT_TRUE(Messages().isEmpty()) << reply;
        EXPECT_EQ(Frame->gold, 0);
        EXPECT_EQ(Frame->yqdouText->text(), QStringLiteral("0"));
        EXPECT_TRUE(Words.isEmpty());
    }
    // Here a failed request has a hint of its own, unlike an empty reply.
    Pages.Fail = true;
    Frame->Image88Click();
    EXPECT_EQ(Hint(), QStringLiteral("操作失败!请检查网络连接!!"));
}

TEST_F(UsercenterProfile, TheProfileBoxesAndTheMatchDialogsFit)
{
    Frame->show();
    Read({});
    // The last two dialogs are shown directly, without a click handler.
    const std::vector<std::function<void()>> opens = {
        [this] { Frame->Edit1Click(); },           [this] { Frame->BeansClick(0); },
        [this] { Frame->BeansClick(3); },          [this] { Frame->Image9Click(); },
        [this] { Frame->guichengLayout->show(); }, [this] { Frame->bisaijieguoLayout->show(); },
    };
    for (const QSize size : {QSize(1600, 1000), QSize(1200, 760)}) {
        windowfit::Resize(*Frame, size);
        Frame->resizeAll();
        // The test closes nothing between two steps, so a dialog is also measured while earlier
        // ones may still be open.
        for (const auto& open : opens) {
            open();
            EXPECT_TRUE(windowfit::Fits(*Frame));
        }
        // Closes the boxes so that the next size starts again without them.
        for (QWidget* box : {Frame->birthdayLayout, Frame->douziLayout, Frame->goldLayout,
                             Frame->guichengLayout, Frame->bisaijieguoLayout})
            box->hide();
    }
    EXPECT_FALSE(Frame->Layout149->isHidden()); // no matches
}
