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
