// The seeded class from its countdown to its end with the clock moved on by hand, and the
// classroom port in the programs' settings file. How fast the class runs is measured by
// bench/classServerBench (BM_SeededClassFromCountdownToEnd), not here.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include "classPeer.h"
#include "platform/os/settings.h"

using namespace devserver;
using namespace devserver::classroom::test;

TEST(ClassroomSeed, TheSeededClassRunsFromItsCountdownToItsEnd)
{
    TServerFixture server;
    ASSERT_TRUE(server.Started()) << server.StartFault().toStdString();
    TClassPeer peer;
    ASSERT_TRUE(peer.Connect(server.Port(QStringLiteral("classroom"))));
    ASSERT_EQ(peer.Login("stu3300", "pass3300"), 1);
    peer.Send(RoomFrame(2, 1));
    QList<TGot> all;
    const auto take = [&](const std::function<bool(const TGot&)>& Last) {
        const auto f = peer.Until(Last);
        all += peer.Skipped;
        if (f)
            all << *f;
        return f.has_value();
    };
    // Ten seconds before the class: the countdown.
    ASSERT_TRUE(take([](const TGot& G) { return G.Status().startsWith("300005"); }));
    EXPECT_EQ(all.last().Status(), "300005 0 0 10 1");

    server.Advance(10000 + 70000);
    ASSERT_TRUE(take([](const TGot& G) { return G.Subtype() == 46; }));
    // The homework, answered and finished before the teacher scores it.
    peer.Send(Frame32(7, TWireWriter().U32(1).Latin32("stu3300").Data()));
    peer.Send(Frame32(8, TWireWriter().U32(1).Latin32("stu3300").Latin32("STEP B[rh]").Data()));
    peer.Send(RoomFrame(9, 1));
    peer.Send(HelloFrame());
    ASSERT_TRUE(take([](const TGot& G) { return G.Type == 10; }));
    server.Advance(60000);
    ASSERT_TRUE(take([](const TGot& G) { return G.Status().startsWith("300012"); }));
    // The voice runs two seconds past the end line.
    peer.Send(HelloFrame());
    ASSERT_TRUE(take([](const TGot& G) { return G.Type == 10; }));

    QStringList status;
    QList<uint32_t> boards;
    int voice = 0, header = 0;
    QList<int> voiceBeforeBoard;
    QList<TGot> chats, choices;
    for (const TGot& g : all) {
        // The lines of the class's events (not the room's lists and state).
        if (g.Status().startsWith("30000") && !g.Status().startsWith("300009"))
            continue;
        if (!g.Status().isEmpty())
            status << g.Status();
        if (g.Subtype() == 42)
            ++voice;
        if (g.Subtype() == 50)
            ++header;
        if (g.Subtype() == 101) {
            boards << qFromLittleEndian<uint32_t>(Inflate(g.Body.mid(1)).constData());
            voiceBeforeBoard << voice;
        }
        if (g.Type == 7)
            chats << g;
        if (g.Type == 29 || g.Type == 31 || g.Type == 18)
            choices << g;
    }
    EXPECT_EQ(header, 3);
    EXPECT_EQ(voice, 600); // two minutes in packets of 200 ms
    const QList<uint32_t> times{2000,  10000, 18000, 26000, 46000,
                                62000, 86000, 92000, 98000, 104000};
    EXPECT_EQ(boards, times);
    // Each frame goes out at its class time, after the voice before it.
    for (qsizetype i = 0; i < times.size() && i < voiceBeforeBoard.size(); ++i)
        EXPECT_EQ(voiceBeforeBoard[i], int(times[i] / 200)) << times[i];
    EXPECT_EQ(status, QStringList({"300013 1", "300013 0", "300009 0 1", "300017 3", "300009 0 0",
                                   "300012 1"}));
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[0].Type, 29);
    EXPECT_EQ(choices[0].Body.toHex(), "0150c30000"); // open, at 50000
    EXPECT_EQ(choices[1].Body, "\x01"
                               "b");
    EXPECT_EQ(choices[2].Body, "\x02");
    ASSERT_EQ(chats.size(), 2);
    TWireReader last(chats[1].Body);
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(last.Bytes(last.U32()))),
              "王老师(teacher1) 下课了，同学们再见！");
    EXPECT_EQ(last.U8(), 1);
}

TEST(ClassroomSeed, TheSettingsFileNamesTheClassroomPort)
{
    QTemporaryDir folder;
    TServerOptions options;
    options.DataDir = devserver::test::SeedDir();
    options.AutoPorts = true;
    options.SettingsFile = folder.filePath(QStringLiteral("configs/platform.ini"));
    TServerThread server(options);
    QString fault;
    ASSERT_TRUE(server.Start(fault)) << fault.toStdString();
    const int port = server.Port(QStringLiteral("classroom"));
    EXPECT_GT(port, 0);
    EXPECT_EQ(TPlatformSettings::Load(folder.path() + u'/').ClassroomPort, port);
}
