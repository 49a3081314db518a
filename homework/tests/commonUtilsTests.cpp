/*
 * Checks the small helpers for text, folders, owned lists, messages, delays and widget zooms,
 * together with the logger. The text helpers run over tables of input and expected output, so a
 * new case is one more row. The message recorder and the logger are reached through global
 * accessors and outlive a test, which is why the tests clear the one and detach their sink from
 * the other. The delay and zoom checks work only while events are processed, so they wait for a
 * result instead of reading it straight after the call.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "homework/CommonUtils.h"
#include "homework/LogUtils.h"
#include "platform/net/tests/loopback.h"
#include "platform/ui/messageBox.h"

// Kept inside a namespace of its own: in a batched build the files after it would see it.
namespace commonutilstests {
using namespace homework;

TEST(CommonUtils, TextHelpers)
{
    // An empty text gives no pieces at all, but a lone separator gives two empty ones. Otherwise n
    // separators give n + 1 pieces: "a#b#" has two and yields "a", "b" and "".
    struct Split {
        QString text;
        QString separator;
        QStringList pieces;
    } splits[] = {
        {"[a#b#c]", "#", {"[a", "b", "c]"}},
        {"a#b#", "#", {"a", "b", ""}},
        {"", "#", {}},
        {"#", "#", {"", ""}},
        {"a<>b<>c", "<>", {"a", "b", "c"}},
        {"abc", "#", {"abc"}},
    };
    for (const Split& s : splits)
        EXPECT_EQ(SplitByText(s.text, s.separator), s.pieces) << s.text.toStdString();

    // The cut is at the first dot, not the last, so "lesson.exercise.dat" gives "lesson" and a
    // name that begins with a dot gives an empty string.
    struct Main {
        QString text;
        QString main;
    } mains[] = {{"lesson.exercise.dat", "lesson"}, {"noext", "noext"}, {".hidden", ""}, {"", ""}};
    for (const Main& m : mains)
        EXPECT_EQ(GetFileMainName(m.text), m.main) << m.text.toStdString();

    // Fractions are dropped, not rounded: 75.9 gives 1:15 and 3599.99 stays at 59:59. The short
    // form pads nothing below an hour, but from 3600 on it switches to the padded form with hours.
    struct Seconds {
        bool shortForm;
        double seconds;
        QString text;
    } times[] = {
        {true, 75.9, "1:15"},       {false, 75.9, "00:01:15"}, {true, 5, "0:5"},
        {true, 3599.99, "59:59"},   {true, 3600, "01:00:00"},  {false, 0, "00:00:00"},
        {false, 36061, "10:01:01"},
    };
    for (const Seconds& t : times)
        EXPECT_EQ(FormatSeconds(t.shortForm, t.seconds), t.text) << t.seconds;

    struct Pattern {
        QString text;
        QString pattern;
        // In the last row the only match of ".*" on an empty text is itself empty, and since empty
        // matches do not count the answer is false.
        bool whole;
    } patterns[] = {
        {"12345", "\\d+", true},
        {"12a45", "\\d+", false}, // the first match is only "12"
        {"abc", "x*|abc", true},  // empty matches are passed over
        {"ab", "(a)(b)", true},   // the whole match is a group too
        {"key=val", "\\w+=(\\w+)", true},
        {"abc", "b", false},
        {"abc", "(", false}, // a broken pattern matches nothing
        {"", ".*", false},
    };
    for (const Pattern& p : patterns)
        EXPECT_EQ(IsWholeRegexMatch(p.text, p.pattern), p.whole)
            << p.text.toStdString() << " ~ " << p.pattern.toStdString();

    EXPECT_TRUE(StreamToBytes(nullptr).isEmpty());
    TMemoryStream stream(QByteArray("bytes"));
    // The position is moved off zero because a copy taken from the current position would give
    // only "es". The whole content must come back wherever the stream stands.
    stream.SetPosition(3);
    EXPECT_EQ(StreamToBytes(&stream), QByteArray("bytes"));
}

TEST(CommonUtils, FoldersListsAndTheInfoBox)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath("qmvr/a/b");
    EnsureDirectory(deep);
    EXPECT_TRUE(QDir(deep).exists());
    // The folder exists by now, and a repeated call must accept that.
    EnsureDirectory(deep);

    // Counts its live instances in the test's own variable, which shows when the list destroys
    // what it owns. The counter is declared before the list so that it outlives the items.
    struct TItem {
        explicit TItem(int& Alive) : FAlive(Alive) { ++FAlive; }
        ~TItem() { --FAlive; }
        int& FAlive;
    };
    int alive = 0;
    auto list = std::make_unique<TObjectStringList<TItem>>();
    list->AddObject("a", std::make_unique<TItem>(alive));
    list->AddObject("b", std::make_unique<TItem>(alive));
    list->AddObject("c", nullptr);
    EXPECT_EQ(alive, 2);
    // With false the list is emptied but stays usable, as the next AddObject shows; with true the
    // pointer itself is reset to null as well.
    FreeObjectList(list, false);
    EXPECT_EQ(alive, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 0);
    list->AddObject("d", std::make_unique<TItem>(alive));
    FreeObjectList(list, true);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(alive, 0);
    // The pointer is already null here, so freeing it once more must do nothing.
    FreeObjectList(list, true);

    TMessageRecorder* recorder = MessageRecorder();
    ASSERT_NE(recorder, nullptr);
    // Cleared first so that messages from earlier tests are not counted, and again at the end for
    // the tests that follow.
    recorder->Clear();
    ShowInfoBox(QStringLiteral("下载完成"), QStringLiteral("平台提示"));
    ASSERT_EQ(recorder->Messages.size(), 1);
    EXPECT_EQ(recorder->Messages[0].Text, QStringLiteral("下载完成"));
    EXPECT_EQ(recorder->Messages[0].Title, QStringLiteral("平台提示"));
    recorder->Clear();
}

TEST(CommonUtils, DelayKeepsEventsFlowing)
{
    bool fired = false;
    // Due after 10 ms, well inside the delay of 60, so it can fire in time only if the delay
    // processes events while it waits.
    QTimer::singleShot(10, [&fired] { fired = true; });
    QElapsedTimer timer;
    timer.start();
    DelayWithMessages(60);
    EXPECT_GE(timer.elapsed(), 60);
    EXPECT_TRUE(fired);
    DelayWithMessages(0);
}

TEST(CommonUtils, ZoomGrowsAroundTheCentreAndComesBack)
{
    QWidget parent;
    parent.resize(400, 400);
    QWidget tile(&parent);
    tile.setGeometry(100, 100, 80, 80);
    ZoomInControl(&tile);
    // The width of 80 grows by 40 and the corner moves 20 up and left, so the centre stays at
    // (140, 140).
    ASSERT_TRUE(loopback::WaitUntil([&] { return tile.geometry() == QRect(80, 80, 120, 120); }));
    // A second zoom in grows from the remembered size, not again.
    ZoomInControl(&tile);
    ZoomOutControl(&tile);
    ASSERT_TRUE(loopback::WaitUntil([&] { return tile.geometry() == QRect(100, 100, 80, 80); }));
    EXPECT_EQ(tile.findChildren<QObject*>().size(), 0) << "the animations are gone";

    QWidget wide(&parent);
    wide.setGeometry(0, 0, 40, 20);
    ZoomInControl(&wide);
    // The width goes from 40 to 80 and the height doubles with it, from 20 to 40, while left and
    // top both move by 20.
    ASSERT_TRUE(loopback::WaitUntil([&] { return wide.geometry() == QRect(-20, -20, 80, 40); }));
    ZoomInControl(nullptr);
}

TEST(CommonUtils, AZoomStartsFromWhereTheOwnerLastPutTheControl)
{
    QWidget parent;
    parent.resize(400, 400);
    QWidget tile(&parent);
    // Put back before it was ever zoomed, then laid out, as a frame does with its tiles.
    ResetZoom(&tile);
    tile.setGeometry(100, 100, 80, 80);
    // The tile was laid out after the first reset, so this one must not bring back the geometry it
    // had then.
    ResetZoom(&tile);
    EXPECT_EQ(tile.geometry(), QRect(100, 100, 80, 80));
    ZoomInControl(&tile);
    ASSERT_TRUE(loopback::WaitUntil([&] { return tile.geometry() == QRect(80, 80, 120, 120); }));
    ZoomOutControl(&tile);
    ASSERT_TRUE(loopback::WaitUntil([&] { return tile.geometry() == QRect(100, 100, 80, 80); }));

    // Laid out anew once home: the next zoom grows from the new place and comes back to it,
    // also when a zoom in interrupts the way back.
    tile.setGeometry(10, 10, 40, 40);
    ZoomInControl(&tile);
    ASSERT_TRUE(loopback::WaitUntil([&] { return tile.geometry() == QRect(-10, -10, 80, 80); }));
    // These three calls run with no wait between them, so the second zoom in meets a tile still on
    // its way home. Its in-between geometry must not be remembered as the new home.
    ZoomOutControl(&tile);
    ZoomInControl(&tile);
    ZoomOutControl(&tile);
    ASSERT_TRUE(loopback::WaitUntil([&] { return tile.geometry() == QRect(10, 10, 40, 40); }));
    ResetZoom(&tile);
    EXPECT_EQ(tile.geometry(), QRect(10, 10, 40, 40));
}

TEST(Logger, LinesNameTheTagTheObjectAndTheMessage)
{
    TLogger& log = TLogger::GetInstance();
    QString lines;
    // The sink is a local string, so it has to be detached before the test returns; otherwise
    // later log lines would go to a destroyed object.
    log.SetSink(&lines);
    struct TThing {
        virtual ~TThing() = default;
    } thing;
    log.d("TAG", &thing, QStringLiteral("message 消息"));
    log.d("NONE", nullptr, "m");
    log.SetSink(nullptr);
    const QStringList split = lines.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(split.size(), 2);
    // Only the fixed parts of the line are compared, since the full name of a local type depends
    // on the compiler.
    EXPECT_TRUE(split[0].startsWith("TAG (")) << split[0].toStdString();
    EXPECT_TRUE(split[0].contains("TThing@")) << split[0].toStdString();
    EXPECT_TRUE(split[0].endsWith(QStringLiteral("): message 消息")));
    EXPECT_EQ(split[1], "NONE (Nil): m");
    EXPECT_TRUE(log.IsDebug());
}

} // namespace commonutilstests
