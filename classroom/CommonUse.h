#pragma once
// The values and resources one classroom process keeps for its whole run. They live in one
// state object that the main form owns and lends to its frames.

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "classroom/FrameAnimation.h"
#include "classroom/TishiUnit.h"
#include "classroom/zipPackage.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringList.h"

namespace classroom {

// The resources opened at start-up and freed at the end.
struct TCommonResources {
    // The program's folder, ending in "/".
    QString ProgramFolder;
    // The picture package "vexa/imagesource_student.dat"; none when it is missing or damaged,
    // and then every picture read from it is empty.
    std::unique_ptr<tZipRecord> ResourcePackage;
    // The lines of "system/newschool.txt"; none when the package is missing.
    std::unique_ptr<TStringList> SchoolList;
    // Scratch objects in which painters turn a package member into a picture.
    std::array<std::unique_ptr<TMemoryStream>, 2> ScratchStreams;
    std::array<std::unique_ptr<QImage>, 2> ScratchBitmaps;
};

// The process-wide values of the classroom.
struct TClassroomState {
    QString ClassUserName;  // the student's login name
    QString ClassAliasName; // the student's display name
    // The password from the private channel; kept only here, never logged or shown.
    QString ClassPassword;
    bool CanSendChat = false;  // the student may send chat now
    int32_t CanMuteOthers = 0; // 1 when the student may mute other students
    TCommonResources Resources;
    // The class screen's prompt overlay and praise animation, made on first use and kept for
    // the rest of the run; the class screen lends them its hosts while it lives.
    std::unique_ptr<TtishiFrame> TishiFrame;
    std::unique_ptr<TAnimationF> AnimationFrame;
};

// The package's place under the program folder.
inline constexpr char16_t ResourcePackageName[] = u"vexa/imagesource_student.dat";

// Opens the resources under the program folder. A missing or damaged package shows
// "资源文件损坏,请重新下载.." and leaves everything but the folder unmade; start-up goes on.
void InitCommonResources(TCommonResources& Resources);
// Frees what exists.
void FreeCommonResources(TCommonResources& Resources);

} // namespace classroom
