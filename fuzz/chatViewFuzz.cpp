// The message view's wrapping and painting over any text a peer may send: two bytes of line
// width (1 to 2048), one byte of side and kind, then the text as UTF-16 code units (so lone
// surrogates and control characters come through as they are). The wrapped lines must be
// non-empty, each wider line than its first character must fit the width, the text block
// must match the lines, and the painting of the row must finish.
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "chat/FrameChatShow.h"
#include "fuzz/fuzzTarget.h"
#include "qtFuzzEnvironment.h"

namespace chatViewFuzz {

RADIZ_FUZZ_TARGET(chatView)
{
    static TQtFuzzEnvironment* env = new TQtFuzzEnvironment;
    static chat::TChatFrame* frame = [] {
        auto* f = new chat::TChatFrame;
        f->WrapTrace() = chat::TTraceFile(QString());
        return f;
    }();
    static chat::TFontTextMetrics* metrics = new chat::TFontTextMetrics(chat::ChatTextFont());
    env->Recorder.Clear();
    if (Size < 3)
        return 0;
    const float maxWidth = float(1 + ((Data[0] | (Data[1] << 8)) % 2048));
    const uint8_t mode = Data[2];
    QString text;
    for (size_t i = 3; i + 1 < Size; i += 2)
        text += QChar(char16_t(Data[i] | (Data[i + 1] << 8)));

    // The first shaping of characters the chat font lacks loads a fallback font, and widths
    // measured before it has loaded can be smaller than later ones; the property holds for
    // fonts that are ready, so the text is wrapped once before the row under test.
    chat::TSelfListItem warm;
    frame->WrapChatText(&warm, text, maxWidth);
    chat::TSelfListItem row;
    frame->WrapChatText(&row, text, maxWidth);
    for (const QString& line : row.theTextList) {
        if (line.isEmpty())
            std::abort();
        const bool single = line.size() == 1 || (line.size() == 2 && line[0].isHighSurrogate());
        if (!single && metrics->TextWidth(line) > maxWidth + 0.01f)
            std::abort();
    }
    if (row.ContentWidth > maxWidth ||
        row.ContentHeight != row.HeightOfLine * float(row.theTextList.size()))
        std::abort();

    row.SendUserType = uint8_t(mode & 3);
    row.AlwaysOnTop = (mode & 4) != 0;
    row.SendUserName = text.left(40);
    row.SendUserHead = text.left(8);
    row.MsgDateTime = double(mode) * 1000.0 - 5000.0;
    QImage picture(618, int(std::min(row.ContentHeight, 4000.0f)) + 40,
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter canvas(&picture);
    frame->DrawChatItem(&row, canvas, QRectF(picture.rect()));
    if (!env->Recorder.Messages.isEmpty())
        std::abort();
    return 0;
}

} // namespace chatViewFuzz
