// The screen tour: walks the programs' roads offscreen, draws every window at every step into
// <out>/<program>/, checks the drawings, writes <out>/index.html, <out>/findings.txt and the
// known list as the tree stands (<out>/known.txt), and compares the findings with the known
// list. One program is walked in this process; several are walked one after another, each by a
// child process of the tour, so that no program's state meets another's.
//
//   screens [--program <name>]... [--out <folder>] [--known <file>] [--update-known]
//           [--docs <folder>]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "e2e/support/e2eFixture.h"
#include "platform/os/browser.h"
#include "platform/ui/fileDialog.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/testPaths.h"
#include "tools/screens/knownFindings.h"
#include "tools/screens/tour/roads.h"
#include "tools/screens/tour/tour.h"
#include "tools/screens/tour/tourFiles.h"

namespace {

using namespace screens;

void Print(const QString& Text)
{
    std::fprintf(stderr, "%s\n", Text.toUtf8().constData());
}

// Walks Program's road in this process; false when the road could not be walked to its end.
bool WalkHere(const QString& Program, const QString& Out)
{
    const TRoadWalk walk = RoadOf(Program);
    if (!walk) {
        Print(QStringLiteral("screens: no road for %1").arg(Program));
        return false;
    }
    TMessageRecorder messages;
    SetMessageService(&messages);
    TBrowserRecorder browser;
    SetBrowserRecorder(&browser);
    TFileDialogRecorder dialogs;
    SetFileDialogService(&dialogs);
    bool ok = true;
    const QString here = QDir::currentPath();
    {
        const e2e::TPrivateHome home;
        // The files the programs write beside them (trace logs) go to a folder of the walk's.
        const QTemporaryDir work;
        QDir::setCurrent(work.path());
        TTour tour(Program, Out);
        walk(tour);
        for (const QString& f : tour.Faults())
            Print(QStringLiteral("screens: %1: %2").arg(Program, f));
        // A road that stopped still shows what it drew, with its fault.
        ok = tour.Write() && tour.Faults().isEmpty();
        int drawings = 0;
        for (const TTour::TStep& s : tour.Steps())
            drawings += int(s.Pictures.size());
        Print(QStringLiteral("screens: %1: %2 steps, %3 drawings, %4 findings")
                  .arg(Program)
                  .arg(tour.Steps().size())
                  .arg(drawings)
                  .arg(tour.FindingLines().size()));
        QDir::setCurrent(here);
    }
    // What the road's windows handed to deleteLater goes before the services do.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetFileDialogService(nullptr);
    SetBrowserRecorder(nullptr);
    SetMessageService(nullptr);
    return ok;
}

// Walks Program's road in a child process of the tour.
bool WalkApart(const QString& Program, const QString& Out)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--program"), Program, QStringLiteral("--out"), Out,
                 QStringLiteral("--no-files")});
    return child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit &&
           child.exitCode() == 0;
}

QString ReadText(const QString& File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Compares the findings of Programs with their lines of the known list; prints what differs.
bool Compare(const QString& Out, const QStringList& Programs, const QString& KnownFile)
{
    const TKnownList known = ReadKnown(ReadText(KnownFile));
    for (const QString& f : known.Faults)
        Print(QStringLiteral("screens: %1: not a line of the list: %2").arg(KnownFile, f));
    QStringList found;
    QList<TKnownLine> listed;
    for (const QString& p : Programs) {
        for (const TKnownLine& l : ReadResult(Out, p).Findings)
            found.append(l.Finding);
    }
    for (const TKnownLine& l : known.Lines) {
        if (Programs.contains(ProgramOf(l.Finding)))
            listed.append(l);
    }
    const TRatchet ratchet = screens::Compare(found, listed);
    for (const QString& f : ratchet.New)
        Print(QStringLiteral("new finding (not in the known list): ") + f);
    for (const QString& f : ratchet.Stale)
        Print(QStringLiteral("no longer found (remove its line from the known list): ") + f);
    if (!ratchet.Holds())
        Print(QStringLiteral("screens: the findings differ from %1; %2/known.txt holds the list "
                             "as the tree stands")
                  .arg(KnownFile, Out));
    return known.Faults.isEmpty() && ratchet.Holds();
}

// Replaces the lines of Programs in the known list by the findings of this run.
bool UpdateKnown(const QString& Out, const QStringList& Programs, const QString& KnownFile)
{
    QList<TKnownLine> lines;
    for (const TKnownLine& l : ReadKnown(ReadText(KnownFile)).Lines) {
        if (!Programs.contains(ProgramOf(l.Finding)))
            lines.append(l);
    }
    for (const QString& p : Programs)
        lines += ReadResult(Out, p).Findings;
    QSaveFile f(KnownFile);
    return f.open(QIODevice::WriteOnly) &&
           f.write(WriteKnown(lines, KnownHeader()).toUtf8()) >= 0 && f.commit();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    // The stand-in tones the programs and the server encode are made once for the build.
    if (!qEnvironmentVariableIsSet("RADIZ_TONE_CACHE") && !testpaths::BuildDir().isEmpty())
        qputenv("RADIZ_TONE_CACHE", QFile::encodeName(testpaths::BuildPath("test-cache/tones")));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws and checks every window of the programs."));
    parser.addHelpOption();
    const QCommandLineOption program(QStringLiteral("program"),
                                     QStringLiteral("Walks this program only (may be repeated)."),
                                     QStringLiteral("name"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The drawings' folder."),
                                 QStringLiteral("folder"), testpaths::BuildPath("screens"));
    const QCommandLineOption known(QStringLiteral("known"),
                                   QStringLiteral("Compares the findings with this list."),
                                   QStringLiteral("file"));
    const QCommandLineOption update(QStringLiteral("update-known"),
                                    QStringLiteral("Rewrites the lines of the programs walked in "
                                                   "the --known list."));
    const QCommandLineOption docs(QStringLiteral("docs"),
                                  QStringLiteral("Writes each program's small picture here."),
                                  QStringLiteral("folder"));
    const QCommandLineOption noFiles(QStringLiteral("no-files"),
                                     QStringLiteral("Leaves the index and findings files to the "
                                                    "caller."));
    parser.addOptions({program, out, known, update, docs, noFiles});
    parser.process(app);

    QStringList programs = parser.values(program);
    for (const QString& p : programs) {
        if (!TourPrograms().contains(p)) {
            Print(QStringLiteral("screens: no such program: %1").arg(p));
            return 2;
        }
    }
    const bool all = programs.isEmpty();
    if (all)
        programs = TourPrograms();
    const QString folder = QDir(parser.value(out)).absolutePath();
    QDir().mkpath(folder);

    bool walked = true;
    for (const QString& p : programs) {
        if (!RoadOf(p))
            continue;
        walked = (programs.size() == 1 ? WalkHere(p, folder) : WalkApart(p, folder)) && walked;
    }
    if (parser.isSet(noFiles))
        return walked ? 0 : 1;
    if (!WriteTourFiles(folder)) {
        Print(QStringLiteral("screens: cannot write the files of %1").arg(folder));
        return 1;
    }
    Print(QStringLiteral("screens: %1/index.html").arg(folder));
    if (parser.isSet(docs) && !WriteDocsPictures(folder, parser.value(docs), 480))
        walked = false;
    if (!parser.isSet(known))
        return walked ? 0 : 1;
    QStringList compared;
    for (const QString& p : programs) {
        if (RoadOf(p))
            compared.append(p);
    }
    if (parser.isSet(update))
        return UpdateKnown(folder, compared, parser.value(known)) && walked ? 0 : 1;
    return Compare(folder, compared, parser.value(known)) && walked ? 0 : 1;
}
