#pragma once
// The platform's five mirrors. Each is one host that serves the game server and the web
// pages; the hosts are settings, everything else about a mirror is fixed here and shared by
// the login page and the lobby.

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

class TPlatformSettings;

struct TMirror {
    int32_t Index;            // the lobby's number, 1 to 5, the order of its labels
    QStringView Label;        // the mirror's name on the lobby's label and the login button
    QStringView TabCaption;   // the hall tab's caption after login on this mirror
    QStringView Confirmation; // the question a switch to this mirror asks
    int32_t ServerNumber;     // the number the platform's pages use; picks the host setting
    int32_t PlayersPlace;     // 1-based place of its count in the players.htm reply
    int32_t LoginButton;      // the login page's radio button, 1 to 5 from the top
};

// The mirrors in the lobby's order (index 1 first).
inline constexpr std::array<TMirror, 5> MirrorTable{{
    {1, u"电信服务器一", u"对局室大厅(电信服务器一)", u"往 [电信服务器一] 转移吗？", 2, 2, 1},
    {2, u"联通服务器", u"对局室大厅(联通服务器)", u"往 [联通服务器] 转移吗？", 1, 3, 3},
    {3, u"全网服务器", u"对局室大厅(全网服务器)", u"往 [全网服务器] 转移吗？", 3, 1, 4},
    {4, u"移动服务器", u"对局室大厅(移动服务器)", u"往 [移动服务器] 转移吗？", 4, 4, 5},
    {5, u"电信服务器二", u"对局室大厅(电信服务器二)", u"往 [电信服务器二] 转移吗？", 5, 5, 2},
}};

// The hall tab's caption on a host that is none of the mirrors.
inline constexpr QStringView PlainHallCaption = u"对局室大厅";

// The mirror of a lobby index, a server number or a login button; null for any other number.
const TMirror* MirrorByIndex(int32_t Index);
const TMirror* MirrorByServerNumber(int32_t Number);
const TMirror* MirrorByLoginButton(int32_t Button);
// The mirror where the platform's pages say a user is: status 1, 2, 3 or 5, the server
// number of the lobby he is in; null for any other status (no page reports the fourth).
const TMirror* MirrorOfUserStatus(int32_t Status);
// The mirror's host from the settings.
QString MirrorHost(const TMirror& Mirror, const TPlatformSettings& Settings);
// The first mirror (in index order) whose host is Host, compared ignoring case; null when
// none is.
const TMirror* MirrorOfHost(const QString& Host, const TPlatformSettings& Settings);
