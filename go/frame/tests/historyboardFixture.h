#pragma once
// What the tests of every form of the history board frame stand on: the form alone in a
// program folder of its own with the message, file-dialog and sound recorders, the menus it
// opens recorded instead of shown, a host that records its words and answers "pos" at once,
// and the moves of the tests' records.

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "go/frame/historyboardBase.h"
#include "go/record/qipuText.h"
#include "go/record/stepNode.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/fileDialog.h"
#include "platform/ui/messageBox.h"

namespace historyboard_test {

// A move text of colour 1 (black) or 2 (white) at the 1-based point.
inline QString Mv(int Colour, int Column, int Row)
{
    return QString(Colour == 1 ? "B[" : "W[") + go::GetCorLetter(uint8_t(Column)) +
           go::GetCorLetter(uint8_t(Row)) + "]";
}

// Three main-line moves and a variation of two moves branching from move 2.
inline const QString ThreeAndTwo = QStringLiteral("B[DD];W[PP]<V B[QQ];W[QR];/V>;B[DP];");

// A form with its menus recorded and its protected helpers open to the tests.
template <class F> class TRecordingFrame : public F {
public:
    using F::F;
    using F::FitBoard;
    using F::SendOut;
    QStringList Popups; // the first item of each menu opened

protected:
    void ShowPopup(QMenu& Menu) override
    {
        Popups << (Menu.actions().isEmpty() ? QString() : Menu.actions().constFirst()->text());
    }
};

// The fixture: MakeFrame builds the form NewFrame gives, 1000 x 700, its words recorded, and
// prepares it (InitBoard).
template <class TFrame> class THistoryboardFixture : public testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(Folder.path());
        SetSoundRecorder(&Sounds);
        SetFileDialogService(&Dialogs);
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone;
        MakeFrame();
    }
    void TearDown() override
    {
        Frame.reset();
        SetFileDialogService(nullptr);
        SetSoundRecorder(nullptr);
        SetProgramFolder(QString());
        MessageRecorder()->Clear();
    }

    // The form, its timers driven by hand.
    virtual std::unique_ptr<TFrame> NewFrame() = 0;
    void MakeFrame()
    {
        Frame.reset();
        Frame = NewFrame();
        Frame->resize(1000, 700);
        Frame->OnSendOut = [this](QString& Word) {
            Words << Word;
            if (Word == u"pos")
                Frame->SetFormPos(FormX, FormY);
        };
        Frame->InitBoard();
    }

    static TMessageRecorder* Messages() { return MessageRecorder(); }
    static QStringList Texts() { return MessageRecorder()->Texts(); }
    go::TStepNode* Current() const { return Frame->selfPu->GetCurrentStep(); }
    TSelfListItem_qipu* Selected() const
    {
        return static_cast<TSelfListItem_qipu*>(Frame->t1->Selected);
    }
    // The top-level rows of the move list, in order.
    QList<TSelfListItem_qipu*> TopRows() const
    {
        QList<TSelfListItem_qipu*> rows;
        for (int32_t i = 0; i < Frame->t1->Count(); ++i) {
            auto* r = static_cast<TSelfListItem_qipu*>(Frame->t1->Items(i));
            if (!r->parent)
                rows << r;
        }
        return rows;
    }
    // The texts of a row's children.
    static QStringList ChildTexts(const TCustomSelfListItem* Row)
    {
        QStringList texts;
        for (int32_t i = 0; i < Row->ChildrenCount(); ++i)
            texts << static_cast<const TSelfListItem_qipu*>(Row->Child(i))->text();
        return texts;
    }
    // A click on a row as the list delivers it: selected first, then its release.
    void ClickRow(TSelfListItem_qipu* Row, Qt::MouseButton Button = Qt::LeftButton)
    {
        Frame->t1->Selected = Row;
        Frame->RowMouseUp(Row, Button);
    }
    // The board's word for a click on an empty point.
    void ClickPoint(const QString& Point)
    {
        QString word = QStringLiteral("STEP ") + Point;
        Frame->msgfromboard(word);
    }

    QTemporaryDir Folder;
    TSoundRecorder Sounds;
    TFileDialogRecorder Dialogs;
    std::unique_ptr<TFrame> Frame;
    QStringList Words;
    int FormX = 0;
    int FormY = 0;
};

} // namespace historyboard_test
