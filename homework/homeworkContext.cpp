#include "homework/homeworkContext.h"

#include "homework/BitmapManager.h"

namespace homework {

THomeworkContext::THomeworkContext() = default;
THomeworkContext::~THomeworkContext() = default;

} // namespace homework
