// The lobby's side of the snapshot link: the thread's progress messages, and the loader that
// turns the inflated snapshot into the user and game lists.

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "client/net/LinkSocketUnit.h"
#include "client/net/UserListObtain_New.h"
#include "client/net/linkFrames.h"
#include "client/net/mainhall.h"
#include "client/net/snapshotParser.h"

void TmainhallFrame::OnSnapshotProgress(int32_t Head, const QString& Msg)
{
    if (handling()) {
        // A question is open while a line is handled: the message waits for that line.
        QPointer<TObtainSocket_New> thread = TestTCP;
        defer([this, Head, Msg, thread] {
            if (thread && thread == TestTCP)
                OnSnapshotProgress(Head, Msg);
        });
        return;
    }
    const auto askServer = [this] {
        label2->setText(QStringLiteral("获取用户列表..."));
        Timer5->start();
        setProgress1(0);
        showInFront(prepareLayout);
        if (TcpConnector) {
            TcpConnector->Send_410001();
            TcpConnector->Send_410002();
            TcpConnector->Send_310005();
        }
    };
    try {
        switch (Head) {
        case 2:
            if (Msg.trimmed() == QLatin1String("0")) {
                dropSnapshotThread();
                askServer();
            }
            break;
        case 3:
            label2->setText(QStringLiteral("正在获取用户数据，请等待..."));
            udpPackNum = Msg.trimmed().toInt();
            setProgress1(0, std::max(0, udpPackNum));
            showInFront(prepareLayout);
            break;
        case 4:
            NowUseStreamData = false;
            dropSnapshotThread();
            askServer();
            break;
        case 5:
            NowUdpPackNo = Msg.trimmed().toInt();
            setProgress1(NowUdpPackNo);
            if (NowUdpPackNo >= udpPackNum)
                prepareLayout->hide();
            break;
        case 6:
            if (TestTCP) {
                QPointer<TObtainSocket_New> thread = TestTCP;
                LoadHallSnapshot(thread->UserAndMatchStream);
                if (thread == TestTCP)
                    dropSnapshotThread();
            }
            break;
        default:
            break;
        }
    } catch (...) {
    }
}

void TmainhallFrame::LoadHallSnapshot(TMemoryStream& Stream)
{
    ++FHandlingDepth;
    try {
        Timer13->stop();
        ReconnectCount = 0;
        userListStart();
        // Each record is read through its line, as the game server's lists are, so both ways
        // give the same users and games.
        ReadSnapshotRecords(
            Stream,
            [this](const THallUserRecord& Record) { addListedUser(UserRecordLine(Record)); },
            [this](const THallGameRecord& Record) { addListedGame(GameRecordLine(Record)); });
        userListClose();
        gameListClose();
    } catch (...) {
    }
    --FHandlingDepth;
}
