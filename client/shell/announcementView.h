#pragma once
// The announcement panel's page view: rich text that takes its pictures from the
// announcement's package and opens in the browser only an anchor whose text is a web address.
// It never fetches anything itself and runs no script.

#include <QByteArray>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>
#include <functional>

#include "common/zipPackage.h"

class THtmlView : public QTextBrowser {
    Q_OBJECT

public:
    explicit THtmlView(QWidget* Parent = nullptr);

    // The bytes of the picture the page names Address; none for a picture not at hand.
    std::function<QByteArray(const QString& Address)> ImageSource;
    // An anchor's text as the user clicked it (HtPanel1ElementClick).
    std::function<void(const QString& Text)> OnElementClick;

    // The text of the anchor whose address is Href, or empty.
    QString AnchorText(const QUrl& Href) const;

protected:
    QVariant loadResource(int Type, const QUrl& Name) override;
};

// Whether an anchor's text is to be opened as a web address: trimmed and in capitals, it
// begins with "HTTP://".
bool IsWebAddressText(const QString& Text);

// The text of an announcement page's bytes: a byte-order mark decides the encoding, without
// one the legacy code page.
QString AnnouncementPageText(const QByteArray& Bytes);

// The announcements' package: a read by name takes the first match and leaves the target at
// its start, and a package that does not read leaves the record empty without a message (its
// file is then dropped).
class TAnnouncementPackage : public tZipRecord {
protected:
    bool TakesEveryMatch() const override { return false; }
    void LoadFailed() override {}
    void LoadFileFailed() override {}
    bool RewindsTarget() const override { return true; }
};
