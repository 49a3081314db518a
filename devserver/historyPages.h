#pragma once

namespace devserver {

class TServerContext;
class TWebPages;

// The game history's pages: the teachers' upload of a commented record
// ("/dudizuzaduz/shangchuan.php"), on every web host. The reviews it stores are listed by the
// state page; the pages that list and return them to the browser come with the browser.
void AddHistoryPages(TWebPages& Pages, TServerContext& Context);

} // namespace devserver
