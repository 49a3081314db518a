/*
 * Gives the toolkit's standard buttons fixed Chinese captions by way of a translator. Qt asks the
 * installed translator for each text, which looks up context and source in a small table; texts
 * not found there keep the toolkit's wording.
 */
#include "platform/ui/dialogCaptions.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>
#include <cstring>

namespace {

struct TCaption {
    const char* Context;
    const char* Source;
    const char* Caption;
};

// The toolkit's texts, as its own sources write them, mnemonic markers included.
const TCaption Captions[] = {
    {"QPlatformTheme", "OK", "确定"},    {"QPlatformTheme", "Cancel", "取消"},
    {"QPlatformTheme", "&Yes", "是"},    {"QPlatformTheme", "&No", "否"},
    {"QPlatformTheme", "Close", "关闭"}, {"QPlatformTheme", "Open", "打开"},
    {"QPlatformTheme", "Save", "保存"},  {"QFileDialog", "&Open", "打开"},
    {"QFileDialog", "&Save", "保存"},    {"QFileDialog", "&Choose", "选择"},
    {"QPrintDialog", "&Print", "打印"},
};

class TSystemCaptions : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* Context, const char* Source, const char* Disambiguation,
                      int N) const override
    {
        Q_UNUSED(Disambiguation);
        Q_UNUSED(N);
        return SystemButtonCaption(Context, Source);
    }
    bool isEmpty() const override { return false; }
};

} // namespace

QString SystemButtonCaption(const char* Context, const char* Source)
{
    // strcmp must not be given a null pointer.
    if (!Context || !Source)
        return {};
    for (const TCaption& c : Captions)
        if (std::strcmp(c.Context, Context) == 0 && std::strcmp(c.Source, Source) == 0)
            return QString::fromUtf8(c.Caption);
    // A null QString tells Qt that this translator has no entry, so the lookup goes on. The match
    // is exact: "Yes" without its "&" ends here.
    return {};
}

void InstallSystemCaptions()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The translator is the application's child: a later application gets one of its own.
    static QPointer<TSystemCaptions> installed;
    // The QPointer turns null when the application deletes its child, so a repeated call stops
    // here and a new application passes on to a fresh translator.
    if (installed && installed->parent() == app)
        return;
    installed = new TSystemCaptions(app);
    QCoreApplication::installTranslator(installed);
}
