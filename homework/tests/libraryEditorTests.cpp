// The homework program's library board editor: its first showing (the tips splash, then the
// question on the prompt overlay), its panels and exit, how a clicked point becomes a coloured
// move, the memory of the last move, right and wrong answers in the move tree, its prompts,
// and its end; then the road from the arranging frame through the editor and back.
#include <QApplication>
#include <QCursor>

#include "common/zipPackage.h"
#include "homework/ArrangeF.h"
#include "homework/spinIndicator.h"
#include "homework/tests/historyboardForms.h"
#include "homework/uChessLibaraySystemF.h"
#include "platform/ui/testmain/testPaths.h"
#include "platform/ui/testmain/windowFit.h"

namespace historyboardForms {
namespace {

class LibraryEditor : public TFormFixture<homework::ThistoryboardFrame> {
protected:
    homework::TTipFrame& Tip() { return Form.Tip; }
    // The prompt overlay asks the first showing's question.
    bool Asking() const
    {
        return !Form.Tip.lyt_showMessage->isHidden() &&
               Form.Tip.txt_msgContent->text() == homework::CreateOrOpenQuestion;
    }
    // The prompt overlay's last short message.
    QString Prompt() const { return Form.Tip.Text1->text(); }
    // A tips package holding Text as its tip.txt, then the editor made again.
    void WithTips(const QByteArray& Text)
    {
        QDir(Folder.path()).mkpath(QStringLiteral("qmvr"));
        WritePackage(Folder.filePath(QStringLiteral("qmvr/tip.dat")),
                     {{QStringLiteral("tip.txt"), Text}}, 1);
        MakeFrame();
    }
    // The colours of the main line's moves, "B" and "W".
    QString MainLineColours() const
    {
        QString colours;
        for (const TSelfListItem_qipu* r : TopRows())
            colours += static_cast<go::TStepNode*>(r->Data())->GetColor() == 1 ? u'B' : u'W';
        return colours;
    }
    bool Hidden(QWidget* W) const { return W->isHidden(); }
};

TEST_F(LibraryEditor, TheFirstShowingShowsATipThenAsksAndLaterShowingsAskAtOnce)
{
    Form.Context.RandomSource = [](int32_t Low, int32_t) { return Low; };
    WithTips(QStringLiteral("1|  先摆出题目的棋形  \r\n2|再摆出答案\r\n")
                 .toUtf8()
                 .prepend("\xEF\xBB\xBF"));
    EXPECT_FALSE(Hidden(Frame->lyt_splash));
    EXPECT_EQ(Frame->txt_helpContainer->text(), QStringLiteral("先摆出题目的棋形"));
    EXPECT_FALSE(Asking());
    Frame->ubtn_nextTip->click();
    EXPECT_EQ(Frame->txt_helpContainer->text(), QStringLiteral("再摆出答案"));
    Frame->ubtn_nextTip->click(); // back at the first: nothing further
    EXPECT_EQ(Frame->ubtn_nextTip->text(), QStringLiteral("没有下一个了"));
    EXPECT_FALSE(Frame->ubtn_nextTip->isEnabled());
    Frame->ubtn_close->click();
    EXPECT_TRUE(Hidden(Frame->lyt_splash));
    EXPECT_EQ(Frame->FTipManager, nullptr);
    ASSERT_TRUE(Asking());
    EXPECT_FALSE(Hidden(Frame->lyt_showMessage));
    // The question lies over the editor on purpose.
    Frame->show();
    EXPECT_TRUE(windowfit::Fits(*Frame, {.Pages = true}));
    Tip().img_sureBtnClick(); // "确定": a new library
    EXPECT_FALSE(Hidden(Frame->NewPrjPanel));
    Frame->Button5->click(); // its "取消" goes on to the chooser
    EXPECT_TRUE(Hidden(Frame->NewPrjPanel));
    EXPECT_FALSE(Hidden(Frame->OpenPrjPanel));
    Frame->Button7->click();
    EXPECT_TRUE(Hidden(Frame->OpenPrjPanel));

    // Every later showing asks at once; "取消" opens the chooser.
    Frame->InitBoard();
    EXPECT_TRUE(Hidden(Frame->lyt_splash));
    ASSERT_TRUE(Asking());
    Tip().img_cancelBtnClick();
    EXPECT_FALSE(Hidden(Frame->OpenPrjPanel));
}

TEST_F(LibraryEditor, WithoutATipToShowTheQuestionComesAtOnce)
{
    const struct {
        const char* Name;
        QByteArray Package; // empty: no tips package
        bool Splash;
    } cases[] = {
        {"no package", {}, false},
        {"one tip", BuildPackage({{"tip.txt", "7|一条提示"}}, 1), true},
        {"a line without a bar", BuildPackage({{"tip.txt", "no bar here"}}, 1), false},
        {"no tip.txt", BuildPackage({{"other.txt", "1|x"}}, 1), false},
        {"not a package", QByteArray("not a package at all"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(Folder.filePath(QStringLiteral("qmvr/tip.dat")));
        if (!c.Package.isEmpty())
            WriteFile(QStringLiteral("qmvr/tip.dat"), c.Package);
        Tip().CloseDlg();
        MakeFrame();
        EXPECT_EQ(!Hidden(Frame->lyt_splash), c.Splash);
        EXPECT_EQ(Asking(), !c.Splash);
        EXPECT_FALSE(Frame->FIsFirstOpenTip);
        if (c.Splash) {
            // One tip: the first "换 一 个" has nothing further.
            Frame->ubtn_nextTipClick();
            EXPECT_EQ(Frame->ubtn_nextTip->text(), QStringLiteral("没有下一个了"));
            EXPECT_FALSE(Frame->ubtn_nextTip->isEnabled());
        }
    }
}

TEST_F(LibraryEditor, TheShippedTipsShowOneTipEach)
{
    const QString made = testpaths::BuildPath("assets/Velcaro/qmvr/tip.dat");
    if (!QFile::exists(made))
        GTEST_SKIP() << "the asset tool's output is not built (target assets)";
    QDir(Folder.path()).mkpath(QStringLiteral("qmvr"));
    ASSERT_TRUE(QFile::copy(made, Folder.filePath(QStringLiteral("qmvr/tip.dat"))));
    MakeFrame();
    ASSERT_FALSE(Hidden(Frame->lyt_splash));
    ASSERT_GT(Frame->FTipList.size(), 1);
    for (qsizetype k = 0; k < Frame->FTipList.size(); ++k) {
        EXPECT_FALSE(Frame->GetTipText(int32_t(k)).isEmpty()) << k;
        EXPECT_FALSE(Frame->GetTipText(int32_t(k)).contains(u'|')) << k;
    }
}

TEST_F(LibraryEditor, TheTipContainerScalesWithTheSplashUpToATenthMore)
{
    WithTips("1|tip");
    Frame->show();
    const struct {
        QSize Splash;
        QSize Container;
    } cases[] = {{{2070, 1492}, {660, 440}},
                 {{1035, 746}, {600, 400}},
                 {{517, 373}, {300, 200}},
                 {{2070, 373}, {660, 200}}};
    for (const auto& c : cases) {
        Frame->lyt_splash->resize(c.Splash);
        EXPECT_EQ(Frame->lyt_tipContainer->size(), c.Container);
        const double k = c.Container.width() / 600.0;
        EXPECT_NEAR(Frame->txt_title->font().pointSizeF(), 30 * k, 0.01);
        EXPECT_NEAR(Frame->txt_helpContainer->font().pointSizeF(), 20 * k, 0.01);
        EXPECT_NEAR(Frame->ubtn_close->font().pointSizeF(), 16 * k, 0.01);
    }
}

TEST_F(LibraryEditor, TheHostsInformationAndTheLock)
{
    Frame->SetQipuInfo(QStringLiteral("12`黑方`白方`Cup`B+R`2015-01-01"));
    EXPECT_EQ(Frame->qipuid, QStringLiteral("12"));
    EXPECT_EQ(Frame->blackname, QStringLiteral("黑方"));
    EXPECT_EQ(Frame->whitename, QStringLiteral("白方"));
    EXPECT_EQ(Frame->GameInfo, QStringLiteral("Cup"));
    EXPECT_EQ(Frame->GameResult, QStringLiteral("B+R"));
    EXPECT_EQ(Frame->Gamedate, QStringLiteral("2015-01-01"));
    // The editor starts open; role 1 opens a locked board, other roles leave it.
    EXPECT_FALSE(Frame->isLocked);
    Frame->isLocked = true;
    Frame->SetUserInfo(0, QStringLiteral("pupil"));
    EXPECT_TRUE(Frame->isLocked);
    ClickPoint(QStringLiteral("DD"));
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(
        Texts(),
        QStringList({QStringLiteral("棋盘已上锁！请在右侧工具栏点击上锁/解锁功能按钮进行解锁！")}));
    Frame->SetUserInfo(1, QStringLiteral("teacher1"));
    EXPECT_FALSE(Frame->isLocked);
    EXPECT_EQ(Frame->UserAccount, QStringLiteral("teacher1"));
    Frame->SetFormPos(30, 40);
    EXPECT_EQ(Frame->CurFormX, 30);
    EXPECT_EQ(Frame->CurFormY, 40);
}

TEST_F(LibraryEditor, ThePanelsAndTheToolsOfTheEditor)
{
    EXPECT_TRUE(Frame->EditPanelShown());
    EXPECT_TRUE(Hidden(Frame->secondLayout));
    Frame->Button50->click();
    EXPECT_FALSE(Frame->EditPanelShown());
    EXPECT_FALSE(Hidden(Frame->secondLayout));
    EXPECT_EQ(Frame->Text6->text(), QStringLiteral("当前习题库: [  ]"));
    // A move entered on the board brings the edit panel back.
    ClickPoint(QStringLiteral("DD"));
    EXPECT_TRUE(Frame->EditPanelShown());
    EXPECT_TRUE(Hidden(Frame->secondLayout));
    Frame->Button50->click();
    Frame->Button1->click();
    EXPECT_TRUE(Frame->EditPanelShown());

    // No node tree, drawing, lock, auto-play or printing tools; the library tools instead.
    for (QWidget* w :
         {static_cast<QWidget*>(Frame->TreeView2), static_cast<QWidget*>(Frame->Image11),
          static_cast<QWidget*>(Frame->Image14), static_cast<QWidget*>(Frame->Image27),
          static_cast<QWidget*>(Frame->Image34), static_cast<QWidget*>(Frame->Image35)})
        EXPECT_TRUE(Hidden(w)) << w->objectName().toStdString();
    EXPECT_EQ(Frame->Image3->Hint(), QStringLiteral("新建棋盘"));
    EXPECT_EQ(Frame->Image26->Hint(), QStringLiteral("新建棋谱库"));
    EXPECT_EQ(Frame->Image42->Hint(), QStringLiteral("打开棋谱库"));
    Frame->Image26->OnClick();
    EXPECT_FALSE(Hidden(Frame->NewPrjPanel));
    // The difficulty and the problem type start at their first choices, black plays first.
    EXPECT_EQ(Frame->ComboBox3->count(), 6);
    EXPECT_EQ(Frame->ComboBox3->currentText(), QStringLiteral("入门"));
    EXPECT_TRUE(Frame->RadioButton1->isChecked());
    EXPECT_TRUE(Frame->RadioButton5->isChecked());
    // Choosing white first leaves the problem type as it was (two groups).
    Frame->RadioButton6->setChecked(true);
    EXPECT_TRUE(Frame->RadioButton1->isChecked());
    // Auto-play belongs to the replay board: the editor's timer is off.
    EXPECT_FALSE(Frame->Timer2.Enabled());

    Frame->show();
    for (const QSize size : {Frame->minimumSize(), QSize(1600, 1000)}) {
        windowfit::Resize(*Frame, size);
        EXPECT_TRUE(windowfit::Fits(*Frame));
        Frame->Button50->click();
        EXPECT_TRUE(windowfit::Fits(*Frame));
        Frame->Button1->click();
    }
}

TEST_F(LibraryEditor, TheHintStandsAboveThePointer)
{
    Frame->show();
    Frame->move(40, 50);
    QCursor::setPos(Frame->mapToGlobal(QPoint(200, 300)));
    if (Frame->mapFromGlobal(QCursor::pos()) != QPoint(200, 300))
        GTEST_SKIP() << "the platform does not move the pointer";
    FormX = 7; // the host's window position does not move the bubble
    Frame->ShowHint(QStringLiteral("悔棋"));
    EXPECT_EQ(Words, QStringList({QStringLiteral("pos")}));
    EXPECT_EQ(Frame->CurFormX, 7);
    EXPECT_EQ(Frame->hintLayout->pos(), QPoint(200, 270));
}

TEST_F(LibraryEditor, ExitWarnsWhileProblemsWaitForUpload)
{
    Load(QStringLiteral("B[DD];W[PP];"));
    // The open library is the store's, found by its kid.
    homework::TCMSLibrary& library = *Frame->Library().Items.AddItem(QStringLiteral("1"));
    library.Name = QStringLiteral("我的库");
    library.PrjContent.AddItem(QStringLiteral("a"))->NeedUpLoad = QStringLiteral("1");
    Frame->FCurrentLibID = library.ID;
    Frame->CurrentLibName = library.Name;
    EXPECT_TRUE(Frame->AllQuestionsUploaded());
    library.PrjContent.AddItem(QStringLiteral("b"))->NeedUpLoad = QStringLiteral("0");
    EXPECT_FALSE(Frame->AllQuestionsUploaded());

    MessageRecorder()->Answers << mrNo;
    Frame->Button40->click();
    ASSERT_EQ(MessageRecorder()->Messages.size(), 1);
    EXPECT_EQ(MessageRecorder()->Messages[0].Text,
              QStringLiteral("您有题目尚未提交，是否继续退出？"));
    EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("平台提示"));
    EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::YesNo);
    EXPECT_FALSE(Frame->EditPanelShown());
    EXPECT_TRUE(Words.isEmpty());
    EXPECT_EQ(Frame->t1->Count(), 2);

    MessageRecorder()->Answers << mrYes;
    Frame->Button3->click(); // the library panel's "退出"
    EXPECT_EQ(Words, QStringList({QStringLiteral("back")}));
    EXPECT_TRUE(Frame->CurrentLibName.isEmpty());
    EXPECT_EQ(Frame->Text6->text(), QStringLiteral("当前习题库: [  ]"));
    EXPECT_EQ(Frame->t1->Count(), 0);
    EXPECT_EQ(Current(), nullptr);
    Frame->FCurrentLibID.clear();

    // Without an open library nothing is asked.
    MessageRecorder()->Clear();
    Frame->Button40->click();
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_EQ(Words.size(), 2);
}

TEST_F(LibraryEditor, TheProblemListsRowsSpanTheLibraryPanel)
{
    homework::TCMSLibrary& library = *Frame->Library().Items.AddItem(QStringLiteral("1"));
    for (const char* file : {"a", "b"}) {
        homework::TCMSQuestion& q = *library.PrjContent.AddItem(QString::fromLatin1(file));
        q.Difficulty = q.NeedUpLoad = q.Changed = q.HasYingShou = QStringLiteral("1");
    }
    Frame->FCurrentLibID = library.ID;
    Frame->CurrentLibName = QStringLiteral("我的库");
    Frame->show();
    windowfit::Resize(*Frame, QSize(1200, 800));
    // Filled while the library panel is hidden, as opening a library does.
    Frame->ShowLibraryHeader();
    ASSERT_EQ(Frame->QipuListView->Count(), 2);
    for (const QSize size : {QSize(1200, 800), QSize(1600, 1000)}) {
        windowfit::Resize(*Frame, size);
        Frame->Button50->click();
        QApplication::processEvents();
        for (int32_t i = 0; i < Frame->QipuListView->Count(); ++i)
            EXPECT_EQ(Frame->QipuListView->Items(i)->Width(), Frame->secondLayout->width() - 14)
                << size.width();
        Frame->Button1->click();
    }
}

TEST_F(LibraryEditor, TheColourOfAClickedPoint)
{
    const struct {
        const char* Name;
        bool WhiteFirst;
        QList<int> Tools; // the stone-colour tool before each click
        const char* Colours;
    } cases[] = {
        {"white first, then alternate", true, {0, 0, 0}, "WBW"},
        {"black first, then alternate", false, {0, 0, 0}, "BWB"},
        {"black tool", false, {1, 1, 1}, "BBB"},
        {"black after white", false, {2, 1, 1}, "WBB"},
        {"the tool over white first", true, {1, 0}, "BW"},
        {"white tool", false, {2, 2}, "WW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Frame->NewBoard(6);
        (c.WhiteFirst ? Frame->RadioButton6 : Frame->RadioButton5)->setChecked(true);
        for (int k = 0; k < c.Tools.size(); ++k) {
            Frame->SelectStoneMode(c.Tools[k]);
            ClickPoint(go::GetCorLetter(uint8_t(4 + k)) + go::GetCorLetter(4));
        }
        EXPECT_EQ(MainLineColours(), QString::fromLatin1(c.Colours));
        EXPECT_EQ(Frame->CurrentColor, Frame->xBoard->GetCurrentColor());
        EXPECT_TRUE(Frame->canStep);
    }
}

TEST_F(LibraryEditor, AfterTheSetUpTheFirstAnswerTakesTheChosenColour)
{
    // Move 1 carries the problem's stones, read with the record or placed on it; its row names
    // its own point alone, and the answer after it takes the colour of "黑先"/"白先".
    const struct {
        const char* Name;
        const char* Record;
        bool PlaceStones;
        bool WhiteFirst;
        const char* Answer;
    } cases[] = {
        {"read, black first", "B[EDBCDBDCWDD];", false, false, "B[FD]"},
        {"read, white first", "B[EDBCDBDCWDD];", false, true, "W[FD]"},
        {"placed, black first", "B[ED];", true, false, "B[FD]"},
        {"a plain first move alternates", "B[ED];", false, false, "W[FD]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(QString::fromLatin1(c.Record));
        if (c.PlaceStones) {
            Frame->selfPu->AddCurrentShape(2, 3, 1);
            Frame->selfPu->AddCurrentShape(4, 4, 2);
        }
        (c.WhiteFirst ? Frame->RadioButton6 : Frame->RadioButton5)->setChecked(true);
        Frame->SelectStoneMode(0);
        ClickPoint(QStringLiteral("FD"));
        const QList<TSelfListItem_qipu*> rows = TopRows();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0]->text(), QStringLiteral("1 B[ED]"));
        EXPECT_EQ(rows[1]->text(), QStringLiteral("2 ") + QString::fromLatin1(c.Answer));
    }
}

TEST_F(LibraryEditor, TheSameMoveIsRefusedUntilTheCurrentMoveChanges)
{
    Load(QStringLiteral("B[DD];W[PP];B[DP];W[PD];"));
    Frame->SelectStoneMode(1);
    // At move 2 a variation starts with B[QQ]; the board's echo of it is not entered again.
    ClickRow(TopRows()[1]);
    ClickPoint(QStringLiteral("QQ"));
    EXPECT_EQ(Frame->TheLastStep, QStringLiteral("B[QQ]"));
    const go::TStepNode* variation = Current();
    ASSERT_TRUE(Frame->selfPu->checkIfInBranch());
    Frame->ReceiveStep(QStringLiteral("B[QQ]"));
    EXPECT_EQ(Current(), variation);
    EXPECT_EQ(Frame->t1->Count(), 6);
    // On another line the same move is a new move.
    ClickRow(TopRows()[3]);
    EXPECT_TRUE(Frame->TheLastStep.isEmpty());
    Frame->SelectStoneMode(1);
    ClickPoint(QStringLiteral("QQ"));
    EXPECT_EQ(Frame->selfPu->GetTotalSteps(), 5);
    EXPECT_EQ(TopRows().last()->text(), QStringLiteral("5 B[QQ]"));
    // Each way of moving elsewhere ends the memory.
    const QList<std::function<void()>> moves = {
        [&] { Frame->ReplayButton(go::rcBack); },
        [&] { Frame->UndoMove(); },
        [&] {
            Frame->Edit1->setText(QStringLiteral("2"));
            Frame->GoToEditNumber();
        },
        [&] { Frame->NewBoard(6); },
    };
    for (const auto& move : moves) {
        Frame->TheLastStep = QStringLiteral("B[AA]");
        move();
        EXPECT_TRUE(Frame->TheLastStep.isEmpty());
    }
}

TEST_F(LibraryEditor, ALinesLastMoveIsMarkedRightOrWrong)
{
    Load(ThreeAndTwo);
    const QList<TSelfListItem_qipu*> rows = TopRows();
    auto* variationEnd = static_cast<TSelfListItem_qipu*>(rows[1]->Child(0)->Child(1));
    const go::TStepNode* shown = Current();
    // Only a line's last move offers the menu; the current move stays.
    ClickRow(rows[1], Qt::RightButton);
    EXPECT_TRUE(Frame->Popups.isEmpty());
    ClickRow(variationEnd, Qt::RightButton);
    EXPECT_EQ(Frame->Popups, QStringList({QStringLiteral("设为正解")}));
    EXPECT_EQ(Current(), shown);
    Frame->PopupMenu6->actions()[0]->trigger();
    auto* end = static_cast<go::TStepNode*>(variationEnd->Data());
    EXPECT_EQ(end->NodeEnd, go::tneSolve);
    EXPECT_EQ(Prompt(), QStringLiteral("正解设置成功!"));
    EXPECT_EQ(rows[2]->Data(), shown);
    EXPECT_EQ(static_cast<const go::TStepNode*>(shown)->NodeEnd, go::tneNone);

    ClickRow(rows[2], Qt::RightButton);
    EXPECT_EQ(Frame->Popups.size(), 2);
    Frame->PopupMenu6->actions()[1]->trigger();
    EXPECT_EQ(Current()->NodeEnd, go::tneError);
    EXPECT_EQ(Prompt(), QStringLiteral("错解设置成功!"));
    EXPECT_EQ(end->NodeEnd, go::tneSolve);
    EXPECT_FALSE(Frame->selfPu->GetJie().isEmpty());
}

TEST_F(LibraryEditor, ConfirmationsGoThroughThePromptOverlay)
{
    Load(QStringLiteral("B[DD];W[PP]<V B[QQ];/V>;"));
    Frame->jieshuoMemo->setPlainText(QStringLiteral("  好棋 "));
    Frame->Button27->click();
    EXPECT_EQ(Prompt(), QStringLiteral("解说保存成功！"));
    EXPECT_EQ(Frame->selfPu->GetCurrentComment(), QStringLiteral("好棋"));
    EXPECT_FALSE(Hidden(Frame->lyt_showMessage));
    Tip().Timer1Timer();
    EXPECT_TRUE(Hidden(Frame->lyt_showMessage));

    const QList<std::pair<std::function<void()>, QString>> cases = {
        {[&] { Frame->DeleteMarkAtCor(); }, QStringLiteral("标记删除成功!")},
        {[&] { Frame->DeleteAllMarks(); }, QStringLiteral("所有标记清除成功!")},
        {[&] {
             Frame->t1->Selected = TopRows()[1]->Child(0);
             Frame->DeleteVariation();
         },
         QStringLiteral("变化删除成功!")},
        {[&] { Frame->OpenRecordFileNamed(Folder.filePath(QStringLiteral("none.CTN"))); },
         QStringLiteral("文件不存在!")},
        {[&] {
             Load(QString());
             Frame->Button27->click();
         },
         QStringLiteral("解说保存失败！")},
    };
    for (const auto& [action, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        Tip().Text1->clear();
        action();
        EXPECT_EQ(Prompt(), text);
    }
    // Without an overlay nothing shows and nothing breaks.
    Form.Context.TipFrame = nullptr;
    Frame->ShowPrompt(QStringLiteral("x"));
    Frame->TipUserOperate();
    Form.Context.TipFrame = &Form.Tip;
}

TEST_F(LibraryEditor, TheBusyOverlayCoversTheBoard)
{
    Frame->show();
    Frame->ShowBusy(true);
    EXPECT_TRUE(Frame->BusyShown());
    EXPECT_TRUE(Frame->AniIndicator->Enabled());
    const QRect board(Frame->Rectangle1->mapTo(Frame.get(), QPoint(0, 0)),
                      Frame->Rectangle1->size());
    EXPECT_LE((Frame->AniIndicator->geometry().center() - board.center()).manhattanLength(), 2);
    Frame->ShowBusy(false);
    EXPECT_FALSE(Frame->BusyShown());
    EXPECT_FALSE(Frame->AniIndicator->Enabled());
}

TEST_F(LibraryEditor, ShowingAgainKeepsTheBoardsAndStartsAnEmptyRecord)
{
    Load(ThreeAndTwo);
    go::TvgWQBoard* board = Frame->xBoard;
    Frame->SelectMarkingTool(2);
    Frame->OpenStudy();
    Frame->CloseStudy();
    go::TvgWQBoard* study = Frame->rsBoard;
    Frame->InitBoard();
    EXPECT_EQ(Frame->xBoard, board);
    EXPECT_EQ(Frame->rsBoard, study);
    EXPECT_EQ(Frame->t1->Count(), 0);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Frame->CurBJType, -1);
    EXPECT_EQ(Frame->CurHeibai, 0);
    EXPECT_FALSE(Frame->isLocked);
    EXPECT_EQ(Frame->xBoard->pu, Frame->selfPu.get());
    ClickPoint(QStringLiteral("DD"));
    EXPECT_EQ(Frame->t1->Count(), 1);
}

TEST_F(LibraryEditor, TheOverlayAndTheLibrariesOutliveNoAnswerOfTheEditor)
{
    Form.Context.LibrarySystemSlot =
        std::make_unique<homework::TLibrarySystem>(Form.Context.DataFolder());
    MakeFrame();
    ASSERT_TRUE(Asking());
    EXPECT_EQ(Tip().parentWidget(), Frame->lyt_showMessage);
    Frame.reset();
    // The overlay is the program's: it is left without a parent and without the editor's answers.
    EXPECT_EQ(Tip().parentWidget(), nullptr);
    Tip().img_sureBtnClick();
    Tip().img_cancelBtnClick();
    EXPECT_EQ(Form.Context.LibrarySystemSlot, nullptr);
}

// ----- from the arranging frame

class ArrangeFrameLibraryEditor : public testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(Folder.path());
        SetSoundRecorder(&Sounds);
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone;
        QDir(Folder.path()).mkpath(QStringLiteral("qmvr"));
        Context.ProgramFolder = Folder.path() + u'/';
        Context.CurrentUserName = QStringLiteral("teacher1");
        // Nothing listens there: a request fails at once.
        Context.WebServiceUrl = QStringLiteral("http://127.0.0.1:9");
        Context.LibraryUrl = QStringLiteral("http://127.0.0.1:9");
        Context.TipFrame = &Tip;
        Tip.Timer1.SetManual();
        Arrange = std::make_unique<homework::TArrangeFrame>(Context, nullptr);
        Arrange->resize(1000, 700);
        Arrange->Timer1.SetManual();
        Arrange->Timer2.SetManual();
        Arrange->OnSendOut = [this](QString& Word) {
            Words << Word;
            if (Word == u"pos")
                Arrange->SetPos(120, 80);
        };
    }
    void TearDown() override
    {
        Arrange.reset();
        SetSoundRecorder(nullptr);
        SetProgramFolder(QString());
    }
    void Click(const QString& Point)
    {
        QString word = QStringLiteral("STEP ") + Point;
        Editor()->msgfromboard(word);
    }
    homework::ThistoryboardFrame* Editor() const { return Arrange->historyBoardFrame; }

    QTemporaryDir Folder;
    TSoundRecorder Sounds;
    homework::THomeworkContext Context;
    homework::TTipFrame Tip;
    std::unique_ptr<homework::TArrangeFrame> Arrange;
    QStringList Words;
};

TEST_F(ArrangeFrameLibraryEditor, AProblemIsWrittenWithTwoLinesOneRightAndTheEditorLeft)
{
    Arrange->show();
    ASSERT_EQ(Editor(), nullptr);
    Arrange->img_customedWork->OnClick();
    ASSERT_NE(Editor(), nullptr);
    homework::ThistoryboardFrame& e = *Editor();
    // The editor covers the whole frame: the menu and the work area beside it go.
    EXPECT_TRUE(Arrange->xitiLayout->isVisible());
    EXPECT_EQ(Arrange->xitiLayout->geometry(), Arrange->rect());
    EXPECT_EQ(e.geometry(), Arrange->xitiLayout->rect());
    EXPECT_FALSE(Arrange->lyt_classify->isVisible());
    EXPECT_EQ(Tip.txt_msgContent->text(), homework::CreateOrOpenQuestion);
    Tip.img_cancelBtnClick();
    e.Button7->click();

    // The shape: two white stones and three black ones, white to play.
    e.RadioButton6->setChecked(true);
    e.SelectStoneMode(2);
    for (const char* p : {"CD", "DD"})
        Click(QString::fromLatin1(p));
    e.SelectStoneMode(1);
    for (const char* p : {"CC", "DC", "EC"})
        Click(QString::fromLatin1(p));
    e.SelectStoneMode(0);
    // The first line: two moves at the end of the shape; the second branches from the shape.
    Click(QStringLiteral("ED"));
    Click(QStringLiteral("FD"));
    const QList<go::TStepNode*> lineOne = {e.selfPu->GetCurrentStep()->preNode,
                                           e.selfPu->GetCurrentStep()};
    e.Edit1->setText(QStringLiteral("5"));
    e.Button28->click();
    Click(QStringLiteral("FC"));
    Click(QStringLiteral("ED"));
    EXPECT_TRUE(e.selfPu->checkIfInBranch());
    EXPECT_EQ(e.t1->Count(), 7 + 1 + 2);
    // The first line's last move is marked right in the tree.
    e.t1->Selected = nullptr;
    auto* row = e.locateTheTreeNode(lineOne[1]);
    ASSERT_NE(row, nullptr);
    e.RowMouseUp(row, Qt::RightButton);
    e.PopupMenu6->actions()[0]->trigger();
    e.PopupMenu6->hide();
    EXPECT_EQ(lineOne[1]->NodeEnd, go::tneSolve);
    EXPECT_FALSE(e.selfPu->GetJie().isEmpty());

    // The hint asks the host for the window's position through the arranging frame.
    e.ShowHint(QStringLiteral("悔棋"));
    EXPECT_EQ(Words, QStringList({QStringLiteral("pos")}));
    EXPECT_EQ(e.CurFormX, 120);
    EXPECT_EQ(e.CurFormY, 80);

    // "退出" (no library open: nothing to warn of) returns to the arranging frame.
    e.Button40->click();
    EXPECT_TRUE(Arrange->xitiLayout->isHidden());
    EXPECT_TRUE(Arrange->lyt_classify->isVisible());
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    // Opened again, the same editor starts empty and asks again.
    Arrange->img_customedWork->OnClick();
    EXPECT_EQ(Editor(), &e);
    EXPECT_EQ(e.t1->Count(), 0);
    EXPECT_FALSE(Tip.lyt_showMessage->isHidden());
}

} // namespace
} // namespace historyboardForms
