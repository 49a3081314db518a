/*
 * Runs the client end of a text-line link and picks download servers from a list. Bytes from the
 * socket collect in Trail, are cut at carriage returns, numbered by their six-digit code and
 * queued in tempList, from which the timer hands the owner one line per tick through OnLineOut.
 * Written lines wait in FUnsent, which is offered to the socket at once and again on each tick.
 * The timer starts in SocketConnect, and connection events go to the owner directly, ahead of
 * lines still queued.
 */
#include "updater/ScktUnit.h"

#include <algorithm>
#include <iterator>

#include "common/handshake.h"
#include "common/zipPackage.h"
#include "platform/net/clientSocket.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/sysUtils.h"

namespace updater {

namespace {
struct TLineCode {
    int32_t Code;
    uint8_t Number;
};

// Every code of the table with its number, sorted by code. No code begins another, so a
// line's first six characters decide.
constexpr TLineCode LineCodes[] = {
    {200001, 253}, {200002, 0},   {200003, 1},  {200004, 39}, {200005, 40},  {210001, 2},
    {210002, 3},   {210003, 27},  {210004, 7},  {210005, 4},  {210012, 122}, {210013, 22},
    {210014, 23},  {230001, 15},  {230002, 6},  {230004, 4},  {230005, 19},  {230006, 24},
    {230007, 13},  {230104, 27},  {230105, 27}, {230106, 27}, {240001, 27},  {240002, 21},
    {240003, 7},   {240004, 10},  {240005, 12}, {240006, 25}, {240007, 26},  {240008, 10},
    {240010, 15},  {240011, 15},  {240012, 64}, {240016, 25}, {240101, 27},  {240102, 27},
    {240103, 27},  {240104, 27},  {240105, 27}, {240106, 27}, {240107, 27},  {241003, 7},
    {250001, 15},  {250002, 15},  {250003, 15}, {250004, 15}, {250005, 15},  {250006, 15},
    {250007, 15},  {250008, 15},  {250009, 15}, {250010, 15}, {250011, 15},  {250012, 15},
    {250013, 15},  {250014, 15},  {250016, 15}, {250017, 15}, {250019, 11},  {250021, 15},
    {250023, 61},  {250024, 121}, {250030, 9},  {250031, 9},  {251002, 15},  {251007, 15},
    {252007, 15},  {260001, 106}, {260005, 66}, {290001, 15}, {290010, 15},  {290011, 15},
    {290012, 15},  {410001, 15},  {410002, 15},
};
// Catches a row lost or added by accident; the count has to change with the table. The ascending
// order that the binary search in codeNumber needs is not checked here.
static_assert(std::size(LineCodes) == 75);

constexpr uint8_t ChallengeNumber = 253;
constexpr uint8_t OtherLine = 255;
constexpr int ReleaseInterval = 8;
constexpr char CR = 13;
constexpr char LF = 10;

// The message number of the code Line begins with, without changing Line.
uint8_t codeNumber(const QString& Line)
{
    if (Line.size() < 6)
        return OtherLine;
    int32_t code = 0;
    for (int i = 0; i < 6; ++i) {
        const char16_t c = Line[i].unicode();
        if (c < u'0' || c > u'9')
            return OtherLine;
        // Six digits give at most 999999, so the sum cannot overflow. "200001 abc" yields 200001,
        // while "20000" has already left as too short.
        code = code * 10 + (c - u'0');
    }
    const auto* end = std::end(LineCodes);
    // The search stops at the first code not below the wanted one, so the equality test after it
    // is what rejects gaps: 200006 lands on 210001 and comes out as 255.
    const auto* it = std::lower_bound(std::begin(LineCodes), end, code,
                                      [](const TLineCode& e, int32_t c) { return e.Code < c; });
    return it != end && it->Code == code ? it->Number : OtherLine;
}

// Takes out the first C only; further ones stay, and bytes without C are left unchanged.
void removeFirst(QByteArray& Bytes, char C)
{
    const qsizetype at = Bytes.indexOf(C);
    if (at >= 0)
        Bytes.remove(at, 1);
}
// A numeric address: the part after the last full stop, trimmed, is digits alone.
bool isNumericAddress(const QString& Target)
{
    const QString last = Trim(Target.mid(Target.lastIndexOf(u'.') + 1));
    if (last.isEmpty())
        return false;
    return std::all_of(last.begin(), last.end(),
                       [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; });
}
} // namespace

bool TakeRandomServer(QStringList& ServerList, const std::function<int(int Bound)>& Random,
                      QString& Host, int32_t& Port)
{
    while (!ServerList.isEmpty()) {
        const int size = int(ServerList.size());
        // The entry leaves the list before it is examined, so the loop ends even when no entry is
        // usable. The clamp keeps the index inside the list whatever Random answers.
        QString entry = ServerList.takeAt(std::clamp(Random(size), 0, size - 1));
        QString host;
        GetHeadString(entry, u' ', host);
        int32_t port = 0;
        if (!Trim(host).isEmpty() && TryStrToInt(Trim(entry), port)) {
            Host = Trim(host);
            Port = port;
            return true;
        }
    }
    return false;
}

uint8_t LineCodeTable(QString& Line)
{
    // The number is found before the line is cut, because cutting removes the code it is found by.
    const uint8_t number = codeNumber(Line);
    if (number == ChallengeNumber) {
        QString code;
        GetHeadString(Line, u' ', code);
    }
    return number;
}

TServerMessage::TServerMessage(const TPlatformSettings& Settings)
    : FSettings(Settings), selfSocket(std::make_unique<TClientSocket>())
{
    // The handlers capture this, so the socket must not outlive the object; the destructor resets
    // it explicitly.
    selfSocket->OnConnect = [this](TClientSocket&) { SocketConnect(); };
    selfSocket->OnDisconnect = [this](TClientSocket&) { SocketDisconnect(); };
    selfSocket->OnRead = [this](TClientSocket& Socket) { SocketRead(Socket.ReceiveBytes()); };
    selfSocket->OnError = [this](TClientSocket&, int32_t& ErrorCode) {
        bool handled = false;
        SocketError(ErrorCode, handled);
        // The error goes back to the socket through the reference, with 0 standing for handled.
        if (handled)
            ErrorCode = 0;
    };
    selfTimer.setInterval(ReleaseInterval);
    QObject::connect(&selfTimer, &QTimer::timeout, [this] { selfTimerTimer(); });
}

TServerMessage::~TServerMessage()
{
    // Nothing reaches the owner from a link being destroyed.
    OnLineOut = nullptr;
    // A tick uses selfSocket in flushSend, so the timer stops before the socket is released.
    selfTimer.stop();
    selfSocket.reset();
}

bool TServerMessage::Active() const
{
    return selfSocket->Active();
}

void TServerMessage::ConnectTo()
{
    if (ServerPort == 0 || (ServerIP.isEmpty() && ServerName.isEmpty()))
        return;
    if (!ServerName.isEmpty())
        selfSocket->Host = ServerName;
    if (!ServerIP.isEmpty())
        selfSocket->Address = ServerIP;
    selfSocket->Port = ServerPort;
    // A link that is already active is not restarted.
    if (!selfSocket->Active())
        selfSocket->SetActive(true);
}

void TServerMessage::ConnectTo(const QString& SN, const QString& SIP, int32_t SPort)
{
    // The old link is closed before the target changes. With both targets empty the method then
    // returns, leaving no link open.
    if (selfSocket->Active())
        selfSocket->SetActive(false);
    selfSocket->Port = SPort;
    const QString target = SN.isEmpty() ? SIP : SN;
    if (target.isEmpty())
        return;
    // Exactly one of address and host stays filled, in the socket and in the stored fields, so a
    // later ConnectTo without arguments goes to the same target.
    if (isNumericAddress(target)) {
        selfSocket->Address = target;
        ServerIP = target;
        ServerName.clear();
        selfSocket->Host.clear();
    } else {
        selfSocket->Host = target;
        ServerName = target;
        ServerIP.clear();
        selfSocket->Address.clear();
    }
    ServerPort = SPort;
    selfSocket->SetActive(true);
}

void TServerMessage::WriteTo(const QString& Line)
{
    if (!selfSocket->Active())
        return;
    // Bytes are appended behind those still waiting, which keeps lines in order. A line written
    // while the connection is still being made stays here until flushSend finds the socket
    // connected.
    FUnsent += StringToAnsi(Line);
    FUnsent += CR;
    flushSend();
}

void TServerMessage::flushSend()
{
    while (!FUnsent.isEmpty() && selfSocket->Connected()) {
        // The socket may take part of the bytes: if it takes 4 of 10, the other 6 are offered
        // again at once, and an answer of 0 or less leaves them for the next tick.
        const int64_t taken = selfSocket->SendBytes(FUnsent);
        if (taken <= 0)
            return;
        FUnsent.remove(0, taken);
    }
}

void TServerMessage::Treate_IDN(const QString& Line)
{
    WriteTo(QStringLiteral("300001 ") + BuildUpdateAnswer(Line, FSettings));
}

void TServerMessage::Disconnect()
{
    selfSocket->SetActive(false);
}

void TServerMessage::selfTimerTimer()
{
    flushSend();
    if (tempList.empty())
        return;
    // The line is moved out and popped before the owner is called, so a handler that changes the
    // queue does not disturb it.
    const auto [number, line] = std::move(tempList.front());
    tempList.pop_front();
    raise(number, line);
}

void TServerMessage::SocketConnect()
{
    raise(LineConnected, QStringLiteral("Connected"));
    // Started here so that queued lines and unsent bytes begin to move. SocketDisconnect leaves
    // the timer running, so lines received before the link closed are still released.
    selfTimer.start();
    DisConnected = false;
}

void TServerMessage::SocketDisconnect()
{
    // The rest of an unsent line must not be sent at the start of a later connection.
    FUnsent.clear();
    raise(LineDisconnected, QStringLiteral("Disconnect"));
    DisConnected = true;
}

void TServerMessage::SocketError(int32_t ErrorCode, bool& Handled)
{
    raise(LineSocketError, QString::number(ErrorCode));
    Handled = true;
}

void TServerMessage::SocketRead(const QByteArray& Bytes)
{
    if (DisConnected)
        return;
    try {
        Trail += Bytes;
        qsizetype cr;
        while ((cr = Trail.indexOf(CR)) >= 0) {
            // In "A\r\nB\r" the line feed after "A" falls at the start of the next piece, so each
            // piece loses one carriage return and one line feed, giving "A" and "B".
            QByteArray piece = Trail.left(cr + 1);
            Trail.remove(0, cr + 1);
            removeFirst(piece, CR);
            removeFirst(piece, LF);
            QString line = AnsiToString(piece);
            const uint8_t number = LineCodeTable(line);
            tempList.emplace_back(number, line);
        }
        removeFirst(Trail, LF);
        // The greeting, the refusal and the challenge need no carriage return: a fragment
        // that begins with one of them goes to the owner at once, ahead of the queue.
        QString fragment = AnsiToString(Trail);
        // Only text without its carriage return gets here; a line that came whole was queued by
        // the loop above. Trail is emptied before the call, so the carriage return that follows
        // later yields an empty line numbered 255.
        const uint8_t number = LineCodeTable(fragment);
        if (number == 0 || number == 1 || number == 253) {
            Trail.clear();
            raise(number, fragment);
        }
    } catch (...) {
        // A failure while cutting loses at most the text of this read.
    }
}

void TServerMessage::raise(int32_t Leading, const QString& Line)
{
    if (OnLineOut)
        OnLineOut(Leading, Line);
}

} // namespace updater
