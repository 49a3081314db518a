#pragma once
// One program's walk in the screen tour: at each step every visible top-level window is drawn
// into <out>/<program>/<NN>-<step>.png and checked (tools/screens/screenChecks.h), with the
// message boxes asked for and the files not found since the step before. Each step names the
// issue that mends its findings. The results go to <out>/<program>/result.json, from which the
// index page, the findings file and the regenerated known list are written (tourFiles.h).
// While a tour lives, the animations of the process run on a clock of its own that moves only
// before each step, by enough to end them: every drawing shows them ended.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "tools/screens/screenChecks.h"

class QWidget;

namespace screens {

class TAnimationClock;

class TTour {
public:
    struct TStep {
        QString Name;  // "03-lobby"
        QString Issue; // the issue that mends its findings ("U-01")
        QStringList Pictures;
        QList<TFinding> Findings;
        QStringList Messages; // the texts of the message boxes shown since the step before
        // The issue that mends Finding: the step's, but the message boxes' captions are the
        // platform's, whichever program shows them.
        QString IssueOf(const TFinding& Finding) const;
    };

    // The size every window is drawn at, besides its minimum size.
    static constexpr int DrawWidth = 1600;
    static constexpr int DrawHeight = 1000;

    TTour(const QString& Program, const QString& OutDir);
    ~TTour();
    TTour(const TTour&) = delete;
    TTour& operator=(const TTour&) = delete;

    QString Program() const { return FProgram; }
    // Where the program's files lie, as the program's own folder (platform/rtl/paths.h) while
    // the tour lives: a file reported missing is named relative to it.
    void SetProgramFolder(const QString& Folder);

    // Draws and checks every visible top-level window, or the windows of Windows, as the step
    // Name, whose findings Issue mends.
    void Step(const QString& Name, const QString& Issue, const QList<QWidget*>& Windows = {});
    // Draws Window at its minimum size and at DrawWidth × DrawHeight as two steps, then gives
    // it back its size. A window without a minimum size is drawn at the size of its layout's
    // minimum, or at its smallest designed size when the road names one. A window of a fixed
    // size is drawn once, as the step "fixed-size".
    void Sizes(QWidget& Window, const QString& Issue, QSize Smallest = {});
    // Lets posted events, layouts and due zero-length timers run, without waiting.
    static void Settle();
    // Runs the event loop until Condition holds, up to BoundMs; a step that is not reached is
    // a fault of the road (Why), and the road stops.
    bool Reach(const QString& Why, const std::function<bool()>& Condition, int BoundMs = 20000);
    // Notes a fault of the road: a step it could not reach.
    void Fault(const QString& Text);
    // Makes the last step's first drawing the program's picture in the README.
    void MarkDocs();

    const QList<TStep>& Steps() const { return FSteps; }
    const QStringList& Faults() const { return FFaults; }
    // Whether the road may go on (no fault so far).
    bool Going() const { return FFaults.isEmpty(); }

    // The lines "<program>/<step>: <finding>" of every step.
    QStringList FindingLines() const;
    // Writes <out>/<program>/result.json.
    bool Write() const;

private:
    QString Relative(const QString& File) const;

    QString FProgram;
    QString FOut;
    QString FFolder;
    QList<TStep> FSteps;
    QStringList FFaults;
    QString FDocs;
    qsizetype FMessagesSeen = 0;
    std::unique_ptr<TAnimationClock> FAnimations;
};

} // namespace screens
