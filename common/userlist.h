#pragma once

#include <QString>
#include <cstdint>

// What a user is doing.
enum TOnlineStatus : uint8_t {
    tsNotOn,
    tsIdle,
    tsSetting,
    tsWaiting,
    tsAgree,
    tsPlaying,
    tsWatching,
};

// The state of a user's link.
enum TLinkStatus : uint8_t {
    tsWaitingIDN,
    tsWaitingUserName,
    tsWaitingPassWD,
    tsSuccess,
    tsError,
    tsNone,
};

// Text as a short byte string holds it: converted to the legacy code page, cut to MaxBytes
// bytes at a character boundary, and converted back.
QString ToShortString(const QString& Text, int MaxBytes);

// A value for the "key=value;" texts of the lobby lists: "%", ";" and "=" become "%25", "%3B"
// and "%3D", so a name cannot end its field or add keys. UnescapeFormatValue reverses it.
QString EscapeFormatValue(const QString& Value);
QString UnescapeFormatValue(const QString& Value);

// One user on line, read from a game-server row.
class TSingleUser {
public:
    virtual ~TSingleUser() = default;

    // The lobby's user row; false on a bad field. A first field that is not a number raises
    // EConvertError.
    bool ReadFromString(const QString& inStr);
    // The older row without the number in front and with an ignored field after the rating.
    bool ReadFromString_old(const QString& inStr);
    // The third layout, whose tail may carry the shown name as coded byte pairs.
    bool ReadFromString_IOS(const QString& inStr);
    // A short update row (rating, wins, lost, challenge flag, courage); always true.
    bool ChangeData(const QString& inStr);
    // The key-value text for the lobby's user list.
    QString ReadAsFormatString2(const QString& isSelf) const;
    // The user as one HTML table row.
    QString ReadAsFormatString() const;
    // The user as one blank-separated row.
    QString ReadAsString() const;
    // Always the empty text.
    QString ReadAsString(int32_t SchoolID) const;

    int32_t ID = 0;                       // the user's number
    int32_t picID = 1;                    // head-picture number
    int32_t member = 0;                   // not filled in the client
    QString IDNString;                    // short, at most 20 bytes; not filled
    QString username;                     // login name; short, at most 26 bytes
    QString aliasname;                    // shown name; short, at most 26 bytes
    QString passWD;                       // not filled
    QString Buffer;                       // not filled
    TSingleUser* PreUser = nullptr;       // link; not owned
    TSingleUser* NextUser = nullptr;      // link; not owned
    TLinkStatus Status = tsNone;          // not filled
    TOnlineStatus OnlineStatus = tsNotOn; // what the user is doing
    int32_t tableid = -1;                 // not filled
    int32_t sitNo = -1;                   // not filled
    int64_t money = 0;                    // not filled
    int32_t observe_table_id = -1;        // not filled
    int32_t observe_sit_Pos = -1;         // not filled
    bool Broken = false;                  // disconnected
    int32_t BrokenTime = 0;               // not filled
    QString rank;                         // rank text of levelscore
    int32_t brave = 0;                    // courage points
    int32_t speed = 0;                    // not filled
    int32_t wins = 0;                     // games won
    int32_t lost = 0;                     // games lost
    int32_t draws = 0;                    // not filled
    int32_t levelscore = 0;               // rating points
    int32_t brokentimes = 0;              // not filled
    int32_t roleid = 0;                   // 0 student, 1 teacher, 2 and 3 staff, ...
    int32_t groupid = 0;                  // the user's school
    QString where;                        // the user's region
    bool canDare = false;                 // accepts challenges
    bool canPlay = false;                 // may play
    uint8_t Itemtype = 0;                 // not filled
    QString ItemContent;                  // not filled
};
