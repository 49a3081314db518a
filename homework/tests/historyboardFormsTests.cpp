// What the main client's replay board and the homework program's library board editor share
// (go::THistoryboardBase): one suite run for both forms. The move tree follows the record move
// by move, the tools switch each other off, the comment's font keeps its bounds, passes never
// reach the board, a variation is deleted whole, record files are read carefully, the hint
// bubble and the boards keep to their areas, and the study board leaves the record alone.
#include <QApplication>
#include <QCursor>

#include "go/record/aliasQipu_fordead.h"
#include "homework/tests/historyboardForms.h"
#include "platform/rtl/streams.h"

namespace historyboardForms {

template <class F> class HistoryboardForms : public TFormFixture<F> {
};

using Forms = testing::Types<history::ThistoryboardFrame, homework::ThistoryboardFrame>;
TYPED_TEST_SUITE(HistoryboardForms, Forms, TFormNames);

TYPED_TEST(HistoryboardForms, TheMoveTreeFollowsTheRecordMoveByMove)
{
    this->Load(ThreeAndTwo);
    QList<TSelfListItem_qipu*> rows = this->TopRows();
    ASSERT_EQ(rows.size(), 3);
    auto row = [](const char* Head) { return TForm<TypeParam>::Row(QString::fromLatin1(Head)); };
    EXPECT_EQ(rows[1]->text(), row("2 W[PP]"));
    ASSERT_EQ(rows[1]->ChildrenCount(), 1);
    EXPECT_EQ(static_cast<TSelfListItem_qipu*>(rows[1]->Child(0))->text(), QStringLiteral("变化"));
    EXPECT_EQ(this->ChildTexts(rows[1]->Child(0)), QStringList({row("B[QQ]"), row("W[QR]")}));
    EXPECT_EQ(this->Frame->Edit1->text(), QStringLiteral("3"));

    // A variation's first move makes a heading under the move it branches from.
    this->ClickRow(rows[0]);
    this->ClickPoint(QStringLiteral("JJ"));
    rows = this->TopRows();
    ASSERT_EQ(rows.size(), 3);
    ASSERT_EQ(rows[0]->ChildrenCount(), 1);
    auto* heading = static_cast<TSelfListItem_qipu*>(rows[0]->Child(0));
    EXPECT_EQ(heading->text(), QStringLiteral("变化"));
    EXPECT_EQ(this->ChildTexts(heading).size(), 1);
    EXPECT_EQ(this->Selected()->Data(), this->Current());
    EXPECT_EQ(this->Frame->t1->Count(), 8);
    // Taking that move back removes the move's row and the heading.
    this->Frame->UndoMove();
    EXPECT_EQ(rows[0]->ChildrenCount(), 0);
    EXPECT_EQ(this->Frame->t1->Count(), 6);
    EXPECT_EQ(this->Current(), rows[0]->Data());
    EXPECT_EQ(this->Selected(), rows[0]);
}

TYPED_TEST(HistoryboardForms, DeletingAVariationOfThreeLeavesTheBranchMoveCurrent)
{
    QString variation;
    for (int k = 0; k < 3; ++k)
        variation += Mv(k % 2 == 0 ? 1 : 2, 10 + k, 10) + u';';
    this->Load(QStringLiteral("B[DD];W[PP]<V ") + variation + QStringLiteral("/V>;B[DP];"));
    auto* heading = static_cast<TSelfListItem_qipu*>(this->TopRows()[1]->Child(0));
    this->ClickRow(heading, Qt::RightButton);
    EXPECT_EQ(this->Frame->Popups, QStringList({QStringLiteral("删除变化")}));
    // A right click on a move that has a next move opens no menu.
    this->ClickRow(this->TopRows()[0], Qt::RightButton);
    EXPECT_EQ(this->Frame->Popups.size(), 1);

    this->Frame->t1->Selected = heading;
    int takenBack = 0;
    const auto words = this->Frame->selfPu->OnSendOut;
    this->Frame->selfPu->OnSendOut = [&](QString& Word) {
        takenBack += Word == u"2" ? 1 : 0;
        words(Word);
    };
    EXPECT_TRUE(this->Frame->DeleteVariation());
    // From the variation's last move back to the move it branches from; that move's own line
    // keeps its next move.
    EXPECT_EQ(takenBack, 3);
    EXPECT_EQ(this->Current(), this->TopRows()[1]->Data());
    EXPECT_EQ(this->Current()->nextNode, this->TopRows()[2]->Data());
    EXPECT_EQ(this->Frame->t1->Count(), 3);
    EXPECT_EQ(this->Selected(), this->TopRows()[1]);
    // Without a selected heading nothing is deleted.
    EXPECT_FALSE(this->Frame->DeleteVariation());
}

TYPED_TEST(HistoryboardForms, AToolChosenAgainReturnsToAlternateStones)
{
    auto& f = *this->Frame;
    const std::array<go::TPictureButton*, 6> marks = {f.Image18, f.Image19, f.Image20,
                                                      f.Image21, f.Image22, f.Image23};
    for (int32_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        f.SelectStoneMode(2);
        f.SelectMarkingTool(k);
        EXPECT_EQ(f.CurBJType, k);
        EXPECT_EQ(f.CurHeibai, -1);
        EXPECT_TRUE(marks[size_t(k)]->Selected());
        EXPECT_FALSE(f.Image9->Selected());
        EXPECT_EQ(f.xBoard->addgraphShape, k < 5);
        EXPECT_EQ(f.xBoard->addGraphAlpha, k == 5);
        EXPECT_FALSE(f.xBoard->NowShowMoveIndicator);
        f.SelectMarkingTool(k);
        EXPECT_EQ(f.CurBJType, -1);
        EXPECT_EQ(f.CurHeibai, 0);
        EXPECT_TRUE(f.Image7->Selected());
        EXPECT_FALSE(marks[size_t(k)]->Selected());
        EXPECT_FALSE(f.xBoard->addgraphShape || f.xBoard->addGraphAlpha);
        EXPECT_TRUE(f.xBoard->NowShowMoveIndicator);
        EXPECT_EQ(f.xBoard->addStonetype, 0);
    }
    // A mark tool chosen over a drawing tool turns the drawing off: one tool at a time.
    f.SelectDrawingTool(1);
    f.SelectMarkingTool(0);
    EXPECT_EQ(f.CurDrawType, -1);
    EXPECT_FALSE(f.Image12->Selected());
    EXPECT_FALSE(f.xBoard->NowIsDrawing);
}

TYPED_TEST(HistoryboardForms, TheCommentFontStaysBetweenTwelveAndThirty)
{
    const struct {
        double From;
        int Delta;
        double To;
    } cases[] = {{30, 1, 30},      {29.5, 1, 29.5}, {29, 1, 30}, {12, -1, 12},
                 {12.5, -1, 12.5}, {13, -1, 12},    {14, 1, 15}};
    QPlainTextEdit* memo = this->Frame->jieshuoMemo;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.From);
        QFont font = memo->font();
        font.setPointSizeF(c.From);
        memo->setFont(font);
        (c.Delta > 0 ? this->Frame->Button30 : this->Frame->Button31)->click();
        EXPECT_DOUBLE_EQ(memo->font().pointSizeF(), c.To);
    }
}

TYPED_TEST(HistoryboardForms, APassNeverReachesTheBoard)
{
    this->Load(QStringLiteral("B[DD];W[PP];"));
    this->Frame->ReceiveStep(QStringLiteral("B[WW]"));
    EXPECT_EQ(this->Frame->selfPu->GetTotalSteps(), 2);
    EXPECT_EQ(this->Current()->GetCorStrWithColor_EX(), QStringLiteral("W[PP];"));
    this->ClickPoint(QStringLiteral("WW"));
    EXPECT_EQ(this->Frame->selfPu->GetTotalSteps(), 2);
}

TYPED_TEST(HistoryboardForms, TheMoveNumberIsZeroAtTheInitialPosition)
{
    this->Load(QStringLiteral("B[DD];W[PP];"));
    EXPECT_EQ(this->Frame->Edit1->text(), QStringLiteral("2"));
    this->Load(QString());
    EXPECT_EQ(this->Current(), nullptr);
    EXPECT_EQ(this->Frame->Edit1->text(), QStringLiteral("0"));
    this->Load(QStringLiteral("B[DD];"));
    this->Frame->NewBoard(1);
    QString word = QStringLiteral("NULL");
    this->Frame->msgfromboard(word);
    EXPECT_EQ(this->Frame->Edit1->text(), QStringLiteral("0"));
    EXPECT_EQ(this->Frame->xBoard->BoardSize(), 9);
}

TYPED_TEST(HistoryboardForms, GoTakesDigitsOnly)
{
    this->Load(QStringLiteral("B[DD];W[PP];B[DP];W[PD];B[QQ];"));
    const struct {
        const char* Text;
        int Move; // the current move number afterwards
    } cases[] = {{" 3 ", 3}, {"1a", 3}, {"-3", 3}, {"", 3}, {"0", 3}, {"9", 3}, {"2", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        this->Frame->Edit1->setText(QString::fromLatin1(c.Text));
        this->Frame->Button28->click();
        EXPECT_EQ(this->Frame->selfPu->GetCurrentSteps(), c.Move);
    }
    EXPECT_EQ(this->Selected()->Data(), this->Current());
}

TYPED_TEST(HistoryboardForms, ABoardIsASquareCentredInItsArea)
{
    QWidget area;
    QWidget board(&area);
    const struct {
        QSize Area;
        QRect Board;
    } cases[] = {{{800, 600}, {100, 0, 600, 600}},
                 {{600, 800}, {0, 100, 600, 600}},
                 {{500, 500}, {0, 0, 500, 500}}};
    for (const auto& c : cases) {
        area.resize(c.Area);
        TForm<TypeParam>::TFrame::FitBoard(&board, &area);
        EXPECT_EQ(board.geometry(), c.Board);
    }
}

TYPED_TEST(HistoryboardForms, ARecordFileThatDoesNotReadChangesNothing)
{
    this->Load(ThreeAndTwo);
    const go::TStepNode* shown = this->Current();
    // Tag 3000, then a drawing block longer than the file.
    const QString garbage = this->WriteFile(QStringLiteral("bad.CTN"),
                                            QByteArray("\xb8\x0b\x00\x00\xff\xff\x00\x00", 8));
    const QString large =
        this->WriteFile(QStringLiteral("large.CTN"), QByteArray(go::MaxRecordFileBytes + 1, 'B'));
    const QString other = this->WriteFile(QStringLiteral("game.sgf"), "(;B[dd])");
    for (const QString& name : {garbage, large, other, this->Folder.filePath("missing.CTN")}) {
        SCOPED_TRACE(name.toStdString());
        this->Dialogs.Answers << name;
        this->Frame->Image4->OnClick();
        EXPECT_EQ(this->Current(), shown);
        EXPECT_EQ(this->Frame->t1->Count(), 6);
    }
    // A good file replaces the record.
    go::fordead::TAliasQipu record;
    record.BoardSize = 13;
    record.AddStep(4, 4, 1);
    TMemoryStream bytes;
    record.SaveToStream(bytes);
    this->Dialogs.Answers << this->WriteFile(QStringLiteral("good.CTN"), bytes.Bytes());
    this->Frame->Image4->OnClick();
    EXPECT_EQ(this->Frame->xBoard->BoardSize(), 13);
    EXPECT_EQ(this->Frame->t1->Count(), 1);
}

TYPED_TEST(HistoryboardForms, TheHintBubbleStaysInsideTheFrame)
{
    auto& f = *this->Frame;
    f.show();
    const QPoint cursor = QCursor::pos();
    const QString hint = QStringLiteral("黑白交替。第1手时按住SHIFT持续黑子，按住CTRL持续白子");
    // The cursor near the right edge, above the frame, and left of it.
    for (const QPoint at : {QPoint(990, 300), QPoint(500, -200), QPoint(-300, 900)}) {
        this->FormX = cursor.x() - at.x();
        this->FormY = cursor.y() - at.y();
        f.ShowHint(hint);
        EXPECT_EQ(this->Words.last(), QStringLiteral("pos"));
        EXPECT_TRUE(f.rect().contains(f.hintLayout->geometry())) << at.x() << "," << at.y();
    }
    // Each tool shows its own hint while the pointer is over it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(f.Image25, &enter);
    EXPECT_EQ(f.hintText->text(), QStringLiteral("悔棋"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.Image25, &leave);
    EXPECT_TRUE(f.hintLayout->isHidden());
}

TYPED_TEST(HistoryboardForms, TheStudyBoardTriesMovesWithoutTouchingTheRecord)
{
    this->Load(QStringLiteral("B[DD];W[PP];B[DP];W[PD];"));
    this->Frame->ReplayButton(go::rcBack);
    this->Frame->OpenStudy();
    EXPECT_FALSE(this->Frame->researchLayout->isHidden());
    EXPECT_FALSE(this->Frame->Layout1->isEnabled());
    EXPECT_EQ(this->Frame->rsPu->GetTotalSteps(), 3);
    QString step = QStringLiteral("STEP KK");
    this->Frame->msgfromResearchBoard(step);
    EXPECT_EQ(this->Frame->rsPu->GetTotalSteps(), 4);
    EXPECT_EQ(this->Frame->selfPu->GetTotalSteps(), 4);
    EXPECT_EQ(this->Frame->t1->Count(), 4);
    this->Frame->RestartStudy();
    EXPECT_EQ(this->Frame->rsPu->GetTotalSteps(), 3);
    this->Frame->CloseStudy();
    EXPECT_TRUE(this->Frame->Layout1->isEnabled());
}

} // namespace historyboardForms
