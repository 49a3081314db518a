/*
 * Switches Qt's GLib event loop through QT_NO_GLIB, remembering separately whether it was set,
 * because an unset and an empty variable both read as empty.
 */
#include "devserver/serverLoop.h"

#include <QtGlobal>

namespace devserver {

namespace {
const char* const NoGLib = "QT_NO_GLIB";
}

TServerLoopChoice::TServerLoopChoice(bool GLib)
    : FWasSet(qEnvironmentVariableIsSet(NoGLib)), FWas(qgetenv(NoGLib))
{
    if (GLib)
        qunsetenv(NoGLib);
    else
        qputenv(NoGLib, "1");
}

TServerLoopChoice::~TServerLoopChoice()
{
    if (FWasSet)
        qputenv(NoGLib, FWas);
    else
        qunsetenv(NoGLib);
}

} // namespace devserver
