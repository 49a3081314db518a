/*
 * Drives the announcement panel without a server: hand-built frames go into its receive methods,
 * and the outcome is read from the send queue, the memory list, the store and the widgets.
 * AddGGList opens a synchronisation with request 35, ReceiveAllAnnouncementID compares the
 * returned ids with the stored rows and asks for the missing records with request 36, and
 * SetInfoStream joins the type 47 chunks until the last one leads to parsing, storing and drawing.
 * Notices of new, changed and deleted announcements bypass that path and edit the memory list
 * directly. Panel, list and store keep their state between calls, so the order inside a test
 * matters.
 */
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "chat/FrameGonggaoShow.h"
#include "chat/chatStore.h"
#include "chat/tests/chatEntriesSupport.h"
#include "chat/tests/rosterSupport.h"
#include "platform/db/sqlQuery.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/syntheticInput.h"

using chat::TAnnouncement;
using chat::TAnnouncementRow;
using chat::TGonggaoShowF;
using chat::test::TBody;

namespace {

// Values of one record that differ between tests; ChunkRecord supplies the publisher, the order
// value and the date itself.
struct TRecordSpec {
    uint32_t Id;
    int16_t Class;
    int16_t Version;
    QString Title;
    QString Content;
    QString Link;
};

// One record of the chunk layout.
QByteArray ChunkRecord(const TRecordSpec& R)
{
    TBody b;
    // The fields have no separators, so their order and widths must match what the panel reads.
    // The casts keep the bit pattern: class -1 travels as 0xFFFF. Publisher 30 and the closing 2
    // come back as fPublisher and fcixu.
    b.U32(R.Id).U32(30).U16(uint16_t(R.Class)).U16(uint16_t(R.Version)).U8(2);
    // The 40 seconds are there to be lost: the parsed fDate is expected as 2026-03-04 09:05.
    b.Time(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 40)));
    b.Text(R.Title).Text(R.Content).Text(R.Link);
    return b;
}

// Index counts from 1 and the answer is complete when it reaches Count, so Chunk(3, 3, ...) is the
// closing one. Bytes may be cut anywhere, even inside a record.
QByteArray Chunk(uint16_t Index, uint16_t Count, const QByteArray& Bytes)
{
    return TBody().U16(Index).U16(Count).Raw(Bytes);
}

// A tool of own user 7 in school 900, member of class 11, on a temporary store.
struct TAnnouncementTool {
    // Members are destroyed in reverse order, so Frame goes before the State, Store and Host it
    // was built with, and Store goes before the directory that holds its file. Keep this order
    // when adding members.
    QTemporaryDir Dir;
    chat::TChatState State;
    std::unique_ptr<chat::TChatStore> Store;
    chat::test::TRecordingHost Host;
    std::unique_ptr<TGonggaoShowF> Frame;
    QList<QUrl> Opened;

    TAnnouncementTool()
    {
        const QString path = Dir.filePath("chat.db");
        chat::WriteEmptyChatStore(path);
        Store = std::make_unique<chat::TChatStore>(path, QString());
        State.SelfUser = std::make_unique<chat::TSelfUserObj>();
        State.SelfUser->Fid = 7;
        State.SelfUser->FSchoolId = 900;
        State.SelfUser->classidArray = {11};
        Frame = std::make_unique<TGonggaoShowF>(State, Store.get(), Host);
        // Collects the addresses in Opened instead of handing them to a browser, so a test can
        // count what a click would have opened.
        Frame->OpenUrl = [this](const QUrl& Url) { Opened << Url; };
        // The recorder is not part of this tool, so messages left by an earlier test are dropped
        // before the panel is used.
        MessageRecorder()->Clear();
    }
    // Writes a published row of publisher 30 in school 900, titled after its id: StoreRow(1, 1)
    // gives "t1". It touches neither the memory list nor the widgets; the panel must load the row
    // itself.
    void StoreRow(int32_t Gid, int32_t Version, int32_t ClassId = -1, int32_t Status = 1)
    {
        Store->InsertReceivedAnnouncement(Gid, 30, ClassId, 900, QStringLiteral("t%1").arg(Gid),
                                          "c", Version, QDateTime::currentDateTime(), Status,
                                          QString());
    }
    // The server ids of the school's published rows, newest first.
    QList<int32_t> StoredIds()
    {
        QList<int32_t> ids;
        for (const TAnnouncementRow& row : Store->PublishedAnnouncements(900))
            ids << row.gid;
        // Sorting by id makes the result independent of the row dates, which StoreRow takes from
        // the current clock.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Keeps the order of the memory list, unlike StoredIds, so comparisons also check where a
    // record was inserted.
    QList<int32_t> ListedIds() const
    {
        QList<int32_t> ids;
        for (int i = 0; i < State.AnnouncementList.Count(); ++i)
            ids << State.AnnouncementList[i].serverDBid;
        return ids;
    }
    // The commands of the requests queued, each with the ids of a request 36.
    QStringList Requests()
    {
        // Byte 3 of a queued frame is the command and the payload starts at byte 4. For command 36
        // the payload is 32-bit ids up to the end, so ids 5 and 6 give "36 5 6"; other commands
        // give their number alone.
        QStringList lines;
        for (const QByteArray& frame : State.SendFrameList) {
            QString line = QString::number(uint8_t(frame[3]));
            chat::TRelayReader r(frame.constData() + 4, frame.size() - 4);
            while (uint8_t(frame[3]) == 36 && !r.AtEnd())
                line += QStringLiteral(" %1").arg(r.U32());
            lines << line;
        }
        // Emptying the queue makes the next call report what was sent since this one. A test must
        // therefore keep the result if it needs it twice.
        State.SendFrameList.clear();
        return lines;
    }
    QStringList Entries() const
    {
        QStringList titles;
        for (int i = 0; i < Frame->ListBox1->count(); ++i)
            titles << Frame->ListBox1->item(i)->text();
        return titles;
    }
    // Puts a record straight into the memory list, with no row in the store and no drawing. Tests
    // call drawGongGaoList afterwards to see it.
    void Add(int32_t ServerId, int16_t Class, uint8_t Status = 1)
    {
        auto record = std::make_unique<TAnnouncement>();
        record->fid = chat::NextAnnouncementFid(State);
        record->serverDBid = ServerId;
        record->fclassid = Class;
        record->fStatus = Status;
        record->fversion = 1;
        record->ftitle = QStringLiteral("t%1").arg(ServerId);
        State.AnnouncementList.Add(QString(), std::move(record));
    }
};

// Builds the answer to request 35: a 32-bit id and a 16-bit version per announcement, with no
// count in front, so the reader has to go by the length of the frame.
QByteArray IdsFrame(const std::vector<std::pair<uint32_t, int16_t>>& Pairs)
{
    TBody b;
    for (const auto& [id, version] : Pairs)
        b.U32(id).U16(uint16_t(version));
    return b;
}

} // namespace

// Checks the comparison alone, before any record arrives. A stored row survives when the server
// lists the same id with the same version.
TEST(AnnouncementSync, ServerIdsAgainstTheStore)
{
    struct TCase {
        const char* Name;
        std::vector<std::pair<int32_t, int32_t>> Stored;
        std::vector<std::pair<uint32_t, int16_t>> Server;
        QStringList Requests;
        QList<int32_t> Kept; // stored ids after the comparison
    };
    // In "another version" row 1 has version 1 and the server has 2: the old row goes at once and
    // id 1 is requested, leaving 2. In "no longer listed" row 1 goes as well, but there is nothing
    // to fetch.
    const TCase cases[] = {
        {"the same lists", {{1, 1}, {2, 1}}, {{1, 1}, {2, 1}}, {}, {1, 2}},
        {"another version", {{1, 1}, {2, 1}}, {{1, 2}, {2, 1}}, {"36 1"}, {2}},
        {"no longer listed", {{1, 1}, {2, 1}}, {{2, 1}}, {}, {2}},
        {"new on the server", {{1, 1}}, {{1, 1}, {5, 1}, {6, 3}}, {"36 5 6"}, {1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAnnouncementTool t;
        for (const auto& [gid, version] : c.Stored)
            t.StoreRow(gid, version);
        t.Frame->AddGGList();
        // Reading the requests here also empties the queue, so the check after the comparison sees
        // request 36 without the 35.
        EXPECT_EQ(t.Requests(), QStringList{"35"});
        EXPECT_EQ(t.Frame->loadingLabel->text(), QStringLiteral("呀，努力获取新公告中..."));
        EXPECT_TRUE(t.Frame->loadingLabel->isVisibleTo(t.Frame.get()));
        t.Frame->ReceiveAllAnnouncementID(IdsFrame(c.Server));
        EXPECT_EQ(t.Requests(), c.Requests);
        EXPECT_EQ(t.StoredIds(), c.Kept);
        // With nothing to request there is no answer to wait for, so the comparison itself must
        // finish the load, call the host and hide the waiting label.
        const bool done = c.Requests.isEmpty();
        EXPECT_EQ(t.Frame->isLoadGG, done);
        EXPECT_EQ(t.Host.Calls.contains("loaded"), done);
        EXPECT_EQ(t.Frame->loadingLabel->isVisibleTo(t.Frame.get()), !done);
        if (done) {
            EXPECT_EQ(t.Frame->ListBox1->count(), c.Kept.size());
            // Opened again: drawn at once, nothing asked.
            t.Frame->AddGGList();
            EXPECT_TRUE(t.Requests().isEmpty());
        }
    }
}

TEST(AnnouncementSync, ChunksAssembleParseAndRewriteTheStore)
{
    TAnnouncementTool t;
    t.StoreRow(1, 1);
    t.Frame->AddGGList();
    t.Frame->ReceiveAllAnnouncementID(IdsFrame({{1, 1}, {8, 2}, {9, 1}}));
    // Id 1 is missing from the request because its stored version matches; 8 and 9 have no row.
    ASSERT_EQ(t.Requests(), (QStringList{"35", "36 8 9"}));
    const QByteArray records =
        ChunkRecord({8, 11, 2, QStringLiteral("运动会"), QStringLiteral("周五\r\n下午"),
                     QStringLiteral("https://example.org/a")}) +
        ChunkRecord({9, -1, 1, QStringLiteral("放假"), QStringLiteral("通知"), QString()});
    // The cuts ignore record and field borders, so parsing before the last chunk would fail. The
    // division rounds down and the last part takes the rest: 100 bytes would split into 33, 33 and
    // 34.
    const qsizetype third = records.size() / 3;
    // A stray chunk 1 of an earlier answer is dropped by the next chunk 1; chunk 0 is ignored.
    t.Frame->SetInfoStream(Chunk(1, 3, "garbage"), 47);
    t.Frame->SetInfoStream(Chunk(0, 3, "ignored"), 47);
    t.Frame->SetInfoStream(Chunk(1, 3, records.left(third)), 47);
    t.Frame->SetInfoStream(Chunk(2, 3, records.mid(third, third)), 47);
    EXPECT_FALSE(t.Frame->isLoadGG);
    // The last index in a frame of another type completes nothing.
    t.Frame->SetInfoStream(Chunk(3, 3, QByteArray()), 48);
    // Record 1 is listed already, because the comparison loaded the matching row from the store
    // before the chunks came.
    EXPECT_EQ(t.ListedIds(), (QList<int32_t>{1}));
    // Same index and count as the frame before, now with type 47: this one completes the answer.
    t.Frame->SetInfoStream(Chunk(3, 3, records.mid(2 * third)), 47);
    EXPECT_EQ(t.ListedIds(), (QList<int32_t>{1, 8, 9}));
    // Index 0 is the record loaded from the store; the parsed ones follow in the order of the
    // answer.
    const TAnnouncement& a = t.State.AnnouncementList[1];
    EXPECT_EQ(a.ftitle, QStringLiteral("运动会"));
    EXPECT_EQ(a.fcontent, QStringLiteral("周五\r\n下午"));
    EXPECT_EQ(a.flink, "https://example.org/a");
    EXPECT_EQ(a.fclassid, 11);
    EXPECT_EQ(a.fversion, 2);
    EXPECT_EQ(a.fPublisher, 30);
    EXPECT_EQ(a.fcixu, 2);
    EXPECT_EQ(a.fStatus, 1);
    EXPECT_EQ(a.fDate, "2026-03-04 09:05");
    // Every record has a fid of its own.
    EXPECT_NE(a.fid, 0);
    EXPECT_NE(a.fid, t.State.AnnouncementList[0].fid);
    EXPECT_NE(a.fid, t.State.AnnouncementList[2].fid);
    EXPECT_TRUE(t.Frame->isLoadGG);
    EXPECT_EQ(t.Host.Calls, QStringList{"loaded"});
    // The fetched records were written back as rows, so the next comparison will find 8 and 9 and
    // need not ask for them.
    EXPECT_EQ(t.StoredIds(), (QList<int32_t>{1, 8, 9}));
    EXPECT_EQ(t.Entries(), (QStringList{"t1", QStringLiteral("运动会"), QStringLiteral("放假")}));
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

TEST(AnnouncementSync, AContentOverThirtyTwoKilobytesKeepsTheFieldsAfterIt)
{
    // Assembled from its chunks, a record's text can be longer than one frame: its count is
    // unsigned.
    TAnnouncementTool t;
    t.Frame->AddGGList();
    t.Frame->ReceiveAllAnnouncementID(IdsFrame({{8, 1}, {9, 1}}));
    const QString longText(12000, QChar(0x901A));
    const QByteArray records =
        ChunkRecord({8, 11, 1, QStringLiteral("长通知"), longText, QStringLiteral("x")}) +
        ChunkRecord({9, -1, 1, QStringLiteral("放假"), QStringLiteral("通知"), QString()});
    // Checks the premise: 32767 is the largest signed 16-bit number, and a shorter encoded text
    // would pass even if its count were read as signed.
    ASSERT_GT(Base64EncodeText(longText).size(), 32767);
    const qsizetype half = records.size() / 2;
    t.Frame->SetInfoStream(Chunk(1, 2, records.left(half)), 47);
    t.Frame->SetInfoStream(Chunk(2, 2, records.mid(half)), 47);
    ASSERT_EQ(t.ListedIds(), (QList<int32_t>{8, 9}));
    EXPECT_EQ(t.State.AnnouncementList[0].fcontent, longText);
    EXPECT_EQ(t.State.AnnouncementList[0].flink, "x");
    // The title of the second record comes out right only if the reader stopped exactly at the end
    // of the long first one.
    EXPECT_EQ(t.State.AnnouncementList[1].ftitle, QStringLiteral("放假"));
}

TEST(AnnouncementSync, ManyWantedIdsGoInSeveralRequests)
{
    TAnnouncementTool t;
    std::vector<std::pair<uint32_t, int16_t>> pairs;
    for (uint32_t id = 1; id <= 8001; ++id)
        pairs.emplace_back(id, 1);
    t.Frame->ReceiveAllAnnouncementID(IdsFrame(pairs));
    ASSERT_EQ(t.State.SendFrameList.size(), 2u);
    // One request holds at most 8000 ids: 4 bytes of header and 4 bytes per id, 32004 in total.
    // The 8001st id moves to a second frame.
    EXPECT_EQ(t.State.SendFrameList[0].size(), 4 + 4 * 8000);
    EXPECT_EQ(t.Requests()[1], "36 8001");
    // Each answer starts at chunk 1 and is parsed on its own.
    t.Frame->SetInfoStream(Chunk(1, 1, ChunkRecord({1, -1, 1, "a", "b", ""})), 47);
    t.Frame->SetInfoStream(Chunk(1, 1, ChunkRecord({8001, -1, 1, "c", "d", ""})), 47);
    // The second answer adds to the list; the record parsed from the first one stays.
    EXPECT_EQ(t.ListedIds(), (QList<int32_t>{1, 8001}));
    EXPECT_EQ(t.StoredIds(), (QList<int32_t>{1, 8001}));
}

TEST(AnnouncementSync, AnIncompleteAnswerUnlocksAfterTheWaitAndALateOneStillApplies)
{
    TAnnouncementTool t;
    t.StoreRow(1, 1);
    t.Frame->AddGGList();
    EXPECT_TRUE(t.Frame->LoadTimer.isActive());
    // The wait is 10000 milliseconds, started by AddGGList together with request 35.
    EXPECT_EQ(t.Frame->LoadTimer.interval(), 10000);
    t.Frame->ReceiveAllAnnouncementID(IdsFrame({{1, 1}, {2, 1}}));
    // The record is whole within chunk 1, yet the count says 2, so nothing is parsed and the timer
    // keeps running.
    t.Frame->SetInfoStream(Chunk(1, 2, ChunkRecord({2, -1, 1, "late", "x", ""})), 47);
    EXPECT_TRUE(t.Frame->LoadTimer.isActive());
    EXPECT_TRUE(t.Host.Calls.isEmpty());
    // The test's clock: the wait is over.
    t.Frame->LoadTimerTimer();
    EXPECT_EQ(t.Host.Calls, QStringList{"loaded"});
    EXPECT_FALSE(t.Frame->loadingLabel->isVisibleTo(t.Frame.get()));
    // Giving up draws what the store had, so the user sees t1 rather than an empty panel.
    EXPECT_EQ(t.Entries(), QStringList{"t1"});
    EXPECT_FALSE(t.Frame->isLoadGG); // the next opening asks again
    // The missing chunk comes after all.
    t.Frame->SetInfoStream(Chunk(2, 2, QByteArray()), 47);
    // An empty closing chunk is enough, since the bytes of chunk 1 were kept past the end of the
    // wait.
    EXPECT_EQ(t.Entries(), (QStringList{"t1", "late"}));
    EXPECT_TRUE(t.Frame->isLoadGG);
    // A wait that ends after the answer was complete changes nothing.
    t.Host.Calls.clear();
    t.Frame->LoadTimerTimer();
    EXPECT_TRUE(t.Host.Calls.isEmpty());
}

TEST(AnnouncementSync, OnlyPublishedRecordsAreRewrittenAndSendingOnesKeepTheirRows)
{
    TAnnouncementTool t;
    // A publish being sent: its status-99 row and its record.
    t.Store->InsertAnnouncement(7, 11, 900, "draft", "d", 1, QDateTime::currentDateTime(), 99,
                                QString());
    // The sending record has no server id yet, so 0 stands in for it, and status 99 keeps it apart
    // from published records.
    t.Add(0, 11, 99);
    t.Frame->ReceiveAllAnnouncementID(IdsFrame({{4, 1}}));
    t.Frame->SetInfoStream(Chunk(1, 1, ChunkRecord({4, -1, 1, "a", "b", ""})), 47);
    EXPECT_EQ(t.StoredIds(), QList<int32_t>{4});
    TSqlQuery sending(t.Store->Database());
    sending.Open("select * from gonggao where status=99");
    // Exactly one row means that the rewrite neither deleted the sending row nor wrote its memory
    // record a second time.
    EXPECT_EQ(sending.RecordCount(), 1);
}

TEST(AnnouncementNotices, NewChangedAndDeleted)
{
    TAnnouncementTool t;
    t.StoreRow(1, 1);
    // The ids match, so this loads row 1, finishes the synchronisation and draws the one entry the
    // later checks rely on.
    t.Frame->ReceiveAllAnnouncementID(IdsFrame({{1, 1}}));
    // The layout differs from a chunk record: publisher before id, version before class, and no
    // date.
    const QByteArray fresh = TBody()
                                 .U32(30)
                                 .U32(5)
                                 .U16(1)
                                 .U16(11)
                                 .U8(3)
                                 .Text(QStringLiteral("新公告"))
                                 .Text("text")
                                 .Text("http://a.b/");
    t.Frame->ReadFromStream_New(fresh);
    EXPECT_EQ(t.ListedIds(), (QList<int32_t>{1, 5}));
    EXPECT_EQ(t.StoredIds(), (QList<int32_t>{1, 5})); // under the own school
    EXPECT_EQ(t.State.AnnouncementList[1].ftitle, QStringLiteral("新公告"));
    // The notice brings no date, so the panel supplies one. It has 19 characters, against 16 for
    // the date of a chunk record.
    EXPECT_EQ(t.State.AnnouncementList[1].fDate.size(), 19);
    EXPECT_EQ(t.Entries(), QStringList{"t1"}); // not redrawn
    // The same id again adds nothing.
    t.Frame->ReadFromStream_New(fresh);
    EXPECT_EQ(t.ListedIds(), (QList<int32_t>{1, 5}));

    // A change: line breaks for "<br>"; an unknown id changes nothing.
    t.Frame->UpdateAnAnnouncement(
        TBody().U32(5).U16(2).U8(4).Text("a<br>b").Text("c<br><br>d").Text(QString()));
    // The payload is id, version, an 8-bit order value and three texts. The record is changed in
    // place and keeps index 1.
    const TAnnouncement& changed = t.State.AnnouncementList[1];
    EXPECT_EQ(changed.ftitle, "a\r\nb");
    EXPECT_EQ(changed.fcontent, "c\r\n\r\nd");
    EXPECT_EQ(changed.flink, "");
    EXPECT_EQ(changed.fversion, 2);
    EXPECT_EQ(changed.fcixu, 4);
    t.Frame->UpdateAnAnnouncement(TBody().U32(77).U16(9).U8(9).Text("x").Text("y").Text("z"));
    EXPECT_EQ(t.ListedIds(), (QList<int32_t>{1, 5}));

    // A delete forgets the record and its row; an unknown id changes nothing.
    t.Frame->DeleteAnAnnouncement(77);
    t.Frame->DeleteAnAnnouncement(1);
    EXPECT_EQ(t.ListedIds(), QList<int32_t>{5});
    EXPECT_EQ(t.StoredIds(), QList<int32_t>{5});
    // The list still drawn holds an entry of the freed record: a click on it does nothing.
    ASSERT_EQ(t.Frame->ListBox1->count(), 1);
    t.Frame->SkinFMXLabel1Click(t.Frame->ListBox1->item(0));
    // The title is still the one from the first drawing: neither the delete nor the click has
    // touched the right side.
    EXPECT_EQ(t.Frame->TitleLabel->text(), "t1");
}

TEST(AnnouncementList, ModesChoosingAndTheEmptyList)
{
    TAnnouncementTool t;
    // The picture for "no data" depends on the whole list being empty. Below, a filter without
    // matches gives an empty list box but leaves the picture hidden.
    t.Frame->drawGongGaoList();
    EXPECT_TRUE(t.Frame->nodateImage->isVisibleTo(t.Frame.get()));
    EXPECT_FALSE(t.Frame->MainLayout->isVisibleTo(t.Frame.get()));

    t.Add(1, 12); // another class, before the matching ones
    t.Add(2, 11);
    t.Add(3, -1);
    t.Add(4, 12);
    struct TCase {
        uint8_t Mode;
        int16_t Class;
        QStringList Entries;
    };
    // The user belongs to class 11. Mode 1 lists records of the own classes and of class -1 (t2,
    // t3), mode 2 those of class -1 (t3), and mode 3 those of CurClassid: 12 gives t1 and t4, 5
    // gives none.
    for (const TCase& c : {TCase{1, 0, {"t2", "t3"}}, TCase{2, 0, {"t3"}},
                           TCase{3, 12, {"t1", "t4"}}, TCase{3, 5, {}}}) {
        SCOPED_TRACE(c.Mode);
        t.Frame->DrawGGType = c.Mode;
        t.Frame->CurClassid = c.Class;
        t.Frame->drawGongGaoList();
        EXPECT_EQ(t.Entries(), c.Entries);
        EXPECT_FALSE(t.Frame->nodateImage->isVisibleTo(t.Frame.get()));
        // The right side shows the first listed record, or nothing.
        EXPECT_EQ(t.Frame->TitleLabel->text(), c.Entries.value(0));
    }
    t.Frame->DrawGGType = 1;
    t.Frame->drawGongGaoList();
    QListWidgetItem* first = t.Frame->ListBox1->item(0);
    QListWidgetItem* second = t.Frame->ListBox1->item(1);
    EXPECT_EQ(t.Frame->theCurItem, first);
    EXPECT_EQ(t.Frame->TitleLabel->text(), "t2");
    // A marker text: if clicking the chosen entry filled the right side again, "t2" would replace
    // it.
    t.Frame->TitleLabel->setText("kept");
    t.Frame->SkinFMXLabel1Click(first); // the chosen one: nothing changes
    EXPECT_EQ(t.Frame->TitleLabel->text(), "kept");
    EXPECT_EQ(t.Frame->theCurItem, first);
    t.Frame->SkinFMXLabel1Click(second);
    EXPECT_EQ(t.Frame->theCurItem, second);
    EXPECT_EQ(t.Frame->TitleLabel->text(), "t3");
    // The choice is also visible in the font: 18 pixels for the chosen entry, the list's own size
    // for the one before.
    EXPECT_EQ(first->font().pixelSize(), t.Frame->ListBox1->font().pixelSize());
    EXPECT_EQ(second->font().pixelSize(), 18);

    // Clicked, an entry shows in the chosen design (whitesmoke, dark text) and the one before
    // goes back to light grey: the list's own selection colours never cover them.
    t.Frame->show();
    QListWidget& list = *t.Frame->ListBox1;
    synthetic::Click(list.viewport(), list.visualItemRect(first).center());
    // Moves the pointer away before the picture is taken, so that hover drawing cannot change the
    // colours being compared.
    synthetic::Leave(list.viewport());
    ASSERT_EQ(t.Frame->theCurItem, first);
    // visualItemRect answers in viewport coordinates, which index this image directly while the
    // device pixel ratio is 1.
    const QImage shown = list.viewport()->grab().toImage();
    // Right of the titles, where only the entry's ground shows.
    const auto ground = [&](QListWidgetItem* Item) {
        const QRect r = list.visualItemRect(Item);
        return shown.pixelColor(r.right() - 10, r.center().y()).name();
    };
    EXPECT_EQ(ground(first), QStringLiteral("#f5f5f5"));
    EXPECT_EQ(ground(second), QStringLiteral("#d3d3d3"));
    // The normal design sets its caption 16 in from the entry's left edge, on its own ground.
    const auto inkLeft = [&](QListWidgetItem* Item) {
        const QRect r = list.visualItemRect(Item);
        const QColor plain = shown.pixelColor(r.right() - 10, r.center().y());
        // Goes column by column from the left and returns the offset of the first pixel that
        // differs from the entry's ground.
        for (int x = r.left(); x < r.right(); ++x) {
            for (int y = r.top(); y < r.bottom(); ++y) {
                if (shown.pixelColor(x, y) != plain)
                    return x - r.left();
            }
        }
        // -1 also fails the check for at least 16, so a caption that was not drawn cannot pass.
        return -1;
    };
    EXPECT_GE(inkLeft(second), 16);
    // The item carries no text colour of its own, so the dark text of the chosen design does not
    // come from its foreground.
    EXPECT_EQ(first->foreground().style(), Qt::NoBrush);
}

TEST(AnnouncementList, TextsArePlainAndOnlyWebLinksOpen)
{
    TAnnouncementTool t;
    t.Add(1, -1);
    t.State.AnnouncementList[0].ftitle = "<b>bold</b>";
    t.Frame->drawGongGaoList();
    // A QLabel left to detect the format would render the tags; as plain text they appear as
    // typed.
    EXPECT_EQ(t.Frame->TitleLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(t.Frame->TitleLabel->text(), "<b>bold</b>");
    for (const char* link : {"http://example.org/x", "HTTPS://example.org", "javascript:alert(1)",
                             "file:///etc/passwd", "example.org", "", "http://"}) {
        t.Frame->LinkLabel->setText(link);
        t.Frame->LinkLabelClick();
    }
    ASSERT_EQ(t.Opened.size(), 2);
    EXPECT_EQ(t.Opened[0].toString(), "http://example.org/x");
    // QUrl lowercases the scheme while parsing, hence "https" for the link typed in capitals.
    EXPECT_EQ(t.Opened[1].scheme(), "https");
}

TEST(AnnouncementSync, ANoticeBeforeTheFirstSynchronisationIsListedOnce)
{
    TAnnouncementTool t;
    // Frame 41 stores its row and lists the record; the synchronisation then loads the store.
    t.Frame->ReadFromStream_New(
        TBody().U32(30).U32(5).U16(1).U16(-1 & 0xFFFF).U8(1).Text("n").Text("c").Text(QString()));
    t.Frame->AddGGList();
    t.Frame->ReceiveAllAnnouncementID(IdsFrame({{5, 1}}));
    // The notice stored id 5 with version 1, the same as the server's list, so no request 36
    // follows the 35.
    EXPECT_EQ(t.Requests(), QStringList{"35"});
    // The row and the record already listed are the same announcement; loading the store must not
    // append it again.
    EXPECT_EQ(t.ListedIds(), QList<int32_t>{5});
    EXPECT_EQ(t.Entries(), QStringList{"n"});
}
