#pragma once
// One open school match: the tab of the main window's match tabs and the match frame in it.
// The room turns the frame's "CLOSE" into "CLOSE " + its tab's index for the form, which drops
// the room and releases the tab after the word has returned.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "client/pages/pageFrames.h"
#include "common/BasicClass.h"

class QTabWidget;

class TbisaiRoom {
public:
    // Index: the school-match server's port the room is kept under; isDLL is not read.
    TbisaiRoom(int32_t Index, bool isDLL);
    ~TbisaiRoom();
    TbisaiRoom(const TbisaiRoom&) = delete;
    TbisaiRoom& operator=(const TbisaiRoom&) = delete;

    bool Visible() const { return Fvisible; }
    // Shows or hides the match frame when the value changes.
    void SetVisible(bool Value);
    int32_t GameIndex() const { return FGameIndex; }
    pages::TSchoolMatchFrame* SelfMatchWindow() const { return FSelfMatchWindow.get(); }
    void SetSelfMatchWindow(std::unique_ptr<pages::TSchoolMatchFrame> Frame);
    // The tab's page in Tabs.
    QWidget* TabItem() const { return FtabItem; }
    void SetTabItem(QTabWidget* Tabs, QWidget* Page);
    // The tab's index among Tabs' tabs; -1 once the tab is gone.
    int TabIndex() const;
    TSendOut OnSendOut;

    // The frame's words: "CLOSE" goes on as "CLOSE " + the tab's index, the rest is dropped.
    void OnFrameWord(QString& Text);

private:
    bool Fvisible = true;
    int32_t FGameIndex = 0;
    std::unique_ptr<pages::TSchoolMatchFrame> FSelfMatchWindow;
    QPointer<QTabWidget> FTabs;
    QPointer<QWidget> FtabItem;
};
