#pragma once
// The match program's window in this process, one program folder a student, as the
// end-to-end roads and the screen tour drive it: started from a launch record as the main
// client writes it, its timers run by hand.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>

#include "match/hall/mainf.h"
#include "platform/os/settings.h"

namespace e2e {

// A seeded account's record, and its password.
QJsonObject SeededAccount(const QString& Name);
QString SeededPassword(const QString& Name);

// The launch record of Name for Match on the match server at Port, its password field empty
// as the main client writes it.
QString MatchLaunchRecord(const QString& Name, int Port, int32_t Match);

// One student's match client: a program folder of its own holding the server's settings, the
// window on hand-driven timers.
struct TMatchClient {
    QTemporaryDir Dir;
    std::unique_ptr<match::mainf::Tmainfrm> Form;
    int Ended = 0;

    QString Folder() const { return Dir.path() + u'/'; }
    match::newbisai::TnewbisaiFrame& Hall() const { return *Form->newbisaiFrame(); }
    // The text of the open tab of Match; empty when none is open.
    QString TabText(int32_t Match) const;
    // The match frame of Match's tab, or null.
    match::bisai::TbisaiFrame* Frame(int32_t Match) const;
    // The texts of the room tabs of Match's frame, joined by "|".
    QString RoomTabs(int32_t Match) const;
    // Starts the window with Record and Password (the main client's pipe). With OwnEnd the
    // window ends as the program does, by leaving the event loop; otherwise its end is
    // counted.
    void Start(const TPlatformSettings& Settings, const QString& Record, const QString& Password,
               bool OwnEnd = false);
    // One step of Ms of the window's and the hall's timers.
    void Step(int Ms = 25);
};

// Runs the event loop and every client's timers until Condition holds or BoundMs have passed;
// answers Condition.
bool PumpMatchClients(const QList<TMatchClient*>& Clients, const std::function<bool()>& Condition,
                      int BoundMs = 5000);

} // namespace e2e
