/*
 * Tests message and input boxes in two ways: through the recorder that the test program's main
 * installs, and on real dialogs, whose captions, text format and life are looked at directly. The
 * recorder is shared by all tests of the executable, so each test that uses it clears it before
 * and after. Captions are compared as sorted lists, for which buttonCaptions and sorted belong
 * together.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <gtest/gtest.h>

#include "platform/ui/dialogCaptions.h"
#include "platform/ui/messageBox.h"

TEST(MessageBox, RecorderStoresMessagesAndAnswersInTurn)
{
    TMessageRecorder* rec = MessageRecorder();
    ASSERT_NE(rec, nullptr);
    rec->Clear();
    // One answer for two questions: the first takes mrNo, and the second, with none left, gets
    // mrYes.
    rec->Answers = {mrNo};
    EXPECT_EQ(MessageDlg("first?", TMsgButtons::YesNo), mrNo);
    EXPECT_EQ(MessageDlg("second?", TMsgButtons::YesNo), mrYes);
    ShowMessage("done");
    // ShowMessage is recorded along with the questions, which makes three. Asserted, since the
    // next line indexes the list.
    ASSERT_EQ(rec->Messages.size(), 3);
    EXPECT_EQ(rec->Messages[0].Title, QStringLiteral("平台提示"));
    EXPECT_EQ(rec->Texts(), QStringList({"first?", "second?", "done"}));
    rec->Clear();
}

TEST(MessageBox, InputBoxesAreRecordedAndAnsweredInTurnThenCancelledToTheirDefault)
{
    TMessageRecorder* rec = MessageRecorder();
    ASSERT_NE(rec, nullptr);
    rec->Clear();
    // An empty string is an answer here, as if the user had cleared the field and accepted; only a
    // list with nothing left cancels the box.
    rec->InputAnswers = {QStringLiteral("新名称"), QString()};
    EXPECT_EQ(InputBox(QStringLiteral("重命名"), QStringLiteral("请输入"), QStringLiteral("旧")),
              QStringLiteral("新名称"));
    EXPECT_EQ(InputBox(QStringLiteral("t"), QStringLiteral("p"), QStringLiteral("旧")), QString());
    // Nothing left to enter: the box is cancelled and gives its default.
    EXPECT_EQ(InputBox(QStringLiteral("t"), QStringLiteral("p"), QStringLiteral("旧")),
              QStringLiteral("旧"));
    ASSERT_EQ(rec->Inputs.size(), 3);
    EXPECT_EQ(rec->Inputs[0].Title, QStringLiteral("重命名"));
    EXPECT_EQ(rec->Inputs[0].Prompt, QStringLiteral("请输入"));
    EXPECT_EQ(rec->Inputs[0].Default, QStringLiteral("旧"));
    // Input boxes go into Inputs alone and do not mix with the messages.
    EXPECT_TRUE(rec->Messages.isEmpty());
    rec->Clear();
}

namespace {
// The captions of a dialog's standard buttons, in the order its button box lays them out.
QStringList buttonCaptions(const QWidget& Dialog)
{
    QStringList captions;
    for (const QDialogButtonBox* box : Dialog.findChildren<QDialogButtonBox*>())
        for (const QAbstractButton* button : box->buttons())
            captions << button->text();
    // Sorted by text, so a comparison tells which captions there are and not how they are laid
    // out. An expected list has to go through sorted() to match.
    captions.sort();
    return captions;
}

// Takes the list by value, so that the caller's own stays in its order.
QStringList sorted(QStringList List)
{
    List.sort();
    return List;
}
} // namespace

TEST(MessageBox, ButtonsSpeakTheSystemsLanguageAndNoIsTheDefaultOfAQuestion)
{
    // An empty Default means that the default button is not looked at in that case.
    const struct {
        TMsgButtons Buttons;
        QStringList Captions;
        QString Default;
    } cases[] = {
        {TMsgButtons::OK, {"确定"}, {}},
        {TMsgButtons::OKCancel, {"确定", "取消"}, {}},
        {TMsgButtons::YesNo, {"是", "否"}, "否"},
        {TMsgButtons::YesNoCancel, {"是", "否", "取消"}, "否"},
    };
    for (const auto& c : cases) {
        // The text contains tags on purpose: with the plain text format they are shown as typed
        // and not read as markup.
        const auto box = MakeMessageBox({PlatformTitle, QStringLiteral("<b>x</b>"), c.Buttons});
        EXPECT_EQ(buttonCaptions(*box), sorted(c.Captions));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        if (!c.Default.isEmpty()) {
            // Asserted, because the next line goes through the pointer.
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(box->defaultButton()->text(), c.Default);
        }
    }
}

TEST(MessageBox, InputAndFileDialogsCarryTheSystemsCaptionsToo)
{
    InstallSystemCaptions();
    InstallSystemCaptions(); // a second call adds nothing
    QInputDialog input;
    input.minimumSizeHint(); // builds its buttons
    EXPECT_EQ(buttonCaptions(input), sorted({"确定", "取消"}));
    for (const auto& [mode, accept] :
         {std::pair{QFileDialog::AcceptOpen, "打开"}, std::pair{QFileDialog::AcceptSave, "保存"}}) {
        QFileDialog files;
        // Qt then uses its own dialog made of widgets; a native one would have no button box for
        // buttonCaptions to read.
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(mode);
        EXPECT_EQ(buttonCaptions(files), sorted({QString::fromUtf8(accept), "取消"}));
    }
    // Texts of the toolkit outside the table keep their own words.
    EXPECT_EQ(SystemButtonCaption("QPlatformTheme", "Help"), QString());
    // A null context is allowed and gives no caption, even for a text as common as OK.
    EXPECT_EQ(SystemButtonCaption(nullptr, "OK"), QString());
}

TEST(MessageBox, ABoxNotWaitedForStaysOpenUntilClosedAndTakesNoAnswer)
{
    TMessageRecorder* rec = MessageRecorder();
    ASSERT_NE(rec, nullptr);
    rec->Clear();
    // The only answer is meant for the question: had the box that is not waited for taken it,
    // MessageDlg would not return mrNo.
    rec->Answers = {mrNo};
    ShowMessageWithoutWaiting(QStringLiteral("told"), QStringLiteral("提示"));
    EXPECT_EQ(MessageDlg("asked?", TMsgButtons::YesNo), mrNo);
    ASSERT_EQ(rec->Messages.size(), 2);
    EXPECT_EQ(rec->Messages[0].Title, QStringLiteral("提示"));
    EXPECT_EQ(rec->Messages[0].Buttons, TMsgButtons::OK);
    rec->Clear();

    // The real box: the call returns with the box shown in front of the program's windows; its
    // button closes and frees it.
    const TMessageServiceScope real(nullptr);
    ShowMessageWithoutWaiting(QStringLiteral("<b>told</b>"));
    // Looks through the top-level widgets afresh on each call, so the same lambda serves before
    // and after the click. Only visible boxes count.
    const auto openBoxes = [] {
        QList<QMessageBox*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                boxes << box;
        return boxes;
    };
    // first() must not be called on an empty list, hence the assertion before it.
    ASSERT_EQ(openBoxes().size(), 1);
    QMessageBox* box = openBoxes().first();
    EXPECT_EQ(box->text(), QStringLiteral("<b>told</b>"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(buttonCaptions(*box), QStringList{"确定"});
    // A QPointer turns null when its object is deleted, so it can be asked afterwards, while box
    // itself would dangle.
    QPointer<QMessageBox> watched(box);
    box->button(QMessageBox::Ok)->click();
    // No event loop runs here, and deferred deletions are delivered only when asked for by type,
    // so without this line the closed box would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(openBoxes().isEmpty());
}
