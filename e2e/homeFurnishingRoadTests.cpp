// The furnishing road through the home's host against the server program, from a fresh
// program folder: a seeded student with ten stored goods buys one (the ledger falls by its
// price), drags and enlarges it, switches to the second home and back (the layout saved and
// read back with the new rectangle exactly), deletes it (0.9 of the price back), is refused a
// share at ten goods and shares at eleven, sees the home first in the share list, and keeps a
// goods whose deletion the server refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>

#include "client/user/DialogFrameUnit.h"
#include "client/user/HomeMainFrame.h"
#include "client/user/rank2.h"
#include "client/user/share.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/homeHostKit.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

// The goods of the stored layout: kinds of home 1's package (their natural sizes) with a price
// on the server.
struct TSeedGoods {
    int Id;
    int Width;
    int Height;
};
constexpr TSeedGoods SeedGoods[] = {
    {1, 90, 90}, {2, 120, 130}, {3, 150, 50}, {4, 60, 90}, {6, 120, 50}};

class HomeFurnishingRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ten goods in two rows on the floor of stu3300's first home.
        QJsonObject seed = QJsonDocument::fromJson(ReadSeed("home.json")).object();
        QJsonArray lines{QStringLiteral("1~11~stu3300")};
        for (int i = 0; i < 10; ++i) {
            const TSeedGoods& g = SeedGoods[i % 5];
            const int x = 20 + (i % 5) * 190;
            const int y = 370 + (i / 5) * 100;
            lines.append(QStringLiteral("%1~%2~%3~%4~%5~%6~%7~1")
                             .arg(i + 1)
                             .arg(x)
                             .arg(y)
                             .arg(x + g.Width)
                             .arg(y + g.Height)
                             .arg(i + 1)
                             .arg(g.Id));
        }
        QJsonArray layouts = seed.value(QStringLiteral("layouts")).toArray();
        layouts.append(
            QJsonObject{{"account", "stu3300"}, {"home", 1}, {"version", 1}, {"lines", lines}});
        seed.insert(QStringLiteral("layouts"), layouts);
        Data.Write(QStringLiteral("home.json"), QJsonDocument(seed).toJson());
        ASSERT_TRUE(Server.Start(Data.Path(), Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
        MessageRecorder()->Clear();
    }
    void TearDown() override
    {
        MessageRecorder()->DefaultAnswer = mrNone;
        MessageRecorder()->Clear();
    }
    static QByteArray ReadSeed(const char* Name)
    {
        QFile f(devserver::test::SeedDir() + u'/' + QLatin1String(Name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList Messages() const { return MessageRecorder()->Texts(); }
    QJsonObject HomeState() const
    {
        return QJsonDocument::fromJson(Server.Control(QStringLiteral("/_dev/home/state")).second)
            .object();
    }
    double Ledger() const
    {
        return HomeState()
            .value(QStringLiteral("ledger"))
            .toObject()
            .value(QStringLiteral("stu3300"))
            .toDouble(-1);
    }
    // The goods lines of stu3300's stored layout of HomeNo.
    QStringList Stored(int HomeNo) const
    {
        for (const QJsonValue& v : HomeState().value(QStringLiteral("layouts")).toArray()) {
            const QJsonObject l = v.toObject();
            if (l.value(QStringLiteral("account")).toString() == u"stu3300" &&
                l.value(QStringLiteral("home")).toInt() == HomeNo) {
                QStringList out;
                for (const QJsonValue& line : l.value(QStringLiteral("lines")).toArray())
                    out << line.toString();
                return out.mid(1);
            }
        }
        return {};
    }
    // A press, a move and a release of the left button over the scene, at scene points, as the
    // pointer gives them.
    static void Send(QWidget* Box, QEvent::Type Type, QPointF Scene, double Ratio)
    {
        const QPointF at = Scene * Ratio;
        const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(Type, at, Box->mapToGlobal(at), button,
                      Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(Box, &e);
    }
    static void Drag(TMyHomeFrame1& F, QPointF From, QPointF To)
    {
        Send(F.PaintBox1, QEvent::MouseButtonPress, From, F.Ratio);
        Send(F.PaintBox1, QEvent::MouseMove, (From + To) / 2, F.Ratio);
        Send(F.PaintBox1, QEvent::MouseMove, To, F.Ratio);
        Send(F.PaintBox1, QEvent::MouseButtonRelease, To, F.Ratio);
    }
    static void Click(TMyHomeFrame1& F, QPointF At)
    {
        Send(F.PaintBox1, QEvent::MouseButtonPress, At, F.Ratio);
        Send(F.PaintBox1, QEvent::MouseButtonRelease, At, F.Ratio);
    }
    static void Tool(TMyHomeFrame1& F, int No)
    {
        TImgLoader* t = nullptr;
        for (int i = 0; i < F.theImgStreamList.Count(); ++i)
            if (F.theImgStreamList.Key(i) == QStringLiteral("t%1").arg(No))
                t = F.theImgStreamList.Sprite(i);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->ImgVisible);
        Click(F, QPointF(t->ImgPositionX + 15, t->ImgPositionY + 15));
    }
    // The shop's entry (from 1) of the page on show, clicked.
    static void Shop(TMyHomeFrame1& F, int Entry)
    {
        const float y = (F.rightWidth - 24 + 5) * float(Entry - 1) + 60 + 20;
        F.PaintBox2MouseUp(Qt::LeftButton, float(40 * F.Ratio), float(y * F.Ratio));
    }
    // The home menu's entry of home N (on the first page), clicked; true once it is shown and
    // its status strip (which holds the scene's clicks) has gone.
    bool Switch(TMyHomeFrame1& F, int N)
    {
        F.PaintBox3MouseUp(Qt::LeftButton, float((110.0 * N - 62 + 50) * F.Ratio),
                           float(50 * F.Ratio));
        return WaitUntil(
            [&] {
                return (F.currentHomeId == N && F.Files.loadFileState == 1 &&
                        F.Files.LayoutConfirmed && F.theImgStreamList.Count() > 0 &&
                        F.ssLayout->isHidden() && F.Layout1->isEnabled()) ||
                       !Messages().isEmpty();
            },
            10000);
    }
    static QRectF Record(TMyHomeFrame1& F, int ObjId)
    {
        for (const THomeRecord& r : ReadHomeRecords(F.PlacedObjects, PlacedRecordSize))
            if (r.Values[0] == ObjId)
                return QRectF(QPointF(r.X1, r.Y1), QPointF(r.X2, r.Y2));
        return QRectF();
    }

    TPrivateHome Home;
    TInstall Install;
    devserver::test::TDataDir Data;
    TServerProcess Server;
    QTemporaryDir Program;
};

TEST_F(HomeFurnishingRoad, BuyArrangeSwitchDeleteAndShare)
{
    TMainFrame host(Server.Settings());
    QStringList words;
    OpenHomeHost(host, Program.path(), words);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return (host.MyHomeFrame && host.Layout1->isVisible() &&
                    host.MyHomeFrame->Files.LayoutConfirmed) ||
                   !Messages().isEmpty();
        },
        20000));
    ASSERT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    TMyHomeFrame1& f = *host.MyHomeFrame;
    ASSERT_EQ(f.PlacedCount(), 10);
    ASSERT_EQ(Ledger(), 120);

    // Goods 2 from the shop for 45: placed in the middle, selected, the gold from the server.
    Shop(f, 2);
    ASSERT_FALSE(f.DialogLayout->isHidden()) << Messages().join(u'|').toStdString();
    EXPECT_EQ(f.selfDialog->Message(), QStringLiteral("您将花费45金币，是否购买?"));
    const int bought = f.Files.CurrentID;
    f.selfDialog->ConfirmClick();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Ledger(), 75);
    EXPECT_EQ(words, QStringList{QStringLiteral("money#75")});
    EXPECT_EQ(f.GoldText->text(), QStringLiteral("75"));
    ASSERT_EQ(f.Files.selectImgId, bought);
    EXPECT_EQ(Record(f, bought), QRectF(440, 235, 120, 130));

    // Dragged and enlarged once: 132 × 143 from (240, 135).
    Drag(f, QPointF(500, 300), QPointF(300, 200));
    EXPECT_EQ(Record(f, bought), QRectF(240, 135, 120, 130));
    Tool(f, 1);
    const QRectF arranged(240, 135, 132, 143);
    EXPECT_EQ(Record(f, bought), arranged);

    // The switch saves the layout; back in the first home it is read with that rectangle.
    ASSERT_TRUE(Switch(f, 2));
    ASSERT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    const QString line = QStringLiteral("~240~135~372~278~%1~2~1").arg(bought);
    EXPECT_EQ(Stored(1).filter(line).size(), 1) << Stored(1).join(u'|').toStdString();
    EXPECT_EQ(Stored(1).size(), 11);
    ASSERT_TRUE(Switch(f, 1));
    ASSERT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Record(f, bought), arranged);
    const TImgLoader* back = f.GetImgObject(bought);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(QRectF(back->ImgPositionX, back->ImgPositionY, back->ImgWidth, back->ImgHeight),
              arranged);

    // Deleted: 40 of its 45 back, the layout stored without it.
    Click(f, QPointF(300, 200));
    ASSERT_EQ(f.Files.selectImgId, bought);
    Tool(f, 4);
    EXPECT_EQ(f.selfDialog->Message(), QStringLiteral("删除将返还您40金币，是否确定?"));
    f.selfDialog->ConfirmClick();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Ledger(), 115);
    EXPECT_EQ(words.last(), QStringLiteral("money#115"));
    EXPECT_FALSE(f.CheckPlacedObjects(bought));
    EXPECT_EQ(Stored(1).size(), 10);

    // Ten goods cannot be shared; one more bought (30), and the home is shared (10).
    f.Image3Click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("房间的物品数量要大于10件，才能分享发布。")});
    MessageRecorder()->Clear();
    Shop(f, 1);
    f.selfDialog->ConfirmClick();
    EXPECT_EQ(Ledger(), 85);
    EXPECT_EQ(f.PlacedCount(), 11);
    f.Image3Click();
    ASSERT_NE(f.shareFrame, nullptr);
    EXPECT_FALSE(f.shareLayout->isHidden());
    EXPECT_EQ(Stored(1).size(), 11) << "saved before the share";
    MessageRecorder()->DefaultAnswer = mrYes; // to the question after the share
    f.shareFrame->ShareClick();
    ASSERT_EQ(MessageRecorder()->Messages.size(), 1);
    EXPECT_EQ(MessageRecorder()->Messages[0].Text, QStringLiteral("分享成功,是否切换到分享中心？"));
    MessageRecorder()->Clear();
    MessageRecorder()->DefaultAnswer = mrNone;
    EXPECT_EQ(Ledger(), 75);
    EXPECT_EQ(host.isShare, QStringLiteral("0")) << "the ranking button's word after a share";
    ASSERT_TRUE(WaitUntil(
        [&] {
            return (host.rankFrame && host.rankFrame->isVisible() && !host.Layout3->isVisible() &&
                    !host.rankFrame->TheShareList.isEmpty()) ||
                   !Messages().isEmpty();
        },
        15000));
    ASSERT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    EXPECT_EQ(ReadRankRow(host.rankFrame->TheShareList.first(), 3).Account(),
              QStringLiteral("stu3300"));
    EXPECT_EQ(ReadRankRow(host.rankFrame->TheShareList.first(), 3).HomeNo, 1);

    // Back in the home, a deletion the server refuses: the goods stays, the gold too.
    host.rankFrame->BackClick();
    Click(f, QPointF(60, 420)); // the first stored goods
    ASSERT_EQ(f.Files.selectImgId, 1);
    Tool(f, 4);
    ASSERT_FALSE(f.DialogLayout->isHidden());
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/fault?set=web:refuse@stu3300")).first, 200);
    f.selfDialog->ConfirmClick();
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("网络中断，请重新连接。"),
                                       QStringLiteral("addGold error")}));
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/fault?clear=all")).first, 200);
    EXPECT_TRUE(f.CheckPlacedObjects(1));
    EXPECT_NE(f.GetImgObject(1), nullptr);
    EXPECT_EQ(Ledger(), 75);
    EXPECT_EQ(Stored(1).size(), 11);
    host.cleanall();
}

} // namespace
