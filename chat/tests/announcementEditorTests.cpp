/*
 * Drives the announcement editor without a server and compares its table, its outgoing frames, its
 * stored rows and its message boxes with exact expectations. A test builds a TEditorTool, fills
 * the announcement list or the store, calls init and then acts through links and button handlers.
 * A link click merely arms Timer1, so the tests call Timer1Timer themselves to carry the action
 * out. Frames are read from the queue in the shared state, and a server's answer is imitated by
 * handing frame 40 to a roster panel on that same state.
 */
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include "chat/chatStore.h"
#include "chat/gonggaoF.h"
#include "chat/tests/chatEntriesSupport.h"
#include "chat/tests/rosterSupport.h"
#include "platform/db/sqlQuery.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/testPaths.h"

using chat::TAnnouncement;
using chat::TgonggaoFrame;
using chat::test::TBody;

namespace {

// The table is compared as one whole string, so Header, the Row results and Footer have to match
// the editor's markup to the character.
const QString Header =
    QStringLiteral("<div id=\"tcontent\"><br><table class=\"gridtable\" style=\"width:575px;\">"
                   "<tr><th>序号</th><th>标题</th><th>内容</th><th>状态</th><th>操作</th></tr>");
const QString Footer = QStringLiteral("</table></div>");

// A tool of own user 7 in school 900 with the editor on the built package.
struct TEditorTool {
    // Members are destroyed in reverse order: the frame goes first, while the state, store and
    // host it was given still exist, and the folder with the database goes last.
    QTemporaryDir Dir;
    chat::TChatState State;
    std::unique_ptr<chat::TChatStore> Store;
    chat::test::TRecordingHost Host;
    std::unique_ptr<TgonggaoFrame> Frame;

    explicit TEditorTool(int32_t ClassId = 1)
    {
        const QString path = Dir.filePath("chat.db");
        chat::WriteEmptyChatStore(path);
        Store = std::make_unique<chat::TChatStore>(path, QString());
        State.SelfUser = std::make_unique<chat::TSelfUserObj>();
        State.SelfUser->Fid = 7;
        State.SelfUser->FSchoolId = 900;
        Frame = std::make_unique<TgonggaoFrame>(State, Store.get(), Host);
        Frame->PackageFile = testpaths::BuildPath(CHAT_ASSETS_DIR "/chat/chat.dat");
        Frame->theCurClassId = ClassId;
        // The recorder is shared by the tests of the process, so leftovers of an earlier one are
        // cleared here, and the destructor puts the default answer back.
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone;
    }
    ~TEditorTool() { MessageRecorder()->DefaultAnswer = mrNone; }
    // Puts a record straight into the list, bypassing the store. Status 1 is shown as published, 0
    // as failed and 99 as being sent. The fids run 1, 2, 3 in a fresh state, which the expected
    // rows rely on.
    TAnnouncement& Add(int16_t Class, uint8_t Status, const QString& Title,
                       const QString& Content = QStringLiteral("内容"), int32_t ServerId = 0)
    {
        auto record = std::make_unique<TAnnouncement>();
        record->fid = chat::NextAnnouncementFid(State);
        record->fclassid = Class;
        record->fStatus = Status;
        record->ftitle = Title;
        record->fcontent = Content;
        record->serverDBid = ServerId;
        record->fversion = 1;
        return State.AnnouncementList.Add(QString(), std::move(record));
    }
    // Follows a link as the browser would: "xiugai" with 3 becomes "xiugai?tid=3". The click has
    // to leave Timer1 running; its handler is then called directly, so no event loop is needed.
    void Click(const QString& Href, int32_t Tid = 0)
    {
        Frame->HtPanel1UrlClick(QUrl(QStringLiteral("%1?tid=%2").arg(Href).arg(Tid)));
        EXPECT_TRUE(Frame->Timer1.isActive());
        Frame->Timer1Timer();
    }
    // Takes the queued frames and empties the queue, so that a later call answers just what was
    // sent in between.
    QList<QByteArray> Sent()
    {
        QList<QByteArray> frames(State.SendFrameList.begin(), State.SendFrameList.end());
        State.SendFrameList.clear();
        return frames;
    }
    // Asked relative to the frame, because most tests never show it and isVisible would then be
    // false even with the panel open.
    bool ComposeOpen() const { return Frame->fagongaoLayout->isVisibleTo(Frame.get()); }
    int StoredWithStatus(int Status)
    {
        TSqlQuery q(Store->Database());
        q.Open("select * from gonggao where status=?", {Status});
        return q.RecordCount();
    }
};

// One table row as the editor writes it. First is the link before "删除": edit, resend, or empty
// while a publish is under way; the spaces after it stay even then.
QString Row(int Number, int32_t Fid, const QString& Title, const QString& Content,
            const QString& State, const QString& First)
{
    // The four texts are filled in by one arg call, so a percent sign with a digit inside a title
    // is not taken for another placeholder.
    return QStringLiteral("<tr><td align=\"center\">%1</td><td><span id=\"t%2\">%3</span></td>"
                          "<td><span id=\"c%2\">%4</span></td><td><span id=\"d%2\">%5</span></td>"
                          "<td class=\"td4\">%6&nbsp;&nbsp;&nbsp;&nbsp;"
                          "<a href=\"shanchu\" tid=\"%2\">删除</a></td></tr>")
        .arg(Number)
        .arg(Fid)
        .arg(Title, Content, State, First);
}

// [u16 n][kind 4][command][u16 class or i32 id][u8 1][title][content][link]
QByteArray Publish(uint8_t Command, int32_t Id, const QString& Title, const QString& Content,
                   const QString& Link)
{
    TBody body;
    body.U8(4).U8(Command);
    // A new announcement (32) is addressed by its class in two bytes, an edit (34) by the server's
    // id in four.
    if (Command == 32)
        body.U16(uint16_t(Id));
    else
        body.U32(uint32_t(Id));
    body.U8(1).Text(Title).Text(Content);
    // An empty link is just a zero length.
    if (Link.isEmpty())
        body.U16(0);
    else
        body.Text(Link);
    // The leading count covers the bytes after itself, starting with the kind byte.
    return TBody().U16(uint32_t(body.Bytes().size())).Raw(body);
}

} // namespace

TEST(AnnouncementEditor, TheTableOfEachClass)
{
    // Six records over three classes, so that a class's rows are not neighbours in the list. The
    // frame is reused, which also shows that init rebuilds the table after theCurClassId changes.
    TEditorTool t;
    t.Add(1, 1, QStringLiteral("甲"), QStringLiteral("一"));
    t.Add(2, 0, QStringLiteral("乙"), QStringLiteral("二"));
    t.Add(-1, 99, QStringLiteral("丙"), QStringLiteral("三"));
    t.Add(1, 0, QStringLiteral("丁"), QStringLiteral("四"));
    t.Add(1, 99, QStringLiteral("戊"), QStringLiteral("五"));
    t.Add(-1, 1, QStringLiteral("己"), QStringLiteral("六"));
    const QString ok = QStringLiteral("成功");
    const QString failed = QStringLiteral("<font color=\"red\">发送失败</font>");
    const QString sending = QStringLiteral("<font color=\"#0000ff\">发送中</font>");
    const auto edit = [](int Fid) {
        return QStringLiteral("<a href=\"xiugai\" tid=\"%1\">编辑</a>").arg(Fid);
    };
    const auto resend = [](int Fid) {
        return QStringLiteral("<a href=\"chongfa\" tid=\"%1\">重发</a>").arg(Fid);
    };
    struct TCase {
        int32_t ClassId;
        QString Rows;
    };
    const TCase cases[] = {
        {-1, Row(3, 3, QStringLiteral("丙"), QStringLiteral("三"), sending, "") +
                 Row(6, 6, QStringLiteral("己"), QStringLiteral("六"), ok, edit(6))},
        {1, Row(1, 1, QStringLiteral("甲"), QStringLiteral("一"), ok, edit(1)) +
                Row(4, 4, QStringLiteral("丁"), QStringLiteral("四"), failed, resend(4)) +
                Row(5, 5, QStringLiteral("戊"), QStringLiteral("五"), sending, "")},
        {2, Row(2, 2, QStringLiteral("乙"), QStringLiteral("二"), failed, resend(2))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ClassId);
        t.Frame->theCurClassId = c.ClassId;
        t.Frame->init();
        EXPECT_EQ(t.Frame->TableText(), Header + c.Rows + Footer);
        EXPECT_TRUE(t.Frame->PageText().contains(Header + c.Rows + Footer));
        // The browser gets each link with its tid in the address.
        EXPECT_FALSE(t.Frame->DisplayText().contains(" tid=\""));
    }
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

TEST(AnnouncementEditor, MarkupOfATitleIsTextAndActsOnNothing)
{
    TEditorTool t;
    // The title imitates the editor's own delete link with a tid that really exists, so unescaped
    // output would give the row a second working link.
    t.Add(1, 1, QStringLiteral("<a href=\"shanchu\" tid=\"1\">x</a>"), QStringLiteral("<b>c</b>"),
          5);
    t.Frame->init();
    EXPECT_TRUE(t.Frame->TableText().contains(
        "<span id=\"t1\">&lt;a href=&quot;shanchu&quot; tid=&quot;1&quot;&gt;x&lt;/a&gt;</span>"));
    EXPECT_TRUE(t.Frame->TableText().contains("<span id=\"c1\">&lt;b&gt;c&lt;/b&gt;</span>"));
    // The only links of the row are the frame's own.
    EXPECT_EQ(t.Frame->DisplayText().count("shanchu?tid="), 1);
    EXPECT_EQ(t.Frame->DisplayText().count("<a href="), 4); // the tip, "发布公告", 编辑, 删除
    // Links the frame did not write act on nothing.
    for (const char* link : {"shanchu?tid=x", "xiugai?tid=99", "chongfa?tid=", "other?tid=1"}) {
        t.Frame->HtPanel1UrlClick(QUrl(link));
        t.Frame->Timer1Timer();
    }
    // A delete asks for confirmation first, so an empty recorder shows that none was even begun.
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_TRUE(t.Sent().isEmpty());
    EXPECT_EQ(t.State.AnnouncementList.Count(), 1);
    EXPECT_FALSE(t.ComposeOpen());
}

TEST(AnnouncementEditor, PublishThenTheResultOfTheServer)
{
    // Result is the first byte of frame 40; the other fields are what the row and the store have
    // to show afterwards. 1 leads to status 1 with an edit link, 2 to status 0 with a resend link.
    struct TCase {
        uint8_t Result;
        QString State;
        QString First;
        int Status;
    };
    const TCase cases[] = {
        {1, QStringLiteral("成功"), QStringLiteral("<a href=\"xiugai\" tid=\"1\">编辑</a>"), 1},
        {2, QStringLiteral("<font color=\"red\">发送失败</font>"),
         QStringLiteral("<a href=\"chongfa\" tid=\"1\">重发</a>"), 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Result);
        TEditorTool t(3);
        t.Frame->init();
        EXPECT_EQ(t.Frame->TableText(), Header + Footer);
        // The page's own link, as the browser hands it over.
        emit t.Frame->HtPanel1->anchorClicked(QUrl("fabu"));
        t.Frame->Timer1Timer();
        ASSERT_TRUE(t.ComposeOpen());
        // The blanks around the title are trimmed: the frame and the table below hold the bare
        // text.
        t.Frame->Edit1->setText(QStringLiteral("  家长会  "));
        t.Frame->Edit2->setText("https://example.org/m");
        t.Frame->Memo1->setPlainText(QStringLiteral("周五下午三点"));
        t.Frame->Button1Click();
        EXPECT_FALSE(t.ComposeOpen());
        EXPECT_EQ(t.Sent(), QList<QByteArray>{Publish(32, 3, QStringLiteral("家长会"),
                                                      QStringLiteral("周五下午三点"),
                                                      "https://example.org/m")});
        ASSERT_EQ(t.State.AnnouncementList.Count(), 1);
        TAnnouncement& a = t.State.AnnouncementList[0];
        EXPECT_EQ(a.fStatus, 99);
        EXPECT_EQ(a.fid, 1);
        EXPECT_GT(a.ggid, 0);
        EXPECT_EQ(t.State.GonggaoCurId, a.ggid);
        // Frame 40 names no local record, just a result and the server's id, so the publish has to
        // be queued by its ggid for the answer to find it.
        EXPECT_EQ(t.State.PendingPublishes, std::deque<int32_t>{a.ggid});
        EXPECT_EQ(t.StoredWithStatus(99), 1);
        EXPECT_EQ(t.Frame->TableText(),
                  Header +
                      Row(1, 1, QStringLiteral("家长会"), QStringLiteral("周五下午三点"),
                          QStringLiteral("<font color=\"#0000ff\">发送中</font>"), "") +
                      Footer);
        // Frame 40 through the roster; the main window then redraws the table.
        chat::TUserListPanel roster(t.State, t.Store.get(), {}, nullptr, false);
        // Stands for the server's answer, with 321 as the id it gave. The roster changes the
        // record and the stored row; the editor's table stays as it was until DrawGGList.
        roster.ReadFrame(40, TBody().U8(c.Result).U32(321));
        t.Frame->DrawGGList();
        EXPECT_EQ(t.Frame->TableText(), Header +
                                            Row(1, 1, QStringLiteral("家长会"),
                                                QStringLiteral("周五下午三点"), c.State, c.First) +
                                            Footer);
        EXPECT_EQ(t.StoredWithStatus(c.Status), 1);
    }
}

TEST(AnnouncementEditor, EditWithAndWithoutAChange)
{
    TEditorTool t;
    // Put into the store alone, so that the record reaches the list through init and has a row the
    // edit can update.
    t.Store->InsertAnnouncement(7, 1, 900, "old", "a<br>b", 1, QDateTime::currentDateTime(), 1,
                                QString());
    t.Frame->init(); // the list is empty: the store's rows are loaded
    ASSERT_EQ(t.State.AnnouncementList.Count(), 1);
    TAnnouncement& a = t.State.AnnouncementList[0];
    // An edit is sent under the server's id, so the record is given one by hand; 55 comes back in
    // the expected frame 34.
    a.serverDBid = 55;
    t.Click("xiugai", a.fid);
    ASSERT_TRUE(t.ComposeOpen());
    EXPECT_EQ(t.Frame->Memo1->toPlainText(), "a\nb"); // the line break of "<br>"
    EXPECT_EQ(t.Frame->Edit1->text(), "old");

    // Unchanged: nothing is sent and the panel closes.
    t.Frame->Memo1->setPlainText(a.fcontent);
    t.Frame->Button1Click();
    EXPECT_TRUE(t.Sent().isEmpty());
    EXPECT_FALSE(t.ComposeOpen());

    t.Click("xiugai", a.fid);
    t.Frame->Edit1->setText(QStringLiteral("新<标题>"));
    t.Frame->Memo1->setPlainText(a.fcontent);
    t.Frame->Button1Click();
    EXPECT_FALSE(t.ComposeOpen());
    // The frame carries the title as typed, with its angle brackets; escaping belongs to the page,
    // as the last check shows.
    EXPECT_EQ(t.Sent(), QList<QByteArray>{
                            Publish(34, 55, QStringLiteral("新<标题>"), a.fcontent, QString())});
    EXPECT_EQ(a.ftitle, QStringLiteral("新<标题>"));
    EXPECT_EQ(a.fversion, 1); // the record keeps its version; the row holds the new one
    EXPECT_EQ(t.Frame->gversion, 2);
    EXPECT_EQ(t.State.GonggaoCurId, a.ggid);
    // Read back from the database, because the record in the list does not show the new version:
    // the row went from 1 to 2.
    const std::vector<chat::TAnnouncementRow> rows = t.Store->PublishedAnnouncements(900);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, QStringLiteral("新<标题>"));
    EXPECT_EQ(rows[0].version, 2);
    EXPECT_TRUE(t.Frame->PageText().contains(
        QStringLiteral("<span id=\"t%1\"><span id=\"t%1\">新&lt;标题&gt;</span></span>")
            .arg(a.fid)));
}

TEST(AnnouncementEditor, EmptyFieldsKeepThePanelOpen)
{
    TEditorTool t;
    t.Frame->init();
    struct TCase {
        const char* Title;
        const char* Content;
        QString Message;
    };
    // Blanks and line breaks alone count as empty. Each case leaves the other field filled, so the
    // message can be traced to one field.
    for (const TCase& c : {TCase{"  ", "x", QStringLiteral("请输入标题")},
                           TCase{"t", " \n ", QStringLiteral("请输入内容")}}) {
        t.Click("fabu");
        t.Frame->Edit1->setText(c.Title);
        t.Frame->Memo1->setPlainText(c.Content);
        t.Frame->Button1Click();
        EXPECT_EQ(MessageRecorder()->Texts(), QStringList{c.Message});
        EXPECT_TRUE(t.ComposeOpen());
        EXPECT_TRUE(t.Sent().isEmpty());
        EXPECT_TRUE(t.State.AnnouncementList.Empty());
        // Texts accumulates, so the recorder is emptied for the next case to see its own message
        // alone.
        MessageRecorder()->Clear();
    }
    // The fields are capped so that a publish fits one frame.
    t.Frame->Memo1->setPlainText(QString(6000, u'长'));
    EXPECT_EQ(t.Frame->Memo1->toPlainText().size(), TgonggaoFrame::MaxContent);
    t.Frame->Edit1->setText(QString(300, u'题'));
    t.Frame->Edit2->setText("http://x/" + QString(900, u'a'));
    t.Frame->Button1Click();
    EXPECT_EQ(t.Sent().size(), 1);
    t.Frame->Button2Click();
}

TEST(AnnouncementEditor, ResendAFailedPublishWithAnEmptyPanel)
{
    TEditorTool t(4);
    TAnnouncement& a = t.Add(4, 0, QStringLiteral("旧"), QStringLiteral("文"));
    // The record gets a ggid of its own, so the pending queue can show that a resend keeps it and
    // does not take a new one.
    a.ggid = 17;
    a.flink = "http://l/";
    t.Frame->init();
    ASSERT_TRUE(t.Frame->Edit1->text().isEmpty());
    t.Click("chongfa", a.fid);
    // A publish from the empty panel would ask for a title. No message means that the texts came
    // from the record.
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    // A resend is a plain publish again: command 32 with class 4, since a failed announcement has
    // no server id to refer to.
    EXPECT_EQ(t.Sent(), QList<QByteArray>{Publish(32, 4, QStringLiteral("旧"), QStringLiteral("文"),
                                                  "http://l/")});
    EXPECT_EQ(t.State.PendingPublishes, std::deque<int32_t>{17});
}

TEST(AnnouncementEditor, DeletePublishedAndUnpublished)
{
    TEditorTool t;
    TAnnouncement& published = t.Add(1, 1, "p", "c", 88);
    // The fids are copied because the records are gone from the list by the end of the test.
    const int32_t publishedFid = published.fid;
    const int32_t sendingFid = t.Add(1, 99, "s").fid;
    t.Frame->init();
    // Cancel: nothing happens.
    MessageRecorder()->DefaultAnswer = mrCancel;
    t.Click("shanchu", publishedFid);
    ASSERT_EQ(MessageRecorder()->Messages.size(), 1);
    EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("Dravik围棋"));
    EXPECT_EQ(MessageRecorder()->Messages[0].Text, QStringLiteral("您是否确认删除？"));
    EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::OKCancel);
    EXPECT_EQ(t.State.AnnouncementList.Count(), 2);

    MessageRecorder()->DefaultAnswer = mrOk;
    t.Click("shanchu", publishedFid);
    // Length 6 is kind, command and the four bytes of server id 88. The record leaves the list
    // without waiting for an answer, as the final checks show.
    EXPECT_EQ(t.Sent(), QList<QByteArray>{TBody().U16(6).U8(4).U8(33).U32(88).Bytes()});
    EXPECT_EQ(t.State.GonggaoCurId, 88);
    // This record has server id 0, as it was never confirmed, so it is dropped locally and no
    // request goes out.
    t.Click("shanchu", sendingFid);
    EXPECT_TRUE(t.Sent().isEmpty());
    EXPECT_TRUE(t.State.AnnouncementList.Empty());
    EXPECT_EQ(t.Frame->TableText(), Header + Footer);
}

TEST(AnnouncementEditor, ThePageItsTipAndAMissingPackage)
{
    TEditorTool t;
    t.Frame->init();
    EXPECT_TRUE(t.Frame->DisplayText().contains("id=\"tgonggao\""));
    t.Click("quxiao");
    // The page keeps the tip and marks it with a class, while the text given to the browser leaves
    // it out altogether.
    EXPECT_TRUE(t.Frame->PageText().contains("id=\"tgonggao\" class=\"tip hideDiv\""));
    EXPECT_FALSE(t.Frame->DisplayText().contains("tgonggao"));
    t.Click("quxiao");                                  // once is enough
    EXPECT_EQ(t.Frame->PageText().count("hideDiv"), 2); // the style rule and the class
    t.Frame->Button3Click();
    EXPECT_EQ(t.Host.Calls, QStringList{"hide announcements"});

    TEditorTool missing;
    // The temporary folder has no "chat" subfolder, so the package cannot be found and the user is
    // told.
    missing.Frame->PackageFile = missing.Dir.filePath("chat/chat.dat");
    missing.Frame->init();
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("资源文件错误，请重新下载。")});
    // A damaged package is swallowed.
    QFile damaged(missing.Dir.filePath("bad.dat"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a package");
    damaged.close();
    missing.Frame->PackageFile = damaged.fileName();
    MessageRecorder()->Clear();
    missing.Frame->init();
    EXPECT_TRUE(missing.Frame->PageText().isEmpty());
}

TEST(AnnouncementEditor, OnlyATableTallerThanTheBrowserShowsTheScrollBar)
{
    for (const int records : {2, 60}) {
        SCOPED_TRACE(records);
        TEditorTool t;
        for (int i = 0; i < records; ++i)
            t.Add(1, 1, QStringLiteral("标题%1").arg(i));
        // The frame has to be shown and the events processed, or the browser has no final layout
        // and its scroll bar no visible state.
        t.Frame->show();
        t.Frame->init();
        QCoreApplication::processEvents();
        const bool taller = t.Frame->HtPanel1->document()->size().height() >
                            t.Frame->HtPanel1->viewport()->height();
        // Guards the test data itself: two records have to fit and sixty overflow, or the next
        // check would prove nothing.
        EXPECT_EQ(taller, records == 60);
        EXPECT_EQ(t.Frame->HtPanel1->verticalScrollBar()->isVisible(), taller);
    }
}

TEST(AnnouncementEditor, ThePageAndTheComposePanelFillTheAreaTheFrameIsGiven)
{
    TEditorTool t;
    t.Frame->show();
    for (const QSize size : {QSize(570, 564), QSize(700, 420)}) {
        SCOPED_TRACE(size.width());
        t.Frame->resize(size);
        EXPECT_EQ(t.Frame->HtPanel1->geometry(), t.Frame->rect());
        EXPECT_EQ(t.Frame->fagongaoLayout->geometry(), t.Frame->rect());
        // "关闭" keeps its place at the right edge.
        EXPECT_EQ(t.Frame->Button3->geometry().right(), size.width() - 21);
    }
}
