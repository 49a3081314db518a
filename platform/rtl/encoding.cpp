/*
 * Converts between QString and the bytes of stored text. For whole files, DecodeFileText lets
 * DetectPreamble choose the encoding, and EncodeAnsiFileText runs the same detection over its own
 * output to see whether it would be misread. The GBK converters are kept per thread, and the
 * conversions fall back to Latin-1 when Qt offers no GBK.
 */
#include "platform/rtl/encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString DecodeText(const QByteArray& Bytes, TEncoding Encoding)
{
    switch (Encoding) {
    case TEncoding::UTF8:
        return QString::fromUtf8(Bytes);
    case TEncoding::Unicode:
        return QStringDecoder(QStringDecoder::Utf16LE).decode(Bytes);
    case TEncoding::BigEndianUnicode:
        return QStringDecoder(QStringDecoder::Utf16BE).decode(Bytes);
    case TEncoding::Ansi:
        break;
    }
    return AnsiToString(Bytes);
}

QByteArray EncodeText(const QString& Text, TEncoding Encoding)
{
    switch (Encoding) {
    case TEncoding::UTF8:
        return Text.toUtf8();
    case TEncoding::Unicode:
        // The encoder adds no byte-order mark by itself; a caller that wants one puts Preamble in
        // front.
        return QStringEncoder(QStringEncoder::Utf16LE).encode(Text);
    case TEncoding::BigEndianUnicode:
        return QStringEncoder(QStringEncoder::Utf16BE).encode(Text);
    case TEncoding::Ansi:
        break;
    }
    return StringToAnsi(Text);
}

// The code page is opened once per thread: opening it costs far more than a short text, and
// the server rows are decoded one field at a time.
QString AnsiToString(const QByteArray& Bytes)
{
    // Stateless keeps a character cut off at the end of one text from leaking into the next one
    // decoded by this shared object.
    thread_local QStringDecoder dec("GBK", QStringConverter::Flag::Stateless);
    return dec.isValid() ? dec.decode(Bytes) : QString::fromLatin1(Bytes);
}

QByteArray StringToAnsi(const QString& Text)
{
    thread_local QStringEncoder enc("GBK", QStringConverter::Flag::Stateless);
    return enc.isValid() ? enc.encode(Text) : Text.toLatin1();
}

QByteArray Preamble(TEncoding Encoding)
{
    switch (Encoding) {
    case TEncoding::UTF8:
        return QByteArray("\xEF\xBB\xBF", 3);
    case TEncoding::Unicode:
        return QByteArray("\xFF\xFE", 2);
    case TEncoding::BigEndianUnicode:
        return QByteArray("\xFE\xFF", 2);
    case TEncoding::Ansi:
        break;
    }
    return {};
}

int DetectPreamble(const QByteArray& Bytes, TEncoding& Encoding)
{
    // The three marks differ in their first byte, so at most one can match and the order does not
    // matter.
    for (TEncoding e : {TEncoding::UTF8, TEncoding::Unicode, TEncoding::BigEndianUnicode}) {
        if (Bytes.startsWith(Preamble(e))) {
            Encoding = e;
            return Preamble(e).size();
        }
    }
    Encoding = TEncoding::Ansi;
    return 0;
}

QString DecodeFileText(const QByteArray& Bytes)
{
    TEncoding enc;
    const int skip = DetectPreamble(Bytes, enc);
    return DecodeText(Bytes.mid(skip), enc);
}

QByteArray EncodeAnsiFileText(const QString& Text)
{
    QByteArray bytes = StringToAnsi(Text);
    TEncoding named;
    if (DetectPreamble(bytes, named) == 0)
        return bytes;
    // Encoded afresh from Text, since the GBK bytes are of no use behind a UTF-8 mark.
    bytes = Preamble(TEncoding::UTF8);
    bytes += EncodeText(Text, TEncoding::UTF8);
    return bytes;
}

QString TruncateAnsi(const QString& Text, int MaxBytes)
{
    if (MaxBytes <= 0)
        return {};
    // Most texts are ASCII, one byte a character.
    bool ascii = true;
    for (const QChar c : Text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return Text.left(MaxBytes);
    thread_local QStringEncoder enc("GBK", QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        return Text.left(MaxBytes);
    if (QByteArray(enc.encode(Text)).size() <= MaxBytes)
        return Text;
    int bytes = 0;
    int i = 0;
    while (i < Text.size()) {
        // A surrogate pair is one character.
        const int len = (Text[i].isHighSurrogate() && i + 1 < Text.size()) ? 2 : 1;
        // Each character is measured alone. For a Chinese character between "a" and "b" with
        // MaxBytes 2, "a" takes 1 byte and the next would need 2 more, making 3, so the result is
        // "a" and one byte stays unused.
        const int n = int(QByteArray(enc.encode(Text.mid(i, len))).size());
        if (bytes + n > MaxBytes)
            break;
        bytes += n;
        i += len;
    }
    return Text.left(i);
}
