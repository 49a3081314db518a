#pragma once
// The hall frames of the match centre's words, built in one place: "Baoming" and "Cancel" of a
// match, "Update" of the list and "Paire" of a pairing list.

#include <QByteArray>
#include <QString>
#include <optional>

// The frame of Word with its field Rest, or none for a word without a frame and for a field
// that is not a decimal number from 0 to 4294967295 (never wrapped into one).
std::optional<QByteArray> MatchCentreFrame(const QString& Word, const QString& Rest);
