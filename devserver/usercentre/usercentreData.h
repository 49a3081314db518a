#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "devserver/dataFolder.h"

// The user centre's seed, usercentre.json: each account's profile values, the matches of the
// match box, the school and platform notices, the messages, system messages and diaries and
// the homework ranking. Checked whole at start.
namespace devserver::usercentre {

// The profile values of one account (the sex, the birthday, the gold and the courage value
// are the account's own, of accounts.json, which the hall, the game server and the chat tool's
// pages read too).
struct TUserValues {
    int Wisdom = 0; // wisdom value
    int LoginDays = 0;
    int CourageBeans = 0, WisdomBeans = 0, StudyBeans = 0, WarBeans = 0, LuckyBeans = 0;
    int Captured = 0;
    int CaptureGoal = 50;
    int NewMessages = 0;
    int NewSystemMessages = 0;
    QString School;
};

// One game of a match's results.
struct TUserResult {
    int Round = 1;
    QString Black;
    QString White;
    QString Result;
};

// One match of the match box; its address and port are the school-match link's.
struct TUserMatch {
    int Id = 0;
    QString Title;
    QString GameTime;     // "yyyy-mm-dd hh:mm:ss"
    int64_t StartsAt = 0; // seconds after the server starts
    int Type = 1;         // 0 while registration is not open
    int Fee = 0;
    int LowScore = 0;
    int HighScore = 9999;
    int Round = 1;
    int Result = 0;   // 2: the results are published
    int Capacity = 0; // 0: no limit
    QString Rules;
    QStringList Registered; // account names
    QList<TUserResult> Results;
};

// Beans for one gold coin, by the rows of the gold exchange. The lucky, study and war-god
// rates are the dialog's own; the courage and wisdom rates and the combined row's three
// parts (courage, wisdom and study beans for one gold coin) come from the seed.
struct TGoldRates {
    int Study = 30, Wisdom = 20, War = 30, Lucky = 50, Courage = 20;
    int CombinedCourage = 10, CombinedWisdom = 10, CombinedStudy = 10;
};

// One notice; Text is what its page shows.
struct TUserNotice {
    int Id = 0;
    QString Title;
    QString Link;
    QString Time;
    int Type = 0;
    bool CanModify = false;
    QString Text;
};

// A message from one user to another, a system message or a diary entry. The content of a
// system message or a diary entry is kept in the digit encoding, as the client sends it.
struct TUserEntry {
    int Id = 0;
    QString Owner;    // the account whose list holds it
    QString From;     // messages: the sender's account
    QString FromName; // messages: the sender's shown name
    QString Date;
    QString Content;
    bool New = false; // messages: not listed to the owner yet
};

// One place of the homework completion ranking.
struct THomeworkPlace {
    QString Account;
    int Done = 0;
    QString Rate; // as shown, "80%"
};

// One course of the teaching zone; Id names the lesson the download server serves, empty for
// a course not ready yet.
struct TUserCourse {
    QString Id;
    QString FileSize; // MB, as shown
    QString Title;
    QString Teacher;
    QString Date;
};

struct TUsercentreData {
    QHash<QString, TUserValues> Users; // by account name
    TUserValues Default;               // for accounts without an entry
    QList<TUserMatch> Matches;
    QList<TUserNotice> SchoolNotices;
    QList<TUserNotice> PlatformNotices;
    TGoldRates Rates;
    QList<TUserEntry> Messages;
    QList<TUserEntry> SystemMessages;
    QList<TUserEntry> Diary;
    QList<THomeworkPlace> HomeworkRanking;
    QList<TUserCourse> Courses;
    int LastEntryId = 0; // the highest id of a message, system message or diary entry

    const TUserValues& Values(const QString& Account) const;
    // The account's own values, made from the default on first change.
    TUserValues& ValuesToChange(const QString& Account);
    TUserMatch* FindMatch(int Id);
};

// Reads usercentre.json (File names it in faults); an entry of an account that accounts.json
// does not hold is never asked for (a test's own accounts may replace the seed's). Raises
// EDataError.
TUsercentreData ParseUsercentreData(const QByteArray& Bytes, const QString& File);

} // namespace devserver::usercentre
