#pragma once
// What every part of the homework program reads and shares: who is logged in, in which mode,
// where the program lives, the course position, the practice switches, the two web hosts,
// and the program's shared instances. The main form owns one and lends it to every frame, so
// two main forms can live side by side in one process.

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "homework/studentFrames.h"
#include "platform/media/mediaPlayerFactory.h"

namespace homework {

class TBitmapManager;
class TChapterDBHelper;
class THomeworkDBHelper;
class TLibrarySystem;
class TLocalExerciseManager;
class TWorkSeriesDBHelper;
class TImageDataModule;
class TTipFrame;

class THomeworkContext {
public:
    THomeworkContext();
    ~THomeworkContext();
    THomeworkContext(const THomeworkContext&) = delete;
    THomeworkContext& operator=(const THomeworkContext&) = delete;

    // The data folder: ProgramFolder + "qmvr/".
    QString DataFolder() const { return ProgramFolder + QStringLiteral("qmvr/"); }

    QString ProgramFolder;   // the executable's folder, ending in "/"
    QString CurrentUserName; // the launch record's account
    QString CurrentSchoolId; // its school id
    QString CurrentRoleId;   // its role: "0" student, "1" teacher, other values possible
    QString CurrentMode;     // "1" student side, "2" teacher side, empty while undecided

    // The course position.
    QString CurrentSeriesID;
    QString CurrentBookID = QStringLiteral("0");
    QString CurrentChapterID = QStringLiteral("0");
    QString CurrentSeriesNumber;

    // The practice switches an opener sets before it loads the practice frame.
    bool PracticeWorkMode = false;
    bool PracticeSubmitEnabled = false;

    // Category practice's current choice: the root and the sub-category.
    QString ClassifyRootID;
    QString ClassifyRootName;
    QString ClassifySubID;
    QString ClassifySubName;

    // "http://host:port" of the web service host and of the problem-library host.
    QString WebServiceUrl;
    QString LibraryUrl;

    // The random numbers of the answer effects and sounds: a number from Low to High, both
    // included. Unset, the global generator answers; tests fix it.
    std::function<int32_t(int32_t Low, int32_t High)> RandomSource;
    int32_t RandomBetween(int32_t Low, int32_t High) const;

    // Waits Milliseconds while the UI keeps processing events. Unset, DelayWithMessages
    // waits; tests set one that returns at once, so that no test sleeps.
    std::function<void(int32_t Milliseconds)> DelayFunction;
    void Delay(int32_t Milliseconds) const;

    // Borrowed from their owners (the program entry and the main form); null until set.
    TTipFrame* TipFrame = nullptr;
    TImageDataModule* ImageData = nullptr;

    // The picture cache's slot (TBitmapManager::GetInstance).
    std::unique_ptr<TBitmapManager> BitmapManagerSlot;

    // The store path the table helpers' GetInstance last gave, and their slots.
    QString DBPath;
    std::unique_ptr<TChapterDBHelper> ChapterDBSlot;
    std::unique_ptr<TWorkSeriesDBHelper> WorkSeriesDBSlot;
    std::unique_ptr<THomeworkDBHelper> HomeworkDBSlot;
    // The local exercise packages' slot (TLocalExerciseManager::GetInstance).
    std::unique_ptr<TLocalExerciseManager> LocalExerciseSlot;
    // The problem library store: the arranging frame fills it, the library board editor
    // borrows it, and whichever of the two goes first frees it.
    std::unique_ptr<TLibrarySystem> LibrarySystemSlot;

    // The maker of the media players of the listen and video frames; unset, the real one.
    media::TMediaPlayerFactory MediaPlayers;

    // The makers of the frames the start page opens (the program entry binds them).
    TStudentFrameFactories StudentFrames;
    // The one course list frame, made on first use and owned by the layer it lies in.
    QPointer<TClassListFrameBase> ClassListFrame;
};

} // namespace homework
