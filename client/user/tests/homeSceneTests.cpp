// The home scene's model without a window: the sprite's animation step on a hand-set clock,
// and the placement tables as operations and the records they leave.
#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include "client/user/homeScene.h"
#include "platform/ui/messageBox.h"

namespace {

// A sprite of N one-pixel frames on the clock Now, its frame list filled as a goods'.
std::unique_ptr<TImgLoader> AnimatedSprite(int64_t& Now, int Frames, bool Loop)
{
    // The lambda holds a reference to the caller's variable, so a test moves time by assigning to
    // it. That variable must outlive the sprite, which is why the tests declare it first.
    auto s = std::make_unique<TImgLoader>([&Now] { return Now; });
    // Zero Frames leaves the list empty, the state the test of a sprite without frames starts
    // from.
    for (int i = 0; i < Frames; ++i)
        s->SetImages(std::make_unique<QImage>(1, 1, QImage::Format_ARGB32));
    s->ImgIsAnimation = true;
    s->ImgIsLoop = Loop;
    s->ImgVisible = true;
    // Twice the 50 a new sprite starts with, so the times in the step table are easy to read as
    // multiples of 100.
    s->ImgAniInterval = 100;
    return s;
}

// Finds the drawn frame by comparing pointers, because the one-pixel images are never painted and
// their contents could not tell them apart. A null CurrentDrawImage, or one outside the list,
// gives -1.
int FrameShown(const TImgLoader& S)
{
    for (size_t i = 0; i < S.theStream.size(); ++i) {
        if (S.theStream[i].get() == S.CurrentDrawImage)
            return int(i);
    }
    return -1;
}

TEST(HomeSprite, StartsAsCreatedAndOwnsItsFrames)
{
    TImgLoader s;
    EXPECT_EQ(s.ImgOpacity, 1.0f);
    EXPECT_FALSE(s.ImgVisible);
    EXPECT_FALSE(s.ImgIsPaused);
    EXPECT_EQ(s.ImgAniInterval, 50);
    EXPECT_EQ(s.CurrentDrawImage, nullptr);
    s.SetImages(std::make_unique<QImage>(2, 2, QImage::Format_ARGB32));
    s.SetImages(std::make_unique<QImage>(3, 3, QImage::Format_ARGB32));
    // The second SetImages has added to the list without moving the drawing away from index 0.
    EXPECT_EQ(s.CurrentDrawImage, s.theStream[0].get()) << "the first frame is drawn";
    s.SetImage(std::make_unique<QImage>(4, 4, QImage::Format_ARGB32));
    // Unlike SetImages, SetImage switches the drawing to its own picture at once; it sits behind
    // the two frames, at index 2.
    EXPECT_EQ(s.CurrentDrawImage, s.theStream[2].get());
    EXPECT_EQ(s.theDrawSingleBitmap, s.theStream[2].get());
    // A new single picture takes the place of the one before; the frames stay.
    s.SetImage(std::make_unique<QImage>(5, 5, QImage::Format_ARGB32));
    // Two frames and one single picture make 3. A fourth entry would mean the replaced picture was
    // kept. The check is an ASSERT because the next lines index entry 2.
    ASSERT_EQ(s.theStream.size(), 3u);
    EXPECT_EQ(s.theStream[2]->width(), 5);
    EXPECT_EQ(s.theDrawSingleBitmap, s.theStream[2].get());
}

TEST(HomeSprite, APictureThatDoesNotDecodeIsReportedAndLeftOut)
{
    MessageRecorder()->Clear();
    TImgLoader s;
    EXPECT_FALSE(s.SetImage(QByteArray("not a picture")));
    EXPECT_FALSE(s.SetImages(QByteArray()));
    EXPECT_TRUE(s.theStream.empty());
    // The texts differ by method and come in call order, so this also shows which of the two
    // overloads reported which failure.
    EXPECT_EQ(MessageRecorder()->Texts(),
              (QStringList{QStringLiteral("TImgLoader.SetImage error"),
                           QStringLiteral("TImgLoader.SetImages error")}));
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    // The picture is encoded into png in memory, giving SetImage real PNG bytes to decode. PNG is
    // lossless, so the red pixel can be compared exactly afterwards.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    EXPECT_TRUE(s.SetImage(png));
    ASSERT_NE(s.CurrentDrawImage, nullptr);
    EXPECT_EQ(s.CurrentDrawImage->pixelColor(1, 1), QColor(Qt::red));
    MessageRecorder()->Clear();
}

// Runs CheckFrame at chosen clock values and compares frame and visibility after every call. With
// the interval at 100, a one-shot sprite does nothing at 99, steps at 100, waits at 150 because
// only 50 have passed since that step, and steps again at 200. At 300 no frame is left, so it
// hides but keeps frame 2 as the drawn one.
TEST(HomeSprite, CheckFrameStepsByTheClock)
{
    struct TStep {
        int64_t At;   // the clock when CheckFrame runs
        int Frame;    // the frame drawn after it
        bool Visible; // the sprite after it
    };
    struct TCase {
        const char* Name;
        bool Loop;
        bool Paused;
        std::vector<TStep> Steps;
    };
    // In the case with the clock set back, the distance counts in either direction: -50 is 50 from
    // the start and does nothing, -100 steps, -150 is 50 from that step, and -250 is 150 from it
    // and steps again. Without this a sprite would freeze until the clock caught up.
    const TCase cases[] = {
        {"one-shot shows each frame once, then hides and stays hidden",
         false,
         false,
         {{99, 0, true},
          {100, 1, true},
          {150, 1, true},
          {200, 2, true},
          {300, 2, false},
          {400, 2, false},
          {1000, 2, false}}},
        {"looping wraps to frame 0",
         true,
         false,
         {{100, 1, true}, {200, 2, true}, {300, 0, true}, {400, 1, true}}},
        {"a clock set back by more than the interval still steps",
         true,
         false,
         {{-50, 0, true}, {-100, 1, true}, {-150, 1, true}, {-250, 2, true}}},
        {"paused does nothing", true, true, {{100, 0, true}, {10000, 0, true}}},
    };
    for (const TCase& c : cases) {
        // A new clock and sprite for every case, so no frame, visibility or last step time carries
        // over.
        int64_t now = 0;
        auto s = AnimatedSprite(now, 3, c.Loop);
        // Started while the clock reads 0, so the times in the table count from 0. The pause flag
        // is set afterwards, so CheckFrame sees the value the case asks for.
        s->Start();
        s->ImgIsPaused = c.Paused;
        for (const TStep& step : c.Steps) {
            now = step.At;
            s->CheckFrame();
            EXPECT_EQ(FrameShown(*s), step.Frame) << c.Name << " at " << step.At;
            EXPECT_EQ(s->ImgVisible, step.Visible) << c.Name << " at " << step.At;
        }
    }
}

// At 500 a step is long due, and wrapping to frame 0 would read an entry that does not exist. The
// frame number must stay 0 and the picture null.
TEST(HomeSprite, ALoopingSpriteWithoutFramesDrawsNothing)
{
    int64_t now = 0;
    auto s = AnimatedSprite(now, 0, true);
    s->Start();
    now = 500;
    s->CheckFrame();
    EXPECT_EQ(s->CurrentFrame, 0);
    EXPECT_EQ(s->CurrentDrawImage, nullptr);
}

// The placed goods as "objId:goodsId:variant@x1,y1,x2,y2" texts in table order.
QStringList Placed(const THomeScene& S)
{
    // The texts follow the stored order of the integers: object id, goods id, variant. addObjectIn
    // takes them the other way round, so arguments 1, 9, 3 come out as "3:9:1".
    QStringList out;
    for (const THomeRecord& r : ReadHomeRecords(S.PlacedObjects, PlacedRecordSize))
        out << QStringLiteral("%1:%2:%3@%4,%5,%6,%7")
                   .arg(r.Values[0])
                   .arg(r.Values[1])
                   .arg(r.Values[2])
                   .arg(double(r.X1))
                   .arg(double(r.Y1))
                   .arg(double(r.X2))
                   .arg(double(r.Y2));
    return out;
}

class HomeTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is shared between tests; without this, a message left by an earlier one
        // would fail the check in TearDown.
        MessageRecorder()->Clear();
        // Goods 7 (object 1) and goods 8 (object 2) overlap in 50..100 × 50..100.
        Scene.addObjectIn({0, 0}, {100, 100}, 1, 7, 1);
        Scene.addObjectIn({50, 50}, {150, 150}, 2, 8, 2);
    }
    // Turns every test of this fixture into a check that the tables were read without an error
    // message, since all of their records are whole.
    void TearDown() override { EXPECT_TRUE(MessageRecorder()->Texts().isEmpty()); }

    THomeScene Scene;
};

TEST_F(HomeTables, RecordsAreLittleEndianSinglesAndIntegers)
{
    // A record is four singles and three integers of four bytes, 28 in all. The second one
    // therefore starts at byte 28, and the size must hold before mid can be trusted to return it.
    ASSERT_EQ(Scene.PlacedObjects.size(), 2 * PlacedRecordSize);
    // 50.0f is 0x42480000; object 2, goods 8, variant 2.
    EXPECT_EQ(Scene.PlacedObjects.mid(28, 28).toHex(), QByteArray("00004842"
                                                                  "00004842"
                                                                  "00001643"
                                                                  "00001643"
                                                                  "02000000"
                                                                  "08000000"
                                                                  "02000000"));
}

// Runs one operation per case on a copy of the two fixture records, then compares the whole table
// in order, because the order decides which goods is hit in an overlap.
TEST_F(HomeTables, OperationsLeaveTheseRecords)
{
    struct TCase {
        const char* Name;
        std::function<void(THomeScene&)> Do;
        QStringList Records;
        bool Changed;
    };
    const TCase cases[] = {
        {"move: new rectangle, record moved last",
         [](THomeScene& S) {
             // The old record is taken out and the new one goes to the end, keeping variant 1, so
             // moved goods also come to the top.
             S.setPlacedObjects(1, 7, {10, 20}, {30.25f, 40.5f});
         },
         {"2:8:2@50,50,150,150", "1:7:1@10,20,30.25,40.5"},
         true},
        {"move of an unknown object: nothing",
         [](THomeScene& S) {
             S.setPlacedObjects(9, 7, {10, 20}, {30, 40});
         },
         {"1:7:1@0,0,100,100", "2:8:2@50,50,150,150"},
         false},
        {"variant",
         [](THomeScene& S) { S.setPlacedObjectsRevolve(2, 1); },
         {"1:7:1@0,0,100,100", "2:8:1@50,50,150,150"},
         true},
        {"sort the first",
         [](THomeScene& S) { S.SortPlaceObject(1); },
         {"2:8:2@50,50,150,150", "1:7:1@0,0,100,100"},
         true},
        {"sort the last: unchanged",
         [](THomeScene& S) { S.SortPlaceObject(2); },
         {"1:7:1@0,0,100,100", "2:8:2@50,50,150,150"},
         true},
        {"delete one",
         [](THomeScene& S) { S.DeletePlaceObject(1); },
         {"2:8:2@50,50,150,150"},
         true},
        {"delete both",
         [](THomeScene& S) {
             // Removing the last record must leave an empty table, not a remainder of bytes.
             S.DeletePlaceObject(1);
             S.DeletePlaceObject(2);
         },
         {},
         true},
        {"add a third",
         [](THomeScene& S) {
             S.addObjectIn({1, 2}, {3, 4}, 1, 9, 3);
         },
         {"1:7:1@0,0,100,100", "2:8:2@50,50,150,150", "3:9:1@1,2,3,4"},
         false},
    };
    for (const TCase& c : cases) {
        // The new scene starts with isSetGoodsData unset, so the flag checked below comes from
        // this one operation. Sorting the record that is already last still sets it; adding a
        // record and moving an unknown object do not.
        THomeScene s;
        s.PlacedObjects = Scene.PlacedObjects;
        c.Do(s);
        EXPECT_EQ(Placed(s), c.Records) << c.Name;
        EXPECT_EQ(s.isSetGoodsData, c.Changed) << c.Name;
        EXPECT_TRUE(s.PlacedObjects2.isEmpty()) << c.Name;
    }
}

TEST_F(HomeTables, TheLaterRecordIsHitInAnOverlapAndEdgesHit)
{
    EXPECT_EQ(Scene.CheckIfObjectIn({75, 75}), 2);
    EXPECT_EQ(Scene.CheckIfObjectIn({25, 25}), 1);
    // The point lies on object 1's right edge and above object 2, which starts at y 50, so the hit
    // can come from the edge alone.
    EXPECT_EQ(Scene.CheckIfObjectIn({100, 0}), 1) << "the right edge";
    EXPECT_EQ(Scene.CheckIfObjectIn({150, 150}), 2) << "the bottom right corner";
    EXPECT_EQ(Scene.CheckIfObjectIn({150.01f, 150}), -1);
    EXPECT_EQ(Scene.CheckIfObjectIn({-1, 0}), -1);
    // The order is now 2, 1. The same point is inside both rectangles, and the later record wins.
    Scene.SortPlaceObject(1);
    EXPECT_EQ(Scene.CheckIfObjectIn({75, 75}), 1) << "sorted last, drawn on top";
}

TEST_F(HomeTables, LookupsOfPlacedGoods)
{
    EXPECT_TRUE(Scene.CheckPlacedObjects(2));
    EXPECT_FALSE(Scene.CheckPlacedObjects(3));
    // addObjectIn does not look for an existing object id, so the table now holds two records of
    // object 1, with variants 1 and 2.
    Scene.addObjectIn({0, 0}, {1, 1}, 2, 7, 1); // a second record of object 1
    EXPECT_EQ(Scene.GetGoodsISRevolve(1), 2) << "the last record's variant";
    EXPECT_EQ(Scene.GetGoodsISRevolve(5), -1);
}

TEST_F(HomeTables, PanelsAndToolsHitTheirFirstRecord)
{
    Scene.addRightObjIn({0, 0}, {40, 40}, 3, 33);
    Scene.addRightObjIn({0, 0}, {80, 80}, 4, 44);
    // The point is inside both rectangles and the first record wins, the reverse of the placed
    // goods. The lookup also writes the goods id of the hit to CurrentBuyGoodsId.
    EXPECT_EQ(Scene.CheckIfRightObjIn({20, 20}), 3);
    EXPECT_EQ(Scene.CurrentBuyGoodsId, 33);
    EXPECT_EQ(Scene.CheckIfRightObjIn({60, 60}), 4);
    EXPECT_EQ(Scene.CurrentBuyGoodsId, 44) << "the second id";
    EXPECT_EQ(Scene.CheckIfRightObjIn({90, 90}), -1);
    EXPECT_EQ(Scene.CurrentBuyGoodsId, 44) << "a miss leaves it";

    Scene.addBottomObjIn({0, 0}, {10, 10}, 1);
    Scene.addBottomObjIn({10, 0}, {20, 10}, 2);
    EXPECT_EQ(Scene.CheckIfBottomObjIn({10, 5}), 1) << "the shared edge: the first";
    EXPECT_EQ(Scene.CheckIfBottomObjIn({15, 5}), 2);
    EXPECT_EQ(Scene.CheckIfBottomObjIn({25, 5}), -1);

    // Tool n covers x from 10n to 10n + 5, so x 32 falls in tool 3, which spans 30 to 35.
    for (int tool = 1; tool <= 4; ++tool)
        Scene.addToolsObject({float(tool * 10), 0}, {float(tool * 10 + 5), 5}, tool);
    EXPECT_EQ(Scene.CheckToolsObjectsIn({32, 2}), 3);
    Scene.setToolsObjects(3, {100, 100}, {110, 110});
    EXPECT_EQ(Scene.CheckToolsObjectsIn({32, 2}), -1);
    EXPECT_EQ(Scene.CheckToolsObjectsIn({105, 105}), 3);
    // Moving tool 3 replaced its record; the table still has four.
    EXPECT_EQ(Scene.ToolsObjects.size(), 4 * ToolsRecordSize);
}

TEST_F(HomeTables, SpritesAndGoodsAreFoundById)
{
    // A button without a goods id under a goods' object id first: only goods are found.
    for (int id : {6, 5, 6, 6}) {
        auto sprite = Scene.NewSprite();
        sprite->ImgId = id;
        // The list is empty on the first pass alone, so the first sprite with id 6 stays without a
        // name.
        if (Scene.theImgStreamList.Count() > 0)
            sprite->ImgName = QStringLiteral("3");
        Scene.theImgStreamList.Add(QString::number(id), std::move(sprite));
    }
    // Index 0 has the id but no goods id in ImgName, index 1 has another id, and index 2 matches
    // before index 3.
    EXPECT_EQ(Scene.GetStringListIndex(6), 2);
    EXPECT_EQ(Scene.GetImgObject(6), Scene.theImgStreamList.Sprite(2));
    EXPECT_EQ(Scene.GetStringListIndex(7), -1);
    EXPECT_EQ(Scene.GetImgObject(7), nullptr);
    auto kind = std::make_unique<TSingleChange>();
    EXPECT_EQ(kind->goodsIsRevolve, 1);
    kind->goodsID = 12;
    // The list takes over the object and returns a plain pointer to it, which the lookups by
    // number and by text must both give back.
    TSingleChange* added = Scene.GoodsAttrList.Add(QStringLiteral("12"), std::move(kind));
    EXPECT_EQ(Scene.GetGoodsAttr(12), added);
    EXPECT_EQ(Scene.GoodsAttrList.Find(QStringLiteral("12")), added);
    EXPECT_EQ(Scene.GetGoodsAttr(13), nullptr);
}

TEST(HomeTablesCutShort, ARecordCutShortIsReportedAndAnswersTheFallback)
{
    MessageRecorder()->Clear();
    THomeScene s;
    s.addObjectIn({0, 0}, {10, 10}, 1, 7, 1);
    // Leaves 25 of the record's 28 bytes. The point (5, 5) and object 1 would match if the record
    // were whole, so the fallbacks below show that a partial record is not used.
    s.PlacedObjects.chop(3);
    s.RightPlaceObjs = QByteArray(10, '\0');
    EXPECT_EQ(s.CheckIfObjectIn({5, 5}), -1);
    EXPECT_EQ(s.GetGoodsISRevolve(1), -1);
    EXPECT_FALSE(s.CheckPlacedObjects(1));
    EXPECT_EQ(s.CheckIfRightObjIn({0, 0}), -1);
    EXPECT_EQ(MessageRecorder()->Texts(), (QStringList{QStringLiteral("CheckIfObjectIn error"),
                                                       QStringLiteral("GetGoodsISRevolve error"),
                                                       QStringLiteral("CheckPlacedObjects error"),
                                                       QStringLiteral("CheckIfRightObjIn error")}));
    MessageRecorder()->Clear();
}

} // namespace
