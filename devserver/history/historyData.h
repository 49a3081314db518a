#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "devserver/dataFolder.h"
#include "devserver/serverState.h"

// The game history's seed, history.json: finished games between seeded accounts, each with
// its record an SGF file of the data folder, read at start and checked.
namespace devserver::history {

// Reads history.json (File names it in faults); ReadRecord gives the bytes of a record file
// named in it, relative to the data folder, or raises EDataError. A game whose players are
// not both accounts is checked and left out. Raises EDataError.
QList<THistoryEntry> ParseHistoryData(const QByteArray& Bytes, const QString& File,
                                      const QList<TAccount>& Accounts,
                                      const std::function<QByteArray(const QString&)>& ReadRecord);

} // namespace devserver::history
