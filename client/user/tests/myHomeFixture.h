#pragma once
// The home scene frame's test fixture: a frame of the user's own home, another user's, or a
// small home of the ranking or share view, built from packages in a temporary program folder
// against scripted home pages; the words it sends its host are kept.

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>
#include <memory>

#include "client/user/MyHome.h"
#include "client/user/tests/homeTestKit.h"
#include "platform/ui/messageBox.h"
#include "updater/tests/updaterTestSupport.h"

namespace hometest {

enum class TUse { Own, Other, Rank, Share };

class TMyHomeTest : public ::testing::Test {
protected:
    void SetUp() override { MessageRecorder()->Clear(); }
    void TearDown() override { MessageRecorder()->Clear(); }

    std::unique_ptr<TMyHomeFrame1> Make(TUse Use, int Goods = 12, int Homes = 3, int Gap = -1,
                                        const char* Missing = "")
    {
        for (int h = 1; h <= 2; ++h)
            Folder.Write(QStringLiteral("myhome/home%1.dat").arg(h),
                         myHomePackage(Goods, Gap, 1, Turned, Animated));
        Folder.Write(QStringLiteral("myhome/public.dat"), myHomePublic(Homes, Missing));
        const THomeRequests pages = Pages.Requests();
        auto f = std::make_unique<TMyHomeFrame1>(Shared, nullptr, pages.Post, pages.Get);
        f->resize(1000, 600);
        f->HomeFrameClientWidth = 1000;
        f->HomeFrameClientHeight = 600;
        f->ProgramFolder = Folder.Path();
        f->ServerLink = QStringLiteral("http://asset.host/Pellory/myhome/");
        f->selfUserName = QStringLiteral("stu3300");
        f->viewUserName = Use == TUse::Other ? QStringLiteral("stu3301") : f->selfUserName;
        f->isRankShow = Use == TUse::Rank || Use == TUse::Share;
        f->rankOrShareFrameName = Use == TUse::Rank    ? QStringLiteral("rank")
                                  : Use == TUse::Share ? QStringLiteral("share")
                                                       : QString();
        f->OnSendBack = [this](QString& Word) {
            Words << Word;
            Word = QStringLiteral("ignored");
        };
        f->Timer1.SetManual();
        f->MyHomeFrameCreate(1, 1);
        return f;
    }
    static QStringList Keys(const TSpriteList& List)
    {
        QStringList k;
        for (int i = 0; i < List.Count(); ++i)
            k << List.Key(i);
        return k;
    }
    static TImgLoader* Find(const TSpriteList& List, const QString& Key)
    {
        for (int i = 0; i < List.Count(); ++i)
            if (List.Key(i) == Key)
                return List.Sprite(i);
        return nullptr;
    }

    updatertest::TProgramFolder Folder;
    TMyHomePages Pages;
    THomeShared Shared;
    QStringList Words;
    QList<int> Turned;   // kinds whose package holds a turned picture
    QList<int> Animated; // kinds of three pictures
};

} // namespace hometest
