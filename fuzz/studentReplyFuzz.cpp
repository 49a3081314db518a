// The student-management pages' replies: the bytes are a page's body in the legacy code page,
// read as a page of the teacher's students and as the chooser's two lists. The frame takes
// the same body for every page and must keep its views in step with its lists.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "client/history/studentF.h"
#include "client/history/studentReply.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace studentReplyFuzz {

namespace {
// The body every page of the input answers with.
QByteArray& FuzzStudentBody()
{
    static QByteArray* body = new QByteArray;
    return *body;
}
} // namespace

RADIZ_FUZZ_TARGET(studentReply)
{
    fuzz::StartHeadlessApplication();
    FuzzStudentBody() = QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QString text = history::DecodeGbk(FuzzStudentBody());
    const history::TStudentPageReply page = history::ReadStudentPage(text);
    if (page.None && !page.Rows.empty())
        __builtin_trap();
    (void)history::ReadStudentChooser(text);

    history::THistoryNet net;
    net.Get = [](const QString&, int32_t, int32_t) {
        return THttpReply{true, 200, FuzzStudentBody(), {}};
    };
    history::TstudentFrame frame(nullptr, TPlatformSettings(), net);
    frame.resize(800, 600);
    frame.Init();
    frame.SetUserInfo(QStringLiteral("t1"), 23);
    frame.GetData();
    if (frame.studentListView->Count() != int32_t(frame.studentList.size()))
        __builtin_trap();
    frame.OpenChooser();
    frame.AllSide.Mode->setCurrentIndex(1);
    frame.AddAll();
    frame.RemoveAll();
    frame.SaveChooser();
    fuzz::ForgetMessages();
    return 0;
}

} // namespace studentReplyFuzz
