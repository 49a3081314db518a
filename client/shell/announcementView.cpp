/*
 * Shows rich text while leaving links and pictures to the owner of the view. A click arrives as an
 * address, is turned back into the anchor's visible text and goes to OnElementClick; pictures are
 * asked for through ImageSource. The free functions decode a page's bytes and test a link's text.
 */
#include "client/shell/announcementView.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "platform/rtl/encoding.h"
#include "platform/rtl/sysUtils.h"

THtmlView::THtmlView(QWidget* Parent) : QTextBrowser(Parent)
{
    // With links not opened, a click still emits anchorClicked but the page stays.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& Href) {
        if (OnElementClick)
            OnElementClick(AnchorText(Href));
    });
}

QString THtmlView::AnchorText(const QUrl& Href) const
{
    const QString href = Href.toString();
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Formatting can split one anchor into several fragments, so the pieces within a block
            // are joined.
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isAnchor() &&
                fragment.charFormat().anchorHref() == href)
                text += fragment.text();
        }
        if (!text.isEmpty())
            return text;
    }
    return text;
}

QVariant THtmlView::loadResource(int Type, const QUrl& Name)
{
    // Only pictures, and only from the package: never the network, never a file.
    if (Type != QTextDocument::ImageResource || !ImageSource)
        return QVariant();
    const QByteArray bytes = ImageSource(Name.toString());
    if (bytes.isEmpty())
        return QVariant();
    return bytes;
}

bool IsWebAddressText(const QString& Text)
{
    return Trim(Text).toUpper().startsWith(QStringLiteral("HTTP://"));
}

QString AnnouncementPageText(const QByteArray& Bytes)
{
    TEncoding encoding = TEncoding::Ansi;
    const int skip = DetectPreamble(Bytes, encoding);
    return DecodeText(Bytes.mid(skip), encoding);
}
