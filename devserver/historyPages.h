#pragma once

#include <QByteArray>
#include <QString>

namespace devserver {

class TServerContext;
class TWebPages;

// The game history's pages: the teachers' upload of a commented record
// ("/dudizuzaduz/shangchuan.php"), on every web host. The reviews it stores are listed by the
// state page; the pages that list and return them to the browser come with the browser.
void AddHistoryPages(TWebPages& Pages, TServerContext& Context);

// Why Bytes are no record stream the programs write (a tag of 2000, 3000 or 4000 that the
// record's own reader reads); empty when they are one.
QString RecordStreamFault(const QByteArray& Bytes);

} // namespace devserver
