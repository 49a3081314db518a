/*
 * Tests the file dialog functions through a recorder that answers in place of the user, then the
 * helpers that build Qt filters and add default extensions. The recorder is installed and taken
 * out again within the first test.
 */
#include <gtest/gtest.h>

#include "platform/ui/fileDialog.h"

TEST(FileDialog, RecorderAnswersInTurnAndAnEmptyAnswerCancels)
{
    TFileDialogRecorder rec;
    SetFileDialogService(&rec);
    EXPECT_EQ(FileDialogRecorder(), &rec);
    // Three answers for four dialogs: a full name, an empty one that cancels, and one without an
    // extension.
    rec.Answers = {QStringLiteral("/tmp/a.sgf"), QString(), QStringLiteral("/tmp/b")};
    QString name = QStringLiteral("kept");
    EXPECT_TRUE(ExecuteSaveDialog(QStringLiteral("SGF棋谱|*.SGF|CTN棋谱|*.CTN"),
                                  QStringLiteral("SGF"), name));
    EXPECT_EQ(name, QStringLiteral("/tmp/a.sgf"));
    name = QStringLiteral("kept");
    EXPECT_FALSE(ExecuteOpenDialog(QStringLiteral("CTN棋谱|*.CTN"), QStringLiteral("CTN"), name));
    // A cancelled dialog leaves the caller's name as it was.
    EXPECT_EQ(name, QStringLiteral("kept"));
    // A name without an extension takes the default one.
    EXPECT_TRUE(ExecuteOpenDialog(QStringLiteral("CTN棋谱|*.CTN"), QStringLiteral("CTN"), name));
    EXPECT_EQ(name, QStringLiteral("/tmp/b.CTN"));
    // The queue is empty: the default answer, which cancels.
    EXPECT_FALSE(ExecuteOpenDialog(QStringLiteral("CTN棋谱|*.CTN"), QStringLiteral("CTN"), name));
    // Cancelled dialogs are recorded too. The count is asserted because the lines below index the
    // list.
    ASSERT_EQ(rec.Requests.size(), 4);
    EXPECT_TRUE(rec.Requests[0].Save);
    EXPECT_EQ(rec.Requests[0].DefaultExt, QStringLiteral("SGF"));
    EXPECT_FALSE(rec.Requests[1].Save);
    EXPECT_EQ(rec.Requests[1].Filter, QStringLiteral("CTN棋谱|*.CTN"));
    // rec is a local, so the service must not point to it once the test ends.
    SetFileDialogService(nullptr);
    // Without a screen the real dialog cannot be answered: cancelled.
    EXPECT_FALSE(ExecuteOpenDialog(QStringLiteral("CTN棋谱|*.CTN"), QStringLiteral("CTN"), name));
}

TEST(FileDialog, StoredFiltersBecomeQtFiltersAndDefaultExtensionsApplyOnlyWithoutOne)
{
    EXPECT_EQ(QtNameFilter(QStringLiteral("SGF棋谱|*.SGF|CTN棋谱|*.CTN")),
              QStringLiteral("SGF棋谱 (*.SGF);;CTN棋谱 (*.CTN)"));
    // Patterns split by semicolons become separated by spaces, and a last description without a
    // pattern is dropped.
    EXPECT_EQ(QtNameFilter(QStringLiteral("图片|*.png;*.jpg|alone")),
              QStringLiteral("图片 (*.png *.jpg)"));
    // The dot in the folder d.x does not count as an extension.
    EXPECT_EQ(WithDefaultExt(QStringLiteral("/d.x/game"), QStringLiteral("CTN")),
              QStringLiteral("/d.x/game.CTN"));
    EXPECT_EQ(WithDefaultExt(QStringLiteral("/d/game.txt"), QStringLiteral("CTN")),
              QStringLiteral("/d/game.txt"));
    // With no default extension not even a dot is added.
    EXPECT_EQ(WithDefaultExt(QStringLiteral("/d/game"), QString()), QStringLiteral("/d/game"));
}
