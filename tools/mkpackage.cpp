// mkpackage: writes a package file (".dat") from files and folders.
//
//   mkpackage [-v VERSION] [-l LEVEL] OUTPUT INPUT...
//
// A file INPUT becomes one member named by its file name; a folder INPUT adds every file below
// it, named by its path relative to the folder with "\" between the parts. VERSION (default 1)
// goes into the trailer; LEVEL is zlib's compression level, 0 to 9 (default 6).
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "common/zipPackage.h"
#include "platform/rtl/sysUtils.h"

namespace {
int usage()
{
    std::fprintf(stderr, "usage: mkpackage [-v VERSION] [-l LEVEL] OUTPUT INPUT...\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int32_t version = 1;
    int32_t level = 6;
    while (!args.isEmpty() && (args[0] == "-v" || args[0] == "-l")) {
        if (args.size() < 2 || !TryStrToInt(args[1], args[0] == "-v" ? version : level))
            return usage();
        args.remove(0, 2);
    }
    if (args.size() < 2 || level < 0 || level > 9)
        return usage();
    try {
        const QList<TPackageMember> members = PackageMembersFromPaths(args.mid(1));
        WritePackage(args[0], members, version, level);
        std::printf("%s: %lld members, version %d\n", qPrintable(args[0]),
                    static_cast<long long>(members.size()), version);
    } catch (const Exception& e) {
        std::fprintf(stderr, "mkpackage: %s\n", qPrintable(e.Message));
        return 1;
    }
    return 0;
}
