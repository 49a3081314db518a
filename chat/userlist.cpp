/*
 * Reads the numbers, times and texts of a relay frame through one cursor, and runs the roster
 * panel's construction, teardown and online-first ordering. number() and Raw() do the bounded
 * copying that the typed reads build on, so fields must be read in the order the frame holds them.
 * The panel builds its views before filling its hooks and starts its timer last; teardown stops
 * the timer, frees the lists and then ends the fetch.
 */
#include "chat/userlist.h"

#include <QDebug>
#include <cmath>
#include <cstring>

#include "chat/UserDataObtainUnit.h"
#include "common/dayTime.h"
#include "common/myUtils.h"

namespace chat {

uint64_t TRelayReader::number(int Width)
{
    uint8_t bytes[8] = {};
    const int64_t n = std::min<int64_t>(Width, Remaining());
    if (n > 0)
        std::memcpy(bytes, FData + FPos, size_t(n));
    FPos += std::max<int64_t>(n, 0);
    uint64_t v = 0;
    // The last byte is taken first, so the lowest address ends up lowest: bytes 34 12 (hex) give
    // 0x1234, and with only 34 left the result is 0x0034.
    for (int i = Width - 1; i >= 0; --i)
        v = v << 8 | bytes[i];
    return v;
}

double TRelayReader::F64()
{
    const uint64_t bits = number(8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QDateTime TRelayReader::Time()
{
    const double days = F64();
    QDateTime moment;
    if (DaysToDateTime(days, moment))
        return moment;
    qWarning("relay frame: a time outside the calendar is taken as now");
    return QDateTime::currentDateTime();
}

QByteArray TRelayReader::Raw(int64_t Count)
{
    // A negative count takes nothing and a large one stops at the end, so FPos cannot pass FSize.
    const int64_t n = std::clamp<int64_t>(Count, 0, Remaining());
    QByteArray bytes(FData + FPos, qsizetype(n));
    FPos += n;
    return bytes;
}

void TRelayReader::Skip(int64_t Count)
{
    FPos += std::clamp<int64_t>(Count, 0, Remaining());
}

QString TRelayReader::Latin1Text()
{
    const uint16_t count = U16();
    if (count == 0)
        return QString();
    return QString::fromLatin1(Raw(count));
}

QString TRelayReader::Text()
{
    const QString base64 = Latin1Text();
    return base64.isEmpty() ? QString() : Base64DecodeText(base64);
}

TUserListPanel::TUserListPanel(TChatState& State, TChatStore* Store, TClassDataConfig Config,
                               QWidget* AOwner, bool StartTimer)
    : QWidget(AOwner), FState(State), FStore(Store), FConfig(std::move(Config))
{
    timer1.setInterval(Timer1Interval);
    connect(&timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    buildViews();
    fillHooks();
    if (StartTimer)
        timer1.start();
}

TUserListPanel::~TUserListPanel()
{
    timer1.stop();
    // The rows point into levelList and at the panel's handlers: they go first.
    delete WorkListView;
    delete SearchListView;
    WorkListView = SearchListView = nullptr;
    closeFetch();
}

void TUserListPanel::status(const QString& Text)
{
    if (Hooks.SetStatusText)
        Hooks.SetStatusText(Text);
}

void TUserListPanel::sendRequest(uint8_t Command)
{
    SendCmd(FState, Command);
}

namespace {
bool onlineFirst(const TSelfUserObj& A, const TSelfUserObj& B)
{
    // Equal states compare false both ways, so the stable sort keeps such members in their
    // previous order.
    return A.isOnLine > B.isOnLine;
}
} // namespace

void TUserListPanel::SortOnlineFirst()
{
    FState.SchoolUserList.StableSort(onlineFirst);
}

void TUserListPanel::PlaceOnlineFirst(const TSelfUserObj& Member)
{
    if (!FState.SchoolUserList.PlaceSorted(Member, onlineFirst))
        SortOnlineFirst();
}

void TUserListPanel::RepaintUserList()
{
    SortOnlineFirst();
    if (WorkListView)
        WorkListView->Repaint();
}

} // namespace chat
