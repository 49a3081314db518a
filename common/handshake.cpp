/*
 * Builds and checks the answers by which two sides show that they hold the same key. Most pass
 * through TwentyLetters, ProofLetters and KeyedHash, an HMAC-SHA-256 over a rule name and the
 * challenge, and are checked by building the answer again and comparing. The hall answer also
 * carries random letters of its own, the dispatch answer is a pair of numbers, and the class-data
 * proof is raw bytes. The cup login token is no hash but a reversible encoding of account and
 * password.
 */
#include "common/handshake.h"

#include <cstring>

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {
// Each hash byte makes two letters, so 20 letters carry 10 bytes; a hall answer has 4 random
// letters and 16 from 8 bytes.
constexpr int AnswerLetters = 20;
constexpr int HallNonceLetters = 4;

// The keyed hash of Message under Key, for the rule named Rule.
QByteArray KeyedHash(const QString& Key, const char* Rule, const QString& Message)
{
    // The rule name and line break come first, so the same key and challenge still give different
    // hashes under different rules. Changing a rule name breaks agreement with the other side.
    QByteArray data(Rule);
    data += '\n';
    data += Message.toUtf8();
    return QMessageAuthenticationCode::hash(data, Key.toUtf8(), QCryptographicHash::Sha256);
}

// The letter form of the first Count bytes of the keyed hash.
QString ProofLetters(const QString& Key, const char* Rule, const QString& Message, int Count)
{
    // Latin-1 gives every byte the character of the same value, which EncodeChallengeLetters turns
    // back into that byte.
    return EncodeChallengeLetters(QString::fromLatin1(KeyedHash(Key, Rule, Message).left(Count)));
}

QString TwentyLetters(const QString& Key, const char* Rule, const QString& Challenge)
{
    // Blanks and line ends around the challenge are dropped, so they cannot make the two sides
    // disagree.
    return ProofLetters(Key, Rule, Challenge.trimmed(), AnswerLetters / 2);
}

bool IsCapitals(const QString& Text)
{
    // An empty text passes, so CheckHallAnswer tests the length as well.
    for (QChar c : Text) {
        if (c < u'A' || c > u'Z')
            return false;
    }
    return true;
}

uint32_t LittleEndian32(const QByteArray& Bytes, int At)
{
    uint32_t v = 0;
    // Starts at the highest byte and shifts it up: 01 02 00 00 gives 0x0201, which is 513. Four
    // bytes must exist from At on.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(Bytes[At + i]);
    return v;
}
} // namespace

QString EncodeChallengeLetters(const QString& Text)
{
    QString letters;
    letters.reserve(Text.size() * 2);
    for (QChar c : Text) {
        // Only the low eight bits of a character count. Each half becomes a letter from A to P:
        // "K" is 0x4B and gives "EL".
        const auto b = static_cast<uint8_t>(c.unicode() & 0xFF);
        letters += QChar(u'A' + (b >> 4));
        letters += QChar(u'A' + (b & 0x0F));
    }
    return letters;
}

QString MakeChallenge()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text;
    // bounded(36) gives 0 to 35, so the array's closing zero is not picked.
    for (int i = 0; i < 16; ++i)
        text += QChar(alphabet[QRandomGenerator::global()->bounded(36)]);
    return text;
}

QString BuildUpdateAnswer(const QString& Challenge, const TPlatformSettings& Settings)
{
    return TwentyLetters(Settings.UpdateKey, "update", Challenge);
}

bool CheckUpdateAnswer(const QString& Challenge, const QString& Answer,
                       const TPlatformSettings& Settings)
{
    return Answer.trimmed() == BuildUpdateAnswer(Challenge, Settings);
}

QString BuildDownloadAnswer(const QString& Challenge, const TPlatformSettings& Settings)
{
    return TwentyLetters(Settings.DownloadKey, "download", Challenge);
}

bool CheckDownloadAnswer(const QString& Challenge, const QString& Answer,
                         const TPlatformSettings& Settings)
{
    return Answer.trimmed() == BuildDownloadAnswer(Challenge, Settings);
}

QString BuildLinkAnswer(const QString& Challenge, const TPlatformSettings& Settings)
{
    return TwentyLetters(Settings.GameLinkKey, "game-link", Challenge);
}

bool CheckLinkAnswer(const QString& Challenge, const QString& Answer,
                     const TPlatformSettings& Settings)
{
    return Answer.trimmed() == BuildLinkAnswer(Challenge, Settings);
}

QString BuildLoginAnswer(const QString& Challenge, const TPlatformSettings& Settings)
{
    return TwentyLetters(Settings.GameLoginKey, "game-login", Challenge);
}

bool CheckLoginAnswer(const QString& Challenge, const QString& Answer,
                      const TPlatformSettings& Settings)
{
    return Answer.trimmed() == BuildLoginAnswer(Challenge, Settings);
}

namespace {
QString HallProof(const QString& Nonce, const QString& Challenge, const TPlatformSettings& Settings)
{
    // The nonce is hashed along with the challenge, so a proof fits only the nonce it was made
    // with.
    return ProofLetters(Settings.HallKey, "hall", Nonce + u'\n' + Challenge.trimmed(),
                        (AnswerLetters - HallNonceLetters) / 2);
}
} // namespace

QString BuildHallAnswer(const QString& Challenge, const TPlatformSettings& Settings)
{
    QString nonce;
    // Fresh letters make two answers to one challenge differ in general, so the checker must take
    // the nonce from the answer and cannot compare with a newly built one.
    for (int i = 0; i < HallNonceLetters; ++i)
        nonce += QChar(u'A' + QRandomGenerator::global()->bounded(26));
    return nonce + HallProof(nonce, Challenge, Settings);
}

bool CheckHallAnswer(const QString& Challenge, const QString& Answer,
                     const TPlatformSettings& Settings)
{
    const QString answer = Answer.trimmed();
    // Past this test the nonce is exactly four letters and the proof sixteen.
    if (answer.size() != AnswerLetters || !IsCapitals(answer))
        return false;
    const QString nonce = answer.left(HallNonceLetters);
    return answer.mid(HallNonceLetters) == HallProof(nonce, Challenge, Settings);
}

TDispatchAnswer BuildDispatchAnswer(int32_t A, int32_t B, const TPlatformSettings& Settings)
{
    const QByteArray hash =
        KeyedHash(Settings.DispatchKey, "dispatch", QString::number(A) + u' ' + QString::number(B));
    TDispatchAnswer answer;
    // Clearing the top bit keeps both numbers from 0 to 2147483647. X uses hash bytes 0 to 3 and Y
    // bytes 4 to 7.
    answer.X = static_cast<int32_t>(LittleEndian32(hash, 0) & 0x7FFFFFFF);
    answer.Y = static_cast<int32_t>(LittleEndian32(hash, 4) & 0x7FFFFFFF);
    return answer;
}

bool CheckDispatchAnswer(int32_t A, int32_t B, const TDispatchAnswer& Answer,
                         const TPlatformSettings& Settings)
{
    const TDispatchAnswer right = BuildDispatchAnswer(A, B, Settings);
    return Answer.X == right.X && Answer.Y == right.Y;
}

QString BuildMatchAnswer(const QString& Challenge, const TPlatformSettings& Settings)
{
    return TwentyLetters(Settings.MatchKey, "match", Challenge);
}

bool CheckMatchAnswer(const QString& Challenge, const QString& Answer,
                      const TPlatformSettings& Settings)
{
    return Answer.trimmed() == BuildMatchAnswer(Challenge, Settings);
}

QString BuildMatchLinkAnswer(const QString& Challenge, const TPlatformSettings& Settings)
{
    return TwentyLetters(Settings.MatchLinkKey, "match-link", Challenge);
}

bool CheckMatchLinkAnswer(const QString& Challenge, const QString& Answer,
                          const TPlatformSettings& Settings)
{
    return Answer.trimmed() == BuildMatchLinkAnswer(Challenge, Settings);
}

QByteArray BuildClassDataProof(const QByteArray& Challenge, const TPlatformSettings& Settings)
{
    constexpr int ChallengeBytes = 16;
    constexpr int ProofBytes = 8;
    // The challenge is raw bytes, so it is neither trimmed nor converted; any other length yields
    // an empty proof.
    if (Challenge.size() != ChallengeBytes)
        return {};
    QByteArray data("class-data\n");
    data += Challenge;
    return QMessageAuthenticationCode::hash(data, Settings.ClassDataKey.toUtf8(),
                                            QCryptographicHash::Sha256)
        .left(ProofBytes);
}

bool CheckClassDataProof(const QByteArray& Challenge, const QByteArray& Proof,
                         const TPlatformSettings& Settings)
{
    const QByteArray expected = BuildClassDataProof(Challenge, Settings);
    // Without the first test, a challenge of the wrong length and an empty proof would compare
    // equal.
    return !expected.isEmpty() && Proof == expected;
}

namespace {

constexpr char CupTokenAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Character i of the alphabet becomes character (7 i + 11) mod 64: 7 is prime to 64, so this
// is a permutation, and 55 (7 * 55 = 385 = 1 mod 64) undoes it.
QByteArray MoveCupTokenCharacters(const QByteArray& Text, int Factor, int Offset)
{
    QByteArray out = Text;
    for (char& c : out) {
        // strchr also finds the closing zero of the alphabet, so a zero byte is excluded
        // separately. The padding "=" is not in the alphabet and stays in place.
        const char* at = std::strchr(CupTokenAlphabet, c);
        if (c == 0 || !at)
            continue;
        const int i = int(at - CupTokenAlphabet);
        // Building uses factor 7 and offset 605 mod 64 = 29: "A" (0) moves to 203 mod 64 = 11,
        // "L". Decoding computes 55 * (11 + 53) = 3520, which is 0 mod 64, "A" again.
        c = CupTokenAlphabet[((Factor * (i + Offset)) % 64 + 64) % 64];
    }
    return out;
}

} // namespace

QString BuildCupLoginToken(const QString& Account, const QString& Password)
{
    const QByteArray plain = (Account + u',' + Password).toUtf8().toBase64();
    // i -> 7 i + 11, written as 7 (i + 11 * 55) to share the helper with the inverse.
    return QString::fromLatin1(MoveCupTokenCharacters(plain, 7, (11 * 55) % 64));
}

bool DecodeCupLoginToken(const QString& Token, QString& Account, QString& Password)
{
    const QByteArray moved = Token.trimmed().toLatin1();
    // j -> 55 (j - 11).
    const QByteArray base64 = MoveCupTokenCharacters(moved, 55, 64 - 11);
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    const QString plain = QString::fromUtf8(*decoded);
    // The first comma splits, so a password may contain commas. Account and Password are set only
    // after every test has passed.
    const qsizetype comma = plain.indexOf(u',');
    if (comma < 0)
        return false;
    Account = plain.left(comma);
    Password = plain.mid(comma + 1);
    return true;
}
