#include "client/pages/pageHost.h"

namespace pages {

TPageHost::TPageHost(QWidget* Host) : QStackedLayout(Host)
{
    setContentsMargins(0, 0, 0, 0);
}

QWidget* TPageHost::AddPage(QWidget* Page)
{
    if (indexOf(Page) < 0)
        addWidget(Page);
    return Page;
}

void TPageHost::Show(QWidget* Page)
{
    AddPage(Page);
    // Showing the page lays the host out at once (while the host is on screen), so what is
    // made in the page next reads its real size.
    setCurrentWidget(Page);
    Page->show();
    Page->raise();
}

} // namespace pages
