#include "homework/homeworkContext.h"

#include "homework/BitmapManager.h"
#include "homework/DBHelperForArrangeHomework.h"
#include "homework/DBHelperForChapter.h"
#include "homework/LocalExercise.h"
#include "homework/uChessLibaraySystemF.h"

namespace homework {

THomeworkContext::THomeworkContext() = default;
THomeworkContext::~THomeworkContext() = default;

} // namespace homework
