#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "devserver/dataFolder.h"

// What the chat tool's stand-ins share: the classes, the announcements, the messages held for
// users who were not in the hall, and the games watched through the hall. Seeded from the data
// folder, changed by the hall and the web pages, kept in memory only.
namespace devserver::chat {

// The class of the whole school in an announcement (its u16 form is 0xFFFF).
constexpr int SchoolWide = -1;

// One class of schoolclasses.json.
struct TChatClass {
    int Id = 0; // 1 to 32767
    int School = 0;
    QString Name;         // at most 15 characters
    QStringList Teachers; // account names
};

// One announcement. The texts are kept as they travel: Base64 of their UTF-8.
struct TChatAnnouncement {
    int32_t Id = 0;
    int School = 0;
    int Class = SchoolWide;
    int32_t Publisher = 0; // the publisher's account id
    int Version = 1;
    int Order = 0;
    double Time = 0; // days since 30 December 1899
    QByteArray Title;
    QByteArray Content;
    QByteArray Link;
    int Edits = 0; // changes made since the server started
};

enum class THeldKind : uint8_t { Private, School, Class };

// A message held for a user until it is fetched; its text as it travels (Base64 of UTF-8).
struct THeldMessage {
    THeldKind Kind = THeldKind::Private;
    int32_t From = 0; // the sender's account id
    int Class = 0;    // the class of a class message
    double Time = 0;  // days since 30 December 1899
    uint8_t Type = 1;
    QByteArray Text;
};

// A game watched by one hall connection.
struct TWatch {
    uint64_t Session = 0;
    int Server = 0;
    int32_t Game = 0;
};

struct TChatState {
    QList<TChatClass> Classes;
    QList<TChatAnnouncement> Announcements;
    // Held messages by the receiver's account id, oldest first.
    QHash<int32_t, QList<THeldMessage>> Held;
    QList<TWatch> Watches;
    // The game server (mirror 1 to 5) each running game is played on.
    QHash<int32_t, int> GameServers;

    TChatClass* FindClass(int Id);
    const TChatClass* FindClass(int Id) const;
    TChatAnnouncement* FindAnnouncement(int32_t Id);
    // The classes an account belongs to or teaches, by id, in order.
    QList<int> ClassesOf(const TAccount& Account) const;
    bool Teaches(const TAccount& Account, const TChatClass& Class) const;
    bool InClass(const TAccount& Account, const TChatClass& Class) const;
    // A fresh id for a new announcement or class: never one given before in this run.
    int32_t TakeAnnouncementId();
    int TakeClassId();

    int32_t LastAnnouncementId = 0;
    int LastClassId = 0;
};

} // namespace devserver::chat
