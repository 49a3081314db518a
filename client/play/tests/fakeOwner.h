#pragma once
// The tests' owner of game rooms: it binds a room's OnSendOut and records every word in order,
// feeds the server's numbered lines to the room as the lobby's room-event table does, sets
// games up in the lobby's order (mode, clocks, moves), optionally echoes the seat's proposals
// as the server does, and releases a room from inside its "EXITOBS" or "CLOSE" word the way
// the lobby does: FreeAll, then deleteLater of the tab holding it, never a delete inside the
// word.

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "client/play/gameboard.h"
#include "common/myUtils.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace room_test {

using play::TMatchWindow;

// A program folder of its own: the sound files and pictures the room asks for, as empty
// sounds and small pictures.
class TProgramFolder {
public:
    explicit TProgramFolder(bool Filled = true)
    {
        SetProgramFolder(Dir.path());
        if (!Filled)
            return;
        QStringList sounds = {"wav/eat.wav", "wav/dang.wav", "wav/dang1.wav"};
        for (int n = 1; n <= 30; ++n)
            sounds << QStringLiteral("wav/tarno_%1.wav").arg(n);
        for (int n = 0; n <= 5; ++n)
            sounds << QStringLiteral("dumiao/%1.wav").arg(n);
        for (const QString& s : sounds)
            Touch(s);
        for (const char* p : {"radiz/win.bmp", "radiz/lost.bmp"})
            Picture(QLatin1String(p), Qt::green);
        for (int n = 1; n <= 11; ++n)
            Picture(QStringLiteral("radiz/touxiang%1.png").arg(n), Qt::blue);
        for (const char* set : {"ping", "yin", "shu"})
            for (int n = 1; n <= 4; ++n)
                Picture(QStringLiteral("shengfu/%1%2.png").arg(QLatin1String(set)).arg(n), Qt::red);
    }
    ~TProgramFolder() { SetProgramFolder(QString()); }

    // An empty file at Relative.
    void Touch(const QString& Relative)
    {
        QDir(Dir.path()).mkpath(QFileInfo(Relative).path());
        QFile f(Dir.filePath(Relative));
        (void)f.open(QIODevice::WriteOnly);
    }
    // A small one-coloured picture at Relative.
    void Picture(const QString& Relative, const QColor& Colour)
    {
        QDir(Dir.path()).mkpath(QFileInfo(Relative).path());
        QImage i(8, 8, QImage::Format_ARGB32);
        i.fill(Colour);
        i.save(Dir.filePath(Relative));
    }
    void Remove(const QString& Relative) { QFile::remove(Dir.filePath(Relative)); }

    QTemporaryDir Dir;
};

// One person of the owner's table: id, shown name, rank, role.
struct TPerson {
    QString Id, Name, Rank, Role;
    QString Entry() const { return Id + u'`' + Name + u'`' + Rank + u'`' + Role; }
};

class TFakeOwner {
public:
    // A room of the owner's Values and Form; an Allowance above 0 is given with
    // SetMaxBrokenTime before StartShowBoard, as the match client's owner gives its match's.
    explicit TFakeOwner(std::shared_ptr<play::TRoomShared> Values = {},
                        const play::TRoomPolicy& Form = play::TRoomPolicy::Lobby(),
                        int32_t Allowance = 0)
        : Shared(Values ? std::move(Values) : std::make_shared<play::TRoomShared>()), Policy(Form)
    {
        Tab = new QWidget;
        Room = new TMatchWindow(Tab, Shared, Policy);
        Room->SetManualTimers();
        Room->selfUserName = QStringLiteral("me");
        if (Allowance > 0)
            Room->SetMaxBrokenTime(Allowance);
        Room->StartShowBoard();
        Room->OnSendOut = [this](QString& Msg) { OnWord(Msg); };
    }
    ~TFakeOwner()
    {
        if (Tab) {
            if (Room)
                Room->FreeAll();
            delete Tab.data();
        }
    }
    TFakeOwner(const TFakeOwner&) = delete;
    TFakeOwner& operator=(const TFakeOwner&) = delete;

    // ----- what the room says
    void OnWord(const QString& Msg)
    {
        Words << Msg;
        if (Echo && Msg.startsWith(u"STEP ")) {
            const QChar colour = Room->boardtype() == taBTSelfwhite ? QChar(u'W') : QChar(u'B');
            Line(QStringLiteral("250001 12 %1 %2 %3[%4]")
                     .arg(Room->whiteTime())
                     .arg(Room->blackTime())
                     .arg(colour)
                     .arg(Msg.mid(5)));
        }
        if (Msg == u"EXITOBS" || Msg == u"CLOSE")
            Release();
    }
    // The lobby's release: the room frees its parts, the tab goes after the word returns.
    void Release()
    {
        if (!Room || !Tab)
            return;
        Room->FreeAll();
        Tab->deleteLater();
    }
    // Runs the deferred deletions, as the event loop does after the word.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // ----- the server's lines, as the lobby routes them to the room
    void Line(const QString& Text)
    {
        QString rest = Text, code, id;
        CutFirstField(rest, u' ', code);
        CutFirstField(rest, u' ', id);
        QString a, b;
        if (code == u"250001") {
            CutFirstField(rest, u' ', a);
            CutFirstField(rest, u' ', b);
            Room->SetwhiteTime(a.toInt());
            Room->SetblackTime(b.toInt());
            Room->playeatsound = TabActive;
            Room->ReceiveStep(rest.trimmed());
        } else if (code == u"250005") {
            CutFirstField(rest, u' ', a);
            CutFirstField(rest, u' ', b);
            Room->SetwhiteTime(a.toInt());
            Room->SetblackTime(b.toInt());
        } else if (code == u"250010") {
            Room->OppWantPeace();
        } else if (code == u"250011") {
            if (rest.trimmed() == u"0")
                Room->OppDeclinePeace();
        } else if (code == u"250012") {
            const QString n = rest.trimmed();
            if (n == u"0")
                Room->OppWantCount();
            else if (n == u"2")
                Room->OppDeclineCount();
            else if (n == u"3")
                Room->Setboardtype(taBTCalc);
        } else if (code == u"250013") {
            Room->ReceiveMove(rest.trimmed(), 1);
        } else if (code == u"250030") {
            Room->ReceiveMove(rest.trimmed(), 2);
        } else if (code == u"250031") {
            Room->ReceiveMove(rest.trimmed(), 0);
        } else if (code == u"250014") {
            Room->ReceiveResult(rest.trimmed());
        } else if (code == u"250021") {
            Room->SelfGameStartBroken();
        } else if (code == u"240005") {
            Room->SelfGameBrokenBack();
        } else if (code == u"240004") {
            Room->receiveInformation(rest.trimmed());
            if (Room)
                Room->Setboardtype(taBTLocal);
        } else if (code == u"240006" || code == u"250024") {
            Room->AddUserIn(People[rest.trimmed()].Entry());
        } else if (code == u"240007") {
            Room->AddUserOut(People[rest.trimmed()].Entry());
        } else if (code == u"230007") {
            // 230007 user id, game id, Base64 text: the user id stands where the game id does
            QString game;
            CutFirstField(rest, u' ', game);
            Room->AddKibitz(People[id].Name + u' ' + Base64DecodeText(rest.trimmed()));
        } else if (code == u"260008") {
            Room->ShowNetOk();
        } else if (code == u"800001") {
            Room->ReceiveTizi(rest.trimmed());
        }
    }

    // ----- set-ups in the lobby's order
    // Both clock bars 0 to Main, both clocks at Main.
    void Clocks(int Main)
    {
        Room->bptime->setRange(0, Main);
        Room->wptime->setRange(0, Main);
        Room->SetwhiteTime(Main);
        Room->SetblackTime(Main);
    }
    // A new own game after an accepted challenge.
    void NewGame(TAliasBoardType Seat, int Handicap = 0, int Property = 1)
    {
        Room->GameProperty = Property;
        Room->ResetSize(Property == 1 ? 19 : 13);
        Room->komiStr = Property == 3 ? QStringLiteral("0.0") : QStringLiteral("7.5");
        Room->handi = Handicap;
        Room->bpName->setText(QStringLiteral("黑[1段]"));
        Room->wpName->setText(QStringLiteral("白[2段]"));
        if (Property == 3)
            Room->LoadStepsBuffer(QStringLiteral("B[GG];W[GH];B[HH];W[HG];"));
        Room->isPlaying = true;
        Clocks(600);
        Room->Setboardtype(Seat);
        Room->StartSelfGame();
    }
    // A game the user joins as a seat or watches, with its moves so far.
    void Join(TAliasBoardType Mode, const QString& Moves, int Size = 19)
    {
        Room->ResetSize(Size);
        Room->komiStr = QStringLiteral("7.5");
        Room->isObserving = Mode == taBTObserve;
        Room->Setboardtype(Mode);
        Clocks(600);
        Room->LoadStepsBuffer(Moves);
    }
    // n alternating moves from black, as the server echoes them, continuing the walk of the
    // earlier calls: black fills the left columns and white the right ones, an empty column
    // between them, so nothing is ever captured.
    void PlayMoves(int n)
    {
        for (int i = 0; i < n; ++i, ++Walked)
            Line(QStringLiteral("250001 12 600 600 %1[%2]")
                     .arg(QChar(Walked % 2 ? u'W' : u'B'))
                     .arg(WalkPoint(Walked, Board().BoardSize())));
    }
    // The k-th point of the walk on a board of Size lines.
    static QString WalkPoint(int k, int Size)
    {
        static const QString letters = QStringLiteral("ABCDEFGHJKLMNOPQRST");
        const int band = (Size - 1) / 2; // columns of one colour
        const int column = (k % 2 ? band + 1 : 0) + (k / 2) % band;
        const int row = (k / 2) / band % Size;
        return QString(letters[column]) + letters[row];
    }

    // ----- test support
    // Words since the last call.
    QStringList TakeWords()
    {
        QStringList w = Words;
        Words.clear();
        return w;
    }
    // The log's lines.
    QStringList Log() const
    {
        const QString text = Room->Memo1->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }
    // The board of the room.
    go::forplay::TvgWQBoard& Board() const { return *Room->selfBoard; }
    // The rules board's value at the 1-based point.
    int At(int Column, int Row) const { return Board().RulesBoard().Board[Row - 1][Column - 1]; }
    // Hovers and releases the left button over the 1-based point of the room's board.
    void Click(int Column, int Row)
    {
        const QPointF c = Board().Geometry().Centre(Column, Row);
        Board().MouseMove(0, float(c.x()), float(c.y()));
        Board().MouseUp(go::mbLeft, 0, float(c.x()), float(c.y()));
    }

    std::shared_ptr<play::TRoomShared> Shared;
    const play::TRoomPolicy& Policy;
    QPointer<QWidget> Tab;
    QPointer<TMatchWindow> Room;
    QStringList Words;
    bool Echo = false;     // answer "STEP p" as the server does
    int Walked = 0;        // moves PlayMoves has played
    bool TabActive = true; // the room's tab is the active one
    std::map<QString, TPerson> People = {
        {"7", {"7", "小明", "3级", "0"}},
        {"8", {"8", "王老师", "1段", "1"}},
        {"9", {"9", "网管", "5段", "2"}},
    };
};

// The fixture of most tests: a filled program folder, the sound recorder, a cleared message
// recorder that answers No unless a test says otherwise, and one fake owner with its room.
class RoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = std::make_unique<TProgramFolder>(FilledFolder());
        SetSoundRecorder(&Sounds);
        Messages = MessageRecorder();
        Messages->Clear();
        Messages->DefaultAnswer = mrNo;
        Owner = std::make_unique<TFakeOwner>(SharedValues(), RoomPolicy());
    }
    void TearDown() override
    {
        Owner.reset();
        TFakeOwner::Flush();
        SetSoundRecorder(nullptr);
        Messages->DefaultAnswer = mrNone;
        Messages->Clear();
        Folder.reset();
    }
    virtual bool FilledFolder() const { return true; }
    virtual std::shared_ptr<play::TRoomShared> SharedValues() const { return {}; }
    virtual const play::TRoomPolicy& RoomPolicy() const { return play::TRoomPolicy::Lobby(); }

    TMatchWindow& R() { return *Owner->Room; }
    // Answers the next questions in order.
    void Answer(std::initializer_list<TModalResult> Answers)
    {
        for (TModalResult a : Answers)
            Messages->Answers << a;
    }
    // The boxes' texts, and the sounds asked for, since the last call.
    QStringList TakeBoxes()
    {
        QStringList t = Messages->Texts();
        Messages->Messages.clear();
        return t;
    }
    QStringList TakeSounds()
    {
        QStringList s = Sounds.Files;
        Sounds.Files.clear();
        return s;
    }

    std::unique_ptr<TProgramFolder> Folder;
    TSoundRecorder Sounds;
    TMessageRecorder* Messages = nullptr;
    std::unique_ptr<TFakeOwner> Owner;
};

} // namespace room_test
