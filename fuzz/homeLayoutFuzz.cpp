// A home layout file as the home loads it: the bytes lie in the layout file, the goods list is
// fixed, and the first byte picks the server's version answer ("ok", "less", "null" or none);
// a download of the layout answers the same bytes. Nothing may crash, every sprite has its
// placement record, and the next object id lies above every one in use.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "client/user/homeFiles.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace homeLayoutFuzz {

RADIZ_FUZZ_TARGET(homeLayout)
{
    fuzz::StartHeadlessApplication();
    static QTemporaryDir folder;
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const char* answers[] = {"ok", "less", "null", nullptr};
    const char* version = answers[Size ? Data[0] % 4 : 0];

    THomeShared shared;
    THomeServices services(
        shared,
        [&](const QString& Url, const QList<THttpFormField>&, int32_t, int32_t) {
            THttpReply r;
            if (Url.endsWith(QLatin1String("downbuy.php"))) {
                r.Ok = true;
                r.Body = bytes;
            } else if (version && Url.endsWith(QLatin1String("getbuyversion.php"))) {
                r.Ok = true;
                r.Body = version;
            }
            r.Status = r.Ok ? 200 : 0;
            return r;
        },
        [](const QString&, int32_t, int32_t) { return THttpReply(); });
    services.viewUserName = QStringLiteral("stu3300");
    THomeScene scene;
    THomeFiles files(scene, services, {});
    files.SetFolders(folder.path());
    ReadGoodsList("1 80 60 10 Moving 1 NoAnimation Loop 100 1\n"
                  "2 40 40 25 Fixed 0.8 Animation Loop 120 3\n",
                  scene.GoodsAttrList);
    QFile file(files.LayoutFilePath(1));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(bytes);
    file.close();

    files.LoadLocalGoodsData(1);
    const std::vector<THomeRecord> records = ReadHomeRecords(scene.PlacedObjects, PlacedRecordSize);
    if (int(records.size()) != scene.theImgStreamList.Count())
        __builtin_trap();
    for (const THomeRecord& r : records) {
        if (r.Values[0] >= files.CurrentID)
            __builtin_trap();
    }
    fuzz::ForgetMessages();
    return 0;
}

} // namespace homeLayoutFuzz
