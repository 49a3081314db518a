#pragma once

// The resource packages of the homework pages, made in memory at start from their folders.
// Members stand in name order, record streams and pictures are made the same way every time,
// so two starts give the same bytes.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

#include "devserver/homework/homeworkData.h"

namespace devserver::homework {

class THomeworkPackages {
public:
    // Builds every package Data lists; a member that cannot be made raises EDataError.
    explicit THomeworkPackages(const THomeworkData& Data);

    // The bytes of the package Name (however many modes list it); null for a name not listed.
    const QByteArray* Find(const QString& Name) const;

private:
    QHash<QString, QByteArray> FBytes;
};

// The bytes of one package with Version in its trailer (its inner packages too); Shown names
// its folder in faults.
QByteArray BuildPackageBytes(const TPackagePlan& Plan, TProblemRecords& Problems,
                             const QString& Shown, int32_t Version);

// The pictures painted for a folder that names them but has no file of them (PNG bytes); the
// texts need a GUI application (the server runs one without a screen).
// A textbook cover: its title and the book's number.
QByteArray PaintCover(int Number);
// A square course icon showing the course's Name over a board (two boards for a Folder, a set
// of courses), in a colour of Number; frame Frame of Frames (a ring of Frames dots around it,
// the dot of the frame filled).
QByteArray PaintCourseIcon(const QString& Name, int Number, bool Folder, int Frame, int Frames);
// A skin picture (the backdrop of the frame that shows it): paper with a soft panel, no board
// of its own.
QByteArray PaintSkinPicture();
// An animation strip: Frames frames side by side, a figure moving from one to the next.
QByteArray PaintStrip(int Frames);

} // namespace devserver::homework
