// The text ports under junk sent before their challenge is answered: the link is closed at
// the first line, the log takes one line for it, and the next client is greeted at once; and
// the log under a line repeated many times.
#include <gtest/gtest.h>

#include "devserver/serverLog.h"
#include "scriptedPeer.h"

using namespace devserver::test;

namespace {

TEST(Floods, LinesBeforeTheChallengesAnswerCloseTheLink)
{
    TServerFixture server;
    ASSERT_TRUE(server.Started()) << server.StartFault().toStdString();
    QByteArray junk;
    while (junk.size() < (1 << 20))
        junk += "junk " + QByteArray::number(junk.size()) + '\r';
    for (const char* link : {"dispatch", "hall", "update", "game", "match1"}) {
        SCOPED_TRACE(link);
        const int port = server.Port(link);
        ASSERT_GT(port, 0);
        TScriptedPeer flood;
        ASSERT_TRUE(flood.Connect(LoopbackHost(), port));
        ASSERT_TRUE(flood.ReadLine().has_value()); // the challenge
        const qsizetype logged = server.Log().size();
        flood.Send(junk); // may fail part way once the server has closed
        EXPECT_TRUE(flood.WaitClosed());
        const QStringList added = server.Log().mid(logged);
        EXPECT_LE(added.size(), 4) << added.join(u'\n').left(2000).toStdString();
        EXPECT_EQ(added.filter(QStringLiteral("before the challenge's answer: closed")).size(), 1);
        // The next client is greeted within a second.
        TScriptedPeer next;
        ASSERT_TRUE(next.Connect(LoopbackHost(), port));
        const auto greeting = next.ReadLine(1000);
        ASSERT_TRUE(greeting.has_value());
        EXPECT_TRUE(greeting->startsWith("200001"));
    }
}

TEST(Floods, ARepeatedLogLineIsWrittenOnceWithItsCount)
{
    devserver::TServerLog log;
    log.SetEcho(false);
    log.SetKeep(10);
    for (int i = 0; i < 1000; ++i)
        log.Line(QStringLiteral("hall"), QStringLiteral("same"));
    log.Line(QStringLiteral("game"), QStringLiteral("same"));
    log.Line(QStringLiteral("game"), QStringLiteral("other"));
    QStringList texts;
    for (const QString& line : log.Kept())
        texts << line.section(u' ', 1);
    EXPECT_EQ(texts, QStringList({"hall same", "hall (the line above 999 more times)", "game same",
                                  "game other"}));
}

} // namespace
