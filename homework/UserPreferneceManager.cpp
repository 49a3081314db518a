/*
 * Keeps string pairs in memory and mirrors them to one text file. The key list carries the order
 * and the hash the values, so a new key must enter both. Loading runs the file's text through
 * ReadEntries; each putString updates the pair and writes the whole set back through EntriesText.
 * The path is held apart from the instance, so it outlives ReleaseInstance.
 */
#include "homework/UserPreferneceManager.h"

#include <QFile>
#include <QSaveFile>

#include "common/myUtils.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"

namespace homework {

namespace {
TUserPreference*& preferenceSlot()
{
    static TUserPreference* instance = nullptr;
    return instance;
}

// The file the store reads and writes.
QString& filePath()
{
    static QString path;
    return path;
}
} // namespace

TUserPreference& TUserPreference::GetInstance(const QString& AReadPath)
{
    filePath() = AReadPath;
    TUserPreference*& instance = preferenceSlot();
    if (!instance)
        instance = new TUserPreference(AReadPath);
    return *instance;
}

// References handed out by GetInstance dangle after this; with no instance the delete does
// nothing.
void TUserPreference::ReleaseInstance()
{
    delete preferenceSlot();
    preferenceSlot() = nullptr;
}

TUserPreference::TUserPreference(const QString& Path)
{
    if (!QFile::exists(Path))
        return;
    TStringList lines;
    try {
        lines.LoadFromFile(Path);
    } catch (const EFOpenError&) {
        // A file that can't be opened gives an empty store, just like a missing one.
        return;
    }
    ReadEntries(lines.Text(), FIndexManager, FPreferenceMap);
}

void TUserPreference::ReadEntries(const QString& Text, QStringList& Keys,
                                  QHash<QString, QString>& Values)
{
    TStringList lines;
    lines.SetText(Text);
    for (QString line : lines.Lines()) {
        if (Trim(line).isEmpty())
            continue;
        QString key;
        if (line.contains(u':')) {
            // Only the first colon cuts: "a: b:c" gives key "a" and value "b:c".
            trimmed::CutFirstField(line, u':', key);
        } else {
            key = Trim(line);
            line.clear();
        }
        // Must come before the insert, after which the key would always be found.
        if (!Values.contains(key))
            Keys.append(key);
        Values.insert(key, Trim(line));
    }
}

QString TUserPreference::EntriesText(const QStringList& Keys, const QHash<QString, QString>& Values)
{
    QString text;
    for (const QString& key : Keys)
        text += key + u':' + Values.value(key) + QStringLiteral("\r\n");
    return text;
}

QString TUserPreference::GetString(const QString& AKey, const QString& ADefault) const
{
    const auto found = FPreferenceMap.constFind(AKey);
    return found == FPreferenceMap.constEnd() ? ADefault : *found;
}

bool TUserPreference::putString(const QString& AKey, const QString& AValue)
{
    if (!FPreferenceMap.contains(AKey))
        FIndexManager.append(AKey);
    FPreferenceMap.insert(AKey, AValue);
    // On a failed save the new value still stays in memory.
    return SavePreferenceFile();
}

bool TUserPreference::SavePreferenceFile() const
{
    const QByteArray bytes = EncodeAnsiFileText(EntriesText(FIndexManager, FPreferenceMap));
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        // Drops the partial temporary file, so the old one is not replaced.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace homework
