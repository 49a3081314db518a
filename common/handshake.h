#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/os/settings.h"

// The answer rules of the links' challenges. A server opens each link with a challenge; the
// client answers it by the link's rule, and the server checks the answer by the same rule.
// Every rule is a keyed hash (HMAC-SHA256) of the challenge under the link's key from the
// settings, so programs and servers agree as long as they read the same settings. The rules
// only tell our clients from strangers; nothing else relies on what they prove.
//
// Challenges are trimmed before use, on both sides. Build... gives the client's answer,
// Check... tells whether an answer a client sent is right (blanks around it are ignored).
//
//   link               challenge            client sends                 answer form
//   update service     "200001 " + text     "300001 " + answer + CR      20 capital letters
//   download servers   type-1 frame, kind 1 type-2 frame with answer     20 capital letters
//   game server link   "200001 " + text     "300001 " + answer + " 1"    20 capital letters
//   game server login  kind-50 frame        frame 300001 with answer     20 capital letters
//   hall               "200001 " + text     "300001 " + answer + " 1"    20 capital letters,
//                                                                        fresh on every call
//   dispatch service   "200001 a b"         "300001 x y" + CR            two numbers
//   school-match link  "200001 " + text     "300001 " + answer           20 capital letters
//   match server link  "200001 " + text     "300001 " + answer + " 1"    20 capital letters
//   class-data server  type-1 frame of      type-1 frame of 8 bytes      the first 8 bytes of
//                      16 bytes                                          the keyed hash

// Writes each character of Text as two capital letters: the high and the low four bits of
// the character's low byte, each as "A" + value ("A" to "P"). "a" (0x61) gives "GB".
QString EncodeChallengeLetters(const QString& Text);

// A fresh challenge text for a server: 16 random capital letters and digits.
QString MakeChallenge();

// Update service (`Treate_IDN`).
QString BuildUpdateAnswer(const QString& Challenge, const TPlatformSettings& Settings);
bool CheckUpdateAnswer(const QString& Challenge, const QString& Answer,
                       const TPlatformSettings& Settings);

// Download servers; the challenge and the answer travel one byte per character.
QString BuildDownloadAnswer(const QString& Challenge, const TPlatformSettings& Settings);
bool CheckDownloadAnswer(const QString& Challenge, const QString& Answer,
                         const TPlatformSettings& Settings);

// Game server: the link's text challenge.
QString BuildLinkAnswer(const QString& Challenge, const TPlatformSettings& Settings);
bool CheckLinkAnswer(const QString& Challenge, const QString& Answer,
                     const TPlatformSettings& Settings);

// Game server: the lobby's login challenge.
QString BuildLoginAnswer(const QString& Challenge, const TPlatformSettings& Settings);
bool CheckLoginAnswer(const QString& Challenge, const QString& Answer,
                      const TPlatformSettings& Settings);

// Hall: four random letters followed by 16 letters of the keyed hash of those letters and
// the challenge, so every answer differs and each one checks.
QString BuildHallAnswer(const QString& Challenge, const TPlatformSettings& Settings);
bool CheckHallAnswer(const QString& Challenge, const QString& Answer,
                     const TPlatformSettings& Settings);

// Dispatch service: the two challenge numbers give two answer numbers, 0 to 2147483647.
struct TDispatchAnswer {
    int32_t X = 0;
    int32_t Y = 0;
};
TDispatchAnswer BuildDispatchAnswer(int32_t A, int32_t B, const TPlatformSettings& Settings);
bool CheckDispatchAnswer(int32_t A, int32_t B, const TDispatchAnswer& Answer,
                         const TPlatformSettings& Settings);

// School-match link.
QString BuildMatchAnswer(const QString& Challenge, const TPlatformSettings& Settings);
bool CheckMatchAnswer(const QString& Challenge, const QString& Answer,
                      const TPlatformSettings& Settings);

// Match servers: the link's text challenge (the login challenge that follows is the game
// server's, answered by BuildLoginAnswer).
QString BuildMatchLinkAnswer(const QString& Challenge, const TPlatformSettings& Settings);
bool CheckMatchLinkAnswer(const QString& Challenge, const QString& Answer,
                          const TPlatformSettings& Settings);

// Class-data server: the 8 proof bytes of the 16 challenge bytes (used as they are, not
// trimmed). A challenge of any other size gives no proof and never checks.
QByteArray BuildClassDataProof(const QByteArray& Challenge, const TPlatformSettings& Settings);
bool CheckClassDataProof(const QByteArray& Challenge, const QByteArray& Proof,
                         const TPlatformSettings& Settings);

// The cup site's login token (its page at "/match/yhlogin.php?a="): "account,password" in
// UTF-8, in Base64, each character of the Base64 alphabet then moved by a fixed permutation
// ("=" stays). It hides nothing: anyone who has the token has the password.
QString BuildCupLoginToken(const QString& Account, const QString& Password);
// The page's side: the account and the password of Token; false when it is not a token.
bool DecodeCupLoginToken(const QString& Token, QString& Account, QString& Password);
