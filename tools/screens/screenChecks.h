#pragma once
// The checks the screen tour makes on every drawing of a window, each finding one line
// "<kind>: <where>: <detail>":
// - cut text: a visible control whose text, in the ink of its glyphs at its font, is wider or
//   taller than the room it is drawn in (its rectangle, cut by the clip in effect), or a text
//   elided ("…") short of the control's own; unless the control's tool tip shows the whole text.
//   Fields that scroll their text (line edits, spin boxes) and the viewports of scroll areas are
//   not judged; a row of an owner-drawn list scrolled partly past the list's top or bottom is
//   judged against its own row there.
// - squeezed picture: a picture drawn into a rectangle whose aspect ratio differs from that of
//   the part of the picture taken by more than a tenth (a caption painted into a picture and
//   stretched), or stretched so by a label that scales its picture to its size. Tiled
//   pictures keep their proportions and are not judged, nor are pictures drawn in slices (a
//   skin's border picture cut in nine, platform/ui/skin.h), nor strips one or two pixels
//   thin, which have no proportions to keep.
// - missing picture: a file a program asked for by name and did not find.
// - layers: a control reaching outside its visible parent, two controls partly overlapping,
//   and two pages or frames shown over each other (platform/ui/testmain/windowCheck.h, with
//   its pages rule).
// - blank window: a window whose drawing is a single colour.
// - foreign text: a button, tab or message box caption in English in a program whose texts
//   are Chinese.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/ui/messageBox.h"

class QWidget;

namespace screens {

namespace kind {
inline const QString CutText = QStringLiteral("cut text");
inline const QString SqueezedPicture = QStringLiteral("squeezed picture");
inline const QString MissingPicture = QStringLiteral("missing picture");
inline const QString Layers = QStringLiteral("layers");
inline const QString BlankWindow = QStringLiteral("blank window");
inline const QString ForeignText = QStringLiteral("foreign text");
} // namespace kind

struct TFinding {
    QString Kind;
    QString Where; // a control by its path from its window, a file, or "message box"
    QString Detail;
    // The finding as one line: "<kind>: <where>: <detail>", line breaks as blanks.
    QString Text() const;
};

// Everything the checks find on Window, shown and laid out, whose drawing is Drawing.
QList<TFinding> CheckWindow(QWidget& Window, const QImage& Drawing);
// The foreign captions of the boxes Messages were shown in, with the buttons' captions as
// Captions answers them for each box's buttons.
QList<TFinding> CheckMessages(const QList<TMessageRecord>& Messages,
                              const std::function<QStringList(TMsgButtons)>& Captions);
// A finding for each file of Files.
QList<TFinding> CheckMissing(const QStringList& Files);

// Whether Caption is English: a word of two Latin letters or more, and no Chinese character,
// unless it is one of the programs' own captions in Latin letters ("Go").
bool IsEnglish(const QString& Caption);

} // namespace screens
