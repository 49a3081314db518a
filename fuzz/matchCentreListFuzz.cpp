// The hall's match list as the match centre shows it: the hall link's frames (the first byte
// sets the size of the reads the stream arrives in, the rest is the stream) are handled by
// the main window's hall side with the centre open, so the kind-9 parts, once assembled, fill
// the centre, and the kinds that change, add or withdraw a match rebuild it. Each row is then
// painted and clicked.
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/match/uMatchListUnit.h"
#include "client/net/uRadizMainHallSocket.h"
#include "client/shell/hallFrames.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace matchCentreListFuzz {

RADIZ_FUZZ_TARGET(matchCentreList)
{
    if (Size < 1)
        return 0;
    fuzz::StartHeadlessApplication();
    static QTemporaryDir folder;
    static THallFrameReader* reader = new THallFrameReader;
    reader->Clear();
    std::unique_ptr<matchcentre::TMatchF> centre;
    THallFrames::THooks hooks{[] { return static_cast<TLobbyFrame*>(nullptr); },
                              [](const QByteArray&) {},
                              [] { return true; },
                              [] { return int32_t(23); },
                              [](const QString&) {},
                              {},
                              [&]() -> pages::TMatchCentrePage* { return centre.get(); },
                              {}};
    THallFrames hall(TPlatformSettings(), folder.path() + u'/', hooks, [](int) { return 0; });
    pages::TMatchCentreHall given;
    given.MatchClassList = &hall.MatchClassList;
    given.OwnLevelScore = &hall.SelfInfo.Score;
    given.OwnGold = &hall.SelfInfo.Gold;
    centre = std::make_unique<matchcentre::TMatchF>(
        nullptr, given, [](const QString&, int32_t, int32_t) { return THttpReply(); });
    centre->SetManualTimers();
    centre->resize(800, 400);
    centre->Init();

    const qsizetype step = qsizetype(Data[0]) + 1;
    const QByteArray stream(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    for (qsizetype at = 0; at < stream.size(); at += step) {
        if (!reader->Append(stream.mid(at, step),
                            [&](TMemoryStream& Frame) { hall.TreatHallFrame(Frame.Bytes()); }))
            break;
    }
    centre->AdvanceTimers(1000);
    fuzz::Paint(*centre->GameListView());
    for (auto* row : centre->GameItems()) {
        if (!centre->MatchOf(row))
            __builtin_trap(); // every row shows a listed record
        centre->CurGameColumnSelect = 3;
        centre->HandleMatchClick(row);
    }
    centre.reset();
    fuzz::ForgetMessages();
    return 0;
}

} // namespace matchCentreListFuzz
