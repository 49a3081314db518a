/*
 * Runs the challenge's main window: it starts from a launch record, hosts the level map frame and
 * shows the current level on a side scroll that rolls up and down. FormCreate has to succeed
 * first, since it creates the map frame, sets the marker file's path and only then starts the
 * polling timer. Timer1 watches for a marker file that hands over another user, and Timer2
 * animates the scroll step by step. The direction updown and the step uptime link the scroll's
 * click, its animation and the layout, while Scale supplies the measures that the last two share.
 */
#include "challenge/chuangguan.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

#include "common/myUtils.h"
#include "platform/rtl/paths.h"

namespace challenge {

namespace {

// Separates the fields in launch records, marker records and the map's words.
const QChar FieldMark = u'`';

void SetFontSize(QLabel* Label, double Size)
{
    // Small windows can round the size down to 0, which QFont refuses, so it is kept at 1 or more.
    QFont font = Label->font();
    font.setPixelSize(std::max(1, int(std::lround(Size))));
    Label->setFont(font);
}

} // namespace

// ----- TSkinImage

TSkinImage::TSkinImage(QWidget* Parent) : TChallengePicture(Parent) {}

// An index outside the list gives a null picture, so the control then paints nothing instead of
// reading past the end.
void TSkinImage::SetIndex(int Value)
{
    FIndex = Value;
    const std::vector<QImage>& list = FormPictures();
    SetPicture(Value >= 0 && Value < int(list.size()) ? list[size_t(Value)] : QImage());
}

void TSkinImage::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && OnMouseDown)
        OnMouseDown();
}

void TSkinImage::mouseReleaseEvent(QMouseEvent* Event)
{
    // OnMouseUp has no position test, unlike OnClick: a press dragged off the control still ends
    // with it, so a pressed picture gets replaced. It runs before the base class reports the
    // click.
    if (Event->button() == Qt::LeftButton && OnMouseUp)
        OnMouseUp();
    TChallengePicture::mouseReleaseEvent(Event);
}

// ----- records

bool CutLaunchRecord(const QString& Record, QString& UserName, int32_t& RoleId)
{
    // The outputs are written only once the role has proved to be a whole number, so on failure
    // the caller's user and role stay as they were. An empty role field fails too.
    QString rest = Record, name, role;
    trimmed::CutFirstField(rest, FieldMark, name);
    trimmed::CutFirstField(rest, FieldMark, role);
    bool ok = false;
    const int32_t value = role.toInt(&ok);
    if (!ok)
        return false;
    UserName = name;
    RoleId = value;
    return true;
}

QString DecodeGameMarker(const QByteArray& Bytes)
{
    // A byte order mark decides the encoding when there is one; data without it is read as GBK.
    if (auto encoding = QStringConverter::encodingForData(Bytes)) {
        QStringDecoder decoder(*encoding);
        return decoder(Bytes);
    }
    QStringDecoder gbk("GBK");
    return gbk(Bytes);
}

bool IsOwnMarkerRecord(const QString& Text)
{
    // A record counts as this program's when it has exactly four marks and the last one ends it,
    // line breaks and blanks around it aside: "a`1`b`c`" passes, "a`1`" and an empty text don't.
    const QString t = Text.trimmed();
    return t.endsWith(FieldMark) && t.count(FieldMark) == 4;
}

// ----- TForm1

TForm1::TForm1(TOptions Options, QWidget* Parent) : QWidget(Parent), FOptions(std::move(Options))
{
    setWindowTitle(QStringLiteral("闯关夺宝"));
    // Resizing a window that isn't shown yet postpones its resize event, so resizeEvent doesn't
    // run here before Layout2 exists.
    resize(DesignWidth, DesignHeight);
    Layout2 = new QWidget(this);
    Layout2->setGeometry(rect());
    Image1 = new TChallengePicture(Layout2);
    Image1->setGeometry(Layout2->rect());
    Layout1 = new QWidget(Image1);
    SkinFMXImage1 = new TSkinImage(Image1);
    SkinFMXImage1->setCursor(Qt::PointingHandCursor);
    SkinFMXImage1->SetIndex(0);
    SkinFMXImage1->OnClick = [this] { SkinFMXImage1Click(); };
    const auto makeText = [this](const QString& Text, int Size) {
        auto* label = new QLabel(Text, SkinFMXImage1);
        label->setAlignment(Qt::AlignCenter);
        // The labels cover part of the scroll; letting the mouse through makes a click on them
        // count as a click on the scroll.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(Size);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: #6B3A12; background: transparent;"));
        return label;
    };
    daText = makeText(QString(), 30);
    Text1 = makeText(QStringLiteral("(本关对应级别)"), 24);
    xiaoText = makeText(QString(), 30);
    SkinFMXImage2 = new TSkinImage(Image1);
    SkinFMXImage2->setCursor(Qt::PointingHandCursor);
    SkinFMXImage2->SetIndex(4);
    SkinFMXImage2->OnMouseDown = [this] { SkinFMXImage2MouseDown(); };
    SkinFMXImage2->OnMouseUp = [this] { SkinFMXImage2MouseUp(); };
    Layout2->installEventFilter(this);
    Layout1->installEventFilter(this);
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer2.OnTimer = [this] { Timer2Timer(); };
}

TForm1::~TForm1()
{
    Timer1.Stop();
    Timer2.Stop();
}

bool TForm1::FormCreate(const QStringList& Arguments)
{
    // On false, StartFault says why and the polling timer hasn't been started by this call.
    StartFault.clear();
    if (Arguments.size() < 2 || Arguments[1].trimmed().isEmpty()) {
        StartFault = QStringLiteral("no launch record (the main client starts this program)");
        return false;
    }
    if (!CutLaunchRecord(Arguments[1], UserName, myRoleid)) {
        StartFault =
            QStringLiteral("the launch record's role is no whole number: %1").arg(Arguments[1]);
        return false;
    }
    // Step 5 with updown false is the fully open scroll, the state LayoutMainForm lays out below;
    // the three values must agree.
    updown = false;
    uptime = 5;
    ismove = true;
    // The frame is made once, so a repeated call reuses it and just runs init and the fetch again.
    if (!chuangguanform) {
        chuangguanform =
            new TTchuangguanFrame(Layout1, FOptions.Settings, FOptions.Get, FOptions.Random);
        chuangguanform->setGeometry(Layout1->rect());
        chuangguanform->OnSendOut = [this](QString& Word) { HandleMapWord(Word); };
        chuangguanform->show();
        chuangguanform->raise();
        chuangguanform->setEnabled(true);
    }
    if (!chuangguanform->init()) {
        StartFault = chuangguanform->PositionsFault;
        return false;
    }
    // Host, user and role are handed over before StartGetData, so that the fetch is made for them.
    chuangguanform->SetServername(serverName);
    chuangguanform->SetUserid(UserName);
    chuangguanform->SetRoleid(myRoleid);
    chuangguanform->StartGetData();
    chuangguanform->ismove = true;
    filepath = ProgramFolder();
    // The marker's path is made by plain joining, so the folder has to end in a separator.
    if (!filepath.endsWith(u'/') && !filepath.endsWith(u'\\'))
        filepath += u'/';
    filename = filepath + QStringLiteral("system/opengame.txt");
    Timer1.Start();
    LayoutMainForm();
    return true;
}

void TForm1::FormResize()
{
    // A resize can arrive before FormCreate has made the frame.
    if (chuangguanform)
        chuangguanform->reziseall();
}

TForm1::TScale TForm1::Scale() const
{
    TScale c{};
    c.sx = Layout2->width() / double(DesignWidth);
    c.sy = Layout2->height() / double(DesignHeight);
    // The map keeps its proportions by using the smaller scale. e is its left edge when centred
    // with the scroll rolled up, open its left edge beside the open scroll, and f one of the five
    // steps between them. With both scales 1: e = 100, open = min(310, 200) = 200 and f = 20.
    c.s = std::min(c.sx, c.sy);
    c.e = (1350 * c.sx - 1150 * c.s) / 2;
    // Beside the scroll, but never past the window's right edge: at the design's proportions
    // the map, 210 from the left, would pass it by 10 of 1350, and the scroll takes the free
    // width instead of its 210.
    c.open = std::min((1150 * c.sx - 1150 * c.s) / 2 + 210 * c.sx, 1350 * c.sx - 1150 * c.s);
    c.f = (c.open - c.e) / 5;
    return c;
}

void TForm1::LayoutMainForm()
{
    const TScale c = Scale();
    Image1->setGeometry(Layout2->rect());
    // Painting the background is costly, so it is repeated only when the size has changed.
    if (Image1->Picture().size() != Layout2->size())
        Image1->SetPicture(FormBackground(Layout2->size()));
    const int mapW = int(std::lround(1150 * c.s)), mapH = int(std::lround(750 * c.s));
    const int mapY = int(std::lround((844 * c.sy - 750 * c.s) / 2));
    // Rolled up, the map is centred and the scroll is just its rods. The switch and the texts keep
    // their places, as they are laid out again when the scroll is open.
    if (updown) {
        Layout1->setGeometry(int(std::lround(c.e)), mapY, mapW, mapH);
        SkinFMXImage1->setGeometry(SkinFMXImage1->x(), 0, int(std::lround(210 * c.sx)),
                                   int(std::lround(210 * c.sx * 62 / 300)));
        return;
    }
    Layout1->setGeometry(int(std::lround(c.open)), mapY, mapW, mapH);
    const double free = 1350 * c.sx - 1150 * c.s;
    double width = 210 * c.sx;
    QPointF at(15 * c.sx, 0);
    // With little room beside the map the scroll fills exactly that room. At scale 1, free is 200,
    // not above 220, so the scroll is 200 wide at (0, 10) and 500 high; in a wider window it keeps
    // its 210 and a left margin of 15.
    if (free <= 220 * c.sx) {
        width = free;
        at = QPointF(0, 10 * c.sy);
    }
    const int w = int(std::lround(width));
    SkinFMXImage1->setGeometry(int(std::lround(at.x())), int(std::lround(at.y())), w,
                               int(std::lround(width * 75 / 30)));
    // The switch stands under the scroll, in the free width beside the map.
    SkinFMXImage2->setGeometry(int(std::lround(at.x())), int(std::lround(700 * c.sy)), w,
                               int(std::lround(width * 11 / 29)));
    // The texts are children of the scroll, so their places are relative to it and scale with the
    // width factor, even down the scroll.
    const struct {
        QLabel* Text;
        double Y, Size;
    } texts[] = {{daText, 80, 20}, {Text1, 125, 16}, {xiaoText, 170, 20}};
    for (const auto& t : texts) {
        SetFontSize(t.Text, t.Size * c.sx);
        t.Text->setGeometry(0, int(std::lround(t.Y * c.sx)), w,
                            int(std::lround(t.Size * c.sx * 1.6)) + 1);
    }
}

void TForm1::HandleMapWord(QString& Word)
{
    // Only words whose part before the first blank is "2" matter here. "2 3`abc" sets the first
    // text to "第3大关" and the last to "abc"; without a mark the last text is emptied.
    const qsizetype blank = Word.indexOf(u' ');
    const QString head = blank < 0 ? Word : Word.left(blank);
    if (head != u"2")
        return;
    const QString rest = blank < 0 ? QString() : Word.mid(blank + 1);
    const qsizetype mark = rest.indexOf(FieldMark);
    const QString number = mark < 0 ? rest : rest.left(mark);
    daText->setText(QStringLiteral("第") + number.trimmed() + QStringLiteral("大关"));
    xiaoText->setText(mark < 0 ? QString() : rest.mid(mark + 1));
}

void TForm1::Timer1Timer()
{
    const QFileInfo info(filename);
    if (!info.exists())
        return;
    // Time and size identify a file already rejected, which saves reading it again at each poll.
    if (info.lastModified() == FKeptTime && info.size() == FKeptSize)
        return;
    const QDateTime time = info.lastModified();
    const int64_t size = info.size();
    QString text;
    // An oversized file is never read; it goes straight to the rejection below. The read is still
    // limited, as the file may grow after its size was taken.
    if (size <= MaxGameMarkerSize) {
        QFile file(filename);
        // A file that cannot be read now is tried again at the next poll.
        if (!file.open(QIODevice::ReadOnly))
            return;
        text = DecodeGameMarker(file.read(MaxGameMarkerSize + 1));
    }
    if (size > MaxGameMarkerSize || !IsOwnMarkerRecord(text)) {
        // Another program's record (or none): left in place, looked at again once it changes.
        FKeptTime = time;
        FKeptSize = size;
        return;
    }
    // The file is deleted before its record is used, so that one record isn't taken again at the
    // next poll. Size -1 fits no real file and so clears the memory of a rejected one.
    QFile::remove(filename);
    FKeptSize = -1;
    TakeMarkerRecord(text);
}

void TForm1::TakeMarkerRecord(const QString& Text)
{
    QString name;
    int32_t role = 0;
    if (!CutLaunchRecord(Text, name, role))
        return; // the file is gone; the current user stays
    // The comparison has to come before UserName is overwritten. A new role alone is passed on to
    // the frame but doesn't fetch the map's data again.
    const bool otherUser = name != UserName;
    UserName = name;
    myRoleid = role;
    if (chuangguanform) {
        chuangguanform->SetUserid(UserName);
        chuangguanform->SetRoleid(myRoleid);
        // Later passes are recorded under the new name, so the map shows its progress.
        if (otherUser)
            chuangguanform->StartGetData();
    }
    BringToFront();
}

void TForm1::BringToFront()
{
    ++FrontCount;
    if (isMinimized()) {
        // A minimised window remembers that it was maximised; showNormal would lose that.
        if (windowState() & Qt::WindowMaximized)
            showMaximized();
        else
            showNormal();
    }
    raise();
    activateWindow();
}

void TForm1::SkinFMXImage1Click()
{
    // Just the direction flips, and uptime stays, so a click in mid-animation turns the scroll
    // round from where it is: closing at step 3, it goes on to 4 and 5.
    updown = !updown;
    Timer2.Start();
}

void TForm1::Timer2Timer()
{
    // The step stays within 0 (rolled up) and 5 (open), and moves the map along with it: at scale
    // 1, step 4 puts its left edge at 180 and step 0 at 100.
    if (updown)
        uptime = std::max(0, uptime - 1);
    else
        uptime = std::min(5, uptime + 1);
    const int32_t k = uptime;
    const TScale c = Scale();
    Layout1->move(int(std::lround(c.e + k * c.f)), Layout1->y());
    const auto scrollTo = [&](double Height, int Picture) {
        SkinFMXImage1->resize(SkinFMXImage1->width(), int(std::lround(Height)));
        SkinFMXImage1->SetIndex(Picture);
    };
    const double w = 210 * c.sx;
    // The same steps serve both directions, so each sets a full state instead of a change. The end
    // steps 0 and 5 leave the scroll alone, already sized at 1 or 4, and just set the switch and
    // stop the timer.
    switch (k) {
    case 0:
        SkinFMXImage2->hide();
        Timer2.Stop();
        break;
    case 1:
        scrollTo(w * 62 / 300, 3);
        break;
    case 2:
        scrollTo(w * 314 / 300, 2);
        // Closing hides the texts at the short scroll, opening brings them back at the same step.
        for (QLabel* text : {daText, Text1, xiaoText})
            text->setVisible(!updown);
        break;
    case 3:
        scrollTo(w * 512 / 300, 1);
        break;
    case 4:
        scrollTo(w * 750 / 300, 0);
        break;
    default:
        SkinFMXImage2->show();
        Timer2.Stop();
        break;
    }
}

void TForm1::SkinFMXImage2MouseDown()
{
    SkinFMXImage2->SetIndex(ismove ? 5 : 7);
}

void TForm1::SkinFMXImage2MouseUp()
{
    // The picture is chosen from the state before the flip: on (true) goes to 6, the off picture,
    // and off to 4.
    SkinFMXImage2->SetIndex(ismove ? 6 : 4);
    ismove = !ismove;
    if (chuangguanform)
        chuangguanform->ismove = ismove;
}

void TForm1::SetManualTimers()
{
    Timer1.SetManual();
    Timer2.SetManual();
    // The frame's timers are switched only if it exists, so this has to follow FormCreate to reach
    // them.
    if (chuangguanform)
        chuangguanform->SetManualTimers();
}

void TForm1::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // In a shown window this sends Layout2 its own resize event at once, so eventFilter runs
    // Layout2Resize before FormResize rescales the frame.
    Layout2->setGeometry(rect());
    FormResize();
}

bool TForm1::eventFilter(QObject* Watched, QEvent* Event)
{
    // The filter follows resizes of the two plain containers, keeping the map frame as large as
    // Layout1. It doesn't consume the event, which still reaches the container.
    if (Event->type() == QEvent::Resize) {
        if (Watched == Layout2)
            Layout2Resize();
        else if (Watched == Layout1 && chuangguanform)
            chuangguanform->setGeometry(Layout1->rect());
    }
    return QWidget::eventFilter(Watched, Event);
}

} // namespace challenge
