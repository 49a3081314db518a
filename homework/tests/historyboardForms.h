#pragma once
// The two forms of the history board frame as the tests make them, on the shared fixture
// (go/frame/tests): the main client's replay board and the homework program's library board
// editor, their timers driven by hand. The editor's host lends it the program's prompt overlay.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "client/history/historyboardF.h"
#include "go/frame/tests/historyboardFixture.h"
#include "homework/FrameTip.h"
#include "homework/historyboardF.h"
#include "homework/homeworkContext.h"

namespace historyboardForms {

using historyboard_test::Mv;
using historyboard_test::ThreeAndTwo;
using historyboard_test::TRecordingFrame;

// How a test makes each form and opens it as its host does.
template <class F> struct TForm;

template <> struct TForm<history::ThistoryboardFrame> {
    using TFrame = TRecordingFrame<history::ThistoryboardFrame>;
    static constexpr const char* Name = "History";
    // A move's row in the move list: the record's unit, ";" and all.
    static QString Row(const QString& Head) { return Head + u';'; }

    std::unique_ptr<TFrame> Make(const QString&)
    {
        auto frame = std::make_unique<TFrame>();
        frame->Timer1.SetManual();
        frame->Timer2.SetManual();
        return frame;
    }
    // The replay board is a teacher's: open for moves.
    void Open(TFrame& Frame) { Frame.SetUserInfo(1, QStringLiteral("teacher1")); }
};

template <> struct TForm<homework::ThistoryboardFrame> {
    using TFrame = TRecordingFrame<homework::ThistoryboardFrame>;
    static constexpr const char* Name = "Homework";
    // A move's row in the move list: the colour and the point alone.
    static QString Row(const QString& Head) { return Head; }

    homework::THomeworkContext Context;
    homework::TTipFrame Tip;

    std::unique_ptr<TFrame> Make(const QString& Folder)
    {
        Context.ProgramFolder = Folder + u'/';
        Context.CurrentUserName = QStringLiteral("teacher1");
        Context.TipFrame = &Tip;
        Tip.Timer1.SetManual();
        auto frame = std::make_unique<TFrame>(Context);
        frame->Timer2.SetManual();
        return frame;
    }
    void Open(TFrame&) {}
};

// The fixture of a form: the frame made as its host makes it, sized, prepared and opened.
template <class F>
class TFormFixture : public historyboard_test::THistoryboardFixture<typename TForm<F>::TFrame> {
public:
    using TFrame = typename TForm<F>::TFrame;
    ~TFormFixture() override { this->Frame.reset(); }

protected:
    std::unique_ptr<TFrame> NewFrame() override { return Form.Make(this->Folder.path()); }
    void MakeFrame()
    {
        historyboard_test::THistoryboardFixture<TFrame>::MakeFrame();
        Form.Open(*this->Frame);
    }
    void SetUp() override
    {
        historyboard_test::THistoryboardFixture<TFrame>::SetUp();
        Form.Open(*this->Frame);
    }
    // The host's order for a record: the game data, the size, the record.
    void Load(const QString& Record, int Size = 19)
    {
        this->Frame->SetQipuInfo(QStringLiteral("1001`黑方`白方`题目`黑胜`2015-01-01`"));
        this->Frame->SetBoardSize(Size);
        this->Frame->SetQipu(Record);
    }
    // A file of Bytes under the program folder.
    QString WriteFile(const QString& Relative, const QByteArray& Bytes)
    {
        QDir(this->Folder.path()).mkpath(QFileInfo(Relative).path());
        QFile f(this->Folder.filePath(Relative));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        return f.fileName();
    }

    // The form's host: it lends the frame what it borrows, so it outlives the frame.
    TForm<F> Form;
};

// The names of the two forms in the tests' names.
struct TFormNames {
    template <class F> static std::string GetName(int) { return TForm<F>::Name; }
};

} // namespace historyboardForms
