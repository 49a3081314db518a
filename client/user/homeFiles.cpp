/*
 * Brings a home's packages and layout to disk and into the scene, and writes the layout back.
 * LoadFile checks the home's package, then the shared one; if one has to be fetched it starts a
 * download, whose reports reach DownloadThreadMessage, and that queues a hook to start the home
 * over. The goods list must be read before the layout, because layout lines are resolved against
 * it. LayoutConfirmed links loading to saving: SaveGoodsData writes nothing until a layout was
 * confirmed. The fetched flags and FLayoutDownloaded keep a bad copy from being downloaded again
 * and again.
 */
#include "client/user/homeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "common/homeText.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

// Replies of the version calls: "less" makes the local copy outdated, "null" means the server
// holds no layout yet, "ok" lets a save update the stored one.
const QString HomeFilesLess = QStringLiteral("less");
const QString HomeFilesNull = QStringLiteral("null");
const QString HomeFilesOk = QStringLiteral("ok");
const QString HomeFileMissing = QStringLiteral("文件不存在.. 请稍后再试");
const QString HomeUploadError = QStringLiteral("上传错误,请重新打开上传");

// A package whose failed read reaches the caller: a damaged file is no package.
class THomePackage : public tZipRecord {
protected:
    // A bare throw passes on the exception being handled, so this must be called from within a
    // catch block. checkPackage depends on it to notice a damaged file.
    void LoadFailed() override { throw; }
};

// A goods list field that is no number.
class EHomeGoodsLine : public Exception {
public:
    using Exception::Exception;
};

// Text such as "12.5", an empty field or a number beyond 32 bits throws, and ReadGoodsList turns
// that into a failed read.
int32_t homeGoodsInt(const QString& Field)
{
    bool ok = false;
    const int32_t v = Field.toInt(&ok);
    if (!ok)
        throw EHomeGoodsLine(QStringLiteral("goods field"));
    return v;
}

double homeGoodsNumber(const QString& Field)
{
    double v = 0;
    if (!ReadHomeNumber(Field, v))
        throw EHomeGoodsLine(QStringLiteral("goods field"));
    return v;
}

// The lines of a layout file: a final line break adds no line, nor do blank lines at the end.
QStringList homeLayoutFileLines(const QByteArray& Bytes)
{
    QStringDecoder gbk("GBK");
    const QString text = gbk(Bytes);
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // The number of lines is compared with the count in the header, so blank lines at the end
    // would make a good file look bad. "a\r\nb\r\n\r\n" gives two lines, "a" and "b".
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

void homeCall(const std::function<void()>& Hook)
{
    if (Hook)
        Hook();
}

} // namespace

// The name becomes part of a file name in LayoutFilePath, so separators, "..", control characters,
// an empty name and more than 64 characters are refused. "a.b" passes, "a/b" does not.
bool IsPlainAccountName(const QString& Name)
{
    if (Name.isEmpty() || Name.size() > 64 || Name.contains(u'/') || Name.contains(u'\\') ||
        Name.contains(QLatin1String("..")))
        return false;
    return std::none_of(Name.begin(), Name.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// Reads one kind from each line that is not blank. Kinds are added as they are read, so after a
// false result those before the bad line are still in List.
bool ReadGoodsList(const QByteArray& Text, TGoodsAttrList& List)
{
    QStringDecoder gbk("GBK");
    const QString text = gbk(Text);
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")));
        // Fields after the tenth are ignored; fewer than ten end the read.
        if (f.size() < 10)
            return false;
        auto kind = std::make_unique<TSingleChange>();
        try {
            kind->goodsID = homeGoodsInt(f[0]);
            // Written back from the number, so "007" becomes "7". The layout reader looks kinds up
            // by the same form.
            kind->goodsName = QString::number(kind->goodsID);
            kind->goodsWidth = float(homeGoodsInt(f[1]));
            kind->goodsHeight = float(homeGoodsInt(f[2]));
            kind->goodsPrice = homeGoodsNumber(f[3]);
            kind->goodsIsMoving = f[4] == u"Moving";
            kind->goodsOpacity = float(homeGoodsNumber(f[5]));
            // Here any word but the exact "NoAnimation" counts as animated, and likewise for the
            // loop, while goodsIsMoving needs the exact word "Moving".
            kind->goodsIsAnimation = f[6] != u"NoAnimation";
            kind->goodsIsLoop = f[7] != u"NoLoop";
            kind->goodsAniInterval = homeGoodsInt(f[8]);
            kind->goodsImgNum = homeGoodsInt(f[9]);
        } catch (const EHomeGoodsLine&) {
            return false;
        }
        kind->goodsIsBuy = true;
        // Copied out first: the order in which arguments are evaluated is not fixed, so reading
        // the name from kind in the call that moves it could hit an empty pointer.
        const QString key = kind->goodsName;
        List.Add(key, std::move(kind));
    }
    return true;
}

THomeFiles::THomeFiles(THomeScene& Scene, THomeServices& Services, THomeFileHooks Hooks)
    : FScene(Scene), FServices(Services), FHooks(std::move(Hooks))
{
    // Gives 0 to Count - 1 and needs a positive Count; the caller tests for an empty list first.
    // Being a member, it can be replaced by another choice.
    RandomIndex = [](int32_t Count) { return int32_t(QRandomGenerator::global()->bounded(Count)); };
}

// The running download is closed and put with the retired ones, which are then freed here without
// waiting for the queued call.
THomeFiles::~THomeFiles()
{
    retireThread();
    FRetired.Clear();
}

void THomeFiles::SetFolders(const QString& ProgramFolder)
{
    filepath = ProgramFolder.isEmpty() ? ::ProgramFolder() : NormalizeSlashes(ProgramFolder);
    if (!filepath.endsWith(u'/'))
        filepath += u'/';
    // isRankShow has to be set before this call, as it decides where layouts are kept. The myhome
    // folder is made in both cases, because the packages stay there.
    dirpath = filepath + (isRankShow ? QStringLiteral("otherhome/") : QStringLiteral("myhome/"));
    QDir().mkpath(dirpath);
    QDir().mkpath(filepath + QStringLiteral("myhome/"));
}

QString THomeFiles::HomePackagePath(int32_t HomeNo) const
{
    return filepath + QStringLiteral("myhome/home%1.dat").arg(HomeNo);
}

QString THomeFiles::PublicPackagePath() const
{
    return filepath + QStringLiteral("myhome/public.dat");
}

// Home 3 of the user "ann" gives "item3-ann.txt". An unsuitable name gives an empty path, which
// the callers take as having no file to read or write.
QString THomeFiles::LayoutFilePath(int32_t HomeNo) const
{
    if (!IsPlainAccountName(FServices.viewUserName))
        return QString();
    return SafeJoin(dirpath,
                    QStringLiteral("item%1-%2.txt").arg(HomeNo).arg(FServices.viewUserName));
}

// ---- packages ----

THomeFiles::TPackageCheck THomeFiles::checkPackage(const QString& Path, int32_t VersionHome,
                                                   std::unique_ptr<tZipRecord>& Record, bool& State,
                                                   bool Fetched)
{
    // Cleared first, so each early return leaves the package marked as not accepted. LoadFile's
    // exception handler relies on these flags.
    State = false;
    if (!QFile::exists(Path))
        return Fetched ? TPackageCheck::Failed : TPackageCheck::Download;
    auto package = std::make_unique<THomePackage>();
    try {
        package->Load(Path);
    } catch (const Exception&) {
        // A damaged package is fetched again, once; a fresh copy that does not read is lost.
        return Fetched ? TPackageCheck::Failed : TPackageCheck::Download;
    }
    // Record is replaced before the comparison, since the server is asked about the version read
    // from this file. On "less" the outdated package stays loaded while State remains false.
    Record = std::move(package);
    // A package fetched in this sequence is used as it is, whatever the server says of it.
    if (!Fetched && FServices.GetHomeFileVersion(VersionHome, Record->version) == HomeFilesLess)
        return TPackageCheck::Download;
    State = true;
    return TPackageCheck::Current;
}

void THomeFiles::endSequence()
{
    FHomeFetched = false;
    FPublicFetched = false;
}

// Returns 255 when a package has to be downloaded first, 0 when one cannot be had and 1 otherwise.
// If both packages are outdated, the first run fetches the home's, the second the shared one and
// the third calls the scene hook. The fetched flags carry this progress from run to run.
int32_t THomeFiles::LoadFile(int32_t HomeNo)
{
    // Another home starts with clear flags, so downloads made for the previous one do not count
    // for it.
    if (HomeNo != FSequenceHome) {
        endSequence();
        FSequenceHome = HomeNo;
    }
    try {
        const QString home = HomePackagePath(HomeNo);
        TPackageCheck check = checkPackage(home, HomeNo, testZipFile, homeDatState, FHomeFetched);
        if (check == TPackageCheck::Download) {
            downLoadDatFile(QStringLiteral("dat/home%1.dat").arg(HomeNo), home);
            return 255;
        }
        // The shared package is looked at once the home's is current, so a single download runs at
        // a time. The -1 below takes the place of a home number for the shared package.
        if (check == TPackageCheck::Current) {
            const QString shared = PublicPackagePath();
            check = checkPackage(shared, -1, PublicZipFile, PublicDatState, FPublicFetched);
            if (check == TPackageCheck::Download) {
                downLoadDatFile(QStringLiteral("dat/public.dat"), shared);
                return 255;
            }
        }
        if (check == TPackageCheck::Failed) {
            endSequence();
            ShowMessage(HomeFileMissing);
            return 0;
        }
        // The flags and loadFileState are settled before the hook runs, so a load started from the
        // hook begins a new sequence.
        endSequence();
        loadFileState = 1;
        homeCall(isCreateHomeFrame ? FHooks.BuildHomeScene : FHooks.RebuildHomeScene);
        return 1;
    } catch (const Exception&) {
        ShowMessage(QStringLiteral("LoadFile error"));
        loadFileState = 1;
        // With both flags set the two packages were accepted before the failure, so the scene can
        // still be built from them.
        if (homeDatState && PublicDatState)
            homeCall(isCreateHomeFrame ? FHooks.BuildHomeScene : FHooks.RebuildHomeScene);
        return 1;
    }
}

// Starts a download or, if one is already there, just changes the names it will ask for. A server
// that cannot be chosen is reported and no thread is made.
void THomeFiles::downLoadDatFile(const QString& RemoteName, const QString& LocalName)
{
    if (TestDThread) {
        // The thread asks for the names once its connection is accepted.
        TheRomoteName = RemoteName;
        TheLocalName = LocalName;
        return;
    }
    THomeShared& shared = FServices.Shared();
    // The server list is shared, so it is not fetched again once it is marked as fetched.
    // ServerType counts from 1: type 2 starts at index 1.
    if (!shared.DownLoadIpFetched) {
        FServices.GetDownLoadIp();
        shared.DownLoadIpIndex = ServerType - 1;
    }
    if (shared.DownLoadIpList.isEmpty()) {
        ShowMessage(QStringLiteral("服务器异常，请您稍后再试，谢谢"));
        return;
    }
    // ServerType may point outside the list that was received.
    const int32_t index = shared.DownLoadIpIndex;
    if (index < 0 || index >= shared.DownLoadIpList.size()) {
        ShowMessage(QStringLiteral("downLoadDatFile error"));
        return;
    }
    // An entry is a host, a space and a port, as in "host 8000". A port that is no number becomes
    // 0.
    const QString item = shared.DownLoadIpList[index].trimmed();
    const QString host = item.section(u' ', 0, 0);
    const int32_t port = item.section(u' ', 1).trimmed().toInt();
    TheRomoteName = RemoteName;
    TheLocalName = LocalName;
    TestDThread = std::make_unique<updater::TDownloadThread>();
    // TestDThread owns the object, so the thread must not free itself.
    TestDThread->FreeOnTerminate = false;
    TestDThread->DisconnectOnClean = true;
    // The handler is set before the connection is made. It compares its own thread with the
    // current one, so late reports of a retired download are dropped.
    TestDThread->OnSendOut = [this, thread = TestDThread.get()](int32_t Head, const QString& Msg) {
        if (TestDThread.get() == thread)
            DownloadThreadMessage(Head, Msg);
    };
    TestDThread->SetIPAndPort(host, port);
    TestDThread->ConnecteTo();
    TestDThread->start();
}

void THomeRetiredDownloads::Retire(std::unique_ptr<updater::TDownloadThread>& Thread)
{
    if (!Thread)
        return;
    // Closing the socket ends the transfer. The move then empties the caller's pointer, which lets
    // downLoadDatFile make a new thread at once.
    Thread->CloseTheSocket();
    // Its report may be running: the thread is freed once the handler has returned.
    FThreads.push_back(std::move(Thread));
    QMetaObject::invokeMethod(
        &FContext, [this] { FThreads.clear(); }, Qt::QueuedConnection);
}

void THomeFiles::retireThread()
{
    FRetired.Retire(TestDThread);
}

// The hook is queued, not called, so it runs after the download's report handler has returned. It
// is chosen when it runs, by the value isCreateHomeFrame has then.
void THomeFiles::startOver()
{
    QMetaObject::invokeMethod(
        &FContext,
        [this] { homeCall(isCreateHomeFrame ? FHooks.MyHomeFrameCreate : FHooks.ReloadHome); },
        Qt::QueuedConnection);
}

// Acts on the reports of the current download: 1 is the answer to the connection, 2 and 3 end it
// without a file, 4 gives the total size, 5 the bytes held so far and 6 the finished file.
void THomeFiles::DownloadThreadMessage(int32_t Head, const QString& Rest)
{
    if (!TestDThread)
        return;
    switch (Head) {
    case 1: {
        if (Rest == u"1") {
            // Remembers the file really asked for, since downLoadDatFile may change TheLocalName
            // during the transfer. Report 6 decides by this name which package has arrived.
            FRequestedLocal = TheLocalName;
            TestDThread->StartToDownloadFile(DownLoadServerDir + TheRomoteName, TheLocalName,
                                             QString(), 0, true);
            return;
        }
        // The server did not accept, so it is taken off the shared list and another is drawn at
        // random. With three servers and index 1 failing, two remain and the new index is 0 or 1.
        // Each failure shortens the list, and once it is empty downLoadDatFile shows its message
        // and stops.
        retireThread();
        THomeShared& shared = FServices.Shared();
        const int32_t index = shared.DownLoadIpIndex;
        if (index >= 0) {
            if (index < shared.DownLoadIpList.size())
                shared.DownLoadIpList.removeAt(index);
            shared.DownLoadIpIndex = shared.DownLoadIpList.isEmpty()
                                         ? 0
                                         : RandomIndex(int32_t(shared.DownLoadIpList.size()));
        }
        startOver();
        return;
    }
    case 2:
    case 3:
        // The file cannot be had from this server: the download ends here.
        if (FHooks.HideDownloadBar)
            FHooks.HideDownloadBar(QString());
        retireThread();
        endSequence();
        ShowMessage(HomeFileMissing);
        return;
    case 4: {
        bool ok = false;
        const qlonglong total = Rest.trimmed().toLongLong(&ok);
        // A size that is unreadable or negative becomes 0, and report 5 then shows no percentage.
        FDownloadTotal = ok ? std::max<qlonglong>(total, 0) : 0;
        return;
    }
    case 5: {
        bool ok = false;
        const qlonglong held = Rest.trimmed().toLongLong(&ok);
        if (!ok)
            return;
        QString percent;
        // The fraction is cut off, not rounded: 512 of 2048 gives "25%", 2 of 3 gives "66%".
        if (FDownloadTotal > 0)
            percent = QString::number(int64_t(double(held) / double(FDownloadTotal) * 100)) + u'%';
        if (FHooks.ShowDownloadBar)
            FHooks.ShowDownloadBar(held, FDownloadTotal, percent);
        return;
    }
    case 6:
        if (FHooks.HideDownloadBar)
            FHooks.HideDownloadBar(QStringLiteral("100%"));
        if (FRequestedLocal == PublicPackagePath())
            FPublicFetched = true;
        else
            FHomeFetched = true;
        // Retired before starting over, because a thread still held in TestDThread would keep the
        // next package from getting a download of its own.
        retireThread();
        startOver();
        return;
    default:
        return;
    }
}

// Scales the bar by the frame's height against 536 and centres it. A frame 1072 high gives a
// factor of 2, so the bar is 862 by 116 with a font size of 32.
TDownloadBarLayout THomeFiles::LayoutDownloadBar(QSize Frame)
{
    const double s = Frame.height() / 536.0;
    const int w = int(std::lround(431 * s));
    const int h = int(std::lround(58 * s));
    TDownloadBarLayout layout;
    layout.Geometry = QRect((Frame.width() - w) / 2, (Frame.height() - h) / 2, w, h);
    layout.FontSize = 16 * s;
    return layout;
}

// ---- goods list and layout ----

QByteArray THomeFiles::packageMember(const QString& Name) const
{
    // A missing package and a missing member both give empty bytes, so the caller cannot tell them
    // apart.
    if (!testZipFile)
        return QByteArray();
    TMemoryStream stream;
    if (!testZipFile->LoadFileFromPackage(Name, stream))
        return QByteArray();
    return stream.Bytes();
}

// The old kinds are dropped even if the new list cannot be read. It must run before the layout is
// loaded, as the reader stops at goods whose kind it does not find.
void THomeFiles::ReadGoodsInfo()
{
    FScene.GoodsAttrList.Clear();
    if (!testZipFile ||
        !ReadGoodsList(packageMember(QStringLiteral("new1.txt")), FScene.GoodsAttrList))
        ShowMessage(QStringLiteral("读取物品信息error"));
}

// Allows one download for each load. True means that the file should be read again, not that the
// download succeeded; false tells readLayout to give up.
bool THomeFiles::downloadLayout(int32_t HomeNo, const QString& File)
{
    if (FLayoutDownloaded)
        return false;
    // Set before the request, so a download that throws has used up the one attempt as well.
    FLayoutDownloaded = true;
    if (FHooks.ShowStatus)
        FHooks.ShowStatus(QStringLiteral("正在努力下载中，请稍后..."));
    FServices.DownBuyData(HomeNo, File);
    homeCall(FHooks.HideStatus);
    return true;
}

// Judges the first line of a layout. "5~4~ann" means version 5, four lines with this one included,
// and the user ann. Bad asks for a fresh copy, Unconfirmed stops the load without one and Done
// lets the goods be read.
THomeFiles::TLayoutRead THomeFiles::checkHeader(int32_t HomeNo, const QString& Header,
                                                int32_t LineCount)
{
    if (Header.isEmpty())
        return TLayoutRead::Bad;
    // A missing or blank field reads as "0", so a short header fails on the name or the count and
    // not as an unreadable number.
    const auto field = [&Header](int i) {
        const QString f = Header.section(u'~', i, i).trimmed();
        return f.isEmpty() ? QStringLiteral("0") : f;
    };
    bool versionOk = false;
    bool countOk = false;
    const int32_t version = field(0).toInt(&versionOk);
    const int32_t count = field(1).toInt(&countOk);
    if (!versionOk || !countOk) {
        FServices.HasBuyingVersion = 0;
        ShowMessage(QStringLiteral("检查版本号出错。"));
        return TLayoutRead::Unconfirmed;
    }
    FServices.HasBuyingVersion = version;
    if (Header.section(u'~', 2, 2).trimmed() != FServices.viewUserName || count != LineCount)
        return TLayoutRead::Bad;
    const QString reply = FServices.GetVersion(HomeNo);
    if (reply == HomeFilesLess)
        return TLayoutRead::Bad;
    // Without an answer the layout is neither read nor marked as confirmed, which also blocks
    // saving. A reply other than "less" or empty accepts the file.
    if (reply.isEmpty())
        return TLayoutRead::Unconfirmed;
    return TLayoutRead::Done;
}

QString THomeFiles::CheckAlreadyPurchaseVersion(int32_t HomeNo, const QString& Header,
                                                int32_t LineCount)
{
    try {
        return checkHeader(HomeNo, Header, LineCount) == TLayoutRead::Done
                   ? HomeFilesOk
                   : QStringLiteral("error");
    } catch (const Exception&) {
        ShowMessage(QStringLiteral("CheckAlreadyPurchaseVersion error"));
        return QStringLiteral("error");
    }
}

// Adds a sprite and a placed record for each goods line; Lines must not be empty.
// "1~10~20~70~100~5~101~2" is the first goods line: corners 10, 20 and 70, 100, so 60 wide and 80
// high, object 5 of kind 101, with the picture "101-2.png" if it is not animated. After a Bad
// result the caller has to remove what was added.
THomeFiles::TLayoutRead THomeFiles::readLayoutLines(int32_t HomeNo, const QStringList& Lines)
{
    const TLayoutRead header =
        checkHeader(HomeNo, DecodeHomeText(Lines[0]).trimmed(), int32_t(Lines.size()));
    if (header != TLayoutRead::Done)
        return header;
    for (int i = 1; i < Lines.size(); ++i) {
        const QString line = DecodeHomeText(Lines[i]).trimmed();
        if (getStringNum(line, QStringLiteral("~")) != 7)
            return TLayoutRead::Bad;
        const QStringList f = line.split(u'~');
        // The sequence number must equal the line's index, so a lost or swapped line makes the
        // copy bad.
        if (f[0].trimmed() != QString::number(i))
            return TLayoutRead::Bad;
        double r[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            // The values are narrowed to float below, and a number beyond float's range has no
            // defined result there.
            if (!ReadHomeNumber(f[1 + k], r[k]) ||
                std::fabs(r[k]) > double(std::numeric_limits<float>::max()))
                return TLayoutRead::Bad;
        }
        bool ok[3] = {false, false, false};
        const int32_t objId = f[5].trimmed().toInt(&ok[0]);
        const int32_t goodsId = f[6].trimmed().toInt(&ok[1]);
        const int32_t variant = f[7].trimmed().toInt(&ok[2]);
        // Object ids are the scene's keys: none negative, and the next one must still fit.
        if (!ok[0] || !ok[1] || !ok[2] || objId < 0 || objId == std::numeric_limits<int32_t>::max())
            return TLayoutRead::Bad;
        const TSingleChange* kind = FScene.GoodsAttrList.Find(QString::number(goodsId));
        if (!kind)
            break; // the goods before it stay
        const float x1 = float(r[0]);
        const float y1 = float(r[1]);
        const float x2 = float(r[2]);
        const float y2 = float(r[3]);
        std::unique_ptr<TImgLoader> sprite = FScene.NewSprite();
        sprite->ImgName = QString::number(goodsId);
        sprite->ImgPositionX = x1;
        sprite->ImgPositionY = y1;
        sprite->ImgWidth = x2 - x1;
        sprite->ImgHeight = y2 - y1;
        sprite->ImgVisible = true;
        sprite->ImgId = objId;
        sprite->ImgIsMovingObj = kind->goodsIsMoving;
        // With fewer than two frames there is nothing to animate, so the still picture of the
        // variant is loaded.
        sprite->ImgIsAnimation = kind->goodsIsAnimation && kind->goodsImgNum >= 2;
        sprite->ImgIsLoop = kind->goodsIsLoop;
        sprite->ImgOpacity = kind->goodsOpacity;
        sprite->ImgAniInterval = kind->goodsAniInterval;
        sprite->ImgIsPaused = true;
        if (sprite->ImgIsAnimation) {
            // Frames are numbered from 1: kind 101 with three frames loads "101-1.png" to
            // "101-3.png".
            for (int32_t k = 1; k <= kind->goodsImgNum; ++k)
                sprite->SetImages(packageMember(QStringLiteral("%1-%2.png").arg(goodsId).arg(k)));
        } else {
            sprite->SetImage(packageMember(QStringLiteral("%1-%2.png").arg(goodsId).arg(variant)));
        }
        // The sprite's key and the placed record carry the same object id, which is how the two
        // belong together.
        FScene.theImgStreamList.Add(QString::number(objId), std::move(sprite));
        FScene.addObjectIn({x1, y1}, {x2, y2}, variant, goodsId, objId);
    }
    return TLayoutRead::Done;
}

// Reads the file, and after a missing, empty or bad copy downloads it and tries again.
// downloadLayout agrees once in a load, so the loop makes at most two passes. A return without
// LayoutConfirmed set leaves the layout barred from saving.
void THomeFiles::readLayout(int32_t HomeNo, const QString& File)
{
    // The lengths before the load, to which a bad copy is rolled back. This works because new
    // sprites and records are added at the end.
    const int spritesBefore = FScene.theImgStreamList.Count();
    const qsizetype placedBefore = FScene.PlacedObjects.size();
    for (;;) {
        QFile file(File);
        if (!file.exists()) {
            const QString reply = FServices.GetVersion(HomeNo);
            // No file here and none on the server is a home without goods: an empty layout,
            // confirmed at version 0.
            if (reply == HomeFilesNull) {
                FServices.HasBuyingVersion = 0;
                LayoutConfirmed = true;
                return;
            }
            if (!downloadLayout(HomeNo, File))
                return;
            continue;
        }
        if (!file.open(QIODevice::ReadOnly))
            throw EFOpenError(File);
        const QStringList lines = homeLayoutFileLines(file.readAll());
        file.close();
        if (lines.isEmpty()) {
            if (FServices.GetVersion(HomeNo) == HomeFilesNull) {
                LayoutConfirmed = true;
                return;
            }
            if (!downloadLayout(HomeNo, File))
                return;
            continue;
        }
        const TLayoutRead read = readLayoutLines(HomeNo, lines);
        if (read == TLayoutRead::Done) {
            LayoutConfirmed = true;
            return;
        }
        // This result comes from the header check, before any goods were added, so nothing has to
        // be rolled back.
        if (read == TLayoutRead::Unconfirmed)
            return;
        // A bad copy: what it added goes, and a fresh one is read.
        while (FScene.theImgStreamList.Count() > spritesBefore)
            FScene.theImgStreamList.Delete(FScene.theImgStreamList.Count() - 1);
        FScene.PlacedObjects.truncate(placedBefore);
        if (!downloadLayout(HomeNo, File))
            return;
    }
}

void THomeFiles::LoadLocalGoodsData(int32_t HomeNo)
{
    loadGoods(HomeNo, false);
}

// Downloaded tells that the load's one download has already been made. LayoutConfirmed starts
// false and stays so after an exception, so a failed load cannot be saved.
void THomeFiles::loadGoods(int32_t HomeNo, bool Downloaded)
{
    FLayoutDownloaded = Downloaded;
    LayoutConfirmed = false;
    const int32_t before = CurrentID;
    const QString file = LayoutFilePath(HomeNo);
    try {
        if (!file.isEmpty())
            readLayout(HomeNo, file);
    } catch (const Exception&) {
        ShowMessage(QStringLiteral("加载本地文件error"));
    }
    selectImgId = -1;
    // The next id lies above the present CurrentID and the object ids in the layout: with
    // CurrentID 7 and objects 3 and 12 it becomes 13. The sum is made in 64 bits and capped, so it
    // cannot overflow.
    int64_t highest = before;
    for (const THomeRecord& r : ReadHomeRecords(FScene.PlacedObjects, PlacedRecordSize))
        highest = std::max<int64_t>(highest, r.Values[0]);
    CurrentID = int32_t(std::min<int64_t>(highest + 1, std::numeric_limits<int32_t>::max()));
}

void THomeFiles::ReloadDownloadBuyData(int32_t HomeNo)
{
    const QString file = LayoutFilePath(HomeNo);
    if (file.isEmpty())
        return;
    FServices.DownBuyData(HomeNo, file);
    // That was the load's one download.
    loadGoods(HomeNo, true);
}

// Writes the form that readLayoutLines reads, with eight fields and seven '~' to a goods line. The
// header's count includes the header itself, as checkHeader expects: two goods at version 5 of the
// user ann give "5~3~ann" before encoding.
QStringList THomeFiles::LayoutLines() const
{
    const std::vector<THomeRecord> records =
        ReadHomeRecords(FScene.PlacedObjects, PlacedRecordSize);
    QStringList lines;
    lines << EncodeHomeText(QStringLiteral("%1~%2~%3")
                                .arg(FServices.HasBuyingVersion)
                                .arg(records.size() + 1)
                                .arg(FServices.viewUserName));
    int32_t seq = 0;
    for (const THomeRecord& r : records) {
        const QStringList fields{QString::number(++seq),       WriteHomeNumber(r.X1),
                                 WriteHomeNumber(r.Y1),        WriteHomeNumber(r.X2),
                                 WriteHomeNumber(r.Y2),        QString::number(r.Values[0]),
                                 QString::number(r.Values[1]), QString::number(r.Values[2])};
        lines << EncodeHomeText(fields.join(u'~'));
    }
    return lines;
}

// Shows the message itself, so a caller just has to return on false.
bool THomeFiles::CheckLayoutConfirmed() const
{
    if (LayoutConfirmed)
        return true;
    ShowMessage(QStringLiteral("网络中断，请重新连接。"));
    return false;
}

void THomeFiles::SaveGoodsData(int32_t HomeNo)
{
    // An unconfirmed layout is not the stored one: saving it would replace the user's goods.
    if (!FScene.isSetGoodsData || !LayoutConfirmed)
        return;
    const QString path = LayoutFilePath(HomeNo);
    if (path.isEmpty())
        return;
    try {
        // Raised before LayoutLines is called, so the header sent and stored carries the new
        // version.
        ++FServices.HasBuyingVersion;
        if (FHooks.ShowStatus)
            FHooks.ShowStatus(QStringLiteral("正在努力保存中，请稍后..."));
        const QStringList lines = LayoutLines();
        const QString reply = FServices.GetVersion(HomeNo);
        // "null" means nothing is stored yet, so the layout is inserted; "ok" replaces the stored
        // one, and there a reply other than "1" is reported as an upload error.
        if (reply == HomeFilesNull) {
            FServices.InsertBuyData(HomeNo, lines);
        } else if (reply == HomeFilesOk) {
            if (FServices.updateBuyData(HomeNo, lines) != u"1")
                ShowMessage(HomeUploadError);
        } else {
            ShowMessage(HomeUploadError);
        }
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failed
        // write leaves the earlier layout file in place.
        QSaveFile file(path);
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += line.toLatin1() + "\r\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw EWriteError(path);
        homeCall(FHooks.HideStatus);
    } catch (const Exception&) {
        // The status is taken down on this path too, or it would stay on the screen after a failed
        // save.
        homeCall(FHooks.HideStatus);
        ShowMessage(QStringLiteral("SaveGoodsData error"));
    }
}

void THomeFiles::SaveBuyGoodsDate()
{
    SaveGoodsData(FServices.currentHomeId);
}

// Ends the downloads and, for a ranking frame, deletes the layout files fetched for other homes.
// One's own home returns before the deletion and keeps its files.
void THomeFiles::cleanall()
{
    if (TestDThread) {
        // The socket is closed first so that the join in the next step does not have to wait for
        // the transfer.
        TestDThread->CloseTheSocket();
        TestDThread.reset(); // joins it
    }
    FRetired.Clear();
    if (!isRankShow)
        return;
    // Only the downloads of this frame's own folder: the list also names the own home's layout.
    const QString own = QFileInfo(filepath + QStringLiteral("otherhome")).absoluteFilePath();
    QStringList& list = FServices.Shared().DownloadedLayoutFiles;
    // Goes backwards, because removeAt shifts the entries behind it and a forward loop would skip
    // one.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const QFileInfo info(list[i]);
        if (info.absolutePath() != own)
            continue;
        if (info.exists())
            QFile::remove(info.absoluteFilePath());
        // The entry goes even if its file no longer exists; entries from other folders stay in the
        // shared list.
        list.removeAt(i);
    }
}
