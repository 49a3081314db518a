#pragma once
// The install folder's part of an uninstall: whether the folder may go, and its removal.

#include <QString>

// Whether Folder, after its links are resolved, is a folder no uninstall may remove: a
// file-system root (also a mount point), the user's home or a folder above it, or one of the
// system's own folders (/usr, /etc, /var, /opt, /bin, /lib, ...). A folder that does not exist
// counts as protected.
bool IsProtectedFolder(const QString& Folder);

// Whether Folder holds the install's own files: "radiz", "Tolquin" or the folder "configs".
bool HoldsInstallFiles(const QString& Folder);

// Removes Folder (its links resolved) with everything in it. A link inside is removed as a
// link and never followed, and another file system mounted inside is left alone. Goes on past
// what it cannot remove; false when anything remained.
bool RemoveFolderTree(const QString& Folder);
