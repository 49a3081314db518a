#pragma once

// What the run script needs of the data folder and of a running server to start a program on
// its own: the accounts and classes it prints, the launch records it hands the programs, and
// the readers of the server's state pages it waits on. Readers of files and pages raise
// EDataError.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "devserver/classroom/classData.h"
#include "devserver/dataFolder.h"
#include "devserver/match/matchData.h"

namespace devserver::launch {

// The files of the data folder the run script reads.
struct TLaunchData {
    QList<TAccount> Accounts;
    QList<TSchool> Schools;
    QList<classroom::TRoomConfig> Rooms;
    QList<classroom::TPastClass> PastClasses;
    QList<match::TMatchConfig> Matches;
};

// Reads accounts.json, schools.txt, classrooms.json, pastclasses.json and matches.json of Dir;
// a missing file but accounts.json gives an empty list.
TLaunchData LoadLaunchData(const QString& Dir);

// The rank of a rating by the lobby's bands of 200 points ("25k" to "1k", "1d" to "9d", "1p"
// on); a rating below 0 or from 8600 on is the lowest band.
QString RankText(int Rating);
// A role as the accounts list names it ("student", "teacher", …; "role N" for any other).
QString RoleText(int Role);
// The accounts to log in with and the robots, one line each in columns (a wide character
// takes two columns); no password.
QString AccountsText(const QList<TAccount>& Accounts);
// The day's voice classrooms and the past classes, one line each.
QString ClassesText(const QList<classroom::TRoomConfig>& Rooms,
                    const QList<classroom::TPastClass>& PastClasses);

// The account named Name, or nullptr.
const TAccount* FindAccount(const QList<TAccount>& Accounts, const QString& Name);
// The Index-th (from 0) active account, of role Role when Role is not negative, or nullptr.
const TAccount* ActiveAccount(const QList<TAccount>& Accounts, int Index, int Role = -1);

// The launch records, fields joined by "`" (no password in any of them).
// account`shown``127.0.0.1`port`room`room name`teacher`teacher's name
QString ClassRecord(const TAccount& Student, const classroom::TRoomConfig& Room, int Port);
// account`school`role
QString HomeworkRecord(const TAccount& Account);
// account`role`rating`web host`
QString ChallengeRecord(const TAccount& Account, const QString& WebHost);
// account`school name`shown`
QString ChatRecord(const TAccount& Account, const QString& SchoolName);
// 127.0.0.1`port`match`account``rating`id`role`school`
QString MatchRecord(const TAccount& Account, int Port, int32_t Match);

// The match Id, or nullptr.
const match::TMatchConfig* FindMatch(const QList<match::TMatchConfig>& Matches, int32_t Id);
// The entrants of Match whose accounts are of Kind, in the match's order.
QStringList MatchEntrants(const match::TMatchConfig& Match, const QList<TAccount>& Accounts,
                          TAccountKind Kind);

// One match server of the state page /_dev/match/state.
struct TMatchServerState {
    int Port = 0;
    // The users connected to it, each with the matches it has joined.
    QList<QPair<QString, QList<int32_t>>> Connections;
};
// Reads the match servers of the state page, server 1 first.
QList<TMatchServerState> ParseMatchServers(const QByteArray& Bytes);
// Whether User has joined Match on any of Servers.
bool MatchJoined(const QList<TMatchServerState>& Servers, const QString& User, int32_t Match);

// Whether the state page /_dev/challenge/state lists the progress page of Account as asked.
bool ProgressAsked(const QByteArray& Bytes, const QString& Account);

// One package of the homework version page: "name~version~size~url~x" records run together.
struct TListedPackage {
    QString Name;
    int64_t Size = 0;
};
QList<TListedPackage> ParsePackageVersions(const QByteArray& Bytes);

} // namespace devserver::launch
