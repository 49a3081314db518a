// The user centre's reply readers on one frame kept for the run, the bytes read as GBK. The
// first byte picks the reader: 0 the start-up reply; 1 and 2 the courage and wisdom
// exchanges; 3 the gold exchange (of the row the second byte picks); 4 a registration or a
// cancellation (by the second byte's lowest bit); 5 the rules and 6 the results of a match;
// 7, 8 and 9 a page of messages, system messages or diary entries, then a click on the first
// row's answer (or edit) or delete column by the second byte's lowest bit; 10 the rankings;
// 11 the recent games; 12 a type-1 notice's text; 13 the teaching zone, then a click on the
// first course's title; 14 the lesson player's answer when it is closed (the rest of the input
// is its word). Every page answers the rest of the input.
// The lists the replies filled are emptied after every input, so the frame does not grow over
// the run.
#include <QLineEdit>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/user/tests/usercenterHeadless.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace usercentreRepliesFuzz {

namespace {
// A lesson player that answers every state question with the word it was given.
class TWordPlayer : public TKechengView {
public:
    explicit TWordPlayer(QWidget* Parent) : FWidget(new QWidget(Parent)) {}
    QWidget* Widget() override { return FWidget; }
    void SetOnSendOut(TSendOut Handler) override { FSend = std::move(Handler); }
    void Init() override {}
    void DownloadKecheng(const QString&) override {}
    void CheckStatus() override
    {
        QString word = Word;
        if (FSend)
            FSend(word);
    }
    void OperateStatus(int32_t) override {}
    QString Word;

private:
    QWidget* FWidget;
    TSendOut FSend;
};

struct TUsercentreEnvironment {
    QTemporaryDir Folder;
    QByteArray Reply; // what every page answers
    std::unique_ptr<TusercenterFrame> Frame;
    TWordPlayer* Player = nullptr;

    TUsercentreEnvironment()
    {
        fuzz::StartHeadlessApplication();
        TPlatformSettings settings;
        settings.WebServiceHost = QStringLiteral("fuzz.host");
        Frame = usercenter_headless::MakeFrame(settings, Folder.path(),
                                               [this](const QString&, int32_t, int32_t) {
                                                   THttpReply reply;
                                                   reply.Ok = true;
                                                   reply.Status = 200;
                                                   reply.Body = Reply;
                                                   return reply;
                                               });
        Frame->SetUserInfo(QStringLiteral("fuzz"), QString(), 0, 23, QStringLiteral("pw"));
        Frame->SetServerName(QStringLiteral("fuzz.host"));
        Frame->OpenUrl = [](const QString&) { return true; };
        TusercenterFrame::MakeKechengView = [this](QWidget* Parent) {
            auto player = std::make_unique<TWordPlayer>(Parent);
            Player = player.get();
            return player;
        };
        Frame->Image97Click();
    }

    // Empties the teaching zone (the rows first: they point at the records).
    void EmptyZone()
    {
        if (Frame->jiaoxueListView)
            Frame->jiaoxueListView->ClearAll();
        Frame->jiaoxueItemList.clear();
        Frame->jiaoxueList.clear();
    }

    // One match in the list: open for registration (by Registered) or with its results out.
    void OneMatch(bool Results, bool Registered)
    {
        auto game = std::make_unique<Tgame>();
        game->gameId = 9;
        game->timeTostart = Results ? -20000 : 5000;
        game->jieguoStatus = Results ? 2 : 0;
        game->status = Registered ? 1 : 0;
        Frame->gameList.push_back(std::move(game));
        Frame->AddAllUserToListView();
        Frame->gameJieguoList->clear();
    }

    // A page of the paged list Kind, then a click on its first row.
    void PagedList(TPagedKind Kind, bool Delete)
    {
        Frame->GetPagedList(Kind);
        const std::vector<TSelfListItem*>& rows =
            Kind == TPagedKind::Messages         ? Frame->MessageItemList
            : Kind == TPagedKind::SystemMessages ? Frame->xtMessageItemList
                                                 : Frame->rijiItemList;
        if (rows.empty())
            return;
        TSelfListView* view = Kind == TPagedKind::Messages         ? Frame->MessageListView
                              : Kind == TPagedKind::SystemMessages ? Frame->xtMessageListView
                                                                   : Frame->rijiListView;
        const float x = 4 + (Delete ? 0.925f : 0.775f) * float(view->width() - 8);
        Frame->PagedItemMouseMove(Kind, rows.front(), x, 10);
        Frame->clickPagedItem(Kind, rows.front());
    }

    // Empties the lists of the personal pages (the rows first: they point at the records).
    void EmptyPersonalLists()
    {
        for (TSelfListView* list : {Frame->MessageListView, Frame->xtMessageListView,
                                    Frame->rijiListView, Frame->djphListView, Frame->zyphListView})
            list->ClearAll();
        Frame->MessageItemList.clear();
        Frame->xtMessageItemList.clear();
        Frame->rijiItemList.clear();
        Frame->djphItemList.clear();
        Frame->zyphItemList.clear();
        Frame->MessageList.clear();
        Frame->xtMessageList.clear();
        Frame->rijiList.clear();
        Frame->djpaihangList.clear();
        Frame->zypaihangList.clear();
    }

    void Click(int32_t Column)
    {
        Frame->GameItemMouseMove((Column == 1 ? 0.27f : 0.91f) *
                                 float(Frame->gameListView->width()));
        Frame->clickUserItem(Frame->gameItemList.front());
    }
};
} // namespace

RADIZ_FUZZ_TARGET(usercentreReplies)
{
    static TUsercentreEnvironment* env = new TUsercentreEnvironment;
    if (Size < 2)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    QStringDecoder gbk("GBK");
    env->Reply = rest;
    TusercenterFrame& f = *env->Frame;
    switch (Data[0]) {
    case 0:
        f.ParseHomeReply(gbk(rest));
        break;
    case 1:
    case 2:
        f.Edit4->setText(QStringLiteral("30"));
        f.Edit5->setText(QStringLiteral("30"));
        if (Data[0] == 1)
            f.Button8Click();
        else
            f.Button9Click();
        break;
    case 3: {
        f.DuihuanRowClick(1 + Data[1] % 6);
        for (QLineEdit* e : {f.Edit6, f.Edit7, f.Edit8, f.Edit9, f.Edit10, f.Edit11})
            e->setText(QStringLiteral("50"));
        env->Reply = rest.mid(1);
        f.Image88Click();
        break;
    }
    case 4:
        env->OneMatch(false, (Data[1] & 1) != 0);
        env->Reply = rest.mid(1);
        env->Click(3);
        break;
    case 5:
        env->OneMatch(false, false);
        env->Click(1);
        break;
    case 6:
        env->OneMatch(true, false);
        env->Click(3);
        break;
    case 7:
    case 8:
    case 9:
        env->Reply = rest.mid(1);
        env->PagedList(TPagedKind(Data[0] - 7), (Data[1] & 1) != 0);
        break;
    case 10:
        f.ShowRankings();
        break;
    case 11:
        f.ShowRecentGames();
        break;
    case 12: {
        auto notice = std::make_unique<Tgonggao>();
        notice->gonggaoid = 3;
        notice->gonggaotype = 1;
        f.ptGGList.push_back(std::move(notice));
        f.FillptGGList();
        f.NoticeItemMouseMove(0.4f * float(f.Panel3->width()));
        f.clickNoticeItem(f.ptGGItemList.front());
        break;
    }
    case 13:
        f.ShowTeachingZone();
        if (!f.jiaoxueItemList.empty()) {
            f.JiaoxueItemMouseMove(0.3f * float(f.jiaoxueListView->width()));
            f.clickJiaoxueItem(f.jiaoxueItemList.front());
        }
        env->EmptyZone();
        break;
    case 14:
        env->Player->Word = gbk(rest);
        f.kechengLayout->show();
        f.Image98Click();
        break;
    default:
        break;
    }
    env->EmptyPersonalLists();
    usercenter_headless::EmptyStartUpLists(f);
    fuzz::ForgetMessages();
    return 0;
}

} // namespace usercentreRepliesFuzz
