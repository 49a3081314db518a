// The chat tool's files: so far the empty chat store of an install, chat/chat.db, which the
// tool opens and never creates.
#include <QFile>
#include <QTemporaryDir>

#include "chat/chatStore.h"
#include "tools/mkassets/modules.h"

namespace mkassets {

namespace ostelin {
// The store written by the chat library into a scratch folder, read back as bytes.
QByteArray emptyChatStore(const TCall&)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw Exception(QStringLiteral("No scratch folder for the empty chat store"));
    const QString path = scratch.filePath(QStringLiteral("chat.db"));
    chat::WriteEmptyChatStore(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("The empty chat store cannot be read back"));
    return file.readAll();
}

constexpr TAssetRow Files[] = {
    {.Name = "chat/chat.db", .Data = emptyChatStore},
};
} // namespace ostelin

TModule OstelinModule()
{
    return {"Ostelin", theme::AccentOstelin, ostelin::Files, {}, {}};
}

} // namespace mkassets
