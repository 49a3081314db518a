#pragma once

#include <cmath>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "devserver/dataFolder.h"

// The JSON files of the data folder: the top object, its list of entries and each entry's
// fields, every fault raised as EDataError with the file and the line of the value.
namespace devserver {

// The top object of a JSON data file, and the line of each value by its path.
QJsonObject ReadJsonObject(const QByteArray& Bytes, const QString& File,
                           QHash<QString, int>& Lines);

// The objects of the list Key of a data file's top object (which holds nothing else).
QJsonArray JsonTopList(const QJsonObject& Top, const QString& Key, const QHash<QString, int>& Lines,
                       const QString& File);
// The objects of the list Key of a top object that holds other members as well.
QJsonArray JsonObjectList(const QJsonObject& Top, const QString& Key,
                          const QHash<QString, int>& Lines, const QString& File);

// The members of one JSON object, each checked and reported with its line.
class TJsonFields {
public:
    TJsonFields(QJsonObject Object, QString Path, const QHash<QString, int>& Lines, QString File)
        : FObject(std::move(Object)), FPath(std::move(Path)), FLines(Lines), FFile(std::move(File))
    {
    }

    int LineOf(const QString& Key) const
    {
        return FLines.value(FPath + u'/' + Key, FLines.value(FPath, 0));
    }
    [[noreturn]] void Fail(const QString& Key, const QString& Fault) const
    {
        throw EDataError(FFile, LineOf(Key), Fault);
    }

    void OnlyKeys(const QStringList& Known) const
    {
        for (const QString& key : FObject.keys()) {
            if (!Known.contains(key))
                Fail(key, QStringLiteral("unknown field \"%1\"").arg(key));
        }
    }

    bool Has(const QString& Key) const { return FObject.contains(Key); }

    QString Text(const QString& Key, bool Required, const QString& Default = {}) const
    {
        if (!FObject.contains(Key)) {
            if (Required)
                Fail(Key, QStringLiteral("the field \"%1\" is missing").arg(Key));
            return Default;
        }
        const QJsonValue v = FObject.value(Key);
        if (!v.isString())
            Fail(Key, QStringLiteral("the field \"%1\" must be a text").arg(Key));
        return v.toString();
    }

    int64_t Int(const QString& Key, int64_t Min, int64_t Max, bool Required,
                int64_t Default = 0) const
    {
        if (!FObject.contains(Key)) {
            if (Required)
                Fail(Key, QStringLiteral("the field \"%1\" is missing").arg(Key));
            return Default;
        }
        return IntValue(Key, FObject.value(Key), Min, Max);
    }

    bool Bool(const QString& Key, bool Default) const
    {
        if (!FObject.contains(Key))
            return Default;
        const QJsonValue v = FObject.value(Key);
        if (v.isBool())
            return v.toBool();
        if (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1))
            return v.toDouble() == 1;
        Fail(Key, QStringLiteral("the field \"%1\" must be true or false").arg(Key));
    }

    QStringList TextList(const QString& Key) const
    {
        QStringList list;
        if (!FObject.contains(Key))
            return list;
        const QJsonValue v = FObject.value(Key);
        if (!v.isArray())
            Fail(Key, QStringLiteral("the field \"%1\" must be a list of texts").arg(Key));
        for (const QJsonValue& item : v.toArray()) {
            if (!item.isString())
                Fail(Key, QStringLiteral("the field \"%1\" must be a list of texts").arg(Key));
            list << item.toString();
        }
        return list;
    }

    QList<int> IntList(const QString& Key, int64_t Min, int64_t Max) const
    {
        QList<int> list;
        if (!FObject.contains(Key))
            return list;
        const QJsonValue v = FObject.value(Key);
        if (!v.isArray())
            Fail(Key, QStringLiteral("the field \"%1\" must be a list of numbers").arg(Key));
        for (const QJsonValue& item : v.toArray())
            list << int(IntValue(Key, item, Min, Max));
        return list;
    }

private:
    int64_t IntValue(const QString& Key, const QJsonValue& V, int64_t Min, int64_t Max) const
    {
        const double d = V.toDouble();
        if (!V.isDouble() || d != std::floor(d))
            Fail(Key, QStringLiteral("the field \"%1\" must be a whole number").arg(Key));
        // Compared as doubles before any conversion: a number past the 64-bit range has no
        // whole value to convert to.
        if (d < double(Min) || d > double(Max) || d >= 0x1p63)
            Fail(Key, QStringLiteral("the field \"%1\" must lie between %2 and %3, not %4")
                          .arg(Key)
                          .arg(Min)
                          .arg(Max)
                          .arg(d, 0, 'g', 17));
        return int64_t(d);
    }

    QJsonObject FObject;
    QString FPath;
    const QHash<QString, int>& FLines;
    QString FFile;
};

} // namespace devserver
