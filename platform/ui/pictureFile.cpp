/*
 * Loads an image or pixmap by name, giving a null one when the existence check or the load fails.
 */
#include "platform/ui/pictureFile.h"

#include "platform/rtl/missingFiles.h"

QImage LoadPicture(const QString& File)
{
    QImage picture;
    if (!AskedFileExists(File))
        return picture;
    // Reached by a file that passed the check but could not be loaded.
    if (!picture.load(File))
        ReportMissingFile(File);
    return picture;
}

QPixmap LoadPixmap(const QString& File)
{
    QPixmap picture;
    if (!AskedFileExists(File))
        return picture;
    if (!picture.load(File))
        ReportMissingFile(File);
    return picture;
}
