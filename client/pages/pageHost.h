#pragma once
// The seam between a host and the pages it shows: a page shown fills the host's whole area, in
// front, and every other page of that host is hidden. The host keeps its pages in place on every
// resize, so no page sets its own geometry against its host.

#include <QStackedLayout>
#include <QWidget>

namespace pages {

class TPageHost : public QStackedLayout {
public:
    // Becomes Host's layout, without margins.
    explicit TPageHost(QWidget* Host);

    // Adds Page, made a child of the host; it is hidden unless it is the host's first page.
    QWidget* AddPage(QWidget* Page);
    // Page in front over the host's whole area, every other page hidden; Page is added first
    // when it is not one of the host's pages.
    void Show(QWidget* Page);
    QWidget* Current() const { return currentWidget(); }
};

} // namespace pages
