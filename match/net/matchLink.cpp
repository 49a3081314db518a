/*
 * Turns each request call into one binary frame for the match server and hands it to QueueFrame.
 * The number in a method's name is not sent; the opcode is the separate number given to the frame
 * writer or to a helper. The chain of I32, I16, U8 and text calls fixes both the order and the
 * width of the fields, so changing a chain changes what goes over the wire. Shapes that recur go
 * through the private with... helpers, and the others are written out in their own methods.
 */
#include "match/net/matchLink.h"

#include "common/handshake.h"

namespace match {

TServerData::TServerData(const TPlatformSettings& Settings) : TServerLink(Settings)
{
    // An empty frame that is passed on to TMatchPacketDecoder ends there without a line, since it
    // has no opcode to read.
    LengthPolicy = TLengthPolicy::DeliverEmpty;
}

QString TServerData::AnswerChallenge(const QString& Challenge) const
{
    return BuildMatchLinkAnswer(Challenge, FSettings);
}

// withMatch(10, 5) writes opcode 10 and then 5 as a 32-bit number. The methods built on this
// helper differ only in their opcode, so a mistyped one still gives a well-formed frame, but for
// another request.
void TServerData::withMatch(uint8_t Opcode, int32_t matchId)
{
    QueueFrame(TFrameWriter(Opcode).I32(matchId));
}

void TServerData::withMatchByte(uint8_t Opcode, int32_t matchId, uint8_t Value)
{
    QueueFrame(TFrameWriter(Opcode).I32(matchId).U8(Value));
}

void TServerData::withMatchText(uint8_t Opcode, int32_t matchId, const QString& Text)
{
    QueueFrame(TFrameWriter(Opcode).I32(matchId).Text16(Text));
}

// The 16-bit gameId is a game inside the match. It is not Tgame::gameId, which is 32 bits wide and
// holds the match id that belongs in matchId here.
void TServerData::withGame(uint8_t Opcode, int32_t matchId, int16_t gameId)
{
    QueueFrame(TFrameWriter(Opcode).I32(matchId).I16(gameId));
}

void TServerData::withGameByte(uint8_t Opcode, int32_t matchId, int16_t gameId, uint8_t Value)
{
    QueueFrame(TFrameWriter(Opcode).I32(matchId).I16(gameId).U8(Value));
}

// The text comes last, after both ids. Send_350015 needs a byte between the ids and the text and
// so cannot use this helper.
void TServerData::withGameText(uint8_t Opcode, int32_t matchId, int16_t gameId, const QString& Text)
{
    QueueFrame(TFrameWriter(Opcode).I32(matchId).I16(gameId).Text16(Text));
}

void TServerData::Send_900001(uint8_t inId)
{
    QueueFrame(TFrameWriter(1).U8(inId));
}
// The high part goes first: version 3.12 is sent as the bytes 3 and 12.
void TServerData::Send_900002(uint8_t HighVersion, uint8_t LowVersion)
{
    QueueFrame(TFrameWriter(2).U8(HighVersion).U8(LowVersion));
}
// This text and those of the next two methods have an 8-bit count. Nothing is returned, so a
// caller who must know that the frame was queued has to check the limit of 255 units beforehand.
void TServerData::Send_300001(const QString& inIDN)
{
    QueueFrame(TFrameWriter(3).Text8(inIDN));
}
void TServerData::Send_300002(const QString& inUsername)
{
    QueueFrame(TFrameWriter(4).Text8(inUsername));
}
void TServerData::Send_300003(const QString& inPassword)
{
    QueueFrame(TFrameWriter(5).Text8(inPassword));
}
void TServerData::Send_310003(int32_t matchId, uint8_t inByte)
{
    withMatchByte(8, matchId, inByte);
}
void TServerData::Send_310004(int32_t matchId, uint8_t inByte)
{
    withMatchByte(9, matchId, inByte);
}
void TServerData::Send_310005(int32_t matchId)
{
    withMatch(10, matchId);
}
// This method, Send_330004, Send_332002 and Send_332004 give ChallengeFrame the same arguments and
// differ only in the opcode: 12, 13, 41 and 42. None of them takes a match id.
void TServerData::Send_330002(uint8_t inColor, int16_t freeTime, uint8_t handi, uint8_t kyomicount,
                              uint8_t kyomitime, int32_t inUserid)
{
    QueueFrame(ChallengeFrame(12, inColor, freeTime, handi, kyomicount, kyomitime, inUserid));
}
void TServerData::Send_330004(uint8_t inColor, int16_t freeTime, uint8_t handi, uint8_t kyomicount,
                              uint8_t kyomitime, int32_t inUserid)
{
    QueueFrame(ChallengeFrame(13, inColor, freeTime, handi, kyomicount, kyomitime, inUserid));
}
void TServerData::Send_330005(int32_t matchId, const QString& Msg)
{
    withMatchText(14, matchId, Msg);
}
// Both ids are 32-bit numbers side by side, so swapped arguments compile and queue a valid frame
// with the wrong meaning.
void TServerData::Send_330006(int32_t matchId, int32_t inUserid, const QString& Msg)
{
    QueueFrame(TFrameWriter(15).I32(matchId).I32(inUserid).Text16(Msg));
}
void TServerData::Send_330007(int32_t matchId, int16_t gameid, const QString& Msg)
{
    withGameText(16, matchId, gameid, Msg);
}
void TServerData::Send_350001(int32_t matchId, int16_t gameid, const QString& Msg)
{
    withGameText(17, matchId, gameid, Msg);
}
void TServerData::Send_350005(int32_t matchId, int16_t gameId)
{
    withGame(18, matchId, gameId);
}
void TServerData::Send_350007(int32_t matchId, int16_t gameid)
{
    withGame(19, matchId, gameid);
}
void TServerData::Send_350010(int32_t matchId, int16_t gameid)
{
    withGame(20, matchId, gameid);
}
void TServerData::Send_350011(int32_t matchId, int16_t gameid, uint8_t status)
{
    withGameByte(21, matchId, gameid, status);
}
void TServerData::Send_350012(int32_t matchId, int16_t gameId, uint8_t status)
{
    withGameByte(22, matchId, gameId, status);
}
void TServerData::Send_350013(int32_t matchId, int16_t gameId, const QString& msg)
{
    withGameText(23, matchId, gameId, msg);
}
// Opcodes follow the order of these methods and not the numbers in their names: 350030 and 350031
// take 24 and 25, between 350013 with 23 and 350014 with 26.
void TServerData::Send_350030(int32_t matchId, int16_t gameId, const QString& msg)
{
    withGameText(24, matchId, gameId, msg);
}
void TServerData::Send_350031(int32_t matchId, int16_t gameid)
{
    withGame(25, matchId, gameid);
}
void TServerData::Send_350014(int32_t matchId, int16_t gameId, const QString& msg)
{
    withGameText(26, matchId, gameId, msg);
}
void TServerData::Send_350015(int32_t matchId, int16_t gameId, uint8_t status, const QString& msg)
{
    QueueFrame(TFrameWriter(27).I32(matchId).I16(gameId).U8(status).Text16(msg));
}
void TServerData::Send_350019(int32_t matchId, int16_t gameid)
{
    withGame(28, matchId, gameid);
}
void TServerData::Send_350020(int32_t matchId, int16_t gameid)
{
    withGame(29, matchId, gameid);
}
void TServerData::Send_350022(int32_t matchId, int16_t gameid)
{
    withGame(30, matchId, gameid);
}
void TServerData::Send_350023(int32_t matchId, int16_t gameid)
{
    withGame(31, matchId, gameid);
}
void TServerData::Send_350024(int32_t matchId, int16_t gameid)
{
    withGame(32, matchId, gameid);
}
void TServerData::Send_360001(int32_t matchId, const QString& Msg)
{
    withMatchText(33, matchId, Msg);
}
void TServerData::Send_360002(int32_t matchId, int16_t gameId, uint8_t status)
{
    withGameByte(34, matchId, gameId, status);
}
void TServerData::Send_360004(int32_t inuserId)
{
    QueueFrame(TFrameWriter(35).I32(inuserId));
}
// Send_360007(7, 9, 30, 0, 3, 20) writes 30, 0, 3, 20, 7, 9, so the black id still precedes the
// white one in the frame.
void TServerData::Send_360007(int32_t bUserid, int32_t wUserid, int16_t freeTime, uint8_t handi,
                              uint8_t kyomi, uint8_t kyomiTime)
{
    QueueFrame(
        TFrameWriter(36).I16(freeTime).U8(handi).U8(kyomi).U8(kyomiTime).I32(bUserid).I32(wUserid));
}
// Has the colour, time, handicap and user fields of Send_330002's parameters but no byo-yomi
// fields, so the chain is written out. Send_331004 has the same layout under opcode 39.
void TServerData::Send_331002(uint8_t color, int16_t freeTime, uint8_t handi, int32_t inUserId)
{
    QueueFrame(TFrameWriter(38).U8(color).I16(freeTime).U8(handi).I32(inUserId));
}
void TServerData::Send_331004(uint8_t color, int16_t freeTime, uint8_t handi, int32_t inUserId)
{
    QueueFrame(TFrameWriter(39).U8(color).I16(freeTime).U8(handi).I32(inUserId));
}
void TServerData::Send_331005(uint8_t Status)
{
    QueueFrame(TFrameWriter(40).U8(Status));
}
void TServerData::Send_332002(uint8_t inColor, int16_t freeTime, uint8_t handi, uint8_t kyomicount,
                              uint8_t kyomitime, int32_t inUserid)
{
    QueueFrame(ChallengeFrame(41, inColor, freeTime, handi, kyomicount, kyomitime, inUserid));
}
void TServerData::Send_332004(uint8_t inColor, int16_t freeTime, uint8_t handi, uint8_t kyomicount,
                              uint8_t kyomitime, int32_t inUserid)
{
    QueueFrame(ChallengeFrame(42, inColor, freeTime, handi, kyomicount, kyomitime, inUserid));
}
void TServerData::Send_360008(int32_t matchId)
{
    withMatch(43, matchId);
}
void TServerData::Send_330008(int32_t inUserid)
{
    QueueFrame(TFrameWriter(44).I32(inUserid));
}
// This frame and that of Send_350102 carry a game id without a match id. The withGame helpers
// would put four more bytes in front of it.
void TServerData::Send_350002(int16_t gameid)
{
    QueueFrame(TFrameWriter(45).I16(gameid));
}
void TServerData::Send_350102(int16_t gameid, uint8_t status)
{
    QueueFrame(TFrameWriter(46).I16(gameid).U8(status));
}
void TServerData::Send_320001(int32_t matchId, const QString& msg)
{
    withMatchText(51, matchId, msg);
}
// The two values are cut to 8 bits when the method is called: passing 300 sends 44.
void TServerData::Send_350025(int32_t matchId, int16_t gameId, uint8_t bKilled, uint8_t wKilled)
{
    QueueFrame(TFrameWriter(52).I32(matchId).I16(gameId).U8(bKilled).U8(wKilled));
}
// Send_380001(5, 1001, 3) writes 5, 3, 1001. The user and game ids convert into each other
// silently, so arguments given in the frame's order would compile too.
void TServerData::Send_380001(int32_t matchId, int32_t inUserid, int16_t inGameId)
{
    QueueFrame(TFrameWriter(53).I32(matchId).I16(inGameId).I32(inUserid));
}
void TServerData::Send_390001(int32_t matchId, const QString& msg)
{
    withMatchText(54, matchId, msg);
}
// The frame is the opcode alone and names neither a match nor a game, as with the other methods
// that take no arguments.
void TServerData::Send_410001()
{
    QueueFrame(TFrameWriter(55));
}
void TServerData::Send_410002()
{
    QueueFrame(TFrameWriter(56));
}
void TServerData::Send_410003()
{
    QueueFrame(TFrameWriter(57));
}
void TServerData::Send_800001(int32_t matchId, int16_t gameid, const QString& msg)
{
    withGameText(59, matchId, gameid, msg);
}
void TServerData::Send_360003(int32_t matchId, int16_t Gameid, const QString& msg)
{
    withGameText(60, matchId, Gameid, msg);
}
void TServerData::Send_351111()
{
    QueueFrame(TFrameWriter(61));
}
void TServerData::Send_420001(int32_t matchId)
{
    withMatch(62, matchId);
}
void TServerData::Send_310006(int32_t matchId)
{
    withMatch(63, matchId);
}
void TServerData::Send_410007(int32_t matchId, uint8_t intype)
{
    withMatchByte(64, matchId, intype);
}
void TServerData::Send_312008(int32_t matchId)
{
    withMatch(65, matchId);
}
void TServerData::Send_310007(int32_t matchId, uint8_t inByte)
{
    withMatchByte(66, matchId, inByte);
}
void TServerData::Send_380002(int32_t matchId, int16_t gameId)
{
    withGame(67, matchId, gameId);
}
void TServerData::Send_320002(int32_t matchId)
{
    withMatch(68, matchId);
}
void TServerData::send_320003(int32_t matchId)
{
    withMatch(69, matchId);
}
void TServerData::Send_320004()
{
    QueueFrame(TFrameWriter(70));
}
void TServerData::Send_320005()
{
    QueueFrame(TFrameWriter(71));
}
void TServerData::send_320006(int32_t matchId)
{
    withMatch(72, matchId);
}
void TServerData::send_320007(int32_t matchId)
{
    withMatch(73, matchId);
}
void TServerData::Send_320008()
{
    QueueFrame(TFrameWriter(74));
}
// Request opcodes are numbered apart from those TMatchPacketDecoder reads: 75 carries one match id
// here, while an incoming 75 carries three 32-bit numbers.
void TServerData::Send_320010(int32_t matchId)
{
    withMatch(75, matchId);
}
void TServerData::Send_320011(int32_t matchId)
{
    withMatch(76, matchId);
}

} // namespace match
