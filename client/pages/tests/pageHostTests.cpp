// The page seam: whichever page is shown fills its host and is the only one visible, at once
// and after the host is resized.
#include <QResizeEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "client/pages/pageHost.h"

namespace {

// A host on screen with four pages; the second one first set its own geometry, as a page
// placing itself would.
struct PageHost : ::testing::Test {
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    pages::TPageHost* Host = new pages::TPageHost(Window.get());
    std::vector<QWidget*> Pages;

    PageHost()
    {
        for (int i = 0; i < 4; ++i)
            Pages.push_back(Host->AddPage(new QWidget));
        Pages[1]->setGeometry(5, 7, 100, 30);
        Window->resize(640, 480);
        Window->show();
    }
    // The one page visible, or none when none or several are.
    QWidget* OnlyVisible() const
    {
        QWidget* shown = nullptr;
        for (QWidget* page : Pages)
            if (page->isVisible()) {
                if (shown)
                    return nullptr;
                shown = page;
            }
        return shown;
    }
};

TEST_F(PageHost, APageShownFillsTheHostAndHidesEveryOther)
{
    ASSERT_EQ(OnlyVisible(), Pages[0]);
    for (int i : {2, 1, 3, 1, 0}) {
        SCOPED_TRACE(i);
        Host->Show(Pages[i]);
        EXPECT_EQ(OnlyVisible(), Pages[i]);
        EXPECT_EQ(Host->Current(), Pages[i]);
        EXPECT_EQ(Pages[i]->geometry(), Window->rect());
    }
}

TEST_F(PageHost, TheShownPageFollowsTheHostsSize)
{
    Host->Show(Pages[2]);
    Window->resize(900, 700);
    // The resize reaches the layout through the event loop's layout request as well; the
    // host's own resize event is enough.
    QResizeEvent resize(Window->size(), QSize(640, 480));
    QCoreApplication::sendEvent(Window.get(), &resize);
    EXPECT_EQ(Pages[2]->geometry(), QRect(0, 0, 900, 700));
    Host->Show(Pages[3]);
    EXPECT_EQ(Pages[3]->geometry(), QRect(0, 0, 900, 700));
}

TEST_F(PageHost, WhatIsMadeInAPageJustShownReadsItsRealSize)
{
    Host->Show(Pages[1]);
    EXPECT_EQ(Pages[1]->size(), QSize(640, 480));
}

TEST_F(PageHost, APageNotYetOfTheHostIsAddedWhenShown)
{
    auto* page = new QWidget(Window.get());
    page->setGeometry(0, 0, 10, 10);
    page->show();
    Host->Show(page);
    Pages.push_back(page);
    EXPECT_EQ(OnlyVisible(), page);
    EXPECT_EQ(page->geometry(), Window->rect());
    EXPECT_EQ(page->parentWidget(), Window.get());
}

TEST_F(PageHost, TheHostIsNoSmallerThanItsLargestPage)
{
    Pages[3]->setMinimumSize(800, 600);
    EXPECT_EQ(Host->minimumSize(), QSize(800, 600));
}

} // namespace
