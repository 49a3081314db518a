/*
 * Ties a match frame to its tab, passing visibility down to the frame and its closing word up
 * through OnSendOut.
 */
#include "client/shell/bisaiRoom.h"

#include <QTabWidget>

#include "common/myUtils.h"

TbisaiRoom::TbisaiRoom(int32_t Index, bool /*isDLL*/) : FGameIndex(Index) {}

TbisaiRoom::~TbisaiRoom() = default;

void TbisaiRoom::SetVisible(bool Value)
{
    if (Value == Fvisible)
        return;
    Fvisible = Value;
    if (FSelfMatchWindow && FSelfMatchWindow->Widget())
        FSelfMatchWindow->Widget()->setVisible(Value);
}

void TbisaiRoom::SetSelfMatchWindow(std::unique_ptr<pages::TSchoolMatchFrame> Frame)
{
    FSelfMatchWindow = std::move(Frame);
}

void TbisaiRoom::SetTabItem(QTabWidget* Tabs, QWidget* Page)
{
    FTabs = Tabs;
    FtabItem = Page;
}

int TbisaiRoom::TabIndex() const
{
    // Both pointers turn null when their widgets are deleted, and indexOf gives -1 for a page no
    // longer among the tabs.
    return FTabs && FtabItem ? FTabs->indexOf(FtabItem) : -1;
}

void TbisaiRoom::OnFrameWord(QString& Text)
{
    QString rest = Text, word;
    CutFirstField(rest, u' ', word);
    if (word != QStringLiteral("CLOSE"))
        return;
    // The index is looked up at this moment, since removing other tabs shifts it.
    Text = QStringLiteral("CLOSE ") + QString::number(TabIndex());
    Raise(OnSendOut, Text);
}
