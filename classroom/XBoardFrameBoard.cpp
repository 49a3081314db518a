// The class screen's lesson board: its making and place, the lesson frames it shows, and the
// operations of interactive play and of the answer choice.
#include "classroom/XBoardFrame.h"

#include <QFile>

#include "classroom/TishiUnit.h"
#include "classroom/vg_boards_lesson.h"
#include "common/myUtils.h"
#include "platform/media/sound.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/messageBox.h"

namespace classroom {

// Runs once Rectangle1 exists. The board reports through OnSendOut to boardWord, and it reads
// selfPu through a pointer, so loading a record into selfPu is enough to change what it shows.
void TWQBoardFrame::makeBoard()
{
    xBoard = new go::lesson::TvgWQBoard(Rectangle1);
    xBoard->SetShowCor(true);
    xBoard->SetQiBuffer(PaintedStone(false), PaintedStone(true));
    xBoard->OnSendOut = [this](QString& Msg) { boardWord(Msg); };
    xBoard->SetBoardType(taBTLocal);
    // This flag splits the two uses of the board. While true, lesson frames are painted and
    // boardWord drops STEP words. ReceivePuInfo clears it to start interactive play and
    // ReceiveFinishSignal sets it again.
    xBoard->JustReadStream = true;
    xBoard->show();

    Indicator = new TIndicatorButton(xBoard, QStringLiteral("movecursor"));
    xBoard->NowShowMoveIndicator = true;
    xBoard->SetIndicator(Indicator, 9, 9);
    Indicator->resize(2, 2);

    xBoard->pu = &selfPu;
    xBoard->SetBoardsize(19);
    // Copied back from the board after SetBoardsize, so that record and board agree on the size.
    selfPu.BoardSize = xBoard->BoardSize();

    ActiveIndicator = new TIndicatorButton(xBoard, QStringLiteral("newIndicator"));
    xBoard->SetActiveIndicator(ActiveIndicator, 9, 9);
    xBoard->ShowIndicator(true);
    xBoard->refreshBoard();
}

void TWQBoardFrame::placeBoard(const QRectF& Area)
{
    if (!xBoard)
        return;
    Place(xBoard, Area);
    xBoard->refreshBoard();
}

void TWQBoardFrame::clearBoard()
{
    if (xBoard)
        xBoard->Clear();
}

void TWQBoardFrame::ReadFrameImageFromStream(TMemoryStream& theStream)
{
    // Lesson frames that come during interactive play are dropped.
    if (xBoard && xBoard->JustReadStream)
        xBoard->ReadFrameImageFromStream(theStream);
}

void TWQBoardFrame::SetWriteCount(uint8_t inByte)
{
    // Only 1 turns the count on; 0, 2 or any other value turns it off.
    if (xBoard)
        xBoard->SetWriteCount(inByte == 1);
}

namespace {
// Also compared by refreshModeTexts to choose the colour of the turn line, so PlayModeTexts must
// return this very text for a student's turn.
const QString StudentsTurn = QStringLiteral("该学生落子");
const QString TeachersTurn = QStringLiteral("该老师落子");
} // namespace

// An empty Move means that a click sends nothing, because boardWord checks it. In mode 1 with c =
// 1 it is the student's turn and Move is "B"; with c = 2 the teacher is to play and Move is empty.
// Mode 2 mirrors this for white.
TPlayModeTexts PlayModeTexts(uint8_t Mode, int32_t c)
{
    const QString byC = c == 1   ? QStringLiteral("下一手：黑棋")
                        : c == 2 ? QStringLiteral("下一手：白棋")
                                 : QString();
    const QString coach = QStringLiteral("当前模式：教师指导");
    switch (Mode) {
    case 0:
        return {QStringLiteral("当前模式:无"), TeachersTurn, byC, QString()};
    case 1:
        return {coach, c == 1 ? StudentsTurn : TeachersTurn, byC,
                c == 1 ? QStringLiteral("B") : QString()};
    case 2:
        return {coach, c == 1 ? TeachersTurn : StudentsTurn, byC,
                c == 2 ? QStringLiteral("W") : QString()};
    case 3:
        return {QStringLiteral("当前模式：学生演练"), StudentsTurn, byC,
                c == 1   ? QStringLiteral("B")
                : c == 2 ? QStringLiteral("W")
                         : QString()};
    // Modes 4 and 5 ignore c: in mode 4 the move is "B" even when the board has white to move.
    case 4:
        return {QStringLiteral("当前模式：持续黑子"), StudentsTurn, QStringLiteral("下一手: 黑棋"),
                QStringLiteral("B")};
    case 5:
        return {QStringLiteral("当前模式：持续白子"), StudentsTurn, QStringLiteral("下一手: 白棋"),
                QStringLiteral("W")};
    default:
        return {QString(), QString(), byC, QString()};
    }
}

void TWQBoardFrame::refreshModeTexts()
{
    // Without a board the colour is 0, which matches neither side and blanks the next-move line
    // except in modes 4 and 5.
    const TPlayModeTexts texts = PlayModeTexts(MyColor, xBoard ? xBoard->GetCurrentColor() : 0);
    Text16->SetText(texts.Mode);
    Text17->SetText(texts.Turn);
    Text17->SetColor(texts.Turn == StudentsTurn ? QColor::fromRgba(0xFFFF0000) : QColor(Qt::black));
    Text18->SetText(texts.Next);
}

void TWQBoardFrame::playSound(const QString& Name)
{
    theSoundData.Clear();
    if (AVPlayer1 != 0)
        CloseSound(AVPlayer1);
    // Zeroed before the file is tried, so that a missing sound does not leave the closed handle
    // behind to be closed a second time.
    AVPlayer1 = 0;
    const QString name = QStringLiteral("yyAnimation/%1.ogg").arg(Name);
    QFile file(FState.Resources.ProgramFolder + name);
    // A missing sound is skipped without a word.
    if (!file.open(QIODevice::ReadOnly))
        return;
    theSoundData.WriteBuffer(file.readAll());
    theSoundData.SetPosition(0);
    AVPlayer1 = PlaySoundFile(name, this, [this] { AVPlayer1 = 0; });
}

void TWQBoardFrame::setCaption(const QString& Text)
{
    Text12->SetText(Text);
    fitCaption();
}

// The frame holds a length byte and then that many Latin-1 bytes of user name. A name that is not
// in the student list gets the general caption.
void TWQBoardFrame::ReceivePlayInfo(TMemoryStream& inData)
{
    const uint8_t n = ReadByteFromStream(inData);
    QByteArray name(n, Qt::Uninitialized);
    inData.ReadBuffer(name.data(), n);
    OldPuInfo = Text12->Text();
    const TSingleStudent* student = findStudent(QString::fromLatin1(name));
    setCaption(student ? QStringLiteral("老师开始与 ") + student->AliasName +
                             QStringLiteral(" 相互落子")
                       : QStringLiteral("老师开始与某个学生相互落子"));
}

// The frame holds a mode byte, a byte that is skipped, a four-byte length L and L bytes of record.
// All of it is read before any member changes.
void TWQBoardFrame::ReceivePuInfo(TMemoryStream& inData)
{
    const uint8_t mode = ReadByteFromStream(inData);
    ReadByteFromStream(inData);
    const uint32_t L = ReadCardinalFromStream(inData);
    // Checked before the buffer is made, so a wrong length can neither ask for a huge allocation
    // nor disturb the record on the board.
    if (L > inData.Remaining())
        throw EReadError(QStringLiteral("the record runs past its frame"));
    QByteArray record(qsizetype(L), Qt::Uninitialized);
    inData.ReadBuffer(record.data(), L);
    MyColor = mode;
    CurrentPuData.Clear();
    CurrentPuData.WriteBuffer(record);
    // Writing leaves the position at the end; loading has to start from the first byte.
    CurrentPuData.SetPosition(0);
    xBoard->JustReadStream = false;
    selfPu.LoadFromStream(CurrentPuData);
    xBoard->GotoStep(-5);
    xBoard->refreshBoard();
    // Must follow the load and GotoStep, because the turn texts depend on the board's colour to
    // move.
    refreshModeTexts();
    Layout16->show();
    Layout16->raise();
    playSound(QString::number(MyColor));
    OldPuInfo = Text12->Text();
    setCaption(QStringLiteral("老师正在和你互动"));
}

// The value is a mode as PlayModeTexts takes it, not a stone colour: 2 leaves black to the
// teacher. The position on the board is not touched.
void TWQBoardFrame::setcolor(uint8_t color)
{
    MyColor = color;
    playSound(QString::number(MyColor));
    refreshModeTexts();
}

void TWQBoardFrame::ReceiveAstep(TMemoryStream& inData)
{
    const uint8_t colour = ReadByteFromStream(inData);
    const char column = char(ReadByteFromStream(inData));
    const char row = char(ReadByteFromStream(inData));
    // Colour 3 takes a move back; its two letter bytes have been read but are not used. Otherwise
    // the bytes 1, 'd', 'p' become "B[dp]".
    if (colour == 3) {
        xBoard->Undo();
    } else {
        const QString side = colour == 1   ? QStringLiteral("B")
                             : colour == 2 ? QStringLiteral("W")
                                           : QString();
        xBoard->ReceiveStep(side + u'[' + QChar::fromLatin1(column) + QChar::fromLatin1(row) +
                            u']');
    }
    refreshModeTexts();
}

void TWQBoardFrame::ReceiveFinishSignal(TMemoryStream&)
{
    xBoard->JustReadStream = true;
    xBoard->refreshBoard();
    Layout16->hide();
    // A caption saved as empty is not restored.
    if (!OldPuInfo.isEmpty())
        setCaption(OldPuInfo);
}

// Value 1 opens the choice; every other value closes it, and only then is str used.
void TWQBoardFrame::SetSelectPoint(int32_t inValue, const QString& str)
{
    if (inValue == 1) {
        // A repeated opening neither restarts the sound nor sets ischoose again after an answer
        // has cleared it.
        if (NowSelectPoint == 1)
            return;
        NowSelectPoint = 1;
        xBoard->ischoose = true;
        playSound(QStringLiteral("Select"));
        SelectLayout->show();
        SelectLayout->raise();
        return;
    }
    NowSelectPoint = 0;
    xBoard->ischoose = false;
    SelectLayout->hide();
    xBoard->SetSelectPosition(QString());
    if (!str.isEmpty())
        xBoard->checkchosen(str);
    // Takes away the waiting prompt that boardWord shows once an answer is sent.
    if (FState.TishiFrame)
        Layout6->hide();
}

void TWQBoardFrame::boardWord(QString& Msg)
{
    if (Msg.startsWith(u"STEP ")) {
        if (xBoard->JustReadStream)
            return;
        refreshModeTexts();
        // The side comes from mode and board together. In room 12, mode 1, black to move, "STEP
        // dp" is sent as "WeGo 12`B[dp]".
        const QString side = PlayModeTexts(MyColor, xBoard->GetCurrentColor()).Move;
        // A mode that gives no move sends nothing: the server needs a colour and two letters.
        if (!side.isEmpty())
            send(QStringLiteral("WeGo ") + QString::number(theRID) + u'`' + side + u'[' +
                 Msg.mid(5) + u']');
        return;
    }
    if (Msg.startsWith(u"CHOOSE ")) {
        // "CHOOSE dp`A" gives the point "dp" and the letter "A". Without the "`" the whole rest is
        // the point and the letter stays empty.
        const QString rest = Msg.mid(Msg.indexOf(u' ') + 1);
        const qsizetype tick = rest.indexOf(u'`');
        const QString point = tick < 0 ? rest : rest.left(tick);
        const QString letter = tick < 0 ? QString() : rest.mid(tick + 1);
        if (MessageDlg(QStringLiteral("是否选择 ") + letter + QStringLiteral(" ?"),
                       TMsgButtons::YesNo) != mrYes)
            return;
        // Reached only after a yes; a no leaves the choice open. NowSelectPoint stays 1 here, so a
        // repeated opening is ignored until it is reset.
        xBoard->ischoose = false;
        xBoard->SetSelectPosition(point);
        send(QStringLiteral("Answer ") + QString::number(theRID) + u'`' + letter);
        showPrompt(QStringLiteral("已经把答案") + letter +
                   QStringLiteral("提交给老师了,老师正在飞速批改，请等待..."));
        TopLayout->hide();
    }
}

} // namespace classroom
