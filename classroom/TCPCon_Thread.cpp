/*
 * Turns classroom operations into length-prefixed binary requests and received bytes into queued
 * frame bodies. The UI thread appends text command lines; each cycle of the link thread reads the
 * socket, parses and sends one line, and counts towards the next hello. Bodies travel the other
 * way, through OnDataTruck into MsgStreamList, where CheckForData picks them up. User data and
 * destination must be set before ConnecteTo, which starts the link thread only after the log-in
 * has been written.
 */
#include "classroom/TCPCon_Thread.h"

#include <algorithm>
#include <chrono>

#include "common/myUtils.h"
#include "platform/rtl/sysUtils.h"

namespace classroom {

namespace {
// Request types of the classroom protocol, with the operation that sends each.
enum : uint8_t {
    ftLogin = 1,        // SendLogin
    ftEnterRoom = 2,    // EnterARoom
    ftLeaveRoom = 3,    // LeaveARoom
    ftChat = 4,         // SendSpeakMsg
    ftWorkReceived = 7, // NoticeReceivedWork
    ftWorkAction = 8,   // SendWorkActionToTeacher
    ftWorkFinished = 9, // FinishClassWork
    ftHello = 11,       // SayHelloToServer
    ftMute = 13,        // DisableAUserSendMsg
    ftMove = 23,        // SendStepInfo
    ftAnswer = 27,      // SendAnswer
};

// One request: the length is filled in by take().
class TFrameBuilder {
public:
    // Holds four bytes free for the length, then adds the type, which the length counts.
    // EnterARoom(5) gives 05 00 00 00, 02, 05 00 00 00: nine bytes, so the length is 9 - 4 = 5.
    explicit TFrameBuilder(uint8_t Type)
    {
        FBlock.reserve(64);
        FBlock.append(4, '\0');
        FBlock.append(char(Type));
    }
    TFrameBuilder& u8(uint8_t v)
    {
        FBlock.append(char(v));
        return *this;
    }
    // Low byte first, whatever the machine's own byte order. A negative id cast by the caller
    // keeps its two's complement bits, so -1 leaves as FF FF FF FF.
    TFrameBuilder& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            FBlock.append(char(v >> (8 * i)));
        return *this;
    }
    TFrameBuilder& bytes(const QByteArray& b)
    {
        FBlock.append(b);
        return *this;
    }
    // A 32-bit count, then the bytes.
    TFrameBuilder& text(const QByteArray& b) { return u32(uint32_t(b.size())).bytes(b); }
    // Writes the length over the four placeholder bytes and moves the block out, so it must be the
    // last call on a builder.
    QByteArray take()
    {
        const uint32_t n = uint32_t(FBlock.size() - 4);
        for (int i = 0; i < 4; ++i)
            FBlock[i] = char(n >> (8 * i));
        return std::move(FBlock);
    }

private:
    QByteArray FBlock;
};

void wipe(QByteArray& b)
{
    // The fill has to come first: after clear() there is no length left to overwrite.
    b.fill('\0');
    b.clear();
}

void wipe(QString& s)
{
    s.fill(u'\0');
    s.clear();
}
} // namespace

// Characters above U+00FF lose their high byte: U+00E9 becomes E9, but U+786E becomes 6E. The
// result has one byte per code unit, so its size equals Text.size().
QByteArray LowBytes(const QString& Text)
{
    QByteArray b(Text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Text.size(); ++i)
        b[i] = char(Text[i].unicode() & 0xFF);
    return b;
}

bool DecimalInRange(const QString& Text, int64_t Min, int64_t Max, int64_t& Value)
{
    // Eighteen digits stay below 10^18, which fits int64_t, so the loop needs no overflow check.
    // Leading zeros are accepted: "0080" gives 80.
    if (Text.isEmpty() || Text.size() > 18)
        return false;
    int64_t v = 0;
    for (const QChar c : Text) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    if (v < Min || v > Max)
        return false;
    // Written only on success; after a false the caller's old value still stands.
    Value = v;
    return true;
}

// An empty text passes, which is why ConnecteTo tests for emptiness separately.
bool FitsLoginField(const QString& Text)
{
    if (Text.size() > 255)
        return false;
    for (const QChar c : Text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

// --- connection ---------------------------------------------------------------------------

TPortableTCP_Connection::TPortableTCP_Connection(std::unique_ptr<TClassSocket> Socket)
    : TheSocket1(std::move(Socket))
{
}

TPortableTCP_Connection::~TPortableTCP_Connection()
{
    wipe(password);
    Disconnect();
}

void TPortableTCP_Connection::SetUserInfo(const QString& uName, const QString& pWord)
{
    username = uName;
    wipe(password);
    password = pWord;
}

void TPortableTCP_Connection::SetDest(const QString& IP, const QString& Port)
{
    DestIP = IP;
    DestPort = Port;
}

// On a link that already stands, the address checks and the reset are skipped and only a pending
// log-in is sent. With no password waiting, a standing link alone counts as success.
bool TPortableTCP_Connection::Connect()
{
    if (!TheSocket1)
        return false;
    if (!TheSocket1->Connected()) {
        if (DestIP.isEmpty() || username.isEmpty())
            return false;
        int64_t port = 0;
        if (!DecimalInRange(DestPort, 1, 65535, port))
            return false;
        if (!TheSocket1->Connect(DestIP, uint16_t(port), ConnectTimeoutMs))
            return false;
        // A new connection must not inherit the old one's error mark, which would make CheckData
        // return at once, nor a half-assembled frame that would swallow its first bytes.
        ErrorStatue = false;
        FAssembler.Reset();
    }
    // The log-in leaves as soon as the link stands, before anything else is sent.
    if (!username.isEmpty() && !password.isEmpty()) {
        const bool sent = SendLogin();
        // Wiped whether or not the write succeeded, so another log-in needs SetUserInfo first.
        wipe(password);
        if (!sent) {
            Disconnect();
            return false;
        }
    }
    return true;
}

void TPortableTCP_Connection::Disconnect()
{
    if (TheSocket1)
        TheSocket1->Close();
}

void TPortableTCP_Connection::CheckData()
{
    if (!TheSocket1 || ErrorStatue)
        return;
    if (!TheSocket1->Connected()) {
        // A socket that is merely not connected is no error; the mark is set only when the peer
        // has closed or the link failed.
        if (TheSocket1->PeerClosed())
            ErrorStatue = true;
        return;
    }
    const QByteArray got = TheSocket1->Read(ReadTimeoutMs);
    // Empty is also the normal answer of an idle link, so PeerClosed has to tell silence from a
    // close.
    if (got.isEmpty()) {
        if (TheSocket1->PeerClosed())
            ErrorStatue = true;
        return;
    }
    // One read may bring several frames or just part of one. The lambda copies each body, so the
    // queued stream does not depend on the assembler's buffer.
    const bool whole =
        FAssembler.Feed(reinterpret_cast<const uint8_t*>(got.constData()), got.size(),
                        [this](const uint8_t* Body, int64_t Size) {
                            auto frame = std::make_unique<TMemoryStream>(
                                QByteArray(reinterpret_cast<const char*>(Body), qsizetype(Size)));
                            if (OnDataTruck)
                                OnDataTruck(std::move(frame));
                        });
    // After a bad length the start of the next frame is unknown, so the stream cannot be picked up
    // again and the link is closed.
    if (!whole) {
        ErrorStatue = true;
        Disconnect();
    }
}

bool TPortableTCP_Connection::writeBlock(QByteArray Block)
{
    // The lock covers the wiping as well as the write; otherwise a second sender could fill the
    // scratch while this one zeroes it. Without a socket the answer is false, but the wiping still
    // runs.
    std::lock_guard lock(FSendLock);
    SendScratch.Clear();
    SendScratch.WriteBuffer(Block);
    SendScratch.SetPosition(0);
    const bool ok = TheSocket1 && TheSocket1->Write(SendScratch.Bytes());
    // The scratch may have held the log-in; nothing of a request stays behind.
    std::fill_n(SendScratch.Memory(), SendScratch.Size(), '\0');
    SendScratch.SetSize(0);
    wipe(Block);
    return ok;
}

// Each text has a one-byte count, so both must fit FitsLoginField, which ConnecteTo checks
// beforehand. Name "ab" and password "xyz" give a frame length of 1 + 1 + 2 + 1 + 3 = 8.
bool TPortableTCP_Connection::SendLogin()
{
    if (username.isEmpty() || password.isEmpty())
        return false;
    QByteArray name = LowBytes(username);
    QByteArray pass = LowBytes(password);
    const bool ok = writeBlock(TFrameBuilder(ftLogin)
                                   .u8(uint8_t(name.size()))
                                   .bytes(name)
                                   .u8(uint8_t(pass.size()))
                                   .bytes(pass)
                                   .take());
    wipe(pass);
    return ok;
}

bool TPortableTCP_Connection::EnterARoom(int32_t theID)
{
    return writeBlock(TFrameBuilder(ftEnterRoom).u32(uint32_t(theID)).take());
}

bool TPortableTCP_Connection::SayHelloToServer()
{
    return writeBlock(TFrameBuilder(ftHello).take());
}

bool TPortableTCP_Connection::LeaveARoom(int32_t theID)
{
    return writeBlock(TFrameBuilder(ftLeaveRoom).u32(uint32_t(theID)).take());
}

// The text's own count comes inside the frame length: "hi" gives 1 + 4 + 4 + 2 = 11.
bool TPortableTCP_Connection::SendSpeakMsg(int32_t RID, const QString& inStr)
{
    return writeBlock(TFrameBuilder(ftChat).u32(uint32_t(RID)).text(LowBytes(inStr)).take());
}

bool TPortableTCP_Connection::NoticeReceivedWork(int32_t theID)
{
    return writeBlock(
        TFrameBuilder(ftWorkReceived).u32(uint32_t(theID)).text(LowBytes(username)).take());
}

bool TPortableTCP_Connection::SendWorkActionToTeacher(int32_t theID, const QString& inStr)
{
    return writeBlock(TFrameBuilder(ftWorkAction)
                          .u32(uint32_t(theID))
                          .text(LowBytes(username))
                          .text(LowBytes(inStr))
                          .take());
}

bool TPortableTCP_Connection::FinishClassWork(int32_t theID)
{
    return writeBlock(TFrameBuilder(ftWorkFinished).u32(uint32_t(theID)).take());
}

// The frame's order is room, duration, name, the reverse of the fields in the queued command line.
bool TPortableTCP_Connection::DisableAUserSendMsg(const QString& theName, int32_t theDur,
                                                  int32_t RID)
{
    return writeBlock(TFrameBuilder(ftMute)
                          .u32(uint32_t(RID))
                          .u32(uint32_t(theDur))
                          .text(LowBytes(theName))
                          .take());
}

bool TPortableTCP_Connection::SendStepInfo(int32_t RID, uint8_t inColor, const QString& StepStr)
{
    // The move goes out without a count, so it must be exactly two bytes: longer text is cut and
    // shorter text padded, "d" becoming 64 00.
    const QByteArray step = LowBytes(StepStr.left(2)).leftJustified(2, '\0');
    return writeBlock(TFrameBuilder(ftMove).u32(uint32_t(RID)).u8(inColor).bytes(step).take());
}

bool TPortableTCP_Connection::SendAnswer(int32_t RID, const QString& inStr)
{
    // An empty text sends a zero byte. Queued answers do not get here empty, as RunClassCommand
    // skips them.
    const uint8_t answer = inStr.isEmpty() ? 0 : uint8_t(inStr[0].unicode() & 0xFF);
    return writeBlock(TFrameBuilder(ftAnswer).u32(uint32_t(RID)).u8(answer).take());
}

// --- link thread --------------------------------------------------------------------------

TThreadForTCP_New::TThreadForTCP_New(std::unique_ptr<TClassSocket> Socket)
    : selfConnector(std::make_unique<TPortableTCP_Connection>(std::move(Socket)))
{
    // Runs inside CheckData on the polling thread, while CheckForData takes from the same list on
    // another; hence the lock.
    selfConnector->OnDataTruck = [this](std::unique_ptr<TMemoryStream> Body) {
        std::lock_guard lock(FFrameLock);
        MsgStreamList.push_back(std::move(Body));
    };
}

TThreadForTCP_New::~TThreadForTCP_New()
{
    // Stopping comes before the join: it ends the pause and any read in progress. The join must
    // finish before the members go, because run() uses them to its end.
    DisConnecte();
    if (FThread.joinable())
        FThread.join();
    wipe(thePassword);
}

void TThreadForTCP_New::SetUserInfo(const QString& UName, const QString& UPassWD)
{
    theName = UName;
    wipe(thePassword);
    thePassword = UPassWD;
}

void TThreadForTCP_New::SetIPAndPort(const QString& IP, const QString& Port)
{
    theIP = IP;
    thePort = Port;
}

// The password is used up by each call, whether refused or handed on, so another try needs
// SetUserInfo first.
bool TThreadForTCP_New::ConnecteTo()
{
    const bool usable = !theIP.isEmpty() && !thePort.isEmpty() && !theName.isEmpty() &&
                        !thePassword.isEmpty() && FitsLoginField(theName) &&
                        FitsLoginField(thePassword);
    if (!usable) {
        wipe(thePassword);
        return false;
    }
    selfConnector->SetUserInfo(theName, thePassword);
    wipe(thePassword);
    selfConnector->SetDest(theIP, thePort);
    selfConnector->theRID = theRID;
    if (!selfConnector->Connect())
        return false;
    // Starting after Connect lets the log-in leave before any queued line. The joinable() test
    // matters because assigning to a std::thread that is still joinable terminates the program.
    if (StartsOnConnect && !FThread.joinable())
        FThread = std::thread([this] { run(); });
    return true;
}

std::unique_ptr<TMemoryStream> TThreadForTCP_New::CheckForData()
{
    std::lock_guard lock(FFrameLock);
    if (MsgStreamList.empty())
        return nullptr;
    auto frame = std::move(MsgStreamList.front());
    MsgStreamList.pop_front();
    return frame;
}

void TThreadForTCP_New::DisConnecte()
{
    {
        // Changing OnRun under the lock keeps the change from falling between run()'s test and its
        // wait, where the notification would be missed and the pause would last its full time.
        std::lock_guard lock(FWakeLock);
        OnRun = false;
    }
    FWake.notify_all();
    selfConnector->Disconnect();
    // With no thread there is no run() to set the mark at its end.
    if (!FThread.joinable())
        FFinished = true;
}

// A line is a command number and its fields, separated by spaces. Free text comes last, so it may
// contain spaces itself.
void TThreadForTCP_New::queue(const QString& Line)
{
    std::lock_guard lock(FCommandLock);
    CommandList.append(Line);
}

void TThreadForTCP_New::EnterARoom()
{
    queue(QStringLiteral("1 %1").arg(theRID));
}

void TThreadForTCP_New::LevelARoom(int32_t theID)
{
    queue(QStringLiteral("2 %1").arg(theID));
}

void TThreadForTCP_New::NoticeReceivedWork(int32_t theID)
{
    queue(QStringLiteral("3 %1").arg(theID));
}

void TThreadForTCP_New::SendSpeakMsg(int32_t RID, const QString& inStr)
{
    // The text is joined on after arg() has run, so a "%1" typed by the user stays as it is.
    queue(QStringLiteral("4 %1 ").arg(RID) + inStr);
}

void TThreadForTCP_New::SendBoardActionToTeacher(int32_t theID, const QString& inStr)
{
    queue(QStringLiteral("5 %1 ").arg(theID) + inStr);
}

void TThreadForTCP_New::FinishClassWork(int32_t theID)
{
    queue(QStringLiteral("6 %1").arg(theID));
}

void TThreadForTCP_New::DisableAUserSendMsg(const QString& UserName, int32_t theDur, int32_t RID)
{
    queue(QStringLiteral("7 ") + UserName + QStringLiteral(" %1 %2").arg(theDur).arg(RID));
}

void TThreadForTCP_New::SendWeGoMsg(int32_t RID, const QString& instr)
{
    queue(QStringLiteral("8 %1 ").arg(RID) + instr);
}

void TThreadForTCP_New::SendAnswerToTeacher(int32_t theID, const QString& inStr)
{
    queue(QStringLiteral("9 %1 ").arg(theID) + inStr);
}

int32_t TThreadForTCP_New::QueuedCommands()
{
    std::lock_guard lock(FCommandLock);
    return int32_t(CommandList.size());
}

int32_t TThreadForTCP_New::QueuedFrames()
{
    std::lock_guard lock(FFrameLock);
    return int32_t(MsgStreamList.size());
}

void TThreadForTCP_New::RunClassCommand()
{
    QString line;
    {
        // Held only while the line is taken, so a slow write does not block the UI thread in
        // queue().
        std::lock_guard lock(FCommandLock);
        if (CommandList.isEmpty())
            return;
        line = CommandList.takeFirst();
    }
    TPortableTCP_Connection& c = *selfConnector;
    QString field;
    // Each call cuts the next field off line, so the order of calls is the order of fields. For "4
    // 12 hello all" the switch reads 4, case 4 reads 12, and "hello all" is left as the text.
    const auto number = [&] {
        CutFirstField(line, u' ', field);
        return StrToInt(field);
    };
    bool sent = true;
    try {
        switch (number()) {
        case 1:
            // Uses theRID as it stands when the line runs; the number in the line is not read.
            sent = c.EnterARoom(theRID);
            break;
        case 2:
            sent = c.LeaveARoom(number());
            break;
        case 3:
            sent = c.NoticeReceivedWork(number());
            break;
        case 4: {
            const int32_t rid = number();
            sent = c.SendSpeakMsg(rid, line);
            break;
        }
        case 5: {
            const int32_t rid = number();
            // A failed homework action is told to the student; the link stays as it is.
            if (!c.SendWorkActionToTeacher(rid, line) && OnSendError)
                OnSendError(QStringLiteral("Error when send Stream..."));
            break;
        }
        case 6:
            sent = c.FinishClassWork(number());
            break;
        case 7: {
            QString name;
            CutFirstField(line, u' ', name);
            // Read in its own statement because C++ does not fix the order in which arguments are
            // evaluated; two number() calls in one argument list could swap duration and room.
            const int32_t minutes = number();
            sent = c.DisableAUserSendMsg(name, minutes, number());
            break;
        }
        case 8: {
            const int32_t rid = number();
            QString colour;
            QString letters;
            // For "8 12 B[pd]" the room is 12, colour "B" and letters "pd", sent as colour 1. Any
            // colour text other than "B" is sent as 2.
            CutFirstField(line, u'[', colour);
            CutFirstField(line, u']', letters);
            // The frame carries exactly two coordinate letters; any other move is not sent.
            if (letters.size() == 2)
                sent = c.SendStepInfo(rid, colour == u"B" ? 1 : 2, letters);
            break;
        }
        case 9: {
            const int32_t rid = number();
            if (!line.isEmpty())
                sent = c.SendAnswer(rid, line);
            break;
        }
        default:
            break;
        }
    } catch (const EConvertError&) {
        // A line whose numbers do not convert is dropped.
    }
    // Unknown commands, skipped moves and dropped lines leave sent true, so only a failed write
    // declares the link lost.
    if (!sent)
        CurrentDisConnected = true;
}

void TThreadForTCP_New::RunCycle()
{
    // Once the link is lost, cycles neither read nor send, though the thread keeps turning until
    // DisConnecte stops it.
    if (CurrentDisConnected)
        return;
    selfConnector->CheckData();
    RunClassCommand();
    // Eighty cycles with 25 ms pauses make at least about 2 seconds between hellos. Six hellos
    // without a reply, some 12 seconds, then meet the LostHellos test below.
    if (++RunCount >= HelloCycles) {
        if (!selfConnector->SayHelloToServer())
            CurrentDisConnected = true;
        ++SayHelloCount;
        RunCount = 0;
    }
    // A closed or broken stream counts as lost once the form has taken the frames that came
    // before it (a displaced account's type 5 comes just before the close).
    if (SayHelloCount >= LostHellos || (selfConnector->ErrorStatue && QueuedFrames() == 0))
        CurrentDisConnected = true;
}

void TThreadForTCP_New::run()
{
    while (OnRun) {
        RunCycle();
        std::unique_lock lock(FWakeLock);
        // The predicate ends the pause at once if the stop came during the cycle, and sends chance
        // wake-ups back to waiting.
        FWake.wait_for(lock, std::chrono::milliseconds(CycleMs), [this] { return !OnRun; });
    }
    selfConnector->Disconnect();
    {
        std::lock_guard lock(FFrameLock);
        MsgStreamList.clear();
    }
    // Set last, so whoever sees Finished() knows that the socket is closed and the unread frames
    // are gone.
    FFinished = true;
}

} // namespace classroom
