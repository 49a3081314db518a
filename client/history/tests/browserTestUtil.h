#pragma once
// The browser and the student frame of the tests: a scripted page helper (the address in, the
// reply bytes out, every address recorded), the message recorder, and a program folder of
// their own.

#include <QHash>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "client/history/historyShared.h"
#include "go/record/aliasQipu_fordead.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

namespace history_test {

// The pages as a table: the path with its query (as sent) to the reply. An address not in the
// table fails as an unreachable host would.
class TScriptedPages {
public:
    QHash<QString, THttpReply> Replies;
    QStringList Requests; // path and query of every GET and POST, in order
    QList<QList<THttpFormField>> Posts;

    // A page answering Text in GBK with status 200.
    void Answer(const QString& PathAndQuery, const QString& Text)
    {
        QStringEncoder gbk("GBK");
        Replies[PathAndQuery] = THttpReply{true, 200, gbk(Text), {}};
    }
    void AnswerBytes(const QString& PathAndQuery, const QByteArray& Bytes, int Status = 200)
    {
        Replies[PathAndQuery] = THttpReply{Status >= 200 && Status < 300, Status, Bytes, {}};
    }
    history::THistoryNet Net()
    {
        history::THistoryNet net;
        net.Get = [this](const QString& Url, int32_t, int32_t) { return reply(Url); };
        net.Post = [this](const QString& Url, const QList<THttpFormField>& Fields, int32_t,
                          int32_t) {
            Posts << Fields;
            return reply(Url);
        };
        return net;
    }
    QString Last() const { return Requests.isEmpty() ? QString() : Requests.last(); }

private:
    THttpReply reply(const QString& Url)
    {
        // "http://host:port" is cut off; the rest is the key.
        const qsizetype slash = Url.indexOf(u'/', Url.indexOf(QLatin1String("//")) + 2);
        const QString key = slash < 0 ? QString() : Url.mid(slash);
        Requests << key;
        const auto it = Replies.find(key);
        if (it == Replies.end())
            return THttpReply{false, 0, {}, QStringLiteral("unreachable")};
        return *it;
    }
};

// A record stream of a few moves with a comment on the first.
inline QByteArray ReviewStream(const QString& Comment = QStringLiteral("好棋"))
{
    go::fordead::TAliasQipu record;
    record.LoadFromString(QStringLiteral("B[DD];W[PP];B[DP];"));
    record.AddCurrentComment(Comment);
    TMemoryStream out;
    record.SaveToStream(out);
    return out.Bytes();
}

class BrowserFixture : public testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(Folder.path());
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone;
    }
    void TearDown() override
    {
        SetProgramFolder(QString());
        MessageRecorder()->Clear();
    }
    static QStringList Texts() { return MessageRecorder()->Texts(); }

    QTemporaryDir Folder;
    TScriptedPages Pages;
    TPlatformSettings Settings;
};

} // namespace history_test
