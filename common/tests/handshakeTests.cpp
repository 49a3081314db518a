/*
 * Checks the challenge and answer rules between client and server. The letter rules share one
 * signature, so a table of builder, checker and key runs the same tests over them all; the
 * dispatch numbers and the class data proof have other shapes and get tests of their own. In each
 * case an answer built with the same settings must pass, and a change to the challenge, the answer
 * or the key must make it fail.
 */
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "common/handshake.h"

namespace {
using TBuild = QString (*)(const QString&, const TPlatformSettings&);
using TCheck = bool (*)(const QString&, const QString&, const TPlatformSettings&);

// Every letter-answer rule, with the key that drives it.
struct TRule {
    const char* name;
    TBuild build;
    TCheck check;
    // A pointer to the member, so a test can change just the key this rule depends on and leave
    // the others alone.
    QString TPlatformSettings::*key;
    bool fresh; // a new answer on every call
};

const TRule Rules[] = {
    {"update", BuildUpdateAnswer, CheckUpdateAnswer, &TPlatformSettings::UpdateKey, false},
    {"download", BuildDownloadAnswer, CheckDownloadAnswer, &TPlatformSettings::DownloadKey, false},
    {"game link", BuildLinkAnswer, CheckLinkAnswer, &TPlatformSettings::GameLinkKey, false},
    {"game login", BuildLoginAnswer, CheckLoginAnswer, &TPlatformSettings::GameLoginKey, false},
    {"hall", BuildHallAnswer, CheckHallAnswer, &TPlatformSettings::HallKey, true},
    {"match", BuildMatchAnswer, CheckMatchAnswer, &TPlatformSettings::MatchKey, false},
    {"match link", BuildMatchLinkAnswer, CheckMatchLinkAnswer, &TPlatformSettings::MatchLinkKey,
     false},
};

const QRegularExpression TwentyCapitals(QStringLiteral("^[A-Z]{20}$"));
} // namespace

TEST(Handshake, ChallengeLettersWriteEachByteAsTwoCapitals)
{
    // Each half of the byte is a letter counted from A: 'a' is 0x61, so 6 gives G and 1 gives B.
    // For U+4E2D only 0x2D is used, giving C and N.
    EXPECT_EQ(EncodeChallengeLetters("a"), "GB");
    EXPECT_EQ(EncodeChallengeLetters(QString(QChar(0x00))), "AA");
    EXPECT_EQ(EncodeChallengeLetters(QString(QChar(0xFF))), "PP");
    EXPECT_EQ(EncodeChallengeLetters(QString(QChar(0x4E2D))), "CN") << "the low byte counts";
    EXPECT_EQ(EncodeChallengeLetters(""), "");
}

TEST(Handshake, EveryClientAnswerPassesTheServerCheck)
{
    const TPlatformSettings settings;
    for (const TRule& rule : Rules) {
        // The challenges include one outside Latin letters and an empty one; both must still give
        // twenty capitals.
        for (const QString& challenge :
             {QString("K3J9QZ0A7T"), MakeChallenge(), QStringLiteral("中文挑战"), QString()}) {
            const QString answer = rule.build(challenge, settings);
            EXPECT_TRUE(TwentyCapitals.match(answer).hasMatch()) << rule.name;
            EXPECT_TRUE(rule.check(challenge, answer, settings)) << rule.name;
            EXPECT_TRUE(rule.check(" " + challenge + " ", answer + " ", settings))
                << rule.name << ": blanks around either side do not count";
        }
        // A fresh rule's random part may repeat by chance (the hall's four letters once in
        // 456,976 calls), so four answers are built: all alike only for a fixed rule.
        QSet<QString> answers;
        // Four equal answers from the hall rule would need three repeats in a row, so this hardly
        // ever fails by chance.
        for (int i = 0; i < 4; ++i)
            answers.insert(rule.build("ABC", settings));
        EXPECT_EQ(answers.size() > 1, rule.fresh) << rule.name;
    }
}

TEST(Handshake, WrongAnswersAreRefused)
{
    const TPlatformSettings settings;
    for (const TRule& rule : Rules) {
        const QString challenge = "K3J9QZ0A7T";
        const QString answer = rule.build(challenge, settings);
        QString changed = answer;
        // Swaps in a letter that is sure to differ and is still a capital, so the answer keeps its
        // valid form and only its content is wrong.
        changed[10] = changed[10] == u'A' ? u'B' : u'A';
        TPlatformSettings otherKey;
        // Only this rule's key is changed, which proves that the table names the key the rule
        // really uses.
        otherKey.*rule.key += "x";
        EXPECT_FALSE(rule.check(challenge, changed, settings)) << rule.name << ": one letter";
        EXPECT_FALSE(rule.check("K3J9QZ0A7U", answer, settings)) << rule.name << ": challenge";
        EXPECT_FALSE(rule.check(challenge, rule.build(challenge, otherKey), settings))
            << rule.name << ": another key";
        // The length and the letter case must match exactly; only blanks around the answer are
        // forgiven.
        EXPECT_FALSE(rule.check(challenge, answer.left(19), settings)) << rule.name;
        EXPECT_FALSE(rule.check(challenge, answer.toLower(), settings)) << rule.name;
        EXPECT_FALSE(rule.check(challenge, "", settings)) << rule.name;
    }
    // Each link has its own rule: one link's answer does not open another.
    for (const TRule& a : Rules) {
        // Tries all 42 ordered pairs of different rules with the same challenge and the same
        // settings.
        for (const TRule& b : Rules) {
            if (&a != &b) {
                EXPECT_FALSE(b.check("SAME", a.build("SAME", settings), settings))
                    << a.name << " answer taken by " << b.name;
            }
        }
    }
}

TEST(Handshake, DispatchNumbersAnswerByTheRule)
{
    const TPlatformSettings settings;
    const TDispatchAnswer answer = BuildDispatchAnswer(12345, -7, settings);
    // Both numbers are never negative here, even though one input is -7.
    EXPECT_GE(answer.X, 0);
    EXPECT_GE(answer.Y, 0);
    EXPECT_TRUE(CheckDispatchAnswer(12345, -7, answer, settings));
    EXPECT_FALSE(CheckDispatchAnswer(12345, -6, answer, settings));
    // Changing one of the two numbers is enough to be refused.
    EXPECT_FALSE(CheckDispatchAnswer(12345, -7, {answer.X, answer.Y + 1}, settings));
    TPlatformSettings otherKey;
    otherKey.DispatchKey += "x";
    EXPECT_FALSE(
        CheckDispatchAnswer(12345, -7, BuildDispatchAnswer(12345, -7, otherKey), settings));
}

TEST(Handshake, ClassDataProofIsEightBytesOfTheKeyedHashOfTheSixteenChallengeBytes)
{
    const TPlatformSettings settings;
    // The size is passed because the first byte is zero; without it the array would be empty.
    const QByteArray challenge("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\xfe\xff",
                               16);
    const QByteArray proof = BuildClassDataProof(challenge, settings);
    ASSERT_EQ(proof.size(), 8);
    EXPECT_EQ(proof, BuildClassDataProof(challenge, settings));
    EXPECT_TRUE(CheckClassDataProof(challenge, proof, settings));
    QByteArray other = challenge;
    // Changes only the last byte, showing that the proof covers the challenge to its end.
    other[15] = 'x';
    EXPECT_FALSE(CheckClassDataProof(other, proof, settings));
    EXPECT_FALSE(CheckClassDataProof(challenge, proof.left(7), settings));
    TPlatformSettings otherKey;
    otherKey.ClassDataKey += "x";
    EXPECT_FALSE(
        CheckClassDataProof(challenge, BuildClassDataProof(challenge, otherKey), settings));
    // Only a challenge of 16 bytes has a proof.
    EXPECT_TRUE(BuildClassDataProof(challenge.left(15), settings).isEmpty());
    // The builder returns an empty proof for 15 bytes. A check that merely compared the two would
    // find empty equal to empty and accept, so the length has to be tested as well.
    EXPECT_FALSE(CheckClassDataProof(challenge.left(15), QByteArray(), settings));
}
