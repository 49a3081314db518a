// The update service and the download server, driven byte by byte.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include "clientAnswers.h"
#include "devserver/wire.h"
#include "platform/os/zipArchive.h"
#include "scriptedPeer.h"

using namespace devserver;
using namespace devserver::test;

namespace {

// A data folder whose manifest lists a lesson folder and a plain 300 KB file.
class UpdateLinks : public ::testing::Test {
protected:
    // The folder is filled before the server starts on it. Random bytes make a lost, repeated or
    // swapped chunk show up when the contents are compared, and 300 KB (307200 bytes) needs at
    // least five chunks of up to 64 KB.
    void SetUp() override
    {
        FContent.resize(300 * 1024);
        for (char& c : FContent)
            c = char(QRandomGenerator::global()->bounded(256));
        // The last field of a manifest line is the name a client asks the download server for:
        // lessonA is a folder, big.bin a single file. The update service repeats these lines word
        // for word behind "333333 ".
        FData.Write("updates/manifest.txt", "lessonA.zip 3 0 [system] lessonA\n"
                                            "big.zip 7 1 [] big.bin\n");
        FData.Write("updates/lessonA/lesson.txt", "a lesson");
        FData.Write("updates/big.bin", FContent);
        FServer = std::make_unique<TServerFixture>(FData.Path());
        ASSERT_TRUE(FServer->Started()) << FServer->StartFault().toStdString();
    }

    // Connects to the download server and passes its challenge.
    bool Accepted(TScriptedPeer& Peer)
    {
        // The challenge is only read once the connection stands. A verdict of 1 means accepted; 0
        // (refused) and -1 (no verdict) both make this false.
        return Peer.Connect(LoopbackHost(), FServer->Port("download")) &&
               PassDownloadChallenge(Peer) == 1;
    }

    // LocalSize is the number of bytes the client already has, and the server sends the file from
    // there on. A Name ending in " 0" asks for chunks without speed reports, so the caller must
    // pass the matching Speed to ReadFile, as the two are not tied together here.
    static void Request(TScriptedPeer& Peer, const QString& Name, uint32_t LocalSize)
    {
        Peer.Send(Frame32(1, TWireWriter().Latin32(Name).U32(LocalSize).Data()));
    }

    // Reads one whole file answer: the size, then chunks (each with its speed report when
    // Speed) up to the end mark.
    QByteArray ReadFile(TScriptedPeer& Peer, bool Speed, uint32_t& Total)
    {
        // ASSERT macros need a void function, so the check is repeated as a plain return. Total
        // keeps its old value in that case.
        const auto size = Peer.ReadFrame32();
        EXPECT_TRUE(size && size->first == 4);
        if (!size || size->first != 4)
            return {};
        // This is the size of the whole file, also when the request resumes partway, so it can be
        // larger than the number of bytes returned.
        Total = TWireReader(size->second).U32();
        QByteArray got;
        while (true) {
            // A missing frame ends the loop just as the end mark (6) does, so a silent server
            // costs one time-out and a failed expectation instead of a hang.
            const auto f = Peer.ReadFrame32();
            EXPECT_TRUE(f.has_value());
            if (!f || f->first == 6)
                break;
            EXPECT_EQ(f->first, 5);
            EXPECT_LE(f->second.size(), 64 * 1024);
            got += f->second;
            // The report (type 7, eight bytes) follows directly on its chunk. It must be taken off
            // the stream here, or the next pass would read it as a chunk and fail on its type.
            if (Speed) {
                const auto speed = Peer.ReadFrame32();
                EXPECT_TRUE(speed && speed->first == 7 && speed->second.size() == 8);
            }
        }
        return got;
    }

    // Members are destroyed in reverse order, so the server stops before FData deletes the folder
    // it works on. Keep FServer below FData.
    TDataDir FData;
    QByteArray FContent;
    std::unique_ptr<TServerFixture> FServer;
};

} // namespace

TEST_F(UpdateLinks, UpdateServiceAnswersTheListLineByLine)
{
    TScriptedPeer peer;
    ASSERT_TRUE(peer.Connect(LoopbackHost(), FServer->Port("update")));
    // An absent line becomes an empty one, which then fails the prefix check below instead of
    // being dereferenced.
    const QByteArray first = peer.ReadLine().value_or("");
    ASSERT_TRUE(first.startsWith("200001 "));
    // "200001 " is seven characters long, so mid(7) leaves just the challenge text from which
    // UpdateAnswer works out the reply.
    peer.Send(("300001 " + UpdateAnswer(QString::fromLatin1(first.mid(7)))).toLatin1() + '\r');
    EXPECT_EQ(peer.ReadLine(), QByteArray("200002"));
    peer.Send("333332 stu3300\r");
    const QByteArray download = QByteArray::number(FServer->Port("download"));
    // Two blocks are expected in a fixed order: the packages between "333333 1" and "333333 2",
    // then the download servers between "333337 1" and "333337 2". The port is chosen at start-up,
    // so its line is put together from the fixture.
    for (const QByteArray& expected :
         {QByteArray("333333 1"), QByteArray("333333 lessonA.zip 3 0 [system] lessonA"),
          QByteArray("333333 big.zip 7 1 [] big.bin"), QByteArray("333333 2"),
          QByteArray("333337 1"), "333337 127.0.0.1 " + download, QByteArray("333337 2")})
        EXPECT_EQ(peer.ReadLine(), expected);
    // The server closes the link after this line. Waiting for the close before looking at the log
    // means the line has been handled by then.
    peer.Send("400001 1 2\r");
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_TRUE(FServer->Log().filter("400001 1 2").size() == 1);
}

TEST_F(UpdateLinks, UpdateServiceClosesOnAWrongAnswerUnlessAcceptAny)
{
    // The order of the passes matters: the switch is never cleared, so the strict pass has to run
    // before the one that sets it.
    for (bool any : {false, true}) {
        if (any) {
            ASSERT_TRUE(FServer->SetFault("update:acceptany"));
        }
        TScriptedPeer peer;
        ASSERT_TRUE(peer.Connect(LoopbackHost(), FServer->Port("update")));
        ASSERT_TRUE(peer.ReadLine().has_value());
        peer.Send("300001 WRONG\r");
        if (any)
            EXPECT_EQ(peer.ReadLine(), QByteArray("200002"));
        else
            EXPECT_TRUE(peer.WaitClosed());
    }
}

TEST_F(UpdateLinks, CoalescedGreetingTakesTheListRequestBeforeTheAnswer)
{
    ASSERT_TRUE(FServer->SetFault("update:coalesce"));
    TScriptedPeer peer;
    ASSERT_TRUE(peer.Connect(LoopbackHost(), FServer->Port("update")));
    // ReadSome returns a single read, so the check holds only if the challenge and "200002" arrive
    // together. ReadLine would hide whether they did.
    const QByteArray read = peer.ReadSome();
    ASSERT_TRUE(read.startsWith("200001 ") && read.endsWith("\r200002\r"));
    // The client answers the greeting at once and the challenge after it.
    const QString challenge = QString::fromLatin1(read.mid(7, read.indexOf('\r') - 7));
    // The list request goes out ahead of the answer in the same write, and the list must still
    // come. The challenge was cut out between the prefix and the first CR: with the CR at index
    // 15, mid(7, 8) takes characters 7 to 14.
    peer.Send("333332\r300001 " + UpdateAnswer(challenge).toLatin1() + '\r');
    EXPECT_EQ(peer.ReadLine(), QByteArray("333333 1"));
    // A wrong answer still closes the link, even after the list has begun and a right answer has
    // been sent.
    peer.Send("300001 WRONG\r");
    EXPECT_TRUE(peer.WaitClosed());
}

TEST_F(UpdateLinks, UpdateServiceWithoutCrAndWithDeadServersFirst)
{
    ASSERT_TRUE(FServer->SetFault("update:nocr"));
    ASSERT_TRUE(FServer->SetFault("update:deadservers=2"));
    TScriptedPeer peer;
    ASSERT_TRUE(peer.Connect(LoopbackHost(), FServer->Port("update")));
    // With nocr set there is no CR to end the challenge, so ReadLine would run into its time-out.
    // ReadSome takes the bytes as they come, here and for "200002" below.
    const QByteArray challenge = peer.ReadSome();
    ASSERT_TRUE(challenge.startsWith("200001 "));
    EXPECT_FALSE(challenge.contains('\r'));
    peer.Send(("300001 " + UpdateAnswer(QString::fromLatin1(challenge.mid(7)))).toLatin1() + '\r');
    EXPECT_EQ(peer.ReadSome(), QByteArray("200002"));
    peer.Send("333332\r");
    QList<QByteArray> servers;
    // The list lines are read up to their CR again: the switch takes it only from the two replies
    // before the list.
    while (const auto line = peer.ReadLine()) {
        if (line->startsWith("333337 127.0.0.1 "))
            servers << line->mid(17);
        // Without this stop the loop would wait out a whole time-out for a line that does not
        // come.
        if (*line == "333337 2")
            break;
    }
    // Two dead servers and the real one make three. The assertion also guards last() and the
    // indexes 0 and 1 used below.
    ASSERT_EQ(servers.size(), 3);
    EXPECT_EQ(servers.last().toInt(), FServer->Port("download"));
    for (int i = 0; i < 2; ++i) {
        // The ports listed ahead of the real one must take no connection, so that a client has to
        // move on through the list to its last entry.
        TScriptedPeer dead;
        EXPECT_FALSE(dead.Connect(LoopbackHost(), servers[i].toInt(), 500))
            << "port " << servers[i].data();
    }
}

TEST_F(UpdateLinks, DownloadServesAFileInChunksAndResumes)
{
    TScriptedPeer peer;
    ASSERT_TRUE(Accepted(peer));
    uint32_t total = 0;
    // A bare name asks for speed reports, hence the true passed to ReadFile.
    Request(peer, "big.bin", 0);
    EXPECT_EQ(ReadFile(peer, true, total), FContent);
    EXPECT_EQ(total, uint32_t(FContent.size()));

    // The same connection takes the next request: the rest from 100000 bytes, no reports.
    Request(peer, "big.bin 0", 100000);
    // 307200 - 100000 leaves 207200 bytes to come, while the announced size stays at the full
    // 307200.
    EXPECT_EQ(ReadFile(peer, false, total), FContent.mid(100000));
    EXPECT_EQ(total, uint32_t(FContent.size()));

    // A listed folder comes zipped.
    Request(peer, "lessonA", 0);
    // For a folder the announced size is that of the archive, not of the files in it. "PK\x03\x04"
    // is the signature that opens a ZIP file's first entry.
    const QByteArray zip = ReadFile(peer, true, total);
    EXPECT_TRUE(zip.startsWith("PK\x03\x04"));
    EXPECT_EQ(zip.size(), int64_t(total));
}

TEST_F(UpdateLinks, DownloadRefusesNamesOutsideItsList)
{
    TScriptedPeer peer;
    ASSERT_TRUE(Accepted(peer));
    // The names try a step up, an absolute path, a step up from within a listed folder, a file
    // that lies in the updates folder but is not listed, an unknown name and an empty one.
    for (const char* name : {"../accounts.json", "/etc/passwd", "lessonA/../../accounts.json",
                             "manifest.txt", "unknown.zip", ""}) {
        Request(peer, QString::fromLatin1(name), 0);
        // A refusal is a frame of type 2 with no body. The link stays open after it, which lets
        // one connection carry the whole list of names.
        const auto f = peer.ReadFrame32();
        ASSERT_TRUE(f.has_value()) << name;
        EXPECT_EQ(f->first, 2) << name;
        EXPECT_TRUE(f->second.isEmpty()) << name;
    }
}

TEST_F(UpdateLinks, DownloadSwitches)
{
    struct TCase {
        const char* Switch;
        uint8_t Reply; // the first frame after the size, or the only answer
    };
    for (const TCase& c : {TCase{"missing", 2}, TCase{"error", 3}}) {
        // Switches stay set until cleared, so each case starts by removing the one before it.
        FServer->ClearFaults();
        ASSERT_TRUE(FServer->SetFault(QStringLiteral("download:") + c.Switch));
        TScriptedPeer peer;
        ASSERT_TRUE(Accepted(peer));
        Request(peer, "big.bin", 0);
        const auto f = peer.ReadFrame32();
        ASSERT_TRUE(f.has_value()) << c.Switch;
        EXPECT_EQ(f->first, c.Reply) << c.Switch;
    }

    // truncate: the end mark comes before the last bytes.
    FServer->ClearFaults();
    ASSERT_TRUE(FServer->SetFault("download:truncate"));
    {
        TScriptedPeer peer;
        ASSERT_TRUE(Accepted(peer));
        Request(peer, "big.bin 0", 0);
        uint32_t total = 0;
        const QByteArray got = ReadFile(peer, false, total);
        // The size frame still announces the full length, so a client can tell the file is short
        // only by counting. Comparing with the start of FContent shows that the bytes are missing
        // at the end and not in the middle.
        EXPECT_LT(got.size(), int64_t(total));
        EXPECT_EQ(got, FContent.left(got.size()));
    }

    // badlength: a frame of N = 0, or one beyond the client's buffer.
    for (const auto& [value, length] : {std::pair{"", 0u}, std::pair{"=200000", 200000u}}) {
        FServer->ClearFaults();
        ASSERT_TRUE(FServer->SetFault(QStringLiteral("download:badlength") + value));
        TScriptedPeer peer;
        ASSERT_TRUE(Accepted(peer));
        Request(peer, "big.bin 0", 0);
        ASSERT_TRUE(peer.ReadFrame32().has_value()); // the size
        // Only the four length bytes are read. ReadFrame32 would go by the length and try to
        // collect a body that need not match it.
        const QByteArray head = peer.ReadExactly(4);
        ASSERT_EQ(head.size(), 4);
        EXPECT_EQ(qFromLittleEndian<uint32_t>(head.constData()), length);
    }
}

TEST_F(UpdateLinks, DownloadVerdictZeroClosesForAWrongAnswerOrRefuse)
{
    for (bool refuse : {false, true}) {
        FServer->ClearFaults();
        if (refuse) {
            ASSERT_TRUE(FServer->SetFault("download:refuse"));
        }
        TScriptedPeer peer;
        ASSERT_TRUE(peer.Connect(LoopbackHost(), FServer->Port("download")));
        // An empty Answer makes the helper send the right one, so in the refuse pass the switch
        // alone brings the 0. Expecting 0 and not -1 also means that the verdict frame must arrive
        // before the link closes.
        EXPECT_EQ(PassDownloadChallenge(peer, refuse ? QString() : QStringLiteral("WRONG")), 0);
        EXPECT_TRUE(peer.WaitClosed());
    }
}

namespace {

TEST(ProgramPackages, ProgramsOfTheFolderAreListedAndServedWithTheirModeBits)
{
    // The Marvesk line points at the lessonA folder and carries a 5, which sets it apart from an
    // entry made from the program file of the same name below.
    TDataDir data;
    data.Write("updates/manifest.txt", "lessonA.zip 3 0 [system] lessonA\n"
                                       "Marvesk.zip 5 0 [] lessonA\n");
    data.Write("updates/lessonA/lesson.txt", "a lesson");
    TDataDir programs(false);
    programs.Write("Sabrune", "#!/bin/sh\nexit 0\n");
    // The group may read and run the file but not write it. That pattern is looked for again after
    // unpacking.
    QFile::setPermissions(programs.Path() + QStringLiteral("/Sabrune"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadGroup | QFile::ExeGroup);
    programs.Write("history/history", "h"); // a build's folder of programs
    programs.Write("Velcaro.exe", "v");     // an install's file
    programs.Write("Marvesk", "listed by the manifest already");
    programs.Write("other", "not a program of the install");
    TServerFixture server(data.Path(), {}, programs.Path());
    ASSERT_TRUE(server.Started()) << server.StartFault().toStdString();

    TScriptedPeer update;
    ASSERT_TRUE(update.Connect(LoopbackHost(), server.Port("update")));
    const QByteArray first = update.ReadLine().value_or("");
    update.Send(("300001 " + UpdateAnswer(QString::fromLatin1(first.mid(7)))).toLatin1() + '\r');
    EXPECT_EQ(update.ReadLine(), QByteArray("200002"));
    update.Send("333332\r");
    QList<QByteArray> files;
    for (;;) {
        // A time-out is turned into the end mark, so the loop ends either way and the comparison
        // below reports what is missing.
        const QByteArray line = update.ReadLine().value_or("333333 2");
        if (line == "333333 2")
            break;
        files << line;
    }
    // The manifest's lines come first and the folder's programs after them. Marvesk appears once,
    // with the manifest's values; Velcaro loses its ".exe"; history is found inside its own
    // folder; "other" is left out.
    EXPECT_EQ(files, (QList<QByteArray>{"333333 1", "333333 lessonA.zip 3 0 [system] lessonA",
                                        "333333 Marvesk.zip 5 0 [] lessonA",
                                        "333333 Velcaro.zip 1 0 [] Velcaro",
                                        "333333 Sabrune.zip 1 0 [] Sabrune",
                                        "333333 history.zip 1 0 [] history"}));

    TScriptedPeer download;
    ASSERT_TRUE(download.Connect(LoopbackHost(), server.Port("download")));
    ASSERT_EQ(PassDownloadChallenge(download), 1);
    // The " 0" turns speed reports off, so the loop below meets nothing but chunks until the end
    // mark.
    download.Send(Frame32(1, TWireWriter().Latin32("Sabrune 0").U32(0).Data()));
    const auto size = download.ReadFrame32();
    ASSERT_TRUE(size && size->first == 4);
    QByteArray zip;
    for (auto f = download.ReadFrame32(); f && f->first == 5; f = download.ReadFrame32())
        zip += f->second;
    ASSERT_EQ(uint32_t(zip.size()), TWireReader(size->second).U32());
    QTemporaryDir out;
    const TZipReport report = ExtractZipBytes(zip, out.path());
    // The file lies in the folder as "Sabrune" but is packed as "Sabrune.exe", the name it must
    // have once unpacked.
    EXPECT_EQ(report.Extracted, QStringList{QStringLiteral("Sabrune.exe")});
    const QFileInfo unpacked(out.filePath(QStringLiteral("Sabrune.exe")));
    EXPECT_TRUE(unpacked.isExecutable());
    // The mask keeps two bits, and just the group's right to run may be left. With the write bit
    // checked as well, the mode must match the one set on the source file in both.
    EXPECT_EQ(unpacked.permissions() & (QFile::ExeGroup | QFile::WriteGroup), QFile::ExeGroup);
    EXPECT_FALSE(server.Log().filter("package Sabrune made").isEmpty());
}

} // namespace
