#include <gtest/gtest.h>

#include "platform/ui/messageBox.h"

TEST(MessageBox, RecorderStoresMessagesAndAnswersInTurn)
{
    TMessageRecorder* rec = MessageRecorder();
    ASSERT_NE(rec, nullptr);
    rec->Clear();
    rec->Answers = {mrNo};
    EXPECT_EQ(MessageDlg("first?", TMsgButtons::YesNo), mrNo);
    EXPECT_EQ(MessageDlg("second?", TMsgButtons::YesNo), mrYes);
    ShowMessage("done");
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
    EXPECT_TRUE(rec->Messages.isEmpty());
    rec->Clear();
}
