#pragma once
// What several fuzz targets share: a headless application made once, the body its web pages
// answer with, a recorder in place of the message boxes (emptied after every input), a scratch
// file for readers of files, the reading of every member a package lists, a picture to paint
// windows into, and a window kept from one input to the next.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/zipPackage.h"
#include "platform/ui/messageBox.h"

namespace fuzz {

// The body every web page answers with, in a target that feeds its input to a page: Data
// from now on.
inline const QByteArray& PageBody(const uint8_t* Data = nullptr, size_t Size = 0)
{
    static QByteArray* body = new QByteArray;
    if (Data)
        *body = QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size));
    return *body;
}

// Brings up the offscreen application and the message recorder on the first call.
inline void StartHeadlessApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static TMessageRecorder* recorder = nullptr;
    if (recorder)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    recorder = new TMessageRecorder;
    SetMessageService(recorder);
}

// Forgets the messages an input raised.
inline void ForgetMessages()
{
    if (TMessageRecorder* recorder = MessageRecorder())
        recorder->Clear();
}

// Writes the bytes to the target's scratch file named Name and answers its path; empty when
// it cannot be written.
inline QString WriteScratchFile(const char* Name, const char* Data, size_t Size)
{
    static QTemporaryDir* folder = new QTemporaryDir;
    const QString path = folder->filePath(QString::fromLatin1(Name));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(Data, qint64(Size)) != qint64(Size))
        return {};
    return path;
}

// Reads every member Main lists by name, from Main and, when given, from Other too.
inline void ReadEveryListedMember(tZipRecord& Main, tZipRecord* Other)
{
    const std::unique_ptr<TStringList> list = Main.getFileList();
    if (!list)
        return;
    TMemoryStream member;
    for (const QString& line : list->Lines()) {
        QString rest = line, name;
        GetHeadString(rest, u'|', name);
        Main.LoadFileFromPackage(name, member);
        if (Other)
            Other->LoadFileFromPackage(name, member);
    }
}

// Paints Widget with its children as grab() does, into a picture kept for the run: a new
// picture of a large window for every input costs as much as painting it.
inline void Paint(QWidget& Widget)
{
    static QImage* canvas = new QImage;
    if (canvas->size() != Widget.size())
        *canvas = QImage(Widget.size(), QImage::Format_ARGB32_Premultiplied);
    Widget.render(canvas);
}

// Gives a window that is not shown the size Size and lays it out at that size, as showing it
// would: a hidden window hears of a new size only when it is shown.
inline void LayOutHidden(QWidget& Window, QSize Size)
{
    const QSize old = Window.size();
    Window.resize(Size);
    QResizeEvent resized(Size, old);
    QCoreApplication::sendEvent(&Window, &resized);
}

// The size fuzz targets give a game room (its design size is 1012 by 715): the same column of
// controls beside a board of 190 pixels, which is cheap to draw.
inline constexpr QSize SmallRoomSize(480, 220);

// A window made when an input first needs it and kept for the inputs that follow, because
// making it costs far more than what an input does to it. The target brings it back to the
// state a new one has, at the end of each input and with the events the input queued run:
// the fuzzer runs an input again, under a leak check of the whole heap, whenever the input
// leaves more blocks allocated than it freed, and that costs more than the window. An input
// whose size is a multiple of eight lets it go at its end instead, so that the teardown after
// any state is fuzzed too; the next input then finds a new one.
template <class T> class TKeptWindow {
public:
    explicit TKeptWindow(std::function<std::unique_ptr<T>()> Make) : FMake(std::move(Make)) {}

    // The window, made anew when there is none.
    T& Get()
    {
        if (!FWindow)
            FWindow = FMake();
        return *FWindow;
    }
    // The window is let go at the end of an input of Size bytes.
    static bool LetsGo(size_t Size) { return Size % 8 == 0; }
    // The end of an input of Size bytes.
    void EndInput(size_t Size)
    {
        if (LetsGo(Size))
            FWindow.reset();
    }

private:
    std::function<std::unique_ptr<T>()> FMake;
    std::unique_ptr<T> FWindow;
};

} // namespace fuzz
