// The pane host: each pane fills the host at every size, one pane at most is shown, and a pane
// that goes away leaves the host.
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

#include "chat/paneHost.h"

TEST(PaneHost, ShowsOnePaneFillingItAndHidesTheOthers)
{
    QWidget window;
    window.resize(400, 300);
    auto* host = new chat::TPaneHost(&window);
    host->setGeometry(10, 20, 200, 100);
    // A pane made with its own size and place, or inside another owner: the host places it.
    auto* first = host->AddPane(new QLabel(QStringLiteral("一")), true);
    auto* second = new QLabel(QStringLiteral("二"), &window);
    second->setGeometry(5, 5, 50, 50);
    host->AddPane(second);
    auto* third = host->AddPane(new QWidget);
    window.show();
    for (QWidget* pane : {static_cast<QWidget*>(first), static_cast<QWidget*>(second), third}) {
        EXPECT_EQ(pane->parentWidget(), host);
        EXPECT_EQ(pane->geometry(), QRect(0, 0, 200, 100));
    }
    EXPECT_EQ(host->Shown(), first);
    EXPECT_TRUE(second->isHidden());

    host->ShowPane(second);
    EXPECT_EQ(host->Shown(), second);
    EXPECT_TRUE(first->isHidden() && third->isHidden());
    host->resize(260, 140);
    for (QWidget* pane : host->Panes())
        EXPECT_EQ(pane->geometry(), QRect(0, 0, 260, 140));

    // A widget the host does not hold changes nothing.
    QWidget stranger;
    host->ShowPane(&stranger);
    EXPECT_EQ(host->Shown(), second);
    host->HidePanes();
    EXPECT_EQ(host->Shown(), nullptr);

    delete second;
    EXPECT_EQ(host->Panes().size(), 2u);
    host->ShowPane(third);
    EXPECT_EQ(host->Shown(), third);
}
