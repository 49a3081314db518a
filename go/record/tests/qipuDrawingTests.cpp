// Marks, setup stones and drawings of the record's positions, and the packed drawing lists.
#include <gtest/gtest.h>

#include <QtEndian>

#include "go/record/tests/qipuTestUtil.h"

using namespace go;
using namespace qipu_test;

TEST(QipuMarks, OneMarkAPointAndSetupStonesInOrder)
{
    TStepNode n(4, 4, 1);
    n.SetGraph("0DD");
    n.SetGraph("1dd"); // another code on the same point keeps the old mark
    n.SetGraph("2PP");
    EXPECT_EQ(n.GraphStr, QString("0DD2PP"));
    EXPECT_TRUE(n.CheckInGraph("pp"));
    EXPECT_TRUE(n.CheckInGraph(" DD "));
    EXPECT_FALSE(n.CheckInGraph("QQ"));
    EXPECT_FALSE(n.CheckInGraph("D"));
    n.SetGraph("");
    EXPECT_TRUE(n.GraphStr.isEmpty());
    EXPECT_FALSE(n.CheckInGraph("DD"));

    TRecord q;
    Play(q, "DD", 1);
    q.AddCurrentShape(3, 3, 1);
    q.AddCurrentShape(3, 3, 1);
    q.AddCurrentShape(16, 4, 2);
    q.AddCurrentShape(5, 5, 0);
    EXPECT_EQ(q.GetCurrentStep()->ShapeStr, QString("BCCBCCWQDWEE"));
    // Setup stones added by the host do not widen the extents.
    EXPECT_EQ(q.mostRight(), 4);
}

TEST(QipuMarks, InitialPositionTakesTheAnnotations)
{
    TRecord q;
    q.AddCurrentGraph("0DD");
    q.AddCurrentComment("start");
    q.AddCurrentShape(3, 3, 1);
    q.SetCurrentStepDrawMethod(tdLine);
    q.SetCurrentStepDrawPoint(tdLine, TRealPoint{0.1f, 0.1f});
    EXPECT_EQ(q.InitStep->GraphStr, QString("0DD"));
    EXPECT_EQ(q.InitStep->Comment, QString("start"));
    EXPECT_EQ(q.InitStep->ShapeStr, QString("BCC"));
    // One list holds them: the one the Init section stores.
    EXPECT_EQ(q.InitStep->DrawingData.size(), 1);
    EXPECT_EQ(&q.InitDrawing(), &q.InitStep->DrawingData);

    // A current move at the initial position still leaves them on the root.
    TStepNode* a = Play(q, "DD", 1);
    q.isOnInit = true;
    q.AddCurrentGraph("0EE");
    EXPECT_EQ(q.InitStep->GraphStr, QString("0DD0EE"));
    EXPECT_TRUE(a->GraphStr.isEmpty());
    q.isOnInit = false;
    q.AddCurrentGraph("0EE");
    EXPECT_EQ(a->GraphStr, QString("0EE"));
}

TEST(QipuDrawings, OneElementPerPenAndOnePerStroke)
{
    TRecord q;
    Play(q, "DD", 1);
    q.SetCurrentStepDrawMethod(tdLine);
    q.SetCurrentStepDrawMethod(tdLine);
    q.SetCurrentStepDrawMethod(tdFree);
    q.SetCurrentStepDrawMethod(tdFree);
    q.SetCurrentStepDrawMethod(tdCircle);
    const TDrawingList& list = q.GetCurrentStep()->DrawingData;
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].DrawMethod, tdLine);
    EXPECT_EQ(list[1].DrawMethod, tdFree);
    EXPECT_EQ(list[2].DrawMethod, tdFree);

    q.SetCurrentStepDrawPoint(tdLine, TRealPoint{0.1f, 0.2f});
    q.SetCurrentStepDrawPoint(tdRectangle, TRealPoint{0.1f, 0.2f}); // no such element
    q.SetCurrentStepDrawPoint(tdCircle, QList<TRealPoint>{{1, 1}}); // strokes only
    EXPECT_EQ(list[0].Data.size(), 1);
    EXPECT_TRUE(list[3].Data.isEmpty());
    // A whole stroke goes to the last element only when that one is a stroke.
    q.SetCurrentStepDrawPoint(tdFree, QList<TRealPoint>{{1, 1}, {2, 2}});
    EXPECT_TRUE(list[2].Data.isEmpty());
    q.SetCurrentStepDrawMethod(tdFree);
    q.SetCurrentStepDrawPoint(tdFree, QList<TRealPoint>{{1, 1}, {2, 2}});
    EXPECT_EQ(list[4].Data.size(), 2);
    EXPECT_EQ(q.GetCurrentStep()->DrawDataSize(), 8u * 3 + 5);
}

TEST(QipuDrawings, PackedListRoundTripsByteForByte)
{
    const TDrawingList list = {
        TDrawPoint{tdLine, {{0.25f, 0.5f}, {0.75f, -1.5f}}},
        TDrawPoint{tdFree, {{0, 0}, {0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {1e-7f, 3e9f}}},
    };
    EXPECT_EQ(GetDrawingDataSize(list), (5 + 16) + (5 + 40));
    const QByteArray bytes = PackDrawingData(list);
    ASSERT_EQ(bytes.size(), 66);
    EXPECT_EQ(bytes[0], char(tdLine));
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 1), 16);
    EXPECT_EQ(qFromLittleEndian<float>(bytes.constData() + 5), 0.25f);
    EXPECT_EQ(ReadDrawingData(bytes), list);

    // Any bit pattern of the points comes back as it was, element without points included.
    QByteArray odd = bytes;
    odd.append(char(tdCircle)).append(QByteArray(4, '\0'));
    const uint32_t nan = 0x7fa00001u;
    qToLittleEndian(nan, odd.data() + 5);
    EXPECT_EQ(PackDrawingData(ReadDrawingData(odd)), odd);

    // A cut list keeps the whole elements before the cut.
    EXPECT_EQ(ReadDrawingData(QByteArrayView(bytes).first(40)).size(), 1);
    EXPECT_EQ(ReadDrawingData(QByteArrayView(bytes).first(4)).size(), 0);
    QByteArray negative = bytes.first(21);
    negative.append(char(tdFree)).append(QByteArray::fromHex("f8ffffff"));
    EXPECT_EQ(ReadDrawingData(negative).size(), 1);

    TStepNode n(1, 1, 1);
    n.DrawingData = list;
    n.GetDrawingDataFromBuffer({});
    EXPECT_EQ(n.DrawingData, list);
}

TEST(QipuDrawings, DrawingBlockEntries)
{
    QByteArray block;
    EXPECT_EQ(AppendDrawingEntry(block, {}), 1u);
    EXPECT_TRUE(block.isEmpty());
    const TDrawingList list = {TDrawPoint{tdLine, {{0, 0}, {1, 1}}}};
    EXPECT_EQ(AppendDrawingEntry(block, list), 0u);
    EXPECT_EQ(AppendDrawingEntry(block, list), 25u);
    EXPECT_EQ(ReadDrawingData(DrawingEntryAt(block, 25)), list);
    // Offsets that name no whole entry give nothing.
    for (uint32_t offs : {1u, 26u, 47u, 50u, 0xffffffffu})
        EXPECT_TRUE(DrawingEntryAt(block, offs).isEmpty()) << offs;
    QByteArray cut = block.first(40);
    EXPECT_TRUE(DrawingEntryAt(cut, 25).isEmpty());

    // A "<D" offset outside the block gives the node no drawing.
    TRecord q;
    q.DrawingDataStream = block;
    q.LoadFromString_EX("B[DD]<D 25/D>;W[EE]<D 99/D>;");
    const TSteps* line = q.GetContent()->CurrentSub;
    EXPECT_EQ(line->HeadNode->DrawingData, list);
    EXPECT_EQ(line->HeadNode->DrawThingsURI, 25u);
    EXPECT_TRUE(line->HeadNode->nextNode->DrawingData.isEmpty());
}

TEST(QipuDrawings, DeletingTheSelection)
{
    const QList<TRealPoint> four = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    struct {
        TDrawingSelection sel;
        qsizetype elements;
        QList<TRealPoint> firstPoints; // of the first element after the deletion
    } cases[] = {
        {{0, -1}, 1, {{0, 0}, {1, 1}}}, // a whole element
        {{0, 1}, 2, {{0, 0}, {3, 3}}},  // a point with the one after it
        {{0, 3}, 2, {{0, 0}, {1, 1}}},  // the last point with the one before it
        {{1, 0}, 1, four},              // a two-point element goes whole
        {{5, -1}, 2, four},             // matches nothing
        {{0, 9}, 2, four},
    };
    for (const auto& c : cases) {
        TStepNode n(1, 1, 1);
        n.DrawingData = {TDrawPoint{tdFree, four}, TDrawPoint{tdLine, {{0, 0}, {1, 1}}}};
        n.SelectDrawing(c.sel);
        n.DeleteSelectedDrawingPoint();
        ASSERT_EQ(n.DrawingData.size(), c.elements) << c.sel.Element << "," << c.sel.Point;
        EXPECT_EQ(n.DrawingData[0].Data, c.firstPoints) << c.sel.Element << "," << c.sel.Point;
    }
    // Without drawings nothing is selected; the record deletes from the initial drawings.
    TStepNode bare(1, 1, 1);
    bare.SelectDrawing({0, -1});
    EXPECT_TRUE(bare.DrawingSelected.IsNone());
    TRecord q;
    q.InitDrawing() = {TDrawPoint{tdLine, {{0, 0}, {1, 1}}}};
    q.DeleteSelectedDrawingPoint();
    EXPECT_EQ(q.InitDrawing().size(), 1);
    q.InitStep->DrawingSelected = {0, 0};
    q.DeleteSelectedDrawingPoint();
    EXPECT_TRUE(q.InitDrawing().isEmpty());
    EXPECT_TRUE(q.InitStep->DrawingSelected.IsNone());
}
