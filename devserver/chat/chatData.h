#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "devserver/chat/chatState.h"
#include "devserver/dataFolder.h"

// The chat tool's files of the data folder, each checked whole (a fault raises EDataError
// with the file and the line):
//   schoolclasses.json  {"classes": [{"id", "school", "name", "teachers"}]}
//   announcements.json  {"announcements": [{"id", "school", "class", "publisher", "version",
//                        "order", "time", "title", "content", "link"}]}
//   chat.json           {"private": [{"from", "to", "time", "type", "text"}],
//                        "school": [{"from", "school", ...}], "class": [{"from", "class", ...}]}
// Times are "yyyy-mm-dd hh:mm:ss"; texts are UTF-8 and kept in their Base64 form.
namespace devserver::chat {

QList<TChatClass> ParseSchoolClasses(const QByteArray& Bytes, const QString& File,
                                     const QList<TAccount>& Accounts);
QList<TChatAnnouncement> ParseAnnouncements(const QByteArray& Bytes, const QString& File,
                                            const QList<TAccount>& Accounts,
                                            const QList<TChatClass>& Classes);
// The held messages by receiver: a private message for its "to", a school message for every
// member of the school but its sender, a class message for every member and teacher of the
// class but its sender.
QHash<int32_t, QList<THeldMessage>> ParseChatMessages(const QByteArray& Bytes, const QString& File,
                                                      const QList<TAccount>& Accounts,
                                                      const QList<TChatClass>& Classes);

// Reads the three files of Dir that exist (each is optional) into a fresh state.
TChatState LoadChatState(const QString& Dir, const QList<TAccount>& Accounts);

// Whether an account counts as a member of its school for the chat tool (teachers and
// students: roles 0 to 3).
bool IsSchoolMember(const TAccount& Account);

// The longest class name.
constexpr int MaxClassName = 15;

} // namespace devserver::chat
