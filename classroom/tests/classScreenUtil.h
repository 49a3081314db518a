#pragma once
// The class screen built headless for the tests: a temporary program folder (with the painted
// picture package, or empty), the classroom's values, the recorder of sounds, hand-driven
// timers and the words the screen sends.

#include "platform/ui/testmain/testPaths.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "classroom/CommonUse.h"
#include "classroom/XBoardFrame.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace screen_test {

inline QImage Snapshot(QWidget& Control)
{
    return Control.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

struct TScreenRig {
    QTemporaryDir Folder;
    TSoundRecorder Sounds;
    classroom::TClassroomState State;
    QWidget Host;
    std::unique_ptr<classroom::TWQBoardFrame> Frame;
    QStringList Words;

    // A screen of 800 x 600 for the student "stu" (display name "学生甲") in room 5 of the
    // teacher "tea"; WithPackage puts the painted package into the program folder.
    explicit TScreenRig(bool WithPackage = true, QSize Size = QSize(800, 600))
    {
        SetProgramFolder(Folder.path());
        SetSoundRecorder(&Sounds);
        MessageRecorder()->Clear();
        if (WithPackage) {
            QDir(Folder.path()).mkpath(QStringLiteral("vexa"));
            QFile::copy(testpaths::BuildPath(CLASS_ASSETS_DIR "/vexa/imagesource_student.dat"),
                        Folder.filePath(QStringLiteral("vexa/imagesource_student.dat")));
        }
        classroom::InitCommonResources(State.Resources);
        State.ClassUserName = QStringLiteral("stu");
        State.ClassAliasName = QStringLiteral("学生甲");
        State.CanSendChat = true;
        Host.resize(Size);
        Frame = std::make_unique<classroom::TWQBoardFrame>(&Host, State);
        Frame->UseManualTimers();
        Frame->resize(Size);
        // Hidden widgets get their resize events only once shown (offscreen: no window opens).
        Host.show();
        Frame->OnSendOut = [this](QString Msg) { Words.append(Msg); };
        Frame->SetRoomInfo(QStringLiteral("5`围棋一班`老师乙`tea"));
    }
    ~TScreenRig()
    {
        Frame.reset();
        State.AnimationFrame.reset();
        State.TishiFrame.reset();
        classroom::FreeCommonResources(State.Resources);
        SetSoundRecorder(nullptr);
        SetProgramFolder({});
    }

    // Seconds of the class clock.
    void Seconds(int n) { Frame->Timer1.Advance(1000 * n); }
    // The messages shown so far.
    QStringList Messages() const { return MessageRecorder()->Texts(); }
};

} // namespace screen_test
