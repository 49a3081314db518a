#pragma once
// The readers of the student-management pages' replies: the teacher's students a page at a
// time, and the chooser's two lists. Pure functions over the decoded text, shared by the frame
// and its fuzz target.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "client/history/historyReply.h"
#include "common/myUtils_2.h"

namespace history {

using TStudentRows = std::vector<std::unique_ptr<Tstudent>>;

// One page of the teacher's students.
struct TStudentPageReply {
    bool None = false;   // an empty reply or "meiyou": no students set
    TStudentRows Rows;   // "st" rows: login name, rank, rating, wins, losses, -, display name
    int32_t Current = 0; // the last "stpage" row whose two numbers convert
    int32_t Count = 0;
    bool HasPage = false;
};

TStudentPageReply ReadStudentPage(const QString& Text);

// The school's pupils ("stall") and the teacher's list ("st"): login name, rating, display
// name. The lists are as the reply gives them (neither filtered nor sorted).
struct TStudentChooserReply {
    bool None = false; // an empty reply or "meiyou": the school has no pupils
    TStudentRows All;
    TStudentRows Mine;
};

TStudentChooserReply ReadStudentChooser(const QString& Text);

} // namespace history
