// An announcement package as the main window reads it: the package, its page by the
// byte-order-mark rule, and the page laid out in the announcement view, whose pictures come
// from the package.
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/shell/announcementView.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace announcementPackageFuzz {

RADIZ_FUZZ_TARGET(announcementPackage)
{
    fuzz::StartHeadlessApplication();
    const QString path =
        fuzz::WriteScratchFile("announcement.dat", reinterpret_cast<const char*>(Data), Size);
    if (path.isEmpty())
        return 0;
    std::unique_ptr<tZipRecord> package = std::make_unique<TAnnouncementPackage>();
    UpPackage(path, package);
    fuzz::ReadEveryListedMember(*package, nullptr);
    TMemoryStream page;
    if (package->LoadFileFromPackage(QStringLiteral("index.htm"), page)) {
        static THtmlView* view = new THtmlView;
        view->ImageSource = [&](const QString& Address) {
            TMemoryStream picture;
            return package->LoadFileFromPackage(Address, picture) ? picture.Bytes() : QByteArray();
        };
        view->setHtml(AnnouncementPageText(page.Bytes()));
        view->document()->size(); // lays the page out, pictures loaded
        view->ImageSource = nullptr;
    }
    fuzz::ForgetMessages();
    return 0;
}

} // namespace announcementPackageFuzz
