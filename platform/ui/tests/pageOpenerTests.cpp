// Pages opened for the user: when no browser can be started the user is told, with the address.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "platform/os/browser.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/pageOpener.h"

namespace {

// PATH holds only Dir for the scope's life, and no recorder stands in for the browser.
class TOpenerOnPath {
public:
    explicit TOpenerOnPath(const QString& Dir)
        : FPath(qgetenv("PATH")), FRecorder(BrowserRecorder())
    {
        qputenv("PATH", QFile::encodeName(Dir));
        SetBrowserRecorder(nullptr);
    }
    ~TOpenerOnPath()
    {
        SetBrowserRecorder(FRecorder);
        qputenv("PATH", FPath);
    }

private:
    QByteArray FPath;
    TBrowserRecorder* FRecorder;
};

// Writes an opener "xdg-open" into Dir that notes its argument in Dir/asked and ends with Code.
void WriteOpener(const QString& Dir, int Code)
{
    QFile script(Dir + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1/asked'\nexit %2\n")
                     .arg(Dir)
                     .arg(Code)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(PageOpener, NoBrowserIsSaidWithTheAddressWhateverTheReason)
{
    const QString url = QStringLiteral("http://127.0.0.1:8080/fankui.htm?h=amy");
    TMessageRecorder* messages = MessageRecorder();
    ASSERT_NE(messages, nullptr);

    // The opener is there and opens the page: nothing to say.
    messages->Clear();
    OpenPageOrSay(url);
    EXPECT_TRUE(messages->Messages.isEmpty());
    ASSERT_NE(BrowserRecorder(), nullptr);
    EXPECT_EQ(BrowserRecorder()->Urls.value(BrowserRecorder()->Urls.size() - 1), url);

    // It cannot be started.
    BrowserRecorder()->Answer = false;
    OpenPageOrSay(url);
    BrowserRecorder()->Answer = true;
    EXPECT_EQ(messages->Texts(), QStringList{NoBrowserText(url)});
    EXPECT_EQ(messages->Messages.value(0).Title, PlatformTitle);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // None on the path at all.
        TOpenerOnPath scope(dir.path());
        messages->Clear();
        OpenPageOrSay(url);
        EXPECT_EQ(messages->Texts(), QStringList{NoBrowserText(url)});
    }
    {
        // One that finds no browser and says so by its exit code, after it was started.
        WriteOpener(dir.path(), 3);
        TOpenerOnPath scope(dir.path());
        messages->Clear();
        OpenPageOrSay(url);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !messages->Messages.isEmpty(); }, 5000));
        EXPECT_EQ(messages->Texts(), QStringList{NoBrowserText(url)});
        QFile asked(dir.path() + QStringLiteral("/asked"));
        ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
        EXPECT_EQ(asked.readAll().trimmed(), url.toUtf8());
    }
    {
        // One that opens the page: once it has ended, nothing was said.
        WriteOpener(dir.path(), 0);
        TOpenerOnPath scope(dir.path());
        messages->Clear();
        OpenPageOrSay(url);
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); },
            5000));
        EXPECT_TRUE(messages->Messages.isEmpty());
    }
}
