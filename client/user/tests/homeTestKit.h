#pragma once
// What the home's frame tests share: painted pictures, home and shared packages in the form
// the home reads, and scripted home pages answering by page name.

#include <QBuffer>
#include <QImage>
#include <QMap>
#include <QStringEncoder>

#include "client/user/homeServices.h"
#include "common/zipPackage.h"
#include "platform/net/httpClient.h"

#include <functional>

namespace hometest {

inline QByteArray myHomePng(QSize Size, QColor Colour)
{
    QImage image(Size, QImage::Format_ARGB32);
    image.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A home package of a 1000 × 600 room with Goods goods kinds of 100 × 100 (ids 1 … Goods, Gap
// left out); the kinds of Turned have a turned picture ("-2.png"), those of Animated three
// pictures.
inline QByteArray myHomePackage(int Goods, int Gap = -1, int Version = 1,
                                const QList<int>& Turned = {}, const QList<int>& Animated = {})
{
    QByteArray list;
    QList<TPackageMember> members{{QStringLiteral("bg.png"), myHomePng({1000, 600}, Qt::black)}};
    for (int id = 1; id <= Goods; ++id) {
        if (id == Gap)
            continue;
        const bool animated = Animated.contains(id);
        list += QByteArray::number(id) + (animated
                                              ? " 100 100 10 Fixed 0.5 Animation Loop 100 3\r\n"
                                              : " 100 100 10 Fixed 0.5 NoAnimation Loop 100 1\r\n");
        const int pictures = animated ? 3 : Turned.contains(id) ? 2 : 1;
        for (int k = 1; k <= pictures; ++k)
            members << TPackageMember{QStringLiteral("%1-%2.png").arg(id).arg(k),
                                      myHomePng({8, 8}, k == 2 ? Qt::green : Qt::red)};
    }
    members << TPackageMember{QStringLiteral("new1.txt"), list};
    return BuildPackage(members, Version);
}

inline QByteArray myHomePublic(int Homes, const char* Missing = "", int Version = 1)
{
    QByteArray homes;
    QList<TPackageMember> m;
    for (int n = 1; n <= Homes; ++n) {
        homes += QByteArray::number(n) + "\r\n";
        m << TPackageMember{QStringLiteral("b%1.png").arg(n), myHomePng({8, 8}, Qt::gray)}
          << TPackageMember{QStringLiteral("b%1-1.png").arg(n), myHomePng({8, 8}, Qt::white)};
    }
    m << TPackageMember{QStringLiteral("homelist.txt"), homes};
    for (const char* name :
         {"bg_light01.png", "left1.png", "left2.png", "tools_1.png", "tools_2.png", "tools_3.png",
          "tools_4.png", "up1.png", "up2.png", "rightBj.png", "up.png", "down.png",
          "rightlight.png", "footer_left.png", "footer_right.png", "f1.png", "f2.png", "gold1.png",
          "gold2.png"})
        if (qstrcmp(name, Missing) != 0)
            m << TPackageMember{QString::fromLatin1(name), myHomePng({4, 4}, Qt::blue)};
    return BuildPackage(m, Version);
}

struct TMyHomePages {
    QMap<QString, QString> Replies{{QStringLiteral("getHomeFileVersion.php"), QStringLiteral("ok")},
                                   {QStringLiteral("getbuyversion.php"), QStringLiteral("null")},
                                   {QStringLiteral("getUserGold.php"), QStringLiteral("1234")}};
    // Answers a request before the table when it returns true (Reply the page's text).
    std::function<bool(const QString& Url, QString& Reply)> OnRequest;
    QStringList Urls; // every address asked, in order
    // Answers by the page's name (the last part of the address, without its query).
    THttpReply answer(const QString& Url)
    {
        Urls << Url;
        THttpReply r;
        QString text;
        const QString page = Url.section(u'/', -1).section(u'?', 0, 0);
        if (OnRequest && OnRequest(Url, text)) {
        } else if (Replies.contains(page)) {
            text = Replies[page];
        } else {
            r.Error = QStringLiteral("no page");
            return r;
        }
        QStringEncoder gbk("GBK");
        r.Ok = true;
        r.Status = 200;
        r.Body = gbk(text);
        return r;
    }
    // The request functions over this table.
    THomeRequests Requests()
    {
        return THomeRequests{
            [this](const QString& Url, const QList<THttpFormField>& Fields, int32_t, int32_t) {
                Posts << Fields;
                return answer(Url);
            },
            [this](const QString& Url, int32_t, int32_t) { return answer(Url); }};
    }
    QList<QList<THttpFormField>> Posts; // the fields of every form posted
};

} // namespace hometest
