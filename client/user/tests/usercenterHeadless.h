#pragma once
// The user centre without its peers, for the tests, the fuzz target and the benchmark: made at
// 1000 × 720 after init, every timer hand-driven, its pages answered by Get.

#include <QString>
#include <memory>

#include "client/user/usercenterF.h"

namespace usercenter_headless {

inline std::unique_ptr<TusercenterFrame>
MakeFrame(const TPlatformSettings& Settings, const QString& Folder, TUsercenterPages::THttpGet Get)
{
    auto frame = std::make_unique<TusercenterFrame>(nullptr, Settings, Folder, std::move(Get));
    for (go::TBoardTimer* t :
         {&frame->Timer1, &frame->Timer2, &frame->Timer3, &frame->Timer4, &frame->Image43Animation})
        t->SetManual();
    frame->resize(1000, 720);
    frame->init(Folder);
    return frame;
}

// A frame whose every page fails at once.
inline std::unique_ptr<TusercenterFrame> MakeOfflineFrame(const QString& Folder)
{
    return MakeFrame(TPlatformSettings(), Folder,
                     [](const QString&, int32_t, int32_t) { return THttpReply(); });
}

// Empties the lists the start-up reply fills (the rows first: they point at the records).
inline void EmptyStartUpLists(TusercenterFrame& F)
{
    for (TSelfListView* list : {F.gameListView, F.xxGGListView, F.ptGGListView})
        list->ClearAll();
    F.gameItemList.clear();
    F.xxGGItemList.clear();
    F.ptGGItemList.clear();
    F.gameList.clear();
    F.xxGGList.clear();
    F.ptGGList.clear();
}

} // namespace usercenter_headless
