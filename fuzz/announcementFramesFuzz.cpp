// The announcement list's readers of the relayed frames: the input is a run of frames, each
// [u8 selector][u16 length][body], the selector choosing frame 41, 43, 45, 46 or 47, so that
// chunk sequences of 47 and notices on the records they made meet in one run.
#include <QByteArray>
#include <QListWidget>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "chat/FrameGonggaoShow.h"
#include "chat/chatHost.h"
#include "chat/chatState.h"
#include "chat/common.h"
#include "chat/gonggaoF.h"
#include "chat/userlist.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace announcementFramesFuzz {

namespace {
class TQuietHost : public chat::TChatHost {
public:
    void SetChatTitle(const QString&) override {}
    void ShowChatArea() override {}
    void ShowRightLayout(chat::TSelfUserObj&) override {}
    void HideAnnouncementArea() override {}
    void HideLoadingLayout() override {}
    void ManageAnnouncements(chat::TSelfUserObj&) override {}
    void AddANewClass() override {}
};
} // namespace

RADIZ_FUZZ_TARGET(announcementFrames)
{
    fuzz::StartHeadlessApplication();
    chat::TChatState state;
    state.SelfUser = std::make_unique<chat::TSelfUserObj>();
    state.SelfUser->Fid = 7;
    state.SelfUser->classidArray = {1, 2};
    TQuietHost host;
    chat::TGonggaoShowF frame(state, nullptr, host);
    frame.OpenUrl = [](const QUrl&) {};
    frame.AddGGList();
    static const uint8_t types[] = {41, 43, 45, 46, 47};
    size_t at = 0;
    while (at + 3 <= Size) {
        const uint8_t type = types[Data[at] % 5];
        const size_t length = size_t(Data[at + 1]) | size_t(Data[at + 2]) << 8;
        at += 3;
        const size_t taken = std::min(length, Size - at);
        const QByteArray body(reinterpret_cast<const char*>(Data + at), qsizetype(taken));
        at += taken;
        switch (type) {
        case 41:
            frame.ReadFromStream_New(body);
            break;
        case 43:
            frame.DeleteAnAnnouncement(chat::TRelayReader(body).I32());
            break;
        case 45:
            frame.UpdateAnAnnouncement(body);
            break;
        case 46:
            frame.ReceiveAllAnnouncementID(body);
            break;
        default:
            frame.SetInfoStream(body, 47);
            break;
        }
    }
    frame.drawGongGaoList();
    if (frame.ListBox1->count() > 1)
        frame.SkinFMXLabel1Click(frame.ListBox1->item(1));
    frame.LinkLabelClick();
    frame.LoadTimerTimer();
    // The server's texts in the editor's table, and its links on the records they made.
    chat::TgonggaoFrame editor(state, nullptr, host);
    for (int32_t classId : {-1, 1, 2}) {
        editor.theCurClassId = classId;
        editor.DrawGGList();
    }
    editor.HtPanel1UrlClick(QUrl(QStringLiteral("xiugai?tid=1")));
    editor.Timer1Timer();
    return 0;
}

} // namespace announcementFramesFuzz
