/*
 * Tests the homework records and the widgets that show them: copying between record classes,
 * ownership of replaced objects, reading of ids and text lines, and the layout and click reports
 * of tiles and containers. The copy test is driven by a table from assignCases, which gives a
 * filled source, an empty target and a comparison for each class. Ownership is observed through
 * subclasses whose destructors raise the shared counter RecordDestroyed, so a test that reads it
 * sets it to zero first. The tile tests build real widgets under a parent that is not shown, so
 * they need a QApplication, and they ask for isHidden instead of visibility.
 */
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "homework/BaseDataStructure.h"
#include "platform/rtl/exceptions.h"

// Inside the namespace, so the names need no qualification and no using-directive reaches
// other files of the unity build.
namespace homework {

namespace {

// Counts the destructions of records, so a test sees what was freed.
int RecordDestroyed = 0;

// The base destructor is virtual, as override demands, so a delete through a TSingleHomeWork
// pointer still reaches the counter.
class TCountedHomework : public TSingleHomeWork {
public:
    ~TCountedHomework() override { ++RecordDestroyed; }
};

// Serves the category half of the ownership test, where the root holds its children by their base
// class.
class TCountedChild : public TChildCatagory {
public:
    ~TCountedChild() override { ++RecordDestroyed; }
};

// Given to a tile as its data, to show when the tile lets go of it.
class TCountedData : public TDataObject {
public:
    ~TCountedData() override { ++RecordDestroyed; }
};

// One assignable class: a filled source, an empty target, a comparison of the two.
struct TAssignCase {
    // Shown in the trace and also compared with the class name in the error text, so it must spell
    // the class exactly.
    const char* Name;
    // Factories instead of objects, so each use gets a fresh record that the loop may change or
    // free.
    std::function<std::unique_ptr<TPersistent>()> Filled;
    std::function<std::unique_ptr<TPersistent>()> Empty;
    // Takes the base type so that one table can hold all the classes. Each comparison casts down
    // by reference, which throws std::bad_cast on a wrong class.
    std::function<void(const TPersistent&, const TPersistent&)> Same;
};

// Fills the five fields that expectSameSource compares. Uri is built from the name, so sources
// with different names differ there too.
std::unique_ptr<TChapterSourceItem> sourceOf(const QString& Name, int32_t Size)
{
    auto s = std::make_unique<TChapterSourceItem>();
    s->SourceName = Name;
    s->Size = Size;
    s->Uri = "http://h/" + Name;
    s->Version = "7";
    s->NeedUpdate = true;
    return s;
}

// Uses EXPECT and not ASSERT, so one run reports each field that differs.
void expectSameSource(const TChapterSourceItem& a, const TChapterSourceItem& b)
{
    EXPECT_EQ(a.SourceName, b.SourceName);
    EXPECT_EQ(a.Size, b.Size);
    EXPECT_EQ(a.Uri, b.Uri);
    EXPECT_EQ(a.Version, b.Version);
    EXPECT_EQ(a.NeedUpdate, b.NeedUpdate);
}

// The order matters to the refusal check, which pairs each case with the next one, so neighbours
// must be different classes. A new field needs a line both in the filled source and in the
// comparison, or its loss in a copy goes unnoticed.
std::vector<TAssignCase> assignCases()
{
    return {
        {"TChapterSourceItem", [] { return sourceOf("a.dat", 12); },
         [] { return std::make_unique<TChapterSourceItem>(); },
         [](const TPersistent& a, const TPersistent& b) {
             expectSameSource(dynamic_cast<const TChapterSourceItem&>(a),
                              dynamic_cast<const TChapterSourceItem&>(b));
         }},
        {"TSingleChapterItem",
         [] {
             // The argument sets the number of source slots, so 0 and 1 are the indexes that may
             // be filled.
             auto c = std::make_unique<TSingleChapterItem>(2);
             c->SetChapterSource(0, sourceOf("a.dat", 1));
             c->SetChapterSource(1, sourceOf("b.exercise", 2));
             c->ClassId = "3";
             c->ChapterId = "4";
             c->ChapterName = "第一章";
             c->ExerciseSrcName = "b.exercise";
             c->PlayType = TPlayTypeEnum::tpSound;
             return c;
         },
         [] { return std::make_unique<TSingleChapterItem>(); },
         [](const TPersistent& pa, const TPersistent& pb) {
             const auto& a = dynamic_cast<const TSingleChapterItem&>(pa);
             const auto& b = dynamic_cast<const TSingleChapterItem&>(pb);
             EXPECT_EQ(a.FSrcCount, b.FSrcCount);
             // A failed ASSERT returns from this lambda only, before the loop would index past the
             // shorter array; the test body then goes on.
             ASSERT_EQ(a.FSrcArray.size(), b.FSrcArray.size());
             for (size_t i = 0; i < a.FSrcArray.size(); ++i) {
                 // Different addresses with equal contents show a deep copy. With one shared
                 // object, a change to one chapter would appear in the other.
                 EXPECT_NE(a.FSrcArray[i].get(), b.FSrcArray[i].get()) << "a fresh copy";
                 // Dereferences without a null test, so the filled chapter must have a source in
                 // each slot.
                 expectSameSource(*a.FSrcArray[i], *b.FSrcArray[i]);
             }
             EXPECT_EQ(a.ClassId, b.ClassId);
             EXPECT_EQ(a.ChapterId, b.ChapterId);
             EXPECT_EQ(a.ChapterName, b.ChapterName);
             EXPECT_EQ(a.ExerciseSrcName, b.ExerciseSrcName);
             EXPECT_EQ(a.PlayType, b.PlayType);
         }},
        {"TClassIconItem",
         [] {
             auto c = std::make_unique<TClassIconItem>();
             c->IconName = "i.png";
             c->DownloadUri = "http://h/i.png";
             c->UpdateTime = "2024-01-02";
             c->ClassId = "5";
             c->ClassNameText = "围棋入门";
             c->ParentId = "1";
             // The three numbers differ from one another, so a copy that mixes them up fails.
             c->ShowPosition = 3;
             c->ChildrenCount = 4;
             c->AniCount = 2;
             return c;
         },
         [] { return std::make_unique<TClassIconItem>(); },
         [](const TPersistent& pa, const TPersistent& pb) {
             const auto& a = dynamic_cast<const TClassIconItem&>(pa);
             const auto& b = dynamic_cast<const TClassIconItem&>(pb);
             EXPECT_EQ(a.IconName, b.IconName);
             EXPECT_EQ(a.DownloadUri, b.DownloadUri);
             EXPECT_EQ(a.UpdateTime, b.UpdateTime);
             EXPECT_EQ(a.ClassId, b.ClassId);
             EXPECT_EQ(a.ClassNameText, b.ClassNameText);
             EXPECT_EQ(a.ParentId, b.ParentId);
             EXPECT_EQ(a.ShowPosition, b.ShowPosition);
             EXPECT_EQ(a.ChildrenCount, b.ChildrenCount);
             EXPECT_EQ(a.AniCount, b.AniCount);
         }},
        {"TWorkSeries",
         [] {
             auto w = std::make_unique<TWorkSeries>();
             w->SeriesNumber = "20240102030405";
             w->Title = "周末作业";
             w->Grade = "2";
             w->ClassRoomName = "一班";
             w->ClassRoomID = "11";
             w->ArrangeDate = QDate(2024, 1, 2);
             w->SchoolID = "9";
             w->Score = "80";
             w->HasSubmit = true;
             w->CreatorID = "t1";
             w->CreatorName = "王老师";
             return w;
         },
         [] { return std::make_unique<TWorkSeries>(); },
         [](const TPersistent& pa, const TPersistent& pb) {
             const auto& a = dynamic_cast<const TWorkSeries&>(pa);
             const auto& b = dynamic_cast<const TWorkSeries&>(pb);
             EXPECT_EQ(a.SeriesNumber, b.SeriesNumber);
             EXPECT_EQ(a.Title, b.Title);
             EXPECT_EQ(a.Grade, b.Grade);
             EXPECT_EQ(a.ClassRoomName, b.ClassRoomName);
             EXPECT_EQ(a.ClassRoomID, b.ClassRoomID);
             EXPECT_EQ(a.ArrangeDate, b.ArrangeDate);
             EXPECT_EQ(a.SchoolID, b.SchoolID);
             EXPECT_EQ(a.Score, b.Score);
             EXPECT_EQ(a.HasSubmit, b.HasSubmit);
             EXPECT_EQ(a.CreatorID, b.CreatorID);
             EXPECT_EQ(a.CreatorName, b.CreatorName);
         }},
        {"TSingleExerciseBranchItem",
         [] {
             auto e = std::make_unique<TSingleExerciseBranchItem>();
             // Start and count differ, so a swap of the two would show.
             e->ExerciseStartID = 12;
             e->ExerciseCount = 5;
             return e;
         },
         [] { return std::make_unique<TSingleExerciseBranchItem>(); },
         [](const TPersistent& pa, const TPersistent& pb) {
             const auto& a = dynamic_cast<const TSingleExerciseBranchItem&>(pa);
             const auto& b = dynamic_cast<const TSingleExerciseBranchItem&>(pb);
             EXPECT_EQ(a.ExerciseStartID, b.ExerciseStartID);
             EXPECT_EQ(a.ExerciseCount, b.ExerciseCount);
         }},
    };
}

} // namespace

// Copies each record twice, from the source's side with AssignTo and then from the target's side
// with Assign. After that it offers a target of the next class, which must raise an Exception that
// names both classes.
TEST(HomeworkRecords, AssignToCopiesEveryFieldIntoItsOwnClassAndRefusesAnother)
{
    const std::vector<TAssignCase> cases = assignCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        // The same lines run for each class, so a failure needs the class name to be of use.
        SCOPED_TRACE(cases[i].Name);
        const auto source = cases[i].Filled();
        auto target = cases[i].Empty();
        source->AssignTo(*target);
        cases[i].Same(*source, *target);
        // Assigning again over a filled target gives the same.
        target->Assign(*source);
        cases[i].Same(*source, *target);

        // The modulo wraps the last case round to the first: with five cases, i = 4 takes index 0,
        // so a TSingleExerciseBranchItem is offered a TChapterSourceItem.
        auto other = cases[(i + 1) % cases.size()].Empty();
        try {
            source->AssignTo(*other);
            // Reached only when the copy was accepted; without this line a missing exception would
            // pass unnoticed. The message is checked as well, hence the try block.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            // For i = 0 the text is "Cannot assign a TChapterSourceItem to a TSingleChapterItem":
            // the source's class first, then the target's.
            EXPECT_EQ(e.Message, QStringLiteral("Cannot assign a %1 to a %2")
                                     .arg(cases[i].Name, cases[(i + 1) % cases.size()].Name));
        }
    }
}

// Checks three rules: a copied chapter outlives its original, a chapter refuses an index outside
// its slots for reading and writing, and a TPlatHomework answers a bad read with an empty string
// but raises on a bad write.
TEST(HomeworkRecords, ChapterCopiesOwnTheirSourcesAndIndexesAreChecked)
{
    auto chapter = std::make_unique<TSingleChapterItem>(2);
    // A slot that is in range but not filled answers null; the range error is kept for the index
    // itself.
    EXPECT_EQ(chapter->GetChapterSource(1), nullptr);
    chapter->SetChapterSource(0, sourceOf("a.dat", 1));
    TSingleChapterItem copy;
    // Slot 1 is still empty here, so the copy has to carry a null source over and keep the count
    // at 2.
    chapter->AssignTo(copy);
    ASSERT_EQ(copy.FSrcCount, 2);
    EXPECT_EQ(copy.GetChapterSource(1), nullptr);
    // Changing the original and then freeing it tests both sides of independence: a shared source
    // would read "changed", and a borrowed pointer would dangle.
    chapter->GetChapterSource(0)->SourceName = "changed";
    chapter.reset();
    EXPECT_EQ(copy.GetChapterSource(0)->SourceName, "a.dat");

    // With two slots, -1 lies just below the range, 2 equals the count and is the first index past
    // the end, and 100 is far outside.
    for (int index : {-1, 2, 100}) {
        EXPECT_THROW(copy.GetChapterSource(index), ERangeError) << index;
        EXPECT_THROW(copy.SetChapterSource(index, sourceOf("x", 1)), ERangeError) << index;
    }

    TPlatHomework plat(2);
    plat.SetQuestion(1, "q2");
    plat.SetAnswer(0, "a1");
    EXPECT_EQ(plat.GetQuestion(1), "q2");
    EXPECT_EQ(plat.GetAnswer(0), "a1");
    // Index 2 equals the count and -1 lies below the range. Reads answer an empty string here,
    // unlike GetChapterSource above, which raises.
    EXPECT_EQ(plat.GetQuestion(2), "");
    EXPECT_EQ(plat.GetAnswer(-1), "");
    EXPECT_THROW(plat.SetQuestion(2, "x"), ERangeError);
    EXPECT_THROW(plat.SetAnswer(-1, "x"), ERangeError);
}

// Adding under a key already present must free the old object at once and leave the count alone.
// The series finds its key in WorkID, while the root category is given the key as an argument.
// Each inner block then ends the container, which must free what it still holds.
TEST(HomeworkRecords, KnownKeysReplaceAndFreeTheirOldObjects)
{
    // The counter is shared by the tests of this file, so earlier destructions are cleared first.
    RecordDestroyed = 0;
    {
        THistoryWorkSeries series;
        auto first = std::make_unique<TCountedHomework>();
        // AddHomework is handed nothing but the record, so the key must be set before the call.
        first->WorkID = "p`1";
        first->Title = "old";
        series.AddHomework(std::move(first));
        auto second = std::make_unique<TCountedHomework>();
        second->WorkID = "p`2";
        series.AddHomework(std::move(second));
        EXPECT_EQ(series.FHomeworkCount, 2);

        auto again = std::make_unique<TCountedHomework>();
        again->WorkID = "p`1";
        again->Title = "new";
        series.AddHomework(std::move(again));
        EXPECT_EQ(series.FHomeworkCount, 2);
        // The one destroyed is the record titled "old". The pointers that were moved from are null
        // and free nothing.
        EXPECT_EQ(RecordDestroyed, 1);
        EXPECT_EQ(series.GetHomework("p`1")->Title, "new");
        // An unknown key answers null instead of raising.
        EXPECT_EQ(series.GetHomework("p`3"), nullptr);
    }
    // Three records were made: one went at the replacement, the other two with the series.
    EXPECT_EQ(RecordDestroyed, 3);

    RecordDestroyed = 0;
    {
        TRootCatagory root;
        root.AddItem("a", std::make_unique<TCountedChild>());
        root.AddItem("b", std::make_unique<TCountedChild>());
        auto replacement = std::make_unique<TCountedChild>();
        // Taken before the move, after which replacement is null; the address identifies the
        // object in the lookups below.
        TChildCatagory* kept = replacement.get();
        root.AddItem("a", std::move(replacement));
        EXPECT_EQ(RecordDestroyed, 1);
        EXPECT_EQ(root.GetCatagoryCount(), 2);
        // The new child answers at index 0, so a replacement goes into the old slot and is not
        // appended after "b".
        EXPECT_EQ(root.GetItem(0), kept) << "a known key keeps its place";
        EXPECT_EQ(root.GetItem("a"), kept);
        // With two children the indexes are 0 and 1; -1 and 2 answer null, where a chapter's
        // sources would raise.
        EXPECT_EQ(root.GetItem(-1), nullptr);
        EXPECT_EQ(root.GetItem(2), nullptr);
        EXPECT_EQ(root.GetItem("c"), nullptr);
    }
    EXPECT_EQ(RecordDestroyed, 3);
}

// GetCatagoryType works out the type from ID and keeps it in FCatagoryType. An id outside "1" to
// "8" sets nothing, so a new object stays at rcNone and a used one keeps its earlier type.
TEST(HomeworkRecords, CategoryTypeFollowsIdsOneToEightOnly)
{
    // Besides the eight known ids the table holds their neighbours "0" and "9", a letter and the
    // empty string.
    const struct {
        const char* Id;
        TRootCatagoryEnum Type;
    } cases[] = {{"1", TRootCatagoryEnum::rcGrade},
                 {"2", TRootCatagoryEnum::rcClassify},
                 {"3", TRootCatagoryEnum::rcEatMethod},
                 {"4", TRootCatagoryEnum::rcKillMethod},
                 {"5", TRootCatagoryEnum::rcKillType},
                 {"6", TRootCatagoryEnum::rcLiveMethod},
                 {"7", TRootCatagoryEnum::rcNormalDieOrLive},
                 {"8", TRootCatagoryEnum::rcNormalHand},
                 {"9", TRootCatagoryEnum::rcNone},
                 {"0", TRootCatagoryEnum::rcNone},
                 {"x", TRootCatagoryEnum::rcNone},
                 {"", TRootCatagoryEnum::rcNone}};
    for (const auto& c : cases) {
        // A new object for each case, because an unknown id would otherwise keep the type of the
        // case before it.
        TRootCatagory root;
        root.ID = c.Id;
        EXPECT_EQ(root.GetCatagoryType(), c.Type) << c.Id;
        EXPECT_EQ(root.FCatagoryType, c.Type) << c.Id;
    }
    // Another id later leaves the type it had.
    TRootCatagory root;
    root.ID = "4";
    // Called for its effect: it stores rcKillMethod for "4". Without this call there would be no
    // earlier type to keep, and the check below would find rcNone.
    root.GetCatagoryType();
    root.ID = "9";
    EXPECT_EQ(root.GetCatagoryType(), TRootCatagoryEnum::rcKillMethod);
}

// The constructor cuts a line at its backquotes and fills the members by position. Each value
// carries its own position, from e1 to hand13, so two swapped fields show at once.
TEST(HomeworkRecords, ClassifyItemCutsThirteenFields)
{
    const TSingleClassifyItem item(
        QStringLiteral("e1`c2`f3.sgf`p4.dat`g5`d6`k7`eat8`kill9`kt10`live11`shape12`hand13"));
    // Listed in the order of the text, so this list is the mapping from position to member.
    const QStringList got = {item.ExerciseID,
                             item.ChapterID,
                             item.FileName,
                             item.PackageName,
                             item.Grade,
                             item.DetailGrade,
                             item.Classify,
                             item.EatChessBasicMethod,
                             item.KillChessBasicMethod,
                             item.KillChessBasicType,
                             item.LiveChessBasicMethod,
                             item.NormalDeadOrLiveShape,
                             item.NormalHandType};
    EXPECT_EQ(got, QStringList({"e1", "c2", "f3.sgf", "p4.dat", "g5", "d6", "k7", "eat8", "kill9",
                                "kt10", "live11", "shape12", "hand13"}));
    // A short line leaves the later fields empty; a quoted field keeps its backquote.
    const TSingleClassifyItem shortLine(QStringLiteral("\"a`b\"`c"));
    // The quote marks stay in the value. A cut at each backquote would give three parts here and
    // push c into the third field.
    EXPECT_EQ(shortLine.ExerciseID, "\"a`b\"");
    EXPECT_EQ(shortLine.ChapterID, "c");
    EXPECT_EQ(shortLine.FileName, "");
    EXPECT_EQ(shortLine.NormalHandType, "");
}

namespace {
// One flat colour, so reading a single pixel tells which picture a part holds.
QImage tilePicture(QColor Colour)
{
    QImage image(26, 26, QImage::Format_ARGB32);
    image.fill(Colour);
    return image;
}

// A chapter tile on a parent, with what it reports.
struct TTileFixture {
    TTileFixture()
        : Tile(new TSingleChapter(&Parent, 10, 0.25, Qt::black, Qt::white, tilePicture(Qt::blue)))
    {
        Parent.resize(800, 600);
        Tile->setGeometry(100, 100, 260, 300);
        // Reports are kept in order of arrival, with the text copied, so a test can look at them
        // after the click. The lambda holds the fixture's address, so the fixture must live as
        // long as the tile reports.
        Tile->FOnSendOut = [this](TDataObject* Sender, QString& Msg) {
            Said.emplace_back(Sender, Msg);
        };
    }
    // Declared first because the tile is built on it, and so destroyed last. It deletes the tile
    // after Said has gone, so the tile must send nothing while it is being destroyed.
    QWidget Parent;
    // Owned by Parent through Qt's parent link, hence a plain pointer.
    TSingleChapter* Tile;
    std::vector<std::pair<TDataObject*, QString>> Said;
};
} // namespace

// A click on an unselected tile sends "select" with the tile as sender and then "open" with its
// record. A click on a selected tile sends "open" alone, so the second click brings the total from
// two to three.
TEST(HomeworkTiles, FirstClickSelectsAndOpensLaterClicksOnlyOpen)
{
    TTileFixture f;
    auto data = std::make_unique<TCountedData>();
    // Noted before the move hands the record to the tile, to be compared with the sender later.
    TDataObject* record = data.get();
    f.Tile->FData = std::move(data);
    f.Tile->Click();
    // ASSERT, because the lines below index Said and would read past its end.
    ASSERT_EQ(f.Said.size(), 2u);
    // The tile is both a widget and a TDataObject, so the cast picks the base whose address the
    // report carries.
    EXPECT_EQ(f.Said[0].first, static_cast<TDataObject*>(f.Tile));
    EXPECT_EQ(f.Said[0].second, "select");
    EXPECT_EQ(f.Said[1].first, record);
    EXPECT_EQ(f.Said[1].second, "open");
    EXPECT_TRUE(f.Tile->FIsSelected);
    f.Tile->Click();
    ASSERT_EQ(f.Said.size(), 3u);
    EXPECT_EQ(f.Said[2].second, "open");

    // Recovery puts it back at once; a new click selects again.
    f.Tile->Recovery();
    EXPECT_FALSE(f.Tile->FIsSelected);
    // Read without running the event loop, so Recovery must set the place itself and not leave it
    // to an animation.
    EXPECT_EQ(f.Tile->geometry(), QRect(100, 100, 260, 300));
    f.Tile->Click();
    // Three reports came before Recovery, so index 3 is the first of this click.
    EXPECT_EQ(f.Said[3].second, "select");
}

// The mark appears with the first status other than deNone; after that deNone changes neither its
// visibility nor its picture. The second half follows the tile's data, which ClearAll must free
// exactly once.
TEST(HomeworkTiles, StatusMarkAndDataLifetime)
{
    TTileFixture f;
    // Asks for the mark's own hidden state; isVisible would be false throughout, since the parent
    // is not shown.
    EXPECT_TRUE(f.Tile->FDownloadStatusFlag->isHidden());
    f.Tile->SetDownloadStatus(TDownloadStatusEnum::deNone, tilePicture(Qt::red));
    EXPECT_TRUE(f.Tile->FDownloadStatusFlag->isHidden());
    f.Tile->SetDownloadStatus(TDownloadStatusEnum::deDownloaded, tilePicture(Qt::green));
    EXPECT_FALSE(f.Tile->FDownloadStatusFlag->isHidden());
    f.Tile->SetDownloadStatus(TDownloadStatusEnum::deNone, tilePicture(Qt::red));
    EXPECT_FALSE(f.Tile->FDownloadStatusFlag->isHidden());
    // Red was offered together with deNone, yet the picture is still the green one.
    EXPECT_EQ(f.Tile->FDownloadStatusFlag->Picture().pixelColor(0, 0), QColor(Qt::green));
    f.Tile->SetDownloadStatus(TDownloadStatusEnum::deUnDownload, tilePicture(Qt::yellow));
    EXPECT_EQ(f.Tile->FDownloadStatusFlag->Picture().pixelColor(0, 0), QColor(Qt::yellow));

    RecordDestroyed = 0;
    f.Tile->FData = std::make_unique<TCountedData>();
    // This line and the click raise both flags, so the checks after ClearAll see a real change.
    f.Tile->FIsUsing = true;
    f.Tile->Click();
    f.Tile->ClearAll();
    EXPECT_EQ(RecordDestroyed, 1);
    EXPECT_EQ(f.Tile->FData, nullptr);
    EXPECT_FALSE(f.Tile->FIsUsing);
    EXPECT_FALSE(f.Tile->FIsSelected);
    // FData is null by now, so this call covers ClearAll on an empty tile.
    f.Tile->ClearAll();
    // A deleted child leaves its parent's list, so Parent does not delete the tile a second time.
    delete f.Tile;
    EXPECT_EQ(RecordDestroyed, 1) << "freed once";
}

// Works out the layout from width, height, scale and offset and compares it with the parts. For
// 260 by 300 with 0.25 and 10, the title band is 75 high, the content starts at 10, 75 and
// measures 240 by 225, and the mark is a square of 60 at 170, 30.
TEST(HomeworkTiles, ResizePlacesThePartsByTheTileSize)
{
    const struct {
        int W, H;
        double Scale;
        int Offset;
    } sizes[] = {{260, 300, 0.25, 10}, {130, 150, 0.2, 5}, {520, 400, 0.3, 20}, {77, 91, 0.5, 0}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(s.W).arg(s.H).toStdString());
        QWidget parent;
        // The parent belongs to this round of the loop and deletes the tile at its end.
        auto* tile = new TSingleChapter(&parent, s.Offset, s.Scale, Qt::black, Qt::white, QImage());
        tile->resize(s.W, s.H);
        // Qt holds back the resize event of a widget that is not shown, so the layout is asked for
        // directly.
        tile->Resize();
        const double band = s.H * s.Scale;
        EXPECT_EQ(tile->FBackRect->geometry(), QRect(0, 0, s.W, s.H));
        EXPECT_EQ(tile->FTitleTxt->geometry(), QRect(0, 0, s.W, int(std::lround(band))));
        // For a height of 300 and a scale of 0.25 this is 75 * 0.75 * 0.75, about 42.19 points;
        // the tolerance covers the rounding of font sizes.
        EXPECT_NEAR(tile->FTitleTxt->font().pointSizeF(), band * (1 - s.Scale) * 0.75, 0.01);
        EXPECT_EQ(tile->FContentTxt->geometry(),
                  QRect(s.Offset, int(std::lround(band)), s.W - 2 * s.Offset,
                        int(std::lround(s.H * (1 - s.Scale)))));
        EXPECT_EQ(tile->FContentTxt->font().pointSizeF(), 25);
        const double mark = s.W * 60.0 / 260;
        const double margin = s.W * 30.0 / 260;
        // Each value is rounded once, from the exact numbers. For a width of 77 the mark is 17.77
        // and the margin 8.88, so the left edge is 50.35 and becomes 50, while the size becomes
        // 18.
        EXPECT_EQ(tile->FDownloadStatusFlag->geometry(),
                  QRect(int(std::lround(s.W - mark - margin)), int(std::lround(margin)),
                        int(std::lround(mark)), int(std::lround(mark))));
    }
    // A new background with a new title share lays the tile out again; a null one changes
    // nothing.
    QWidget parent;
    auto* tile = new TSingleChapter(&parent, 10, 0.25, Qt::black, Qt::white, QImage());
    tile->resize(260, 300);
    tile->ModifyBackground(QImage(), 0.5);
    EXPECT_EQ(tile->FTitleScale, 0.25);
    tile->ModifyBackground(tilePicture(Qt::red), 0.5);
    EXPECT_EQ(tile->FTitleScale, 0.5);
    // Half of 300, reached without a call to Resize here, so ModifyBackground has to do the layout
    // itself.
    EXPECT_EQ(tile->FTitleTxt->height(), 150);
    EXPECT_EQ(tile->FBackRect->Picture().pixelColor(0, 0), QColor(Qt::red));
}

// Tests limits instead of exact places, because the width of a text depends on the fonts of the
// machine. Each of the four sizes meets each of the four titles.
TEST(HomeworkTiles, TheTitleAndTheContentKeepClearOfTheStatusMark)
{
    const QSize sizes[] = {{260, 165}, {228, 145}, {130, 90}, {520, 330}};
    const char* titles[] = {"第 1 课", "第 12 课", "练习题", "第 123 课"};
    for (const QSize& size : sizes) {
        for (const char* title : titles) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(QString::fromUtf8(title))
                             .toStdString());
            QWidget parent;
            auto* tile = new TSingleChapter(&parent, 48, 0.4, Qt::white, Qt::white, QImage());
            tile->resize(size);
            tile->SetTitle(QString::fromUtf8(title));
            tile->SetDownloadStatus(TDownloadStatusEnum::deUnDownload, tilePicture(Qt::gray));
            // Where the centred text is drawn in its label.
            const QLabel* label = tile->FTitleTxt;
            // The label may be wider than its text, so its own rectangle does not tell where the
            // letters are. Half the spare width lies on each side: a text of 100 in a label of 170
            // at x = 0 runs from 35 to 135.
            const double wide = QFontMetricsF(label->font()).horizontalAdvance(label->text());
            const double left = label->x() + (label->width() - wide) / 2;
            EXPECT_GE(left, 0);
            EXPECT_LE(left + wide, tile->FDownloadStatusFlag->x());
            // Its font is the band's as long as the text fits.
            EXPECT_LE(label->font().pointSizeF(), size.height() * 0.4 * 0.6 * 0.75 + 0.01);
            // The content under the band stays clear of the mark, centred where it was.
            const QRect content = tile->FContentTxt->geometry();
            EXPECT_FALSE(content.intersects(tile->FDownloadStatusFlag->geometry()));
            const double band = size.height() * 0.4;
            // For a height of 165 the band is 66 and the middle of the rest is 115.5. QRect works
            // in whole pixels, hence the slack.
            EXPECT_NEAR(content.center().y(), band + (size.height() - band) / 2, 1.5);
        }
    }
}

// The base container has a title but no mark, so both mark calls must pass over it quietly. The
// local subclass supplies a mark to show what the same calls do when there is one.
TEST(HomeworkTiles, CategoryContainerTitleAndMark)
{
    class TMarkedContainer : public TBaseCatagoryContainer {
    public:
        explicit TMarkedContainer(QWidget* Owner) : TBaseCatagoryContainer(Owner)
        {
            // The base class reaches the mark through this member. The container is its Qt parent
            // and so deletes it.
            FMarkContainer = new QWidget(this);
            FMarkContainer->hide();
        }
    };
    QWidget parent;
    auto* plain = new TBaseCatagoryContainer(&parent);
    plain->SetTitle("吃子");
    EXPECT_EQ(plain->FTitle, "吃子");
    EXPECT_EQ(plain->FContentTxt->text(), "吃子");
    plain->SetMarkContainer(1, 2, 3, 4); // no mark: nothing
    plain->InvisibleMark();
    auto* marked = new TMarkedContainer(&parent);
    marked->SetMarkContainer(5, 6, 20, 30);
    // The arguments run top, left, height, width, while QRect takes x, y, width, height: 5, 6, 20,
    // 30 becomes 6, 5, 30, 20.
    EXPECT_EQ(marked->FMarkContainer->geometry(), QRect(6, 5, 30, 20));
    // The constructor hid the mark, so SetMarkContainer must show it as well as place it.
    EXPECT_FALSE(marked->FMarkContainer->isHidden());
    marked->InvisibleMark();
    EXPECT_TRUE(marked->FMarkContainer->isHidden());
}

} // namespace homework
