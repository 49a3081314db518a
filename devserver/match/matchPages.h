#pragma once

namespace devserver {
class TWebPages;
} // namespace devserver

namespace devserver::match {

class TMatchHall;

// The web pages the match client reads, on every web host (GBK text): the cup check, the
// lottery rankings, the own match record, stored game records, the diagnostic school and the
// log upload; and the control page /_dev/match/uploads listing the uploads kept in memory.
void AddMatchPages(TWebPages& Pages, TMatchHall& Hall);

} // namespace devserver::match
