#pragma once
// The teacher's tab of the match centre under test: a frame for a teacher of school 101 on a
// fixed clock, a scripted page server (replies by page, every request kept), the message
// recorder and a program folder of its own; and the records of the pages the tab reads.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "client/match/uMatchListUnit.h"
#include "common/common.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"

namespace teacher_test {

// The clock of every test.
inline QDateTime T0()
{
    return QDateTime(QDate(2026, 5, 1), QTime(9, 0, 0));
}

// One match of the school's list, as "getbsxinxi.php" gives it.
struct TGameRecord {
    int32_t Id = 1;
    QString Name = QStringLiteral("校内赛");
    qint64 StartsIn = 7200; // seconds from T0
    int32_t Kj = 1;
    int32_t Rounds = 3;
    int32_t GameType = 2;
    int32_t Type = 0;
    int32_t School = 101;
    QString Start() const { return T0().addSecs(StartsIn).toString(matchcentre::StartTextFormat); }
    QString Text() const
    {
        return QStringLiteral("gamelist:%1`%2`%3`900`1200`0`3`30`2`%4`%5`5`1000`%6`64`6199`500`"
                              "250`%7`300`%8`12`说明")
            .arg(Id)
            .arg(Name, Start())
            .arg(GameType)
            .arg(Rounds)
            .arg(School)
            .arg(Type)
            .arg(Kj);
    }
};

// The reply Replies hold for Page (in the pages' code page); a failure for a page without one.
inline THttpReply ScriptedReply(const std::map<QString, QString>& Replies, const QString& Page)
{
    THttpReply reply;
    const auto it = Replies.find(Page);
    if (it == Replies.end())
        return reply;
    reply.Ok = true;
    reply.Status = 200;
    reply.Body = StringToAnsi(it->second);
    return reply;
}

class TeacherTab : public ::testing::Test {
protected:
    TeacherTab()
    {
        SetMessageService(&messages);
        messages.DefaultAnswer = mrYes;
        pages::TMatchCentreHall hall;
        hall.MatchClassList = &list;
        hall.OwnLevelScore = &level;
        hall.OwnGold = &gold;
        hall.PageUrl = [](const QString& Path) { return QStringLiteral("http://web:80") + Path; };
        hall.PrivilegedSchoolId = 644;
        frame = std::make_unique<matchcentre::TMatchF>(
            nullptr, hall, [this](const QString& Url, int32_t Connect, int32_t) {
                requests << Url.mid(QStringLiteral("http://web:80/dudizuzaduz/newbisai/").size());
                connectTimeouts << Connect;
                return ScriptedReply(replies, requests.last().section(u'?', 0, 0));
            });
        frame->SetClock([this] { return now; });
        frame->SetManualTimers();
        frame->resize(1200, 800);
        frame->show();
        frame->findChild<QTabWidget*>()->setCurrentIndex(1);
        frame->Init();
        frame->ProgramFolder = folder.path() + u'/';
    }
    ~TeacherTab() override { SetMessageService(previous); }

    // Logs the teacher in with the list page answering Records.
    void Teacher(const QList<TGameRecord>& Records, int32_t School = 101)
    {
        QString reply;
        for (const TGameRecord& r : Records)
            reply += r.Text() + QStringLiteral("\r\n");
        replies[QStringLiteral("getbsxinxi.php")] = reply;
        frame->SetUserInfo(QStringLiteral("teacher1"), 1005, 1, School);
        requests.clear();
    }

    // The click on column Column of the row of match Id.
    void Click(int32_t Id, int Column)
    {
        for (TCustomSelfListItem* row : frame->SchoolItems()) {
            if (frame->SchoolGameOf(row)->m_id == Id) {
                frame->CurSchoolGameColumnSelect = Column;
                frame->HandleSchoolMatchClick(row);
                return;
            }
        }
        ADD_FAILURE() << "no row of match " << Id;
    }

    QList<int32_t> ShownIds() const
    {
        QList<int32_t> ids;
        for (TCustomSelfListItem* row : frame->SchoolItems())
            ids << frame->SchoolGameOf(row)->m_id;
        return ids;
    }

    void WriteSchools(const QStringList& Lines)
    {
        QDir(folder.path()).mkpath(QStringLiteral("system"));
        QFile f(folder.path() + QStringLiteral("/system/newschool.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(StringToAnsi(Lines.join(QStringLiteral("\r\n"))));
    }

    TMessageService* previous = MessageService();
    TMessageRecorder messages;
    QTemporaryDir folder;
    TMatchClassKeyedList list;
    int32_t level = 0;
    int32_t gold = 0;
    QDateTime now = T0();
    std::map<QString, QString> replies; // page → reply; a page without one fails
    QStringList requests;               // page and query of every request
    QList<int32_t> connectTimeouts;
    std::unique_ptr<matchcentre::TMatchF> frame;
};

} // namespace teacher_test
