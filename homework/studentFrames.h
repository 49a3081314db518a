#pragma once
// The frames the student start page opens, as the page sees them, and the factories that make
// them. The program entry binds the factories of the frames that exist; a factory left unset
// leaves its tile without effect.

#include <QString>
#include <QWidget>
#include <functional>

#include "common/BasicClass.h"

namespace homework {

class THomeworkContext;

// The platform homework frame.
class TzuoyeFrameBase : public QWidget {
public:
    using QWidget::QWidget;
    TSendOut OnSendOut; // "close" leaves the frame
    virtual void Init() = 0;
    virtual void SetServerName(const QString& AServerName) = 0;
    virtual void SetMyUserInfo(const QString& AUserName, const QString& ASchoolId,
                               int32_t ARoleId) = 0;
};

// The list of the work the school's teacher arranged.
class TTEArrangedWorkFrameBase : public QWidget {
public:
    using QWidget::QWidget;
    TSendOut OnSendOut;
    virtual void Prepare() = 0;
};

// The course list of the textbook homework (one per program).
class TClassListFrameBase : public QWidget {
public:
    using QWidget::QWidget;
    TSendOut OnSendOut;
    virtual void ReadLocalBookWorkHistory() = 0;
    virtual void AddLessonToFrame(const QString& AClassType) = 0;
};

// Category practice.
class TClassifyFrameBase : public QWidget {
public:
    using QWidget::QWidget;
    TSendOut OnSendOut;
    virtual void Init() = 0;
};

// Each makes its frame with Parent as owner and parent.
struct TStudentFrameFactories {
    std::function<TzuoyeFrameBase*(THomeworkContext&, QWidget* Parent)> ZuoyeFrame;
    std::function<TTEArrangedWorkFrameBase*(THomeworkContext&, QWidget* Parent)>
        TeacherArrangedFrame;
    std::function<TClassListFrameBase*(THomeworkContext&, QWidget* Parent)> ClassListFrame;
    std::function<TClassifyFrameBase*(THomeworkContext&, QWidget* Parent)> ClassifyFrame;
};

} // namespace homework
