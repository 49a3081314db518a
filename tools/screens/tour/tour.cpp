#include "tools/screens/tour/tour.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "platform/net/tests/loopback.h"
#include "platform/rtl/missingFiles.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/windowCheck.h"

namespace screens {

namespace {

// The captions of the buttons of the box the platform shows for Buttons.
QStringList BoxCaptions(TMsgButtons Buttons)
{
    // The box lives while its buttons are read.
    const std::unique_ptr<QMessageBox> box = MakeMessageBox({QString(), QString(), Buttons});
    QStringList captions;
    for (const QAbstractButton* b : box->buttons())
        captions << b->text().remove(u'&');
    return captions;
}

// The windows a step draws: every visible top-level window but tool tips, in an order that
// does not depend on how the application keeps them.
QList<QWidget*> ShownWindows()
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowType() != Qt::ToolTip && !w->size().isEmpty())
            out.append(w);
    }
    std::stable_sort(out.begin(), out.end(), [](const QWidget* A, const QWidget* B) {
        const QString a = windowfit::NameOf(*A) + u'\t' + A->windowTitle();
        const QString b = windowfit::NameOf(*B) + u'\t' + B->windowTitle();
        return a < b;
    });
    return out;
}

bool SavePicture(const QImage& Image, const QString& File)
{
    QImageWriter writer(File, "png");
    // Fast compression: the tour writes some hundred drawings on every run.
    writer.setQuality(90);
    return writer.write(Image);
}

// The issue that owns the captions of the platform's message boxes.
const QString MessageBoxIssue = QStringLiteral("U-01");

// How far the animations' clock moves before each step, in moves of a second: past the end
// of every animation the programs run (a slide, a fade, a celebration).
constexpr int AnimationSeconds = 5;

} // namespace

// The clock of every animation of the process while a tour lives: it stands still between
// steps and moves only before each step, so that a drawing never catches an animation midway
// at a moment that depends on the machine's speed.
// The clock keeps running once started: the animation system measures pauses (a pause
// before a pop-in) on the real clock while its driver stands stopped, and then a drawing would
// depend on how much real time passed.
class TAnimationClock : public QAnimationDriver {
public:
    TAnimationClock()
    {
        install();
        QAnimationDriver::start();
    }
    ~TAnimationClock() override
    {
        QAnimationDriver::stop();
        uninstall();
    }
    qint64 elapsed() const override { return FNow; }
    void Move(qint64 Ms)
    {
        FNow += Ms;
        advance();
    }

protected:
    void start() override {}
    void stop() override {}

private:
    qint64 FNow = 0;
};

QString TTour::TStep::IssueOf(const TFinding& Finding) const
{
    return Finding.Where == QLatin1String("message box") ? MessageBoxIssue : Issue;
}

TTour::TTour(const QString& Program, const QString& OutDir)
    : FProgram(Program), FOut(OutDir), FAnimations(std::make_unique<TAnimationClock>())
{
    QDir(FOut + u'/' + FProgram).removeRecursively();
    QDir().mkpath(FOut + u'/' + FProgram);
    // What earlier set-up steps missed or asked is not any step's.
    TakeMissingFiles();
    if (TMessageRecorder* recorder = MessageRecorder())
        FMessagesSeen = recorder->Messages.size();
}

TTour::~TTour()
{
    if (!FFolder.isEmpty())
        ::SetProgramFolder(QString());
}

void TTour::SetProgramFolder(const QString& Folder)
{
    FFolder = Folder;
    ::SetProgramFolder(Folder);
}

void TTour::Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool TTour::Reach(const QString& Why, const std::function<bool()>& Condition, int BoundMs)
{
    if (!Going())
        return false;
    if (loopback::WaitUntil(Condition, BoundMs))
        return true;
    Fault(QStringLiteral("not reached within %1 ms: %2").arg(BoundMs).arg(Why));
    return false;
}

void TTour::Fault(const QString& Text)
{
    FFaults.append(Text);
}

void TTour::MarkDocs()
{
    if (!FSteps.isEmpty() && !FSteps.last().Pictures.isEmpty())
        FDocs = FSteps.last().Pictures.first();
}

void TTour::Step(const QString& Name, const QString& Issue, const QList<QWidget*>& Windows)
{
    if (!Going())
        return;
    Settle();
    for (int i = 0; i < AnimationSeconds; ++i) {
        FAnimations->Move(1000);
        Settle();
    }
    TStep step;
    step.Name = QStringLiteral("%1-%2").arg(FSteps.size() + 1, 2, 10, QChar(u'0')).arg(Name);
    step.Issue = Issue;
    const QList<QWidget*> windows = Windows.isEmpty() ? ShownWindows() : Windows;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QWidget& w = *windows[i];
        const QImage drawing = w.grab().toImage();
        const QString file = step.Name + (i == 0 ? QString() : QStringLiteral("-%1").arg(i + 1)) +
                             QStringLiteral(".png");
        if (!SavePicture(drawing, FOut + u'/' + FProgram + u'/' + file))
            Fault(QStringLiteral("cannot write %1").arg(file));
        step.Pictures.append(file);
        step.Findings += CheckWindow(w, drawing);
    }
    if (windows.isEmpty())
        Fault(QStringLiteral("%1: no window is shown").arg(step.Name));
    if (TMessageRecorder* recorder = MessageRecorder()) {
        const QList<TMessageRecord> shown = recorder->Messages.mid(FMessagesSeen);
        FMessagesSeen = recorder->Messages.size();
        for (const TMessageRecord& m : shown)
            step.Messages.append(m.Text);
        step.Findings += CheckMessages(shown, BoxCaptions);
    }
    QStringList missing;
    for (const QString& f : TakeMissingFiles())
        missing.append(Relative(f));
    step.Findings += CheckMissing(missing);
    FSteps.append(step);
}

void TTour::Sizes(QWidget& Window, const QString& Issue, QSize Smallest)
{
    if (Window.minimumSize() == Window.maximumSize()) {
        // A window of one size is drawn once.
        Step(QStringLiteral("fixed-size"), Issue, {&Window});
        return;
    }
    const QSize before = Window.size();
    QSize least = Window.minimumSize();
    if (least.isEmpty() && Window.layout())
        least = Window.layout()->minimumSize();
    if (least.isEmpty())
        least = Smallest;
    if (!least.isEmpty()) {
        windowfit::Resize(Window, least);
        Step(QStringLiteral("minimum-size"), Issue, {&Window});
    } else {
        Fault(QStringLiteral("%1 has no minimum size").arg(windowfit::NameOf(Window)));
    }
    windowfit::Resize(Window, QSize(DrawWidth, DrawHeight));
    Step(QStringLiteral("1600x1000"), Issue, {&Window});
    windowfit::Resize(Window, before);
}

QString TTour::Relative(const QString& File) const
{
    if (FFolder.isEmpty())
        return File;
    const QString folder = QDir::cleanPath(FFolder) + u'/';
    const QString file = QDir::cleanPath(File);
    return file.startsWith(folder) ? file.mid(folder.size()) : file;
}

QStringList TTour::FindingLines() const
{
    QStringList out;
    for (const TStep& s : FSteps) {
        for (const TFinding& f : s.Findings)
            out.append(FProgram + u'/' + s.Name + QStringLiteral(": ") + f.Text());
    }
    return out;
}

bool TTour::Write() const
{
    QJsonArray steps;
    for (const TStep& s : FSteps) {
        QJsonArray findings;
        for (const TFinding& f : s.Findings)
            findings.append(
                QJsonObject{{QStringLiteral("line"),
                             FProgram + u'/' + s.Name + QStringLiteral(": ") + f.Text()},
                            {QStringLiteral("issue"), s.IssueOf(f)}});
        steps.append(
            QJsonObject{{QStringLiteral("name"), s.Name},
                        {QStringLiteral("issue"), s.Issue},
                        {QStringLiteral("pictures"), QJsonArray::fromStringList(s.Pictures)},
                        {QStringLiteral("findings"), findings},
                        {QStringLiteral("messages"), QJsonArray::fromStringList(s.Messages)}});
    }
    const QJsonObject result{{QStringLiteral("program"), FProgram},
                             {QStringLiteral("steps"), steps},
                             {QStringLiteral("docs"), FDocs},
                             {QStringLiteral("faults"), QJsonArray::fromStringList(FFaults)}};
    QFile f(FOut + u'/' + FProgram + QStringLiteral("/result.json"));
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(result).toJson()) > 0;
}

} // namespace screens
