#pragma once

// The game history's and the student management's pages on every web address: the browser's
// searches ("/dudizuzaduz/searchbyname.php", "studentQipu.php"), the records of games and of
// reviews ("getqipu19.php", "getpingqipu13.php", …), complaints ("tousu.php") and the
// teacher's student lists ("/dudizuzaduz/yhzx/myxuesheng.php", "xuesheng.php",
// "glxuesheng.php", "rijiliuyan.php"). Replies are GBK, lines joined by CR LF. The history is
// seeded from history.json and grown by the game server. Pages only, no port.
#include <QString>
#include <memory>

#include "devserver/linkModule.h"
#include "devserver/webPages.h"

namespace devserver::history {

// Games and students a page.
inline constexpr int HistoryPageSize = 10;

class THistoryModule : public TLinkModule {
public:
    explicit THistoryModule(TServerContext& Context);
    ~THistoryModule() override;

    QString Link() const override { return QStringLiteral("history"); }
    int DefaultPort() const override { return 0; }
    bool HasPort() const override { return false; }
    void LoadData(const TDataFolder& Data) override;
    void AddPages(TWebPages& Pages) override;
    QJsonObject StatePart() const override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;

    // The pages' replies (server thread).
    QString UserGames(const QString& User, int Sort, int Page) const;
    QString StudentGames(const QString& Teacher, const QString& School, int Sort, int Page) const;
    QString NameSearch(const QString& Name) const;
    QString NumberSearch(const QString& Number) const;
    QString Complain(const QString& Account, const QString& Game, const QString& Reason);
    QString MyStudents(const QString& Teacher, int Page) const;
    QString SchoolPupils(const QString& Teacher) const;
    QString ChangeStudents(const QString& Teacher, const QString& Kind, const QString& Ids);
    QString MessageAll(const QString& Teacher, const QString& To, const QString& Content);
};

} // namespace devserver::history
