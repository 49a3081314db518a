#pragma once
// The user centre of the tests: alone in a program folder of its own, its page requests
// answered from a table, its timers hand-driven, its words to the shell recorded.

#include <QDir>
#include <QImage>
#include <QMap>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "client/user/tests/usercenterHeadless.h"

namespace usercenter_test {

// Answers requests by the page path (the address up to "?"); records every address asked.
struct TPageTable {
    QMap<QString, QString> Replies; // path → reply text (sent in GBK)
    QStringList Asked;              // every address requested
    bool Fail = false;              // every request fails

    TUsercenterPages::THttpGet Getter()
    {
        return [this](const QString& Url, int32_t, int32_t) {
            Asked << Url;
            THttpReply reply;
            if (Fail)
                return reply;
            const QString path = Url.section(u'?', 0, 0).section(u'/', 3);
            const auto it = Replies.constFind(u'/' + path);
            if (it == Replies.constEnd()) {
                reply.Status = 404;
                return reply;
            }
            reply.Ok = true;
            reply.Status = 200;
            QStringEncoder gbk("GBK");
            reply.Body = gbk(*it);
            return reply;
        };
    }
};

// A frame of 1000 × 720 after init, every timer hand-driven.
class TFrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Make();
    }

    void Make()
    {
        TPlatformSettings settings;
        settings.WebServiceHost = QStringLiteral("default.host");
        settings.WebPort = 8080;
        Frame = usercenter_headless::MakeFrame(settings, Folder.path(), Pages.Getter());
        Frame->SetOnSendOut([this](QString& Word) { Words << Word; });
    }

    // A small picture file tb/Name.png of one colour.
    void Picture(const QString& Name, QRgb Colour)
    {
        QDir(Folder.path()).mkpath(QStringLiteral("tb"));
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Colour);
        ASSERT_TRUE(
            image.save(Folder.path() + QStringLiteral("/tb/") + Name + QStringLiteral(".png")));
    }

    QTemporaryDir Folder;
    TPageTable Pages;
    std::unique_ptr<TusercenterFrame> Frame;
    QStringList Words;
};

// A "userinfo" line of the 17 fields; Fields replaces the defaults from the front.
inline QString UserInfo(const QStringList& Fields = {})
{
    QStringList f = {QStringLiteral("2010-05-06"), QStringLiteral("0"),       QStringLiteral("130"),
                     QStringLiteral("140"),        QStringLiteral("12"),      QStringLiteral("120"),
                     QStringLiteral("7"),          QStringLiteral("8"),       QStringLiteral("9"),
                     QStringLiteral("10"),         QStringLiteral("11"),      QStringLiteral("40"),
                     QStringLiteral("50"),         QStringLiteral("2"),       QStringLiteral("3"),
                     QStringLiteral("x"),          QStringLiteral("第一小学")};
    for (qsizetype i = 0; i < Fields.size() && i < f.size(); ++i)
        f[i] = Fields[i];
    return QStringLiteral("userinfo:") + f.join(u'`');
}

} // namespace usercenter_test
