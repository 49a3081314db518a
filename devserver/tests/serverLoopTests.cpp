// The event loop the servers run on: the toolkit's own, whatever the process's environment
// holds before and after.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <optional>

#include "devserver/serverLoop.h"
#include "scriptedPeer.h"

using namespace devserver;
using namespace devserver::test;

namespace {

// instance() answers for the thread that calls it, so the name has to be read inside Run; read in
// the test body it would be the test thread's dispatcher.
QByteArray loopOfTheServersThread(TServerFixture& Server)
{
    QByteArray name;
    Server.Run([&](TDevServer&) {
        name = QAbstractEventDispatcher::instance()->metaObject()->className();
    });
    return name;
}

TEST(ServerLoop, AServerThreadRunsOnTheServersLoopAndTheEnvironmentIsGivenBack)
{
    // Both starting states count: a variable that was unset must end unset, and one that held "0"
    // must hold "0" again.
    for (const std::optional<QByteArray>& before :
         {std::optional<QByteArray>(), std::optional<QByteArray>("0")}) {
        SCOPED_TRACE(before ? before->constData() : "unset");
        if (before)
            qputenv("QT_NO_GLIB", *before);
        else
            qunsetenv("QT_NO_GLIB");
        {
            TServerFixture server;
            ASSERT_TRUE(server.Started()) << server.StartFault().toStdString();
            EXPECT_NE(loopOfTheServersThread(server), "QEventDispatcherGlib");
        }
        // qgetenv gives an empty array for an unset variable too, so presence is checked apart
        // from the value.
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_NO_GLIB"), before.has_value());
        EXPECT_EQ(qgetenv("QT_NO_GLIB"), before.value_or(QByteArray()));
    }
    // The last pass leaves "0" behind, which later tests in this process would inherit.
    qunsetenv("QT_NO_GLIB");
}

} // namespace
