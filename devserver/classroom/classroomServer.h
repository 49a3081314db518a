#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <deque>
#include <memory>
#include <vector>

#include "devserver/classroom/classList.h"
#include "devserver/classroom/classRecords.h"
#include "devserver/classroom/classRoom.h"
#include "devserver/linkModule.h"
#include "devserver/serverClock.h"

namespace devserver::classroom {

class TClassroomHandler;

// What one connection sent, kept for the state page.
struct TConnectionRecord {
    uint64_t Id = 0;
    QString User;
    uint32_t Room = 0;
    bool Open = true;
    QList<QJsonObject> Requests; // type, server time, the frame in hex (no password)
    int64_t Dropped = 0;         // requests no longer kept
    int64_t KeptChars = 0;       // the hex characters of the requests kept
    int64_t Sent = 0;            // the bytes of the frames handed to the connection
};

// The classroom server: students log in, enter rooms and talk to the class there; each room
// plays its scripted class on the server's clock. Own switches: "nohello", "silent",
// "refuseroom", "refuseleave", "displace", "badlength[=N]", "badinner", "garbage=N",
// "burst=S", "novoice". Control pages: /_dev/classroom?room=ID&do=ACTION runs one script
// action now, /_dev/classroom/state shows the rooms, what every connection sent and how many
// bytes it was sent. The rooms and the past classes of pastclasses.json, recorded at start,
// make the hall's class list (classList.h).
class TClassroomServer : public TLinkModule {
public:
    explicit TClassroomServer(TServerContext& Context);
    ~TClassroomServer() override;

    QString Link() const override { return QStringLiteral("classroom"); }
    int DefaultPort() const override { return 8004; }
    QList<TSwitchDecl> OwnSwitches() const override;
    void LoadData(const TDataFolder& Data) override;
    void AddPages(TWebPages& Pages) override;
    void Listening() override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;

    TClassList& List() { return *FList; }
    TClassRoom* Room(uint32_t Id) const;
    QList<TClassRoom*> Rooms() const;
    QJsonObject StateJson() const;

private:
    friend class TClassroomHandler;

    struct TRoomSlot {
        std::unique_ptr<TClassRoom> Room;
        std::unique_ptr<TClockTimer> Wake;
        std::unique_ptr<TClockTimer> Start;
    };

    // Which time a one-shot switch (displace, garbage, badlength, badinner, burst) has been
    // set: a connection acts on each setting once.
    uint64_t Generation(const QString& Switch) const { return FGenerations.value(Switch, 1); }
    void SwitchSet(const TFaultSpec& Spec);
    // Closes the other connections of User after its new log-in.
    void Displace(TClassroomHandler& Newcomer, const QString& User);
    std::shared_ptr<TConnectionRecord> NewRecord(uint64_t Id);
    // Runs an action line of the control page in a room; false with the fault.
    bool RunAction(const QString& Room, const QString& Line, QString& Fault);

    std::unique_ptr<TClassRecords> FRecords;
    std::unique_ptr<TClassList> FList;
    std::vector<TRoomSlot> FRooms;
    QList<TClassroomHandler*> FHandlers;
    QMap<QString, uint64_t> FGenerations;
    std::deque<std::shared_ptr<TConnectionRecord>> FConnections;
};

} // namespace devserver::classroom
