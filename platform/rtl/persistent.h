#pragma once

#include <QString>

#include "platform/rtl/exceptions.h"

// The runtime's assignable object: Dest.Assign(Source) asks Source to copy itself into Dest.
// A class that knows how to fill another overrides AssignTo; the base refuses with
// EConvertError, as does every class for a target it does not know.
class TPersistent {
public:
    virtual ~TPersistent() = default;

    // Copies Source into this object through Source's AssignTo.
    void Assign(const TPersistent& Source) { Source.AssignTo(*this); }
    // The class name shown in the refusal.
    virtual QString ClassName() const { return QStringLiteral("TPersistent"); }
    // Raises EConvertError "Cannot assign a <this class> to a <Dest's class>".
    virtual void AssignTo(TPersistent& Dest) const
    {
        throw EConvertError(
            QStringLiteral("Cannot assign a %1 to a %2").arg(ClassName(), Dest.ClassName()));
    }

protected:
    TPersistent() = default;
    TPersistent(const TPersistent&) = default;
    TPersistent& operator=(const TPersistent&) = default;
};
