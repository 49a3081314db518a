// The replies the teacher's school match list reads: the school's list ("null" or
// "gamelist:" records of 23 fields), the registrations ("id`name`level`school" lines) and the
// answers of hiding and deleting. The first byte picks which page answers with the rest (in
// the web pages' code page); the list is then drawn and every column of its first row clicked.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/match/tests/centreHall.h"
#include "client/match/uMatchListUnit.h"
#include "common/common.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/encoding.h"

namespace schoolMatchListFuzz {

namespace {

struct TTarget : matchcentretest::TCentreHall {
    QByteArray Reply;
    int Page = 0; // 0 the list, 1 the registrations, 2 hiding, 3 deleting
    std::unique_ptr<matchcentre::TMatchF> Frame;

    TTarget()
    {
        Level = 1000;
        Gold = 10;
        Frame = std::make_unique<matchcentre::TMatchF>(
            nullptr, Hall(), [this](const QString& Url, int32_t, int32_t) {
                static const char* pages[] = {"getbsxinxi.php", "getbaoming.php", "upmindex.php",
                                              "delbs.php"};
                THttpReply reply;
                reply.Ok = Url.contains(QLatin1String(pages[Page])) ||
                           Url.contains(QLatin1String("getbsxinxi.php"));
                reply.Body = Url.contains(QLatin1String(pages[Page]))
                                 ? Reply
                                 : QByteArray("gamelist:5`m`2026-05-01 09:00:00`900`1200`0`3`30`"
                                              "1`2`3`0`0`101`100`9999`0`0`0`300`1`0`");
                return reply;
            });
        Frame->SetManualTimers();
        Frame->SetClock([] { return QDateTime(QDate(2026, 5, 1), QTime(8, 0)); });
        Frame->resize(900, 500);
        Frame->Init();
    }
};

} // namespace

RADIZ_FUZZ_TARGET(schoolMatchList)
{
    if (Size < 1)
        return 0;
    fuzz::StartHeadlessApplication();
    static TTarget* target = new TTarget;
    const QByteArray bytes(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    const QString text = AnsiToString(bytes);

    const matchcentre::TSchoolMatchReply read = matchcentre::ReadSchoolMatchReply(text);
    for (const auto& g : read.Games)
        if (!g->Start().isValid())
            __builtin_trap();
    QStringList skipped;
    int32_t last = 0;
    for (const matchcentre::Tbaomingplayer& p : matchcentre::ReadRegistrations(text, skipped)) {
        if (p.cixu <= last)
            __builtin_trap();
        last = p.cixu;
    }

    target->Page = Data[0] % 4;
    target->Reply = bytes;
    matchcentre::TMatchF& frame = *target->Frame;
    frame.Init();
    frame.SetUserInfo(QStringLiteral("teacher1"), 1005, 1, Data[0] & 0x80 ? 644 : 101);
    fuzz::Paint(*frame.SchoolListView());
    if (!frame.SchoolItems().empty()) {
        for (int column = 0; column <= 10; ++column) {
            if (frame.SchoolItems().empty())
                break;
            frame.CurSchoolGameColumnSelect = column;
            frame.HandleSchoolMatchClick(frame.SchoolItems().front());
        }
    }
    frame.FetchRegistrations(5);
    frame.SetMatchVisibility(5, 0);
    frame.DeleteSchoolMatch(5);
    fuzz::Paint(*frame.SchoolListView());
    fuzz::ForgetMessages();
    return 0;
}

} // namespace schoolMatchListFuzz
