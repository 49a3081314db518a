/*
 * Keeps text as separate lines and converts it to and from files. Loading goes from raw bytes
 * through the mark and the decoder into SetText; saving goes back through Text and the encoder,
 * reusing the Encoding that loading settled.
 */
#include "platform/rtl/stringList.h"

#include <QFile>

#include "platform/rtl/exceptions.h"

QString TStringList::Text() const
{
    QString s;
    for (const QString& line : FLines) {
        s += line;
        s += QLatin1String("\r\n");
    }
    return s;
}

void TStringList::SetText(const QString& Value)
{
    FLines.clear();
    const int n = int(Value.size());
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = Value[i];
        if (c != u'\r' && c != u'\n')
            continue;
        FLines.append(Value.mid(start, i - start));
        // CR LF is one line end: in "a\r\nb" the CR at 1 closes "a", the LF is skipped and start
        // becomes 3. Without the skip an empty line would appear between them.
        if (c == u'\r' && i + 1 < n && Value[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Only an unfinished last line is added here, so "a\r\n" gives one line, not two.
    if (start < n)
        FLines.append(Value.mid(start));
}

void TStringList::LoadFromFile(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    const QByteArray bytes = f.readAll();
    const int skip = DetectPreamble(bytes, Encoding);
    SetText(DecodeText(bytes.mid(skip), Encoding));
}

void TStringList::SaveToFile(const QString& FileName) const
{
    SaveToFile(FileName, Encoding);
}

void TStringList::SaveToFile(const QString& FileName, TEncoding Enc) const
{
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
    QByteArray bytes = WriteBOM ? Preamble(Enc) : QByteArray();
    bytes += EncodeText(Text(), Enc);
    if (f.write(bytes) != bytes.size())
        throw EFOpenError(QStringLiteral("Cannot write file \"%1\"").arg(FileName));
}
