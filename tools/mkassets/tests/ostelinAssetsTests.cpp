// The chat tool's module: its one file is the empty chat store, the same bytes every time,
// which the chat store opens as it opens an install's.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "chat/chatStore.h"
#include "tools/mkassets/assetTable.h"

TEST(OstelinAssets, TheChatStoreIsMadeEmptyAndOpensAsTheToolOpensIt)
{
    const mkassets::TModule* module = mkassets::FindModule(QStringLiteral("Ostelin"));
    ASSERT_TRUE(module);
    const QList<mkassets::TMadeFile> files = mkassets::MakeModule(*module);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].Name, QStringLiteral("chat/chat.db"));
    EXPECT_EQ(mkassets::MakeModule(*module)[0].Data, files[0].Data);

    QTemporaryDir dir;
    mkassets::WriteFiles(dir.filePath("Ostelin"), files);
    const QString path = dir.filePath("Ostelin/chat/chat.db");
    chat::TChatStore store(path, QString());
    EXPECT_TRUE(store.NewestMessages(1, 2).empty());
    EXPECT_EQ(store.MaxAnnouncementId(), 0);
    EXPECT_GT(store.InsertMessage(2, 1, QDateTime::currentDateTime(), "hi", 1, 1, "", ""), 0);
}
