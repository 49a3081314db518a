#pragma once

// The checks every homework seed reader shares: the fields served to the programs, the plain
// names the pages hand out, and the JSON members of the seed files (each fault with its line).
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "devserver/jsonFields.h"

namespace devserver::homework {

// What a field served to the programs must not be: cut by the programs at Separators, and
// trimmed (a quote at its start would make the field cutter keep a quoted phrase). Empty when
// the field may be served; an empty field is refused unless Empty.
QString FieldFault(const QString& Value, const QString& Separators, bool Empty = true);

// A name the server hands out or takes back: printable ASCII, no blank, no path.
bool IsPlainName(const QString& Name);

// The text before a file name's first ".".
QString MainName(const QString& FileName);

// A text field of a JSON object that the programs cut at Separators.
QString ServedText(const TJsonFields& F, const QString& Key, const QString& Separators,
                   bool Required = true, bool Empty = true);

// The object under Key of a JSON object whose members are keyed by name (empty when absent).
QJsonObject NamedObject(const TJsonFields& F, const QJsonObject& O, const QString& Key);

// The list under Key (empty when absent).
QJsonArray ListOf(const TJsonFields& F, const QJsonObject& O, const QString& Key);

// The entry at Path, which must be an object.
TJsonFields ObjectAt(const QJsonValue& V, const QString& Path, const QHash<QString, int>& Lines,
                     const QString& File);

// Whether Text is a date "yyyy-MM-dd".
bool IsDate(const QString& Text);

} // namespace devserver::homework
