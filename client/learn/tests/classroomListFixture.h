#pragma once
// The classroom list frame of the tests: a program folder of its own, the message recorder,
// the frames the list hands to the hall, and the items of its pages.

#include <gtest/gtest.h>

#include <QList>
#include <QTemporaryDir>
#include <memory>

#include "client/learn/ClassDataReplay.h"
#include "client/learn/ClassroomListUnit.h"
#include "client/learn/tests/classListTestUtil.h"
#include "platform/media/mediaPlayer.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

namespace classlist_test {

class ClassroomList : public ::testing::Test {
protected:
    void SetUp() override
    {
        OldFolder = ProgramFolder();
        OldMessages = MessageService();
        SetProgramFolder(Dir.path() + u'/');
        SetMessageService(&Recorder);
        Make();
    }
    void TearDown() override
    {
        Frame.reset();
        SetMessageService(OldMessages);
        learn::ReplayFilePath.clear();
        SetProgramFolder(OldFolder);
    }
    // A new frame over the program folder as it is (the old one goes first).
    void Make()
    {
        Frame.reset();
        Frame = std::make_unique<learn::TClassroomFrame>(
            nullptr, [] { return std::make_unique<media::TTestMediaPlayer>(); });
        Frame->resize(1100, 700);
        Frame->InitFrame();
        Frame->OnOutData = [this](const QByteArray& F) { Sent << F; };
        Recorder.Clear();
        Sent.clear();
    }
    void Today(const QList<TLiveClass>& Classes)
    {
        QByteArray bytes;
        for (const TLiveClass& c : Classes)
            bytes += c.Bytes();
        TMemoryStream in(bytes);
        Frame->ReadAllRoomForToday(in);
    }
    QList<int32_t> ItemIds(int32_t Page) const
    {
        QList<int32_t> ids;
        for (const learn::TClassItem* item : Frame->Items(Page))
            ids << item->RID;
        return ids;
    }
    learn::TClassItem* Item(int32_t Page, int32_t RID) const
    {
        for (learn::TClassItem* item : Frame->Items(Page))
            if (item->RID == RID)
                return item;
        ADD_FAILURE() << "no item " << RID;
        static learn::TClassItem none(nullptr, 0);
        return &none;
    }
    const TSingleRoom* Room(int32_t RID) const
    {
        for (const TSingleRoom& r : Frame->Today())
            if (r.RID == RID)
                return &r;
        return nullptr;
    }

    QTemporaryDir Dir;
    QString OldFolder;
    TMessageService* OldMessages = nullptr;
    TMessageRecorder Recorder;
    std::unique_ptr<learn::TClassroomFrame> Frame;
    QList<QByteArray> Sent;
};

} // namespace classlist_test
