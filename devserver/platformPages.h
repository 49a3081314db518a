#pragma once

namespace devserver {

class TServerContext;
class TWebPages;

// The web service pages of start-up and login and the lobby's checks after login, on every
// mirror address. Replies are GBK text.
void AddPlatformPages(TWebPages& Pages, TServerContext& Context);

} // namespace devserver
