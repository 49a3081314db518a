#pragma once
// The three frames the user centre hosts in its boxes: the course lesson player, the school's
// exercise sets and, for teachers, the student management. Each is another unit's frame; the
// user centre reaches it only through the calls below and makes it through a factory the
// program binds (TusercenterFrame::MakeKechengView and the others). A factory left unset
// leaves its box with one line that the frame is not available yet.
//
// A view is made once, inside Parent, and deleted with the user centre, before Parent: a view
// that is the frame's widget itself leaves its parent as it goes.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/BasicClass.h"

// The course lesson player. Its word "status " + 0, 1 or 2 answers CheckStatus: idle,
// downloading, playing.
class TKechengView {
public:
    virtual ~TKechengView() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetOnSendOut(TSendOut Handler) = 0;
    virtual void Init() = 0;
    // Fetches and then shows the course Id (passed as the text it is).
    virtual void DownloadKecheng(const QString& Id) = 0;
    virtual void CheckStatus() = 0;
    // 1 cancels the download, 2 stops the playback.
    virtual void OperateStatus(int32_t Status) = 0;
};

// The school's exercise sets. Its word "close" asks the host to close it.
class TXitiView {
public:
    virtual ~TXitiView() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetOnSendOut(TSendOut Handler) = 0;
    virtual void Init() = 0;
    virtual void SetServerName(const QString& Host) = 0;
    virtual void SetUserid(const QString& UserName) = 0;
    virtual void SetSchoolid(int32_t SchoolId) = 0;
    virtual void setRoleid(int32_t RoleId) = 0;
    virtual void StartGetData() = 0;
    virtual void resizeAll() = 0;
};

// A teacher's student management. It sends no words.
class TStudentView {
public:
    virtual ~TStudentView() = default;
    virtual QWidget* Widget() = 0;
    virtual void Init() = 0;
    virtual void SetServername(const QString& Host) = 0;
    virtual void SetUserInfo(const QString& UserName, int32_t SchoolId) = 0;
    virtual void GetData() = 0;
};

// The factories: each makes its view inside Parent.
using TKechengViewFactory = std::function<std::unique_ptr<TKechengView>(QWidget* Parent)>;
using TXitiViewFactory = std::function<std::unique_ptr<TXitiView>(QWidget* Parent)>;
using TStudentViewFactory = std::function<std::unique_ptr<TStudentView>(QWidget* Parent)>;
