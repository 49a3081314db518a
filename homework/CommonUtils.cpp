/*
 * Stateless text, time and wait helpers, and a zoom that keeps its state on the control itself.
 * The zoom functions share two things: a dynamic property with the geometry from before the first
 * zoom, and one named child animation that moves the control. A zoom in stores that home, a zoom
 * out animates back and drops it at the end, and a reset does the same at once, so a zoom may
 * interrupt another at any point.
 */
#include "homework/CommonUtils.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "platform/ui/messageBox.h"

namespace homework {

namespace {
// The property that holds a control's geometry from before its first zoom.
constexpr char ZoomHomeProperty[] = "homeworkZoomHome";
// The name of the running zoom animation among the control's children.
const QString ZoomAnimationName = QStringLiteral("homeworkZoomAnimation");

// Replaces a running zoom of Control by one to Target.
QPropertyAnimation* AnimateGeometry(QWidget* Control, const QRect& Target)
{
    if (auto* running = Control->findChild<QPropertyAnimation*>(ZoomAnimationName,
                                                                Qt::FindDirectChildrenOnly)) {
        // Stopped midway, an animation does not emit finished, so a zoom out cut short never
        // forgets the home. It is deleted at once because deleteLater would leave it to be found
        // under this name.
        running->stop();
        delete running;
    }
    auto* animation = new QPropertyAnimation(Control, "geometry", Control);
    animation->setObjectName(ZoomAnimationName);
    animation->setDuration(100);
    animation->setEasingCurve(QEasingCurve::Linear);
    // Starting from the present geometry lets a replaced zoom carry on from where it was, without
    // a jump.
    animation->setStartValue(Control->geometry());
    animation->setEndValue(Target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

// The geometry Control had before its zoom, remembered until it is back there.
QRect ZoomHome(QWidget* Control)
{
    // A stored home wins over the present geometry, which may be half zoomed; taking that as home
    // would make the control grow with each interrupted zoom.
    const QVariant home = Control->property(ZoomHomeProperty);
    if (home.isValid())
        return home.toRect();
    Control->setProperty(ZoomHomeProperty, Control->geometry());
    return Control->geometry();
}

// Control is home: its next zoom starts from wherever its owner has put it by then.
void ForgetZoomHome(QWidget* Control)
{
    // Setting an invalid QVariant removes a dynamic property, which is what the isValid tests rely
    // on.
    Control->setProperty(ZoomHomeProperty, QVariant());
}
} // namespace

void ShowInfoBox(const QString& Text, const QString& Caption)
{
    MessageDlg(Text, TMsgButtons::OK, Caption);
}

void EnsureDirectory(const QString& Folder)
{
    if (!Folder.isEmpty() && !QDir(Folder).exists())
        QDir().mkpath(Folder);
}

QStringList SplitByText(const QString& Text, const QString& Separator)
{
    // Qt's split would give one empty piece here.
    if (Text.isEmpty())
        return {};
    if (Separator.isEmpty())
        return {Text};
    return Text.split(Separator, Qt::KeepEmptyParts);
}

QString GetFileMainName(const QString& Text)
{
    // The first dot counts, so "a.b.txt" gives "a" and ".txt" gives an empty name.
    const qsizetype dot = Text.indexOf(u'.');
    return dot < 0 ? Text : Text.left(dot);
}

QString FormatSeconds(bool ShortForm, double Seconds)
{
    // NaN and infinity count as 0. For example 3725.9 becomes 3725, which is 1 hour, 2 minutes and
    // 5 seconds: "01:02:05".
    const int64_t whole = std::isfinite(Seconds) ? static_cast<int64_t>(std::trunc(Seconds)) : 0;
    const int64_t hours = whole / 3600;
    const int64_t minutes = whole % 3600 / 60;
    const int64_t seconds = whole % 60;
    // 65 seconds give "1:5"; from 3600 on the long form is used even when the short one is asked
    // for.
    if (ShortForm && hours == 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QChar(u'0'))
        .arg(minutes, 2, 10, QChar(u'0'))
        .arg(seconds, 2, 10, QChar(u'0'));
}

QByteArray StreamToBytes(const TMemoryStream* Stream)
{
    return Stream ? Stream->Bytes() : QByteArray();
}

bool IsWholeRegexMatch(const QString& Text, const QString& Pattern)
{
    const QRegularExpression expression(Pattern);
    if (!expression.isValid())
        return false;
    QRegularExpressionMatchIterator matches = expression.globalMatch(Text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength(0) == 0)
            continue;
        // The first non-empty match decides: "\d+" on "12a" finds "12", which is not the whole
        // text, so the answer is false. An empty Text has no such match and gives false too.
        for (int group = 0; group <= match.lastCapturedIndex(); ++group) {
            if (match.hasCaptured(group) && match.captured(group) == Text)
                return true;
        }
        return false;
    }
    return false;
}

void DelayWithMessages(int Milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // The loop sleeps until an event or the timer comes, so waiting costs no processor time.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The remaining time is armed again should the loop return early. Handlers run during the
    // wait, so callers must expect their state to change; zero or less returns at once.
    while (elapsed.elapsed() < Milliseconds) {
        timer.start(static_cast<int>(Milliseconds - elapsed.elapsed()));
        loop.exec();
    }
}

void ZoomInControl(QWidget* Control)
{
    if (!Control)
        return;
    const QRect home = ZoomHome(Control);
    if (home.width() <= 0)
        return;
    // A tile of 200 by 100 at (50, 50) has scale 1.2 and goes to (30, 30) with 240 by 120.
    const double scale = double(home.width() + 40) / home.width();
    AnimateGeometry(Control, QRect(home.x() - 20, home.y() - 20, home.width() + 40,
                                   static_cast<int>(std::lround(home.height() * scale))));
}

void ZoomOutControl(QWidget* Control)
{
    if (!Control || !Control->property(ZoomHomeProperty).isValid())
        return;
    // A zoom in that replaces this one stops it before its end, so the home stays.
    QPropertyAnimation* back = AnimateGeometry(Control, ZoomHome(Control));
    QObject::connect(back, &QAbstractAnimation::finished, Control,
                     [Control] { ForgetZoomHome(Control); });
}

void ResetZoom(QWidget* Control)
{
    if (!Control)
        return;
    // A running animation would overwrite the geometry restored below.
    if (auto* running = Control->findChild<QPropertyAnimation*>(ZoomAnimationName,
                                                                Qt::FindDirectChildrenOnly)) {
        running->stop();
        delete running;
    }
    if (!Control->property(ZoomHomeProperty).isValid())
        return;
    // The home must be read before it is forgotten, or the zoomed geometry would become the new
    // home.
    Control->setGeometry(ZoomHome(Control));
    ForgetZoomHome(Control);
}

bool ReadSeekWord(const QString& Msg, int32_t& Seconds)
{
    if (!Msg.startsWith(QLatin1String("pos ")))
        return false;
    bool ok = false;
    // "pos 12" gives 12. A bad number sets Seconds to 0, while a missing prefix leaves it
    // untouched.
    Seconds = Msg.mid(4).trimmed().toInt(&ok);
    return ok;
}

int32_t RoundSeconds(double Seconds)
{
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int32_t(std::nearbyint(Seconds));
}

} // namespace homework
