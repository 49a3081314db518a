#pragma once

// The user centre's pages on every web address ("/dudizuzaduz/yhzx/..."): the start-up page
// "sy.htm" with the profile values, the matches and the notices; the profile's changes, the
// two exchanges, registration for the matches, their rules and results. Replies are GBK,
// lines joined by CR LF. Pages only, no port; the web link's switches apply per user by
// "myid". Like the web service, the pages that change an account name it by "myid" alone.
#include <QString>
#include <memory>

#include "devserver/linkModule.h"
#include "devserver/usercentre/usercentreData.h"
#include "devserver/webPages.h"

namespace devserver::usercentre {

class TUsercentreModule : public TLinkModule {
public:
    explicit TUsercentreModule(TServerContext& Context);
    ~TUsercentreModule() override;

    QString Link() const override { return QStringLiteral("usercentre"); }
    int DefaultPort() const override { return 0; }
    bool HasPort() const override { return false; }
    void LoadData(const TDataFolder& Data) override;
    void AddPages(TWebPages& Pages) override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;

    const TUsercentreData& Data() const { return FData; }
    // The start-up page's reply for the query's account and password: empty for a wrong
    // password or an unknown account.
    QString HomeText(const QString& Account, const QString& Password) const;
    // The pages' answers, each "fail" for an unknown account or a bad value.
    QString ChangeProfile(const QString& Account, const QString& Kind, const QString& Value);
    QString ExchangeValue(const QString& Account, const QString& Kind, const QString& Amount);
    QString ExchangeGold(const QString& Account, const QString& Kind, const QString& Amount);
    QString Register(const QString& Account, TUserMatch& Match);
    QString Cancel(const QString& Account, TUserMatch& Match);
    QString MatchInfo(const TUserMatch& Match, const QString& Kind, const QString& Round) const;
    // The seconds until Match starts by the server clock.
    int64_t TimeToStart(const TUserMatch& Match) const;

    // The paged lists: page Page (from 1) of the account's messages, system messages or
    // diary, newest first, five a page, and the page line; the "nothing" word when the list
    // is empty. Listing the messages makes them no longer new.
    QString MessagePage(const QString& Account, const QString& Page);
    QString SystemMessagePage(const QString& Account, const QString& Page) const;
    QString DiaryPage(const QString& Account, const QString& Page) const;
    // Deletes the entry Id of List when Account owns it: "success", else "fail".
    QString DeleteEntry(QList<TUserEntry>& List, const QString& Id, const QString& Account);
    // A message from From to To: "success", or "fail" for an unknown account.
    QString SendMessage(const QString& From, const QString& To, const QString& Content);
    // A new diary entry, or a change of entry Id, with the content in the digit encoding.
    QString WriteDiary(const QString& Account, const QString& Id, const QString& Content);
    // The text of notice Id; empty for an unknown one.
    QString NoticeText(const QString& Id) const;
    // The rankings for Account of school School: the ten places of the seven-day game ranking
    // and the account's own row, the homework ranking and the account's place.
    QString Rankings(const QString& Account, const QString& School) const;
    // The account's last 20 games, newest first, after "myduiju:"; empty when it has none.
    QString RecentGames(const QString& Account) const;
    // The teaching zone's courses for Account, one "jxq:" line each (id, size, title, teacher,
    // date); empty for an unknown account or when none is seeded.
    QString Courses(const QString& Account) const;
    // The new messages the start-up page counts for Account.
    int NewMessages(const QString& Account) const;

    // Entries a page of the paged lists.
    static constexpr int EntriesPerPage = 5;

private:
    void addMessagePages(TWebPages& Pages);
    TUsercentreData FData;
};

} // namespace devserver::usercentre
