#pragma once

#include <QString>
#include <cstdint>

#include "client/net/LinkSocketUnit.h"

namespace match {

// The match client's link to one match server: the game-server link with the match
// vocabulary. Most requests about a match carry its id right after the opcode. The text
// challenge is answered by the match link's rule (BuildMatchLinkAnswer); a frame of length 0
// is handed on as an empty stream, and a negative length closes the link (code 4, then 2).
// Each builder queues one frame, its fields cut to their widths; one whose frame is invalid
// (a text8 above 255 units, a frame beyond the signed 16-bit length) queues nothing. Texts go
// as the low byte of each code unit, so callers send other texts in their Base64 form. The
// owner keeps the account with the link (UserName, PassWord) and passes it to Send_300002 and
// Send_300003 itself; the link never writes either anywhere else.
class TServerData : public TServerLink {
public:
    // Settings gives the key of the challenge answer; it must outlive the link.
    explicit TServerData(const TPlatformSettings& Settings);

    // Login and the version.
    void Send_900001(uint8_t inId);
    void Send_900002(uint8_t HighVersion, uint8_t LowVersion);
    void Send_300001(const QString& inIDN);
    void Send_300002(const QString& inUsername);
    void Send_300003(const QString& inPassword);
    // Joining and the match's lists.
    void Send_310003(int32_t matchId, uint8_t inByte);
    void Send_310004(int32_t matchId, uint8_t inByte);
    void Send_310005(int32_t matchId);
    // Challenges of the free hall: colour, free time, handicap, byo-yomi count and time, user.
    void Send_330002(uint8_t inColor, int16_t freeTime, uint8_t handi, uint8_t kyomicount,
                     uint8_t kyomitime, int32_t inUserid);
    void Send_330004(uint8_t inColor, int16_t freeTime, uint8_t handi, uint8_t kyomicount,
                     uint8_t kyomitime, int32_t inUserid);
    // Chat: to the match, to a user, to a game.
    void Send_330005(int32_t matchId, const QString& Msg);
    void Send_330006(int32_t matchId, int32_t inUserid, const QString& Msg);
    void Send_330007(int32_t matchId, int16_t gameid, const QString& Msg);
    // The game room's requests.
    void Send_350001(int32_t matchId, int16_t gameid, const QString& Msg);
    void Send_350005(int32_t matchId, int16_t gameId);
    void Send_350007(int32_t matchId, int16_t gameid);
    void Send_350010(int32_t matchId, int16_t gameid);
    void Send_350011(int32_t matchId, int16_t gameid, uint8_t status);
    void Send_350012(int32_t matchId, int16_t gameId, uint8_t status);
    void Send_350013(int32_t matchId, int16_t gameId, const QString& msg);
    void Send_350030(int32_t matchId, int16_t gameId, const QString& msg);
    void Send_350031(int32_t matchId, int16_t gameid);
    void Send_350014(int32_t matchId, int16_t gameId, const QString& msg);
    void Send_350015(int32_t matchId, int16_t gameId, uint8_t status, const QString& msg);
    void Send_350019(int32_t matchId, int16_t gameid);
    void Send_350020(int32_t matchId, int16_t gameid);
    void Send_350022(int32_t matchId, int16_t gameid);
    void Send_350023(int32_t matchId, int16_t gameid);
    void Send_350024(int32_t matchId, int16_t gameid);
    void Send_360001(int32_t matchId, const QString& Msg);
    void Send_360002(int32_t matchId, int16_t gameId, uint8_t status);
    void Send_360004(int32_t inuserId);
    // Takes both user ids first and writes them after the time settings.
    void Send_360007(int32_t bUserid, int32_t wUserid, int16_t freeTime, uint8_t handi,
                     uint8_t kyomi, uint8_t kyomiTime);
    void Send_331002(uint8_t color, int16_t freeTime, uint8_t handi, int32_t inUserId);
    void Send_331004(uint8_t color, int16_t freeTime, uint8_t handi, int32_t inUserId);
    void Send_331005(uint8_t Status);
    void Send_332002(uint8_t inColor, int16_t freeTime, uint8_t handi, uint8_t kyomicount,
                     uint8_t kyomitime, int32_t inUserid);
    void Send_332004(uint8_t inColor, int16_t freeTime, uint8_t handi, uint8_t kyomicount,
                     uint8_t kyomitime, int32_t inUserid);
    void Send_360008(int32_t matchId);
    void Send_330008(int32_t inUserid);
    void Send_350002(int16_t gameid);
    void Send_350102(int16_t gameid, uint8_t status);
    void Send_320001(int32_t matchId, const QString& msg);
    void Send_350025(int32_t matchId, int16_t gameId, uint8_t bKilled, uint8_t wKilled);
    // Takes the user id before the game id and writes the game id first.
    void Send_380001(int32_t matchId, int32_t inUserid, int16_t inGameId);
    void Send_390001(int32_t matchId, const QString& msg);
    void Send_410001();
    void Send_410002();
    void Send_410003();
    void Send_800001(int32_t matchId, int16_t gameid, const QString& msg);
    void Send_360003(int32_t matchId, int16_t Gameid, const QString& msg);
    void Send_351111();
    // The match servers' own requests.
    void Send_420001(int32_t matchId);
    void Send_310006(int32_t matchId);
    void Send_410007(int32_t matchId, uint8_t intype);
    void Send_312008(int32_t matchId);
    void Send_310007(int32_t matchId, uint8_t inByte);
    void Send_380002(int32_t matchId, int16_t gameId);
    void Send_320002(int32_t matchId);
    void send_320003(int32_t matchId);
    void Send_320004();
    void Send_320005();
    void send_320006(int32_t matchId);
    void send_320007(int32_t matchId);
    void Send_320008();
    void Send_320010(int32_t matchId);
    void Send_320011(int32_t matchId);

protected:
    QString AnswerChallenge(const QString& Challenge) const override;

private:
    // The frames of one shape each: the match id alone, with a byte, with a text; the match
    // and game ids alone, with a byte, with a text.
    void withMatch(uint8_t Opcode, int32_t matchId);
    void withMatchByte(uint8_t Opcode, int32_t matchId, uint8_t Value);
    void withMatchText(uint8_t Opcode, int32_t matchId, const QString& Text);
    void withGame(uint8_t Opcode, int32_t matchId, int16_t gameId);
    void withGameByte(uint8_t Opcode, int32_t matchId, int16_t gameId, uint8_t Value);
    void withGameText(uint8_t Opcode, int32_t matchId, int16_t gameId, const QString& Text);
};

} // namespace match
