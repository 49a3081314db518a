#pragma once
// The debug logger: one line per call on standard error (which the start script keeps in its
// log), for failures that are caught and go no further.

#include <QString>
#include <typeinfo>

namespace homework {

class TLogger {
public:
    // The program's logger, made on first use; it belongs to the class.
    static TLogger& GetInstance();
    static void ReleaseInstance();

    // Writes "tag (object): msg" when debugging is on; the object is its class name and
    // address ("Nil" for none).
    template <class T> void d(const QString& tag, const T* Instance, const QString& msg)
    {
        Write(tag, Instance ? ObjectText(typeid(*Instance), Instance) : QStringLiteral("Nil"), msg);
    }
    void d(const QString& tag, std::nullptr_t, const QString& msg);

    // Whether lines are written.
    bool IsDebug() const { return FIsDebug; }
    // A test's own sink in place of standard error; null restores standard error.
    void SetSink(QString* Sink) { FSink = Sink; }

    // "ClassName@address" for an object of Type at Address.
    static QString ObjectText(const std::type_info& Type, const void* Address);

private:
    TLogger() = default;
    void Write(const QString& tag, const QString& object, const QString& msg);

    bool FIsDebug = true;     // lines are written; nothing clears it
    QString* FSink = nullptr; // a test's sink, or null for standard error
};

} // namespace homework
