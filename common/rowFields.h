#pragma once

#include <QChar>
#include <QString>
#include <cstdint>
#include <utility>

#include "common/myUtils.h"
#include "platform/rtl/sysUtils.h"

// A server or web-service row cut field by field from the front with CutFirstField, in its
// plain form (the field as cut) or its trimming form (the field trimmed as well).
class TRowFields {
public:
    TRowFields(QString Row, QChar Separator, bool Trimmed)
        : Rest(std::move(Row)), FSeparator(Separator), FTrimmed(Trimmed)
    {
    }

    // The next field, ended by the row's separator or by Separator.
    QString Next() { return Next(FSeparator); }
    QString Next(QChar Separator)
    {
        QString field;
        if (FTrimmed)
            trimmed::CutFirstField(Rest, Separator, field);
        else
            CutFirstField(Rest, Separator, field);
        return field;
    }
    // The next field as an integer; false (Value unchanged) when it is not one.
    bool NextInt(int32_t& Value, QChar Separator) { return TryStrToInt(Next(Separator), Value); }
    bool NextInt(int32_t& Value) { return NextInt(Value, FSeparator); }
    // The next field as an integer; raises EConvertError when it is not one.
    int32_t NextIntOrRaise() { return StrToInt(Next()); }
    // Nothing but blanks is left.
    bool AtEnd() const { return Trim(Rest).isEmpty(); }

    QString Rest; // what is not cut yet

private:
    QChar FSeparator; // the separator of the row's fields
    bool FTrimmed;    // fields are trimmed as well
};
