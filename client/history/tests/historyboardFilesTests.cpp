// The record files, printing and the teacher's comment upload.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <httplib.h>
#include <mutex>
#include <signal.h>
#include <sys/resource.h>
#include <thread>

#include "client/history/tests/historyFrameTestUtil.h"
#include "go/record/aliasQipu_fordead.h"
#include "platform/rtl/streams.h"
#include "platform/ui/tests/pdfTools.h"

namespace history_test {

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// known bytes also proves that the file is there.
QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because a fatal gtest assertion compiles only in such a function; when it fails it
// leaves this helper, not the calling test. Existing content is truncated, and the file is closed
// when f goes out of scope.
void WriteAll(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// The upload page of the tests: it keeps the parts of each request and answers as told.
class TUploadPage {
public:
    // The port is bound before the thread starts, so Settings() can give it out as soon as the
    // constructor returns. The thread then stays in listen_after_bind() until the destructor stops
    // the server.
    TUploadPage()
    {
        FServer.Post("/dudizuzaduz/shangchuan.php",
                     [this](const httplib::Request& req, httplib::Response& res) {
                         // The handler runs on a thread of the server while the test thread calls
                         // Answer(), Requests() and Part(), so the counter, the parts and the
                         // prepared answer are shared under this lock.
                         std::lock_guard<std::mutex> lock(FLock);
                         ++FRequests;
                         // Parts do not pile up over requests: after two uploads Part() shows the
                         // second one, while the counter says 2.
                         FParts.clear();
                         for (const auto& [name, part] : req.files)
                             FParts[name] = part;
                         res.status = FStatus;
                         res.set_content(FBody, "text/plain");
                     });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
    }
    // stop() does nothing on a server that is not yet running, and join() would then wait for
    // ever. A test that sends no request can get here before the thread has begun to listen, hence
    // the wait first.
    ~TUploadPage()
    {
        while (!FServer.is_running())
            std::this_thread::yield();
        FServer.stop();
        FThread.join();
    }
    TPlatformSettings Settings() const
    {
        TPlatformSettings s;
        s.UploadHost = QStringLiteral("127.0.0.1");
        s.WebPort = FPort;
        return s;
    }
    void Answer(int Status, const std::string& Body)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStatus = Status;
        FBody = Body;
    }
    // Counts the requests that reached the upload path, whatever status they were answered with,
    // so a test can tell a refused upload from one that was never sent.
    int Requests()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FRequests;
    }
    // Returns a copy, so the caller can go on using it without the lock. A name that was not sent
    // gives an empty part, which shows up as a failed comparison in the test.
    httplib::MultipartFormData Part(const std::string& Name)
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FParts[Name];
    }

private:
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
    std::mutex FLock;
    int FRequests = 0;
    // With these defaults, status 200 and the body below, an upload succeeds until a test calls
    // Answer().
    int FStatus = 200;
    std::string FBody = "success";
    std::map<std::string, httplib::MultipartFormData> FParts;
};

// Expected alike for a refusing body, an error status and a connection that cannot be made.
const QString Failure = QStringLiteral("你的网络连接中断，上传失败！请连通网络后再次上传！");

} // namespace

// ----- save

TEST_F(HistoryFrameTest, SavingAskForANameAndWritesSgfOrRefusesAnotherExtension)
{
    Open(ThreeAndTwo);
    const QString sgf = Folder.filePath(QStringLiteral("x.sgf"));
    // One answer for one dialog: the click on Image5 uses it up, so the SaveRecordFile() at the
    // end of the test finds none and counts as cancelled.
    Dialogs.Answers = {sgf};
    Frame->Image5->click();
    ASSERT_EQ(Dialogs.Requests.size(), 1);
    EXPECT_TRUE(Dialogs.Requests[0].Save);
    EXPECT_EQ(Dialogs.Requests[0].Filter, QStringLiteral("SGF棋谱|*.SGF|CTN棋谱|*.CTN"));
    EXPECT_EQ(Dialogs.Requests[0].DefaultExt, QStringLiteral("SGF"));
    EXPECT_EQ(Texts().last(), QStringLiteral("棋谱保存成功！注意：SGF格式棋谱只保存主谱部分！"));
    const QByteArray written = ReadAll(sgf);
    EXPECT_TRUE(written.startsWith("(;")) << written.constData();
    // The main line only: its three moves, one a line.
    int moves = 0;
    // Each line that is wholly one move adds 1, since hasMatch() is converted to a number. The
    // letters a to s are the 19 coordinates of the board, and trimmed() removes a carriage return
    // that would keep the pattern from matching.
    for (const QByteArray& line : written.split('\n'))
        moves += QRegularExpression(QStringLiteral("^[BW]\\[[a-s]{2}\\];$"))
                     .match(QString::fromLatin1(line.trimmed()))
                     .hasMatch();
    EXPECT_EQ(moves, 3) << written.constData();

    // Goes straight to the saving step without a dialog, so the extension check is tested on a
    // name the dialog filter would not offer.
    Frame->SaveRecordFileNamed(Folder.filePath(QStringLiteral("x.txt")));
    EXPECT_EQ(Texts().last(), QStringLiteral("未定义的文件扩展名，保存失败！"));
    EXPECT_FALSE(QFileInfo::exists(Folder.filePath(QStringLiteral("x.txt"))));
    // A cancelled dialog saves nothing.
    Messages()->Clear();
    Frame->SaveRecordFile();
    EXPECT_TRUE(Texts().isEmpty());
}

TEST_F(HistoryFrameTest, ASavedRecordFileCarriesTheProductsLocationAndCopyright)
{
    Open(ThreeAndTwo);
    // These three values differ from what is expected in the file, so the checks below prove that
    // saving replaces the first and the last and empties CommentBy.
    Frame->selfPu->MatchLocation = QStringLiteral("somewhere");
    Frame->selfPu->CommentBy = QStringLiteral("someone");
    Frame->selfPu->CopyRight = QStringLiteral("nobody");
    const QString ctn = Folder.filePath(QStringLiteral("game.CTN"));
    Frame->SaveRecordFileNamed(ctn);
    EXPECT_EQ(Texts().last(), QStringLiteral("棋谱保存成功！"));
    // A fresh record reads the file back, so the values checked come from the disk and not from
    // the frame's memory.
    go::fordead::TAliasQipu back;
    back.LoadFromFile(ctn);
    EXPECT_EQ(back.MatchLocation, QStringLiteral("Qelvar"));
    EXPECT_EQ(back.CopyRight, QStringLiteral("Dravik围棋"));
    EXPECT_TRUE(back.CommentBy.isEmpty());
    EXPECT_EQ(back.BPlayer, QStringLiteral("黑方"));
    EXPECT_EQ(back.MatchResult, QStringLiteral("黑胜"));
    // The variations are in the record file.
    TMemoryStream mine;
    // Serialised after the save and equal byte for byte to the file, which means the record in
    // memory carries the replaced header fields too.
    Frame->selfPu->SaveToStream(mine);
    EXPECT_EQ(ReadAll(ctn), mine.Bytes());
}

TEST_F(HistoryFrameTest, ARefusedOverwriteLeavesTheFileAndTheRecordAsTheyWere)
{
    Open(ThreeAndTwo);
    const QString ctn = Folder.filePath(QStringLiteral("old.ctn"));
    WriteAll(ctn, "old bytes");
    // A marker for the order of steps: saving overwrites this field, so finding it unchanged after
    // No shows that the question comes before the header is touched.
    Frame->selfPu->MatchLocation = QStringLiteral("somewhere");
    Messages()->Answers = {mrNo};
    Frame->SaveRecordFileNamed(ctn);
    // Exactly one message: after No, neither a success nor a failure text follows the question.
    ASSERT_EQ(Messages()->Messages.size(), 1);
    EXPECT_EQ(Messages()->Messages[0].Text,
              QStringLiteral("警告：棋谱文件") + ctn + QStringLiteral("已存在，是否覆盖？"));
    EXPECT_EQ(Messages()->Messages[0].Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(ReadAll(ctn), "old bytes");
    EXPECT_EQ(Frame->selfPu->MatchLocation, QStringLiteral("somewhere"));
    // Yes overwrites.
    Messages()->Answers = {mrYes};
    Frame->SaveRecordFileNamed(ctn);
    EXPECT_EQ(Texts().last(), QStringLiteral("棋谱保存成功！"));
    EXPECT_NE(ReadAll(ctn), "old bytes");
}

// A write that fails keeps the old file. The limit on the size of written files makes writes
// fail for every user, root included (for whom a read-only folder is no obstacle).
TEST_F(HistoryFrameTest, AFailingWriteKeepsTheOldFileAndSaysWhy)
{
    Open(Moves(60));
    const QString ctn = Folder.filePath(QStringLiteral("kept.ctn"));
    WriteAll(ctn, "old");
    // The file exists, so the overwrite question comes first; only Yes lets the save get as far as
    // the write that is to fail.
    Messages()->Answers = {mrYes};
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write return an error that the frame can report.
    const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; with the hard limit untouched, the old value can be put back
    // without special rights. Sixty moves need far more than 64 bytes.
    struct rlimit small = before;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Frame->SaveRecordFileNamed(ctn);
    // The limit holds for the whole process, so it is lifted before the expectations, whose own
    // output might go to a file.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(Texts().last().startsWith(QStringLiteral("棋谱保存失败！")))
        << Texts().last().toStdString();
    // Longer than the bare failure text, so a reason must follow it.
    EXPECT_GT(Texts().last().size(), QStringLiteral("棋谱保存失败！").size());
    EXPECT_EQ(ReadAll(ctn), "old");
    // No scratch file is left beside it.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("kept.ctn")}));
}

// ----- open

TEST_F(HistoryFrameTest, OpeningARecordFileShowsItAndKeepsThePlatformGameNumber)
{
    // A record file of a 9-line game.
    Open(QStringLiteral("B[CC];W[GG];"), 1, QStringLiteral("1001`x`y`z`w`v`"), 9);
    const QString ctn = Folder.filePath(QStringLiteral("nine.ctn"));
    Frame->SaveRecordFileNamed(ctn);

    // A new frame with another game, number 2002 on 19 lines, so that what comes from the file can
    // be told from what the frame already held.
    MakeFrame();
    Open(ThreeAndTwo, 1, QStringLiteral("2002`黑方`白方`标题`黑胜`2015-01-01`"));
    Dialogs.Answers = {ctn};
    Frame->Image4->click();
    ASSERT_EQ(Dialogs.Requests.size(), 1);
    EXPECT_FALSE(Dialogs.Requests[0].Save);
    EXPECT_EQ(Dialogs.Requests[0].Filter, QStringLiteral("CTN棋谱|*.CTN"));
    EXPECT_EQ(Dialogs.Requests[0].DefaultExt, QStringLiteral("CTN"));
    // The file was saved from game 1001, yet the number stays 2002 and the role stays 1: both
    // belong to the host's game and not to the file.
    EXPECT_EQ(Frame->qipuid, QStringLiteral("2002"));
    EXPECT_EQ(Frame->selfroleid, 1);
    EXPECT_EQ(Frame->xBoard->BoardSize(), 9);
    // The record opens at its last move, and its two moves give two top rows.
    EXPECT_EQ(Current()->GetCorStrWithColor_EX(), QStringLiteral("W[GG];"));
    EXPECT_EQ(TopRows().size(), 2);
    // The info string of the saved game was 1001, x, y, z, w, v: this label joins the fourth and
    // fifth fields with a space, and the date label shows the sixth.
    EXPECT_EQ(Frame->gameinfoText->text(), QStringLiteral("z w"));
    EXPECT_EQ(Frame->gamedateText->text(), QStringLiteral("v"));
    EXPECT_EQ(Frame->blacknameText->text(), QStringLiteral("x"));
    EXPECT_EQ(Frame->whitenameText->text(), QStringLiteral("y"));
}

TEST_F(HistoryFrameTest, AFileThatIsMissingOfAnotherKindOrDamagedLeavesTheFrameAsItWas)
{
    Open(ThreeAndTwo);
    // The row pointers are kept, not their texts, so the later comparison also fails if the list
    // was rebuilt with equal content. The current step is kept in the same way.
    const QList<TSelfListItem_qipu*> rows = TopRows();
    const go::TStepNode* shown = Current();
    // The bytes written to it contain zeros, so their length is passed explicitly; without it the
    // array would end at the first zero.
    const QString damaged = Folder.filePath(QStringLiteral("damaged.ctn"));
    // Tag 3000, then a drawing block longer than the file.
    WriteAll(damaged, QByteArray("\xb8\x0b\x00\x00\xff\xff\x00\x00", 8));
    const QString sgf = Folder.filePath(QStringLiteral("game.sgf"));
    WriteAll(sgf, "(;B[dd])");
    struct TCase {
        QString File;
        QString Message;
    };
    for (const TCase& c : QList<TCase>{
             {Folder.filePath(QStringLiteral("missing.ctn")), QStringLiteral("文件不存在!")},
             {sgf, QStringLiteral("不能识别的文件格式!")},
             {damaged, QStringLiteral("不能识别的文件格式!")}}) {
        Messages()->Clear();
        Frame->OpenRecordFileNamed(c.File);
        EXPECT_EQ(Texts(), QStringList({c.Message})) << c.File.toStdString();
        EXPECT_EQ(TopRows(), rows);
        EXPECT_EQ(Current(), shown);
    }
    // The frame goes on working.
    Frame->ReplayButton(go::rcFirst);
    // The first position is the one after move one, so the count is 1 and not 0.
    EXPECT_EQ(Frame->selfPu->GetCurrentSteps(), 1);
}

// ----- printing

TEST_F(HistoryFrameTest, ThePrintTextFollowsThePanelAndTheRecordsHeader)
{
    Open(Moves(120));
    // The first three fields come from the panel, the rest from the record: players, number of
    // moves, title, date, result. The date stands before the result here, the reverse of their
    // order in the info string.
    EXPECT_EQ(Frame->PrintText(),
              QStringLiteral("-1`-1`1`黑方`白方`120`分先:黑贴7目半`2015-01-01`黑胜`"));
    // The first field goes from -1 to 0 with this button and to 1 with RadioButton3. The second is
    // filled for this button: index 2 of ComboBox2 gives 150, and it is -1 again under
    // RadioButton3 although the index has not changed.
    Frame->RadioButton2->setChecked(true);
    Frame->ComboBox2->setCurrentIndex(2);
    EXPECT_TRUE(Frame->CheckBox1->isChecked());
    EXPECT_TRUE(Frame->PrintText().startsWith(QStringLiteral("0`150`1`")));
    Frame->CheckBox1->setChecked(false);
    Frame->CheckBox3->setChecked(false);
    Frame->RadioButton3->setChecked(true);
    EXPECT_TRUE(Frame->PrintText().startsWith(QStringLiteral("1`-1`0`")));
}

TEST_F(HistoryFrameTest, AGameOf120MovesPrintsThreeLandscapePagesOf50AndAnEmptyOneNothing)
{
    TPrinter pdf(Folder.filePath(QStringLiteral("print/record.pdf")));
    QDir(Folder.path()).mkpath(QStringLiteral("print"));
    TPrintDialogRecorder dialog;
    // The printer and the dialog service are set globally and point to locals of this test, so
    // both are reset to null at the end, before the locals are destroyed.
    SetPrinter(&pdf);
    SetPrintDialogService(&dialog);
    Open(Moves(120));
    Frame->Image35->click();
    EXPECT_FALSE(Frame->printLayout->isHidden());
    // ComboBox2 stays at its initial choice of 50 moves a page, so 120 moves split into 1 to 50,
    // 51 to 100 and 101 to 120. Each page is a document and a file of its own.
    Frame->RadioButton2->setChecked(true);
    Frame->Button42->click();
    EXPECT_TRUE(Frame->printLayout->isHidden());
    EXPECT_EQ(pdf.Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_EQ(pdf.DocumentCount(), 3);
    const QStringList files = pdf.PrintedFiles();
    EXPECT_EQ(files.size(), 3);
    // Page counts and text are read with external PDF tools; where these are not installed, the
    // checks on the number of documents and files still hold.
    if (PdfToolsFound()) {
        int pages = 0;
        for (const QString& f : files) {
            const QString info = PdfTool(QStringLiteral("pdfinfo"), {f});
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
            pages += m.hasMatch() ? m.captured(1).toInt() : 0;
        }
        EXPECT_EQ(pages, 3);
        EXPECT_TRUE(PdfText(files.last()).contains(QStringLiteral("101---120")))
            << PdfText(files.last()).toStdString();
    }
    // A record without moves prints nothing and says nothing.
    MakeFrame();
    // The new frame has been given no record. The document count must stay at the 3 of the first
    // frame, as the printer is shared by both.
    Messages()->Clear();
    Frame->StartPrint();
    EXPECT_EQ(pdf.DocumentCount(), 3);
    EXPECT_TRUE(Texts().isEmpty());
    SetPrinter(nullptr);
    SetPrintDialogService(nullptr);
}

// ----- the upload

TEST_F(HistoryFrameTest, TheUploadChecksRunInTheirOrderAndSendNothingWhenOneFails)
{
    TUploadPage page;
    struct TCase {
        int Role;
        QString Game;
        QString User;
        bool Allowed;
        QString Record;
        QString Message;
    };
    // Each case meets one condition more than the one before and still fails all later ones, so
    // its message shows which check comes first: role, game number, user, pause, then empty
    // record.
    const QList<TCase> cases = {
        {0, "", "", false, "", QStringLiteral("只有老师可上传棋谱评论！")},
        {1, "", "", false, "", QStringLiteral("非平台对局无法上传评论！")},
        {1, "1001", "", false, "", QStringLiteral("请登陆后再上传棋谱！")},
        {1, "1001", "teacher1", false, "", QStringLiteral("请不要频繁上传评论棋谱！")},
        {1, "1001", "teacher1", true, "", QStringLiteral("棋谱内容为空，上传失败！")},
    };
    for (const TCase& c : cases) {
        MakeFrame();
        Frame->SetPlatformSettings(page.Settings());
        // An empty game makes the info string start with the separator, which leaves the number
        // field empty while the other fields keep their places.
        Frame->SetQipuInfo(c.Game + QStringLiteral("`黑方`白方`标题`黑胜`2015-01-01`"));
        Frame->SetQipu(c.Record);
        Frame->SetUserInfo(c.Role, c.User);
        Frame->canShangchuan = c.Allowed;
        Messages()->Clear();
        Frame->Button50->click();
        EXPECT_EQ(Texts(), QStringList({c.Message}));
        EXPECT_EQ(Messages()->Messages[0].Title, QStringLiteral("平台提示"));
    }
    // Refusing the question sends nothing either.
    Frame->SetQipu(Moves(3));
    // The frame is still that of the last case, with role, game, user and permission in order; now
    // that it has moves too, it passes the checks and reaches the question.
    Messages()->Clear();
    Messages()->Answers = {mrNo};
    Frame->UploadComment();
    ASSERT_EQ(Messages()->Messages.size(), 1);
    EXPECT_EQ(Messages()->Messages[0].Title, QStringLiteral("提示"));
    EXPECT_EQ(Messages()->Messages[0].Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(Messages()->Messages[0].Text,
              QStringLiteral("上传棋谱评论，如评论已存在，本操作将覆盖旧的评论。是否继续？"));
    // Counted over the whole test: neither the five failed checks nor the refused question reached
    // the page.
    EXPECT_EQ(page.Requests(), 0);
}

TEST_F(HistoryFrameTest, AnUploadSendsTheRecordFromMemoryAndPausesFifteenSeconds)
{
    TUploadPage page;
    Frame->SetPlatformSettings(page.Settings());
    Open(ThreeAndTwo, 1);
    Current()->SetComment(QStringLiteral("好棋"));
    Frame->UploadComment();
    EXPECT_EQ(Texts().last(), QStringLiteral("对局评论上传成功！"));
    ASSERT_EQ(page.Requests(), 1);
    EXPECT_EQ(page.Part("teacher").content, "teacher1");
    EXPECT_EQ(page.Part("gameno").content, "1001");
    const httplib::MultipartFormData content = page.Part("content");
    // The name is only a label on the part sent; the check on the working folder below shows that
    // no such file is written there.
    EXPECT_EQ(content.filename, "tmp.tmp");
    EXPECT_EQ(content.content_type, "application/octet-stream");
    TMemoryStream sent(QByteArray::fromStdString(content.content));
    go::fordead::TAliasQipu back;
    back.LoadFromStream(sent);
    // The record also holds a variation, so it is switched to the main line before its three moves
    // are counted.
    back.SwitchToMain();
    EXPECT_EQ(back.GetContent()->Leftmost()->Count, 3);
    EXPECT_TRUE(back.SaveToString().size() > 0);
    // No record file is left in the working folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("tmp.tmp"))));

    EXPECT_FALSE(Frame->canShangchuan);
    // The counter loses one a second: 15 - 14 = 1 after 14000 ms, still paused. The last second
    // ends the pause, sets the counter back to 15 and stops the timer. Timer1 is driven by hand,
    // so no real time passes.
    EXPECT_EQ(Frame->shangchuanCount, 15);
    EXPECT_TRUE(Frame->Timer1.Enabled());
    Frame->UploadComment();
    EXPECT_EQ(Texts().last(), QStringLiteral("请不要频繁上传评论棋谱！"));
    Frame->Timer1.Advance(14000);
    EXPECT_FALSE(Frame->canShangchuan);
    EXPECT_EQ(Frame->shangchuanCount, 1);
    Frame->Timer1.Advance(1000);
    EXPECT_TRUE(Frame->canShangchuan);
    EXPECT_EQ(Frame->shangchuanCount, 15);
    EXPECT_FALSE(Frame->Timer1.Enabled());
    Frame->UploadComment();
    EXPECT_EQ(Texts().last(), QStringLiteral("对局评论上传成功！"));
    // Two requests for three calls: the one made during the pause was turned away before anything
    // was sent.
    EXPECT_EQ(page.Requests(), 2);
}

TEST_F(HistoryFrameTest, AnUploadThatThePageRefusesOrThatFailsShowsTheFailureAndStartsNoPause)
{
    TUploadPage page;
    Frame->SetPlatformSettings(page.Settings());
    Open(Moves(3), 1);
    for (const auto& [status, body] :
         QList<std::pair<int, std::string>>{{200, " fail\r\n"}, {503, "busy"}, {404, "success"}}) {
        // The three answers show that status and body must both be right: 200 with another body
        // fails, and so does 404 with the body that otherwise means success.
        page.Answer(status, body);
        Messages()->Clear();
        Frame->UploadComment();
        EXPECT_EQ(Texts().last(), Failure) << status << body;
        EXPECT_TRUE(Frame->canShangchuan);
        EXPECT_FALSE(Frame->Timer1.Enabled());
    }
    // All three attempts reached the page, so the failures come from its answers, and a failed
    // upload did not block the next one.
    EXPECT_EQ(page.Requests(), 3);
    // Nothing listens.
    TPlatformSettings closed = page.Settings();
    closed.UploadHost = QStringLiteral("127.0.0.1");
    // No server is expected on port 1 of the local machine, so the connection itself fails and
    // there is no answer to judge.
    closed.WebPort = 1;
    Frame->SetPlatformSettings(closed);
    Frame->UploadComment();
    EXPECT_EQ(Texts().last(), Failure);
    EXPECT_TRUE(Frame->canShangchuan);
}

} // namespace history_test
