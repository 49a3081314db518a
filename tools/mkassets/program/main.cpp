// mkassets: paints every picture and synthesises every sound the programs load by name.
//
//   mkassets OUTPUT [PROGRAM...]
//   mkassets --lay OUTPUT INSTALL
//
// writes the files of each program's module into OUTPUT/<program>/, each folder emptied first,
// and says how many files it made and how long it took. Without PROGRAM it writes every module
// an install holds; the local server's modules (homeassets) are written only when named. With
// --lay it lays the files made into OUTPUT over the install folder INSTALL instead, keeping
// what a user or an update changed there (assetLayer.h).
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

#include "platform/rtl/exceptions.h"
#include "tools/mkassets/assetLayer.h"
#include "tools/mkassets/assetTable.h"

int main(int argc, char** argv)
{
    // Painting text needs a GUI application, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: mkassets OUTPUT [PROGRAM...] | --lay OUTPUT INSTALL\n");
        return 2;
    }
    if (args.size() == 3 && args[0] == QLatin1String("--lay")) {
        try {
            mkassets::LayFiles(args[1], args[2]);
            return 0;
        } catch (const Exception& e) {
            std::fprintf(stderr, "mkassets: %s\n", qPrintable(e.Message));
            return 1;
        }
    }
    QElapsedTimer clock;
    clock.start();
    QList<const mkassets::TModule*> modules;
    if (args.size() == 1) {
        for (const mkassets::TModule& m : mkassets::Modules())
            if (!m.Server)
                modules.append(&m);
    }
    for (const QString& name : args.mid(1)) {
        const mkassets::TModule* m = mkassets::FindModule(name);
        if (!m) {
            std::fprintf(stderr, "mkassets: no module for the program \"%s\"\n", qPrintable(name));
            return 2;
        }
        modules.append(m);
    }
    qsizetype made = 0;
    try {
        for (const mkassets::TModule* m : modules) {
            const QList<mkassets::TMadeFile> files = mkassets::MakeModule(*m);
            mkassets::WriteFiles(QDir(args[0]).filePath(QString::fromLatin1(m->Program)), files);
            made += files.size();
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "mkassets: %s\n", qPrintable(e.Message));
        return 1;
    }
    std::printf("mkassets: %lld files of %lld programs in %lld ms\n", static_cast<long long>(made),
                static_cast<long long>(modules.size()), static_cast<long long>(clock.elapsed()));
    return 0;
}
