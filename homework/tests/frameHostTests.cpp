#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "homework/frameHost.h"
#include "platform/ui/testmain/windowFit.h"

namespace homework {
namespace {

// A page with its own content and three layers, one frame in each.
struct THostedPage {
    std::unique_ptr<QWidget> Page = std::make_unique<QWidget>();
    QWidget* Content = new QWidget(Page.get());
    TFrameHost* Host = new TFrameHost(Page.get(), {Content});
    QWidget* A = Host->AddLayer(QStringLiteral("A"));
    QWidget* B = Host->AddLayer(QStringLiteral("B"));
    QWidget* C = Host->AddLayer(QStringLiteral("C"));
    QWidget* FrameA = new QWidget;
    QWidget* FrameB = new QWidget;

    THostedPage()
    {
        TFrameHost::Fill(A, FrameA);
        TFrameHost::Fill(B, FrameB);
        Page->resize(400, 300);
        Page->show();
    }
    // The one of Content, A, B and C that shows; null when none or more than one does.
    QWidget* OnlyShown() const
    {
        QWidget* shown = nullptr;
        for (QWidget* w : {Content, A, B, C}) {
            if (!w->isVisible())
                continue;
            if (shown)
                return nullptr;
            shown = w;
        }
        return shown;
    }
};

TEST(FrameHost, ALayerShownFillsTheAreaAndIsTheOnlyOneShownAtEverySize)
{
    THostedPage p;
    EXPECT_EQ(p.OnlyShown(), p.Content);
    EXPECT_EQ(p.Content->geometry(), p.Page->rect());
    p.Host->Show(p.A);
    p.Host->Show(p.B);
    for (const QSize size : {QSize(400, 300), QSize(1600, 1000), QSize(788, 565)}) {
        windowfit::Resize(*p.Page, size);
        EXPECT_EQ(p.OnlyShown(), p.B) << size.width();
        for (QWidget* layer : {p.A, p.B, p.C})
            EXPECT_EQ(layer->geometry(), QRect(QPoint(), size)) << size.width();
        // The frame fills its layer without placing itself.
        EXPECT_EQ(p.FrameB->geometry(), QRect(QPoint(), size)) << size.width();
        EXPECT_TRUE(windowfit::Fits(*p.Page)) << size.width();
    }
    EXPECT_EQ(p.FrameA->parentWidget(), p.A);
}

TEST(FrameHost, ClosingTheShownLayerBringsBackTheOneOpenedBeforeItThenTheContent)
{
    THostedPage p;
    p.Host->Show(p.A);
    p.Host->Show(p.B);
    p.Host->Show(p.C);
    // Closing a layer beneath the shown one leaves the shown one.
    p.Host->Close(p.B);
    EXPECT_EQ(p.OnlyShown(), p.C);
    p.Host->Close(p.C);
    EXPECT_EQ(p.OnlyShown(), p.A);
    EXPECT_EQ(p.Host->Shown(), p.A);
    // Showing an open layer again brings it to the top.
    p.Host->Show(p.C);
    p.Host->Show(p.A);
    p.Host->Close(p.A);
    EXPECT_EQ(p.OnlyShown(), p.C);
    p.Host->Close(p.C);
    EXPECT_EQ(p.OnlyShown(), p.Content);
    EXPECT_EQ(p.Host->Shown(), nullptr);
    // Closing what is not open changes nothing; a widget of another host is not shown.
    p.Host->Close(p.B);
    QWidget stranger;
    p.Host->Show(&stranger);
    EXPECT_EQ(p.OnlyShown(), p.Content);
    EXPECT_FALSE(p.Host->IsOpen(&stranger));
}

TEST(FrameHost, AFrameMovedToAnotherLayerFillsItThere)
{
    THostedPage p;
    p.Host->Show(p.A);
    TFrameHost::Fill(p.B, p.FrameA);
    p.Host->Show(p.B);
    windowfit::Resize(*p.Page, {640, 480});
    EXPECT_EQ(p.FrameA->parentWidget(), p.B);
    EXPECT_EQ(p.FrameA->geometry(), QRect(0, 0, 640, 480));
    EXPECT_TRUE(p.FrameA->isVisible());
}

} // namespace
} // namespace homework
