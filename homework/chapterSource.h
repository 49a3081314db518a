#pragma once
// The one name a downloaded chapter source has on disk. Every part that writes or reads a
// chapter source (the chapter download, the dashboard, the video frame, the practice frame's
// exercise package) asks this unit, so they always meet on the same file.

#include <QString>

namespace homework::chapterSource {

// The source's file under the program folder: "qmvr/" and the Base64 form of the name's UTF-8
// bytes in the URL-safe alphabet ("-" and "_" in place of "+" and "/"), its "=" padding kept,
// so that any name makes a valid file name. Empty for an empty name.
QString StoredFileName(const QString& SourceName);

} // namespace homework::chapterSource
