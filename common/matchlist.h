#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

#include "common/BasicClass.h"
#include "common/ownedLink.h"
#include "common/userlist.h"

class TObservers;

// One watcher of a game: a node of a doubly linked chain. Only the chain (TObservers) links
// its nodes: preNode and nextNode read the links.
class TSingleObserver {
public:
    TSingleObserver() = default;
    virtual ~TSingleObserver();
    TSingleObserver(const TSingleObserver&) = delete;
    TSingleObserver& operator=(const TSingleObserver&) = delete;

    TSingleUser* selfUser = nullptr; // the watching user; not owned
    // The node before; none at the first.
    TOwnedLink<TSingleObserver, TObservers, TSingleObserver> preNode;
    // The node after; none at the last.
    TOwnedLink<TSingleObserver, TObservers, TSingleObserver> nextNode;
};

// The users watching a game: a chain of nodes it owns, with a cursor.
class TObservers {
public:
    virtual ~TObservers();

    // Links inItem in right after Current (or as the only node) and makes it Current.
    void AddItem(std::unique_ptr<TSingleObserver> inItem);
    // Unlinks and frees inItem when it is in the chain; Current moves to a neighbour.
    void DeleteItem(TSingleObserver* inItem);
    // Adds a node for inUser unless one exists.
    void AddUser(TSingleUser* inUser);
    // Removes inUser's node, if any.
    void DeleteUser(TSingleUser* inUser);
    // Does nothing in the client.
    void SayToEveryBody(const QString& inStr);
    // The empty text.
    QString createlist(int32_t id) const;

    int32_t FCount = 0;                 // the number of nodes
    TSingleObserver* Current = nullptr; // the node last added, or a neighbour of the last removed

private:
    // The node that Is accepts, searched from Current back to the first node, then forward to
    // the last; Backwards tells which way it was found.
    template <class Pred> TSingleObserver* find(Pred Is, bool& Backwards) const;
    void unlink(TSingleObserver* Node, bool Backwards);
};

// One game in progress, read from a game-server row; its players are taken from the caller's
// user list and not owned.
class TSingleMatch {
public:
    TSingleMatch();
    virtual ~TSingleMatch() = default;

    // The lobby's game row, players by number; false on a bad field or an unknown player.
    bool ReadFromString(const QString& inStr, const QList<TSingleUser*>& Users);
    // The same row with players by user name.
    bool ReadFromString_old(const QString& inStr, const QList<TSingleUser*>& Users);
    // The key-value text for the lobby's game list.
    QString ReadAsFormatString2(const QString& isSelf) const;
    // id, names, handicap, komi, status, main time and type, blank-separated; empty without
    // players.
    QString ReadAsString() const;
    // The moves as "B[..];W[..];" ...
    QString ReadStepsBuffer() const;
    // ... and as "B..W.." without brackets. An unpaired last character is left out.
    QString ReadStepsBufferToo() const;
    void SetStepsBuffer(const QString& inBuf);
    void SetCurrentColor(bool inColor);
    QString ReturnObserverList() const;

    // The user whose ID is the number id, or none (also when id is no number).
    static TSingleUser* GetTheUserbyId(const QString& id, const QList<TSingleUser*>& AllUsers);
    // The user whose username is id, exactly, or none.
    static TSingleUser* GetTheUser(const QString& id, const QList<TSingleUser*>& AllUsers);

    // Game operations that only answer in the client.
    bool kib(const QString& inStr);
    bool StepIn(TSingleUser* theUser, const QString& inStr);
    bool EndTheMatch(uint8_t Status);
    bool EndMatchWithFullBroken();
    bool CheckTime();
    bool Resign(TSingleUser* theUser);
    bool SendToAll(const QString& inStr);
    bool CheckObserveAndExit(TSingleUser* theUser);
    bool SaveToDataBase(uint8_t theWay, TSingleUser* submitUser);
    bool SaveTmpToDataBase(bool isFirst);
    bool SendToOpp(TSingleUser* theUser, const QString& inStr);
    bool GameResultSubmitted(TSingleUser* theUser, const QString& inStr);
    void DeleteTmpFromDataBase();
    // Sets MatchStatus to tmCalc.
    bool StartToCalc();

    uint8_t boardSize = 19;
    uint8_t wbrokentimes = 0;
    uint8_t bbrokentimes = 0;
    int32_t Steps = 0;
    int32_t id = -1;                    // the game's number
    TSingleUser* blackPlayer = nullptr; // not owned
    TSingleUser* whitePlayer = nullptr; // not owned
    TMatchStatus MatchStatus = tmStart;
    TMatchType MatchType = tmtNormal;
    std::unique_ptr<TObservers> ObsArray; // the watchers, owned
    int32_t freeTime = 0;                 // main thinking time in seconds
    int32_t blackleftT = 0;
    int32_t whiteleftT = 0;
    uint8_t koyoyoCount = 0;
    uint8_t blackLeftK = 0;
    uint8_t whiteLeftK = 0;
    uint8_t koyoyoTime = 0;
    uint8_t handi = 0; // handicap stones
    bool iswKoyo = false;
    bool isbKoyo = false;
    QString komi; // short, at most 3 bytes
    int32_t betIndex = 0;
    QString wsbrokenUserName; // white's id text when not in the user list; short, 20
    QString wsbroken_aliasName;
    QString wsbroken_rank;
    int32_t wsbroken_score = 0;
    int32_t wsbroken_losts = 0;
    int32_t wsbroken_wins = 0;
    int32_t wsbroken_Roleid = 0;
    int32_t wsbroken_id = 0;
    int32_t wsbroken_schoolid = 0;
    QString bsbrokenUserName; // the same for black
    QString bsbroken_aliasName;
    QString bsbroken_rank;
    int32_t bsbroken_score = 0;
    int32_t bsbroken_losts = 0;
    int32_t bsbroken_wins = 0;
    int32_t bsbroken_Roleid = 0;
    int32_t bsbroken_id = 0;
    int32_t bsbroken_schoolid = 0;
    QString gameResult;
    TSingleMatch* PreMatch = nullptr;  // link; not owned
    TSingleMatch* NextMatch = nullptr; // link; not owned
    QDateTime StartBroken;

private:
    using TFindUser = TSingleUser* (*)(const QString&, const QList<TSingleUser*>&);
    bool readRow(const QString& inStr, const QList<TSingleUser*>& Users, TFindUser Find);

    QString StepsBuffer; // two coordinate characters a move, Black first
    bool CurrentColor = true;
    QDateTime blackTicker; // the moment of creation
    QDateTime whiteTicker; // the moment of creation
};
