// The problem library host's replies: the input is cut at its first two NUL bytes into a
// library list, a version list and a create reply, which go through the store's reply
// handlers into a scratch database (in shared memory where there is one), as if the host had
// sent them. The store must keep its fixed tables and list only libraries of decimal kids.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/UserPreferneceManager.h"
#include "homework/libraryTables.h"
#include "homework/uChessLibaraySystemF.h"
#include "homework/uDSqlite.h"

namespace libraryRepliesFuzz {

namespace {

QTemporaryDir& scratchFolder()
{
    static QTemporaryDir* folder = QDir(QStringLiteral("/dev/shm")).exists()
                                       ? new QTemporaryDir(QStringLiteral("/dev/shm/libraryXXXXXX"))
                                       : new QTemporaryDir;
    return *folder;
}

QByteArray cutAtNul(QByteArray& Rest)
{
    const qsizetype at = Rest.indexOf('\0');
    QByteArray part = at < 0 ? Rest : Rest.left(at);
    Rest = at < 0 ? QByteArray() : Rest.mid(at + 1);
    return part;
}

} // namespace

RADIZ_FUZZ_TARGET(libraryReplies)
{
    fuzz::StartHeadlessApplication();
    const QString folder = scratchFolder().path() + QStringLiteral("/qmvr/");
    QFile::remove(folder + QStringLiteral("CHESSLIBRARY.sdb"));
    homework::TUserPreference::ReleaseInstance();
    QByteArray rest(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    const QByteArray list = cutAtNul(rest);
    const QByteArray versions = cutAtNul(rest);
    const QByteArray created = rest;
    {
        homework::TLibrarySystem store(folder);
        store.CurrentUserName = QStringLiteral("t1");
        homework::TCMSHttpClient tags;
        store.AfterGetLibraryList(tags, list);
        // A library of the seed, so that the version list always has one to go into.
        homework::TCMSLibrary* seed = store.Items.AddItem(QStringLiteral("7"));
        seed->Name = QStringLiteral("seed");
        QStringList kids;
        for (const auto& lib : store.Items) {
            if (!homework::librarytables::IsValidKid(lib->ID))
                __builtin_trap();
            kids << lib->ID;
        }
        for (qsizetype i = 0; i < kids.size() && i < 3; ++i) {
            tags.Tag = kids[i];
            store.AfterGetPrjContent(tags, versions);
            store.AfterGetPrjContent(tags, versions);
            store.LoadALibFromDatabase(kids[i], store.Items.Has(kids[i])->Name);
        }
        tags.TagString = QStringLiteral("new");
        tags.Tag = QStringLiteral("t1");
        store.AfterCreateALibrary(tags, created);
        store.Items.ClearItems();
        store.LoadLibListFromDatabase();
        if (store.DatabaseReady() &&
            !store.Engine()->ExistTable(homework::librarytables::RecordTable))
            __builtin_trap();
    }
    homework::TUserPreference::ReleaseInstance();
    fuzz::ForgetMessages();
    return 0;
}

} // namespace libraryRepliesFuzz
