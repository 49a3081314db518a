#pragma once
// The school-match frame's tests: a frame set up in the shell's calling order on a scripted
// link socket, its words and the lines it sends recorded, and helpers that build the rows of
// the match link.

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "client/match/bisaiF.h"
#include "client/net/tests/scriptedConnectorSocket.h"
#include "client/play/tests/fakeOwner.h"
#include "platform/ui/messageBox.h"

namespace school_test {

class TTestFrame : public school::TbisaiFrame {
public:
    using TbisaiFrame::canPlayWav;
    using TbisaiFrame::ChatInfoList;
    using TbisaiFrame::checkCount;
    using TbisaiFrame::FSettings;
    using TbisaiFrame::NotTreated;
    using TbisaiFrame::NowCheckNet;
    using TbisaiFrame::qiziType;
    using TbisaiFrame::selfRoleID;
    using TbisaiFrame::selfSchoolId;
    using TbisaiFrame::TbisaiFrame;
    using TbisaiFrame::TcpConnector;
    using TbisaiFrame::WorkListView;
};

// A user row of the link: login, shown name, rating, then record, school and role.
inline QString UserRow(const QString& Login, const QString& Shown, int32_t Role = 0,
                       int32_t School = 23)
{
    return Login + u' ' + Shown + QStringLiteral(" 5200 x 10 5 ") + QString::number(School) +
           QStringLiteral(" bj 1_30 ") + QString::number(Role) + QStringLiteral("_7 1 x 1");
}

// A game row: id, white, black, handicap, komi, status, main time.
inline QString GameRow(int32_t Id, const QString& White, const QString& Black)
{
    return QString::number(Id) + u' ' + White + u' ' + Black + QStringLiteral(" 0 6.5 1 600");
}

class SchoolFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Frame = std::make_unique<TTestFrame>(Settings);
        Frame->SetManualTimers();
        Frame->SocketFactory = [Script = Script] {
            return std::make_unique<connectortest::TScriptedConnectorSocket>(Script);
        };
        Frame->RandomDigit = [this] { return Digit; };
        Frame->onSendout = [this](QString& Word) { Words << Word; };
        Frame->Init();
        Frame->SetTest(QStringLiteral("校际联赛"));
        Frame->SetLunci(2);
        Frame->SetGameid(1);
        Frame->SetServerInfo(QStringLiteral("127.0.0.1"), 8005, QStringLiteral("me"),
                             QStringLiteral("pw"));
        Frame->SetUserFile(QStringLiteral("1`1`1`0`"));
        Frame->resize(1001, 666);
        Frame->show();
    }
    void TearDown() override
    {
        Frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Line(const QString& Text)
    {
        QString line = Text;
        Frame->TreatMatchCommand(line);
    }
    void Lines(const QStringList& Texts)
    {
        for (const QString& text : Texts)
            Line(text);
    }
    // The user list with the user "me" (Role) and the players a to d, then the game list.
    void Begin(int32_t Role = 0)
    {
        Lines({"210003 --start--", QStringLiteral("210003 ") + UserRow("me", "我", Role),
               QStringLiteral("210003 ") + UserRow("opp", "对手"),
               QStringLiteral("210003 ") + UserRow("a", "甲"),
               QStringLiteral("210003 ") + UserRow("b", "乙"), "210003 --stop--",
               "210004 --start--", "210004 --stop--"});
    }
    // Every line the frame gave the link: those written, then those still queued.
    QStringList Sent() const
    {
        QStringList lines;
        for (const QByteArray& bytes : Script->Writes)
            lines << QString::fromLatin1(bytes).trimmed();
        for (const QString& line : Frame->TcpConnector->WaitingSendBuffer)
            lines << line;
        return lines;
    }
    QStringList Chat() const
    {
        QStringList texts;
        for (const auto& item : Frame->ChatInfoList)
            texts << item->info;
        return texts;
    }
    bisai::Ttable* Table(int32_t Index) const
    {
        return size_t(Index) < Frame->Lists.AllTables.size()
                   ? Frame->Lists.AllTables[size_t(Index)].get()
                   : nullptr;
    }
    void Tick3(int Count)
    {
        for (int i = 0; i < Count; ++i)
            Frame->Timer3Timer();
    }

    room_test::TProgramFolder Folder{false};
    TPlatformSettings Settings;
    std::shared_ptr<connectortest::TScript> Script = std::make_shared<connectortest::TScript>();
    TMessageRecorder Messages;
    TMessageServiceScope MessagesInUse{&Messages};
    std::unique_ptr<TTestFrame> Frame;
    QStringList Words;
    int32_t Digit = 7; // a new table's player 1 sits South
};

} // namespace school_test
