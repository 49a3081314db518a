/*
 * Gathers the result.json that each toured program leaves in its own folder under Out and turns
 * them into the tour's shared output. Every reader goes through ReadJson, which gives an empty
 * object for a result that cannot be used, so programs not yet toured drop out instead of stopping
 * the work. The index page is built from the raw JSON, while the two text files and the README
 * pictures use the condensed TProgramResult. Nothing is kept between calls: the files on disk are
 * the only state, and a lock file in Out serializes the rewriting of the shared files.
 */
#include "tools/screens/tour/tourFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace screens {

namespace {

// A missing file, broken JSON and a root that is not an object all come back as an empty object,
// so callers need a single test.
QJsonObject ReadJson(const QString& File)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Escapes double quotes as well as angle brackets and ampersands, which the page needs because
// some of these texts land inside attributes.
QString Html(const QString& Text)
{
    return Text.toHtmlEscaped();
}

bool WriteWhole(const QString& File, const QString& Text)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file whole.
    QSaveFile f(File);
    // Zero bytes written counts as success: with no findings the text is empty and the file must
    // still be replaced.
    return f.open(QIODevice::WriteOnly) && f.write(Text.toUtf8()) >= 0 && f.commit();
}

// The index page: every program present, each step with its drawings and what was found.
QString IndexPage(const QString& Out)
{
    QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Screens</title>\n"
        "<style>body{font-family:sans-serif;margin:1em 2em}h2{border-bottom:1px solid #888}"
        ".step{margin:1em 0 2em}.step img{max-width:100%;border:1px solid #ccc;display:block;"
        "margin:.3em 0}.finding{color:#a00;font-family:monospace;white-space:pre-wrap}"
        ".message{color:#04a}nav a{margin-right:1em}</style></head><body>\n"
        "<h1>Screens</h1>\n<nav>");
    for (const QString& p : TourPrograms()) {
        if (QFile::exists(Out + u'/' + p + QStringLiteral("/result.json")))
            page += QStringLiteral("<a href=\"#%1\">%1</a>").arg(Html(p));
    }
    page += QStringLiteral("</nav>\n");
    for (const QString& p : TourPrograms()) {
        // Read raw, since TProgramResult keeps neither step names nor messages nor picture names.
        const QJsonObject result = ReadJson(Out + u'/' + p + QStringLiteral("/result.json"));
        if (result.isEmpty())
            continue;
        page += QStringLiteral("<h2 id=\"%1\">%1</h2>\n").arg(Html(p));
        for (const QJsonValue& f : result.value(QStringLiteral("faults")).toArray())
            page +=
                QStringLiteral("<p class=\"finding\">road fault: %1</p>\n").arg(Html(f.toString()));
        for (const QJsonValue& v : result.value(QStringLiteral("steps")).toArray()) {
            const QJsonObject s = v.toObject();
            page += QStringLiteral("<div class=\"step\"><h3>%1</h3>\n")
                        .arg(Html(s.value(QStringLiteral("name")).toString()));
            for (const QJsonValue& m : s.value(QStringLiteral("messages")).toArray())
                page += QStringLiteral("<div class=\"message\">message box: %1</div>\n")
                            .arg(Html(m.toString()));
            for (const QJsonValue& f : s.value(QStringLiteral("findings")).toArray()) {
                const QJsonObject finding = f.toObject();
                // Both values go into one arg call, so a "%2" inside a finding's text is not taken
                // for a placeholder.
                page += QStringLiteral("<div class=\"finding\">%1 [%2]</div>\n")
                            .arg(Html(finding.value(QStringLiteral("line")).toString()),
                                 Html(finding.value(QStringLiteral("issue")).toString()));
            }
            // Picture names are relative to the program's folder and the page lies in Out: "a.png"
            // of radiz becomes "radiz/a.png".
            for (const QJsonValue& pic : s.value(QStringLiteral("pictures")).toArray())
                page += QStringLiteral("<img loading=\"lazy\" src=\"%1/%2\" alt=\"%2\">\n")
                            .arg(Html(p), Html(pic.toString()));
            page += QStringLiteral("</div>\n");
        }
    }
    return page + QStringLiteral("</body></html>\n");
}

} // namespace

// The names also serve as folder names under Out, anchors in the page and file names of the README
// pictures, so they must match what the programs' results are stored under.
const QStringList& TourPrograms()
{
    static const QStringList programs{QStringLiteral("Tolquin"), QStringLiteral("radiz"),
                                      QStringLiteral("Velcaro"), QStringLiteral("Marvesk"),
                                      QStringLiteral("Ostelin"), QStringLiteral("Pindrel"),
                                      QStringLiteral("Sabrune"), QStringLiteral("uninstall")};
    return programs;
}

TProgramResult ReadResult(const QString& Out, const QString& Program)
{
    TProgramResult out;
    out.Program = Program;
    const QJsonObject result = ReadJson(Out + u'/' + Program + QStringLiteral("/result.json"));
    // Rejects an unusable file, whose program name reads as empty, and a result belonging to
    // another program. Read then stays false and the lists stay empty.
    if (result.value(QStringLiteral("program")).toString() != Program)
        return out;
    out.Read = true;
    for (const QJsonValue& v : result.value(QStringLiteral("steps")).toArray()) {
        const QJsonObject s = v.toObject();
        // Summed over the steps: two steps with 2 and 3 pictures give 5.
        out.Drawings += int(s.value(QStringLiteral("pictures")).toArray().size());
        for (const QJsonValue& f : s.value(QStringLiteral("findings")).toArray()) {
            const QJsonObject finding = f.toObject();
            out.Findings.append({finding.value(QStringLiteral("issue")).toString(),
                                 finding.value(QStringLiteral("line")).toString()});
        }
    }
    for (const QJsonValue& f : result.value(QStringLiteral("faults")).toArray())
        out.Faults.append(f.toString());
    out.Docs = result.value(QStringLiteral("docs")).toString();
    return out;
}

QStringList KnownHeader()
{
    // Each comma ends one line of the block; neighbouring literals without a comma join into the
    // same line.
    return {
        QStringLiteral("The findings of the screen tour on the tree as it stands, one a line: the "
                       "issue that mends"),
        QStringLiteral("it, a blank, and the finding as build/screens/findings.txt has it. The "
                       "tour's test fails on"),
        QStringLiteral("a finding not listed here and on a line here that no longer occurs: a "
                       "mend removes its"),
        QStringLiteral("lines. After a run, build/screens/known.txt holds the list as the tree "
                       "stands (README:"),
        QStringLiteral("\"Screens\")."),
    };
}

bool WriteTourFiles(const QString& Out)
{
    // Taken before the results are read, so a tour that waited here builds its files from the
    // results present once its turn comes. The destructor releases it on every return.
    QLockFile lock(Out + QStringLiteral("/.tour.lock"));
    if (!lock.lock())
        return false;
    QList<TKnownLine> all;
    for (const QString& p : TourPrograms()) {
        const TProgramResult r = ReadResult(Out, p);
        all += r.Findings;
    }
    QString findings;
    for (const TKnownLine& l : all)
        findings += l.Finding + u'\n';
    // Stops at the first file that fails; the ones before it are already replaced.
    return WriteWhole(Out + QStringLiteral("/index.html"), IndexPage(Out)) &&
           WriteWhole(Out + QStringLiteral("/findings.txt"), findings) &&
           WriteWhole(Out + QStringLiteral("/known.txt"), WriteKnown(all, KnownHeader()));
}

bool WriteDocsPictures(const QString& Out, const QString& Folder, int Width)
{
    QDir().mkpath(Folder);
    bool ok = true;
    for (const QString& p : TourPrograms()) {
        const TProgramResult r = ReadResult(Out, p);
        // Covers a program without a result and one that chose no drawing; neither counts as a
        // failure.
        if (r.Docs.isEmpty())
            continue;
        const QImage drawing(Out + u'/' + p + u'/' + r.Docs);
        // A named drawing that is missing or cannot be decoded makes the result false, but the
        // remaining programs are still written.
        if (drawing.isNull()) {
            ok = false;
            continue;
        }
        // Only ever shrinks, keeping the proportions: with Width 800, a 1600 x 900 drawing becomes
        // 800 x 450 and a 640 wide one stays as it is.
        const QImage small = drawing.width() > Width
                                 ? drawing.scaledToWidth(Width, Qt::SmoothTransformation)
                                 : drawing;
        QImageWriter writer(Folder + u'/' + p + QStringLiteral(".png"), "png");
        writer.setQuality(0); // the README's pictures are kept in the tree: small files
        // The write stands first so that it still runs after an earlier failure.
        ok = writer.write(small) && ok;
    }
    return ok;
}

} // namespace screens
