#include "tools/screens/screenChecks.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>
#include <cmath>
#include <map>
#include <set>

#include "platform/ui/testmain/windowCheck.h"
#include "tools/screens/paintLog.h"

namespace screens {

namespace {

// How far a text may pass its room before it counts as cut: rounding of fractional layouts.
constexpr double TextSlack = 1.0;
// How far the proportions of a picture drawn may differ from its own.
constexpr double PictureSlack = 1.10;
// A strip this thin has no proportions to keep.
constexpr double ThinStrip = 2.0;

QString SizeText(const QSizeF& Size)
{
    return QStringLiteral("%1 × %2").arg(std::ceil(Size.width())).arg(std::ceil(Size.height()));
}

QString Quoted(const QString& Text)
{
    return u'"' + Text + u'"';
}

bool IsScrollViewport(const QWidget& W)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(W.parentWidget());
    return area && area->viewport() == &W;
}

// Controls whose text scrolls inside them by design.
bool ScrollsItsText(const QWidget& W)
{
    return qobject_cast<const QLineEdit*>(&W) || qobject_cast<const QAbstractSpinBox*>(&W) ||
           IsScrollViewport(W);
}

// The whole text a control shows, where it has one of its own.
QString OwnText(const QWidget& W)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(&W))
        return combo->currentText();
    return W.property("text").toString();
}

// The sides of Room that Box passes, as words ("left and right"); empty when it stays inside.
QString PassedSides(const QRectF& Box, const QRectF& Room)
{
    QStringList sides;
    if (Box.left() < Room.left() - TextSlack)
        sides << QStringLiteral("left");
    if (Box.right() > Room.right() + TextSlack)
        sides << QStringLiteral("right");
    if (Box.top() < Room.top() - TextSlack)
        sides << QStringLiteral("top");
    if (Box.bottom() > Room.bottom() + TextSlack)
        sides << QStringLiteral("bottom");
    return sides.join(QStringLiteral(" and "));
}

// The room a text is judged in: the room it was given, except in a row of an owner-drawn list
// scrolled partly out of view. Such a row is drawn in a clip of its own that reaches past the
// list's top or bottom edge; what passes that edge is out of view, not cut, so the row's own
// top and bottom bound the room there.
QRectF JudgedRoom(const TPaintLog::TText& Text, const QWidget& W)
{
    if (!Text.Clip || (Text.Clip->top() >= 0 && Text.Clip->bottom() <= W.height()))
        return Text.Room;
    return QRectF(QPointF(Text.Room.left(), Text.Clip->top()),
                  QPointF(Text.Room.right(), Text.Clip->bottom()));
}

void CheckTexts(const QWidget& W, const QString& Path, const TPaintLog& Log, QList<TFinding>& Out)
{
    if (ScrollsItsText(W))
        return;
    // Texts cut alike (at the same sides of rooms of one size, as the cells of a column are)
    // make one finding, named by the first of them.
    struct TCut {
        QString First;
        int More = 0;
    };
    std::map<QString, TCut> cuts;
    QStringList order;
    std::set<QString> elided;
    const QString own = OwnText(W);
    for (const TPaintLog::TText& t : Log.Texts()) {
        if (t.Text.trimmed().isEmpty())
            continue;
        // The whole text in a tool tip is the control's way of showing what does not fit.
        if (W.toolTip().contains(t.Text) || (!own.isEmpty() && W.toolTip().contains(own)))
            continue;
        const QRectF room = JudgedRoom(t, W);
        if (const QString sides = PassedSides(t.Box, room); !sides.isEmpty()) {
            const QString how =
                QStringLiteral("at the %1 of its room of %2").arg(sides, SizeText(room.size()));
            auto [it, fresh] = cuts.try_emplace(how, TCut{t.Text, 0});
            if (fresh)
                order.append(how);
            else if (it->second.First != t.Text)
                ++it->second.More;
        } else if (t.Text.contains(u'…') && !own.isEmpty() && !own.contains(t.Text) &&
                   elided.insert(t.Text).second) {
            Out.append({kind::CutText, Path,
                        QStringLiteral("%1 is shown as %2, and no tool tip holds the whole")
                            .arg(Quoted(own), Quoted(t.Text))});
        }
    }
    for (const QString& how : order) {
        const TCut& c = cuts[how];
        QString detail = QStringLiteral("%1 is cut %2").arg(Quoted(c.First), how);
        if (c.More > 0)
            detail += QStringLiteral(", and %1 more texts alike").arg(c.More);
        Out.append({kind::CutText, Path, detail});
    }
}

// A label stretching its picture scales it before it draws it.
std::vector<TPaintLog::TPicture> StretchedByLabel(const QWidget& W)
{
    const auto* label = qobject_cast<const QLabel*>(&W);
    if (!label || !label->hasScaledContents())
        return {};
    const QPixmap picture = label->pixmap();
    if (picture.isNull())
        return {};
    return {{QRectF(label->contentsRect()), QRectF(picture.rect()), QSizeF(picture.size()), 0}};
}

// The pictures drawn in slices, by their keys: a skin's border picture cut in nine (a style
// sheet's border image) is drawn a part at a time, each part stretched along its edge by
// design, where a picture drawn whole is not.
std::set<qint64> Sliced(const std::vector<TPaintLog::TPicture>& Pictures)
{
    std::map<qint64, std::set<std::pair<double, double>>> parts;
    for (const TPaintLog::TPicture& p : Pictures) {
        if (p.Source != QRectF(QPointF(0, 0), p.Whole))
            parts[p.Key].insert({p.Source.x(), p.Source.y()});
    }
    std::set<qint64> out;
    for (const auto& [key, corners] : parts) {
        if (corners.size() >= 2)
            out.insert(key);
    }
    return out;
}

void CheckPictures(const QWidget& W, const QString& Path, const TPaintLog& Log,
                   QList<TFinding>& Out)
{
    std::set<QString> seen;
    std::vector<TPaintLog::TPicture> pictures = StretchedByLabel(W);
    pictures.insert(pictures.end(), Log.Pictures().begin(), Log.Pictures().end());
    const std::set<qint64> sliced = Sliced(pictures);
    for (const TPaintLog::TPicture& p : pictures) {
        if (sliced.count(p.Key))
            continue;
        const QSizeF s = p.Source.size(), t = p.Target.size();
        if (s.width() <= ThinStrip || s.height() <= ThinStrip || t.width() <= ThinStrip ||
            t.height() <= ThinStrip)
            continue;
        const double ratio = (t.width() / t.height()) / (s.width() / s.height());
        if (std::max(ratio, 1 / ratio) <= PictureSlack)
            continue;
        const QString detail =
            QStringLiteral("a %1 picture drawn into %2").arg(SizeText(s), SizeText(t));
        if (seen.insert(detail).second)
            Out.append({kind::SqueezedPicture, Path, detail});
    }
}

void CheckCaptions(const QWidget& W, const QString& Path, QList<TFinding>& Out)
{
    QStringList captions;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&W))
        captions << button->text();
    if (const auto* tabs = qobject_cast<const QTabBar*>(&W)) {
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
    }
    for (const QString& c : captions) {
        if (IsEnglish(c))
            Out.append({kind::ForeignText, Path, QStringLiteral("the caption %1").arg(Quoted(c))});
    }
}

bool SingleColour(const QImage& Drawing)
{
    const QImage image = Drawing.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

} // namespace

QString TFinding::Text() const
{
    QString line = Kind + QStringLiteral(": ") + Where + QStringLiteral(": ") + Detail;
    return line.replace(u'\r', u' ').replace(u'\n', u' ');
}

bool IsEnglish(const QString& Caption)
{
    // The programs' own captions written in Latin letters: the jump buttons beside the page
    // and move-number boxes.
    static const QStringList ownLatin{QStringLiteral("Go")};
    if (ownLatin.contains(Caption))
        return false;
    int letters = 0;
    bool word = false;
    for (const QChar c : Caption) {
        if (c.script() == QChar::Script_Han)
            return false;
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            word = word || ++letters >= 2;
        } else if (c != u'&') {
            letters = 0;
        }
    }
    return word;
}

QList<TFinding> CheckWindow(QWidget& Window, const QImage& Drawing)
{
    QList<TFinding> out;
    const QString name = windowfit::NameOf(Window);
    if (Drawing.isNull() || SingleColour(Drawing)) {
        const QString colour = Drawing.isNull() ? QStringLiteral("nothing")
                                                : QColor(Drawing.pixel(0, 0)).name(QColor::HexRgb);
        out.append({kind::BlankWindow, name, QStringLiteral("the whole window is %1").arg(colour)});
    }
    windowfit::VisitShown(Window, [&](QWidget& W, const QString& Path) {
        const std::unique_ptr<TPaintLog> log = TPaintLog::Of(W);
        CheckTexts(W, Path, *log, out);
        CheckPictures(W, Path, *log, out);
        CheckCaptions(W, Path, out);
    });
    for (const windowfit::TProblem& p : windowfit::ProblemsOf(Window, {.Pages = true}))
        out.append({kind::Layers, p.Path, p.Detail});
    return out;
}

QList<TFinding> CheckMessages(const QList<TMessageRecord>& Messages,
                              const std::function<QStringList(TMsgButtons)>& Captions)
{
    QList<TFinding> out;
    for (const TMessageRecord& m : Messages) {
        QStringList foreign;
        for (const QString& c : Captions(m.Buttons)) {
            if (IsEnglish(c))
                foreign << Quoted(c);
        }
        if (!foreign.isEmpty())
            out.append({kind::ForeignText, QStringLiteral("message box"),
                        QStringLiteral("%1 offers %2").arg(Quoted(m.Text), foreign.join(u' '))});
    }
    return out;
}

QList<TFinding> CheckMissing(const QStringList& Files)
{
    QList<TFinding> out;
    for (const QString& f : Files)
        out.append({kind::MissingPicture, f, QStringLiteral("asked for and not found")});
    return out;
}

} // namespace screens
