// The update service's lines: the input arrives in reads of the update-line client (each
// first byte gives the length of the read after it); every line it releases goes to the
// updater's handler, which fills its lists and compares versions against an installed list.
#include <QApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "common/localLine.h"
#include "fuzz/fuzzTarget.h"
#include "platform/os/settings.h"
#include "updater/ScktUnit.h"
#include "updater/Unit2.h"

namespace updateLinesFuzz {

RADIZ_FUZZ_TARGET(updateLines)
{
    static int argc = 1;
    static char name[] = "updateLinesFuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    static QTemporaryDir folder;

    updater::TForm2 form(folder.path(), TPlatformSettings());
    form.theconnector = std::make_unique<updater::TServerMessage>();
    form.Book.CurrentVersionList.Add(EncodeLocalLine(QStringLiteral("Lesson.zip 5 x [system]")));
    updater::TServerMessage link;
    link.OnLineOut = [&](int32_t Leading, const QString& Line) {
        form.TreatUpdateLine(Leading, Line);
    };
    link.SocketConnect();
    size_t at = 0;
    while (at < Size) {
        const size_t length = std::min<size_t>(Data[at], Size - at - 1);
        ++at;
        link.SocketRead(QByteArray(reinterpret_cast<const char*>(Data + at), qsizetype(length)));
        at += length;
    }
    while (link.QueuedLines() > 0)
        link.selfTimerTimer();
    return 0;
}

} // namespace updateLinesFuzz
