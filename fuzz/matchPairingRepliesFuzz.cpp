// The replies the pairing editor reads: the school's students of "getyh.php" ("ok " and
// id`name`level triples) and the stored pairing of "getbsjg.php" (result lines of one round).
// The first byte tells whether the fetches fail, the rest is the reply in the web pages' code
// page; the editor opens with it for both pages, then seats and writes the pairing.
#include <cstddef>
#include <cstdint>

#include "client/match/uMatchListUnit.h"
#include "common/common.h"
#include "fuzz/fuzzSupport.h"
#include "platform/rtl/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1)
        return 0;
    fuzz::StartHeadlessApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    const QString text = AnsiToString(bytes);
    matchcentre::ReadSchoolStudents(text);
    QStringList skipped;
    matchcentre::ReadStoredPairing(text, 18, skipped);

    TMatchClassKeyedList list;
    int32_t level = 1000, gold = 10;
    pages::TMatchCentreHall hall;
    hall.MatchClassList = &list;
    hall.OwnLevelScore = &level;
    hall.OwnGold = &gold;
    matchcentre::TMatchF frame(nullptr, hall, [&](const QString&, int32_t, int32_t) {
        THttpReply reply;
        reply.Ok = (Data[0] & 1) == 0;
        reply.Body = bytes;
        return reply;
    });
    frame.PairingPost = [](const QString&, const QList<THttpFormField>&,
                           const QList<THttpFormFile>&) { return THttpReply{}; };
    frame.PairingRandom = [](int32_t Bound) { return Bound - 1; };
    frame.SetManualTimers();
    frame.resize(800, 400);
    frame.Init();
    frame.NowSchoolGAmeId = 18;
    frame.OpenPairingEditor();
    frame.AdvanceTimers(500);
    matchcentre::TPairingLists& lists = frame.Pairing();
    lists.SelectAllStudents();
    lists.MoveToEntrants({});
    lists.SelectAllEntrants();
    lists.GenerateTables(int(lists.cansaiStudentList.size() % 9));
    lists.SeatAtRandom(frame.PairingRandom);
    frame.RebuildTableList();
    frame.RebuildEntrantList();
    frame.UploadPairings();
    fuzz::ForgetMessages();
    return 0;
}
