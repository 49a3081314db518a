#pragma once

// What the homework module's tests share: the seed, the program's package reader over
// package bytes, the program's cut of the platform problem page, and the work record.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "common/zipPackage.h"
#include "devserver/dataFolder.h"
#include "devserver/devServer.h"
#include "devserver/homework/homeworkData.h"
#include "devserver/homework/homeworkPages.h"
#include "devserver/serverThread.h"
#include "devserver/tests/scriptedPeer.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "go/record/qipuLines.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"

namespace devserver::homework::hwtest {

// The seed's homework data, read as the server reads it.
inline THomeworkData SeedHomework()
{
    return LoadHomeworkData(devserver::test::SeedDir());
}

// A package's bytes read with the homework program's reader (which reads files, so the bytes
// go through a scratch file).
inline std::unique_ptr<forzuoye::tZipRecord> ReadPackage(const QByteArray& Bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("package.dat"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(Bytes);
    f.close();
    std::unique_ptr<forzuoye::tZipRecord> record;
    forzuoye::UpPackage(path, record);
    return record;
}

// The names of a package's members, in index order.
inline QStringList MemberNames(const tZipRecord& Record)
{
    QStringList names;
    if (const auto list = Record.getFileList()) {
        for (const QString& line : list->Lines())
            names << line.section(u'|', 0, 0);
    }
    return names;
}

inline QByteArray Member(tZipRecord& Record, const QString& Name)
{
    TMemoryStream s;
    if (!Record.LoadFileFromPackage(Name, s))
        return {};
    return s.Bytes();
}

// The problems of the platform problem page as the homework program cuts them: line 1 the
// title, line 2 the id and the first line of the first block; a block ends with a line holding
// "|" (its text before the "|", trimmed, is its last); a block's first 11 lines are dropped,
// the rest joined without separators; blocks alternate question and answer.
struct TPlatformProblems {
    QString Title;
    QString Id;
    QStringList Questions;
    QStringList Answers;
};

inline TPlatformProblems CutPlatformProblems(const QString& Body)
{
    TPlatformProblems p;
    QStringList lines = Body.split(u'\n');
    for (QString& l : lines) {
        if (l.endsWith(u'\r'))
            l.chop(1);
    }
    p.Title = lines.value(0);
    p.Id = lines.value(1).trimmed();
    QStringList block;
    bool question = true;
    for (int i = 1; i < lines.size(); ++i) {
        const qsizetype bar = lines[i].indexOf(u'|');
        if (bar < 0) {
            block << lines[i];
            continue;
        }
        block << lines[i].left(bar).trimmed();
        const QString text = block.mid(11).join(QString());
        (question ? p.Questions : p.Answers) << text;
        question = !question;
        block.clear();
    }
    return p;
}

// A problem record of the work form, loaded as the practice frame loads it and at its first
// position.
inline std::unique_ptr<go::work::TAliasQipu> WorkRecordFromStream(const QByteArray& Stream)
{
    auto q = std::make_unique<go::work::TAliasQipu>();
    q->QipuType = go::teSihuo;
    TMemoryStream s(Stream);
    q->LoadFromStream(s);
    q->GotoStep(-4);
    return q;
}

// The markup of a record's whole tree, to compare two records.
inline QString TreeText(const go::TAliasQipu& Q)
{
    return Q.GetContent() ? Q.GetContent()->SGFStr() : QString();
}

// The Unicode text of a GBK reply.
inline QString FromGbk(const QByteArray& Bytes)
{
    return AnsiToString(Bytes);
}

// The server on free ports with the seed, and the ways a test asks it.
class THomeworkServer {
public:
    explicit THomeworkServer(const QString& Data = QString()) : FServer(Data) {}

    bool Started() const { return FServer.Started(); }
    QString Fault() const { return FServer.StartFault(); }
    devserver::test::TServerFixture& Server() { return FServer; }

    QString Url(const QString& PathAndQuery, const QString& Host = QStringLiteral("127.0.0.1"))
    {
        return QStringLiteral("http://%1:%2%3")
            .arg(Host)
            .arg(FServer.Port("web"))
            .arg(PathAndQuery);
    }
    ::THttpReply Get(const QString& PathAndQuery, const QString& Host = QStringLiteral("127.0.0.1"))
    {
        return ::HttpGet(Url(PathAndQuery, Host), 2000, 2000);
    }
    // The reply of a page that must answer 200, as text.
    QString Text(const QString& PathAndQuery)
    {
        const ::THttpReply r = Get(PathAndQuery);
        EXPECT_EQ(r.Status, 200) << PathAndQuery.toStdString() << " " << r.Error.toStdString();
        return FromGbk(r.Body);
    }
    // A streamed download: the bytes received and whether it ended well.
    QByteArray Stream(const QString& PathAndQuery, bool& Ok, int ReadTimeoutMs = 2000)
    {
        QByteArray body;
        THttpStreamHandlers h;
        h.OnData = [&body](const QByteArray& Piece) {
            body += Piece;
            return true;
        };
        Ok = HttpGetStream(Url(PathAndQuery), h, 2000, ReadTimeoutMs).Ok;
        return body;
    }
    // What the module holds, read on the server's thread.
    template <typename TCall> void Module(TCall&& Call)
    {
        FServer.Run([&Call](devserver::TDevServer& S) {
            Call(*static_cast<THomeworkModule*>(S.Module(QStringLiteral("homework"))));
        });
    }
    QByteArray Package(const QString& Name)
    {
        QByteArray bytes;
        Module([&](THomeworkModule& M) { bytes = *M.Packages().Find(Name); });
        return bytes;
    }
    QString RecordText(const QString& Sgf)
    {
        QString text;
        Module([&](THomeworkModule& M) { text = M.Data().Problems->Get(Sgf, {}, 0).Text; });
        return text;
    }
    QByteArray RecordStream(const QString& Sgf)
    {
        QByteArray bytes;
        Module([&](THomeworkModule& M) { bytes = M.Data().Problems->Get(Sgf, {}, 0).Stream; });
        return bytes;
    }
    QJsonObject State()
    {
        return QJsonDocument::fromJson(Get(QStringLiteral("/_dev/homework/state")).Body).object();
    }

private:
    devserver::test::TServerFixture FServer;
};

} // namespace devserver::homework::hwtest
