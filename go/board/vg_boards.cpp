/*
 * Keeps a Go board's position, position history, prisoner counts and move numbers in step with a
 * game record, and reports changes to the host as short text words. Moves reach the rules board by
 * replaying the record's path to its current step, or by drawing a plain move string with a cache
 * of earlier positions. The rules board talks back through a message handler, which books captures
 * and answers repetition questions from the history. Where board variants differ, a form object
 * decides. The usual order is to copy the old position for drawing, change the rules board, update
 * the numbers, then redraw.
 */
#include "go/board/vg_boards.h"

#include <QFileInfo>
#include <QPainter>
#include <QVarLengthArray>
#include <algorithm>

#include "go/record/qipuText.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"

namespace go {

namespace {

// The two-character codes of a chosen-point list, in upper case (letters name the same point
// in either case); false for an odd tail.
bool CutCodes(const QString& List, QStringList& Codes)
{
    // Reading in pairs keeps the boundaries: "ADDE" is AD and DE and never matches DD, which a
    // plain substring search would find.
    if (List.size() % 2 != 0)
        return false;
    for (qsizetype k = 0; k < List.size(); k += 2)
        Codes.append(List.mid(k, 2).toUpper());
    return true;
}

// Plays a move of Colour at the 1-based point or the row code of 250 to 253 onto Rules, then
// the setup stones of a text of colour-letter-letter units; true for a stone move.
bool PlaceOn(TaliasRealBoard& Rules, uint8_t Colour, uint8_t Column, uint8_t Row, QStringView Setup)
{
    // A colour other than 1 or 2 places no move, yet a point on the board still counts as a stone
    // move in the result, and the setup stones are still played.
    const bool coloured = Colour == 1 || Colour == 2;
    bool stoneMove = false;
    // The row codes go to the rules board unshifted, while real points are turned from 1-based to
    // 0-based below.
    if (Row >= 250 && Row <= 253) {
        if (coloured)
            Rules.inStep(Column, Row, Colour, 1);
    } else if (Rules.OnBoard(Column - 1, Row - 1)) {
        // A point off the board (or none, 0 and 0) places nothing.
        stoneMove = true;
        if (coloured)
            Rules.inStep(uint8_t(Column - 1), uint8_t(Row - 1), Colour, 1);
    }
    // The turn passes to the other side, 3 - 1 = 2 and 3 - 2 = 1; without a valid colour the given
    // value is kept as it is.
    Rules.CurrentColor = coloured ? uint8_t(3 - Colour) : Colour;
    // An incomplete unit at the end is ignored, so seven characters give two stones. Any letter
    // other than B sets a white stone.
    for (qsizetype k = 0; k + 3 <= Setup.size(); k += 3) {
        const int c = GetCorNumber(Setup[k + 1]), r = GetCorNumber(Setup[k + 2]);
        if (Rules.OnBoard(c - 1, r - 1))
            Rules.inStep(uint8_t(c - 1), uint8_t(r - 1), Setup[k] == u'B' ? 1 : 2, 1);
    }
    return stoneMove;
}

// The nodes from the first move to Node, in playing order: each line from its head to its end
// node, entered from the node the line branches from.
QVarLengthArray<const TStepNode*, 512> PathTo(const TStepNode* Node)
{
    // Collected backwards and reversed at the end. With a main line A, B, C and a variation D, E
    // branching from B, the path to E is gathered as E, D, B, A and returned as A, B, D, E. A null
    // node gives an empty path.
    QVarLengthArray<const TStepNode*, 512> path;
    for (const TStepNode* end = Node; end;) {
        for (const TStepNode* n = end; n; n = n->preNode)
            path.append(n);
        end = end->BranchNode();
    }
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

// ----- TBoardForm

std::unique_ptr<TaliasRealBoard> TBoardForm::NewRulesBoard(uint8_t Size) const
{
    return std::make_unique<TaliasRealBoard>(Size);
}

std::unique_ptr<TNewNumericBoard> TBoardForm::NewNumericBoard(uint8_t Size) const
{
    return std::make_unique<TNewNumericBoard>(Size);
}

// Index is written only on success, and its base depends on the rule. For the eighth of nine
// entries, WholeHistory gives 8, counted from one, while SecondNewest gives 7, counted from zero.
bool TBoardForm::FindBoardShape(const QStringList& History, const QString& Shape,
                                int32_t& Index) const
{
    switch (Repetition()) {
    case TRepetitionRule::WholeHistory: {
        const qsizetype at = History.indexOf(Shape);
        if (at < 0)
            return false;
        Index = int32_t(at) + 1;
        return true;
    }
    case TRepetitionRule::SecondNewest: {
        const qsizetype back = History.size() - 2;
        if (back < 0 || History[back] != Shape)
            return false;
        Index = int32_t(back);
        return true;
    }
    case TRepetitionRule::Never:
        break;
    }
    return false;
}

// The base form also accepts the size already in use, and SetShowCor relies on that to rebuild the
// board. A form that refuses it reduces a label switch to the change of the flag.
bool TBoardForm::AcceptsBoardSize(int32_t Value, int32_t Current) const
{
    (void)Current;
    return Value > 0;
}

const TBoardForm& TBoardForm::Base()
{
    static const TBoardForm form;
    return form;
}

// ----- creation

TvgWQBoard::TvgWQBoard(QWidget* Owner, const TBoardForm& Form) : QWidget(Owner), FForm(Form)
{
    // Later paths are built by plain concatenation, so the folder has to end in a separator.
    FPrjPath = ProgramFolder();
    if (!FPrjPath.endsWith(u'/') && !FPrjPath.endsWith(u'\\'))
        FPrjPath += u'/';
    const TBoardGeometry g = Geometry();
    realwidth = float(g.Side());
    stepSize = float(g.Step());
    selfBoard = FForm.NewRulesBoard(uint8_t(FBoardSize));
    selfBoard->OnMessage = [this](QString& Msg) { HandleRulesMessage(Msg); };
    NewNumericBoard = FForm.NewNumericBoard(uint8_t(FBoardSize));
    Board_For_Draw.assign(FBoardSize, TSingleLine(FBoardSize, 0));
    // The layers lie over the whole board and let mouse events through, so that clicks still reach
    // the board beneath.
    for (QWidget** layer : {&GraphLayer, &DrawingLayer, &NumericLayer}) {
        *layer = new QWidget(this);
        (*layer)->setAttribute(Qt::WA_TransparentForMouseEvents);
        (*layer)->setGeometry(rect());
    }
    if (width() > 0 && height() > 0)
        qipanBmp = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    setMouseTracking(true);
    grabGesture(Qt::TapGesture);
}

TvgWQBoard::~TvgWQBoard() = default;

TBoardGeometry TvgWQBoard::Geometry() const
{
    return TBoardGeometry(FBoardSize, width(), height(), FForm.UsesMargin(FShowCor));
}

void TvgWQBoard::ReportFailure(TBoardOp Operation, const QString& Text)
{
    // The bare throw passes on the exception being handled, so this may be called from inside a
    // catch block only; elsewhere it would end the program.
    if (Operation == TBoardOp::ReadFrame)
        throw;
    MessageDlg(Text);
}

// ----- properties

void TvgWQBoard::SetBoardsize(int32_t Value)
{
    if (!FForm.AcceptsBoardSize(Value, FBoardSize))
        return;
    // The stage reached, named in the failure message.
    QString Step = QStringLiteral("111");
    try {
        // Thrown inside the try so that an oversized value is reported like any other failure, at
        // stage 111, before anything has changed.
        if (Value > MaxBoardSize)
            throw std::out_of_range("board size");
        Board_For_Draw.clear();
        FBoardSize = Value;
        Step = QStringLiteral("222");
        const TBoardGeometry g(Value, realwidth, realwidth, FForm.UsesMargin(FShowCor));
        stepSize = float(g.Step());
        Step = QStringLiteral("2221");
        if (NewNumericBoard) {
            Step = QStringLiteral("2224");
            NewNumericBoard->Clear();
            Step = QStringLiteral("22241");
            NewNumericBoard->Reset(uint8_t(Value));
        } else {
            Step = QStringLiteral("2222");
            NewNumericBoard = FForm.NewNumericBoard(uint8_t(Value));
        }
        Step = QStringLiteral("2225");
        if (selfBoard) {
            Step = QStringLiteral("2227");
            selfBoard.reset();
        } else {
            Step = QStringLiteral("2226");
        }
        // The new rules board starts empty and needs the handler again, or captures and repetition
        // questions would go unanswered. The record and the position history are left alone.
        selfBoard = FForm.NewRulesBoard(uint8_t(Value));
        selfBoard->OnMessage = [this](QString& Msg) { HandleRulesMessage(Msg); };
        Step = QStringLiteral("2228");
        // The string drawn last no longer matches the empty board; if it were kept, DrawOutThings
        // would take the same string as already shown.
        OldPuStr.clear();
        Step = QStringLiteral("333");
        Board_For_Draw.assign(Value, TSingleLine(Value, 0));
        Step = QStringLiteral("444");
        if (Indicators.selfIndicator) {
            Step = QStringLiteral("555");
            Indicators.selfIndicator->setGeometry(RoundedRect(ParkedIndicatorRect()));
            FollowPointer();
        }
        Step = QStringLiteral("666");
        InitBoard();
        Step = QStringLiteral("777");
        SelfDraw();
        Step = QStringLiteral("888");
    } catch (const std::exception&) {
        ReportFailure(TBoardOp::SetBoardsize, QStringLiteral("Error in SetBoardsize ::: ") + Step);
    }
}

void TvgWQBoard::SetBlackDead(int32_t Value)
{
    // The host hears of changes only. GotoStep and Undo therefore zero the fields directly, and
    // the replay that follows reports the counts it builds up.
    if (Value == FBlackDead)
        return;
    FBlackDead = Value;
    SendOut(QStringLiteral("BLACKD ") + QString::number(Value));
}

void TvgWQBoard::SetWhiteDead(int32_t Value)
{
    if (Value == FWhiteDead)
        return;
    FWhiteDead = Value;
    SendOut(QStringLiteral("WHITED ") + QString::number(Value));
}

void TvgWQBoard::SetWriteCount(bool Value)
{
    if (Value == FWriteCount)
        return;
    FWriteCount = Value;
    // Undo leaves the numbers alone while they are switched off, so they are written afresh for
    // the current step when switched on.
    if (Value && pu)
        NewNumericBoard->writeToCurrent(pu->GetCurrentStep(), 0);
    SelfDraw();
}

void TvgWQBoard::SetBoardType(TAliasBoardType Value)
{
    if (Value == FBoardType)
        return;
    // The type being left is remembered here, and this redraw still sees it, since FBoardType
    // changes only afterwards. The redraw for taBTLocal below already sees the new type.
    if (Value == taBTCalc) {
        OriBoardType = FBoardType;
        SelfDraw();
    }
    FBoardType = Value;
    if (Value == taBTLocal) {
        Indicators.isshowIndicator = true;
        SelfDraw();
    }
}

void TvgWQBoard::SetShowCor(bool Value)
{
    if (Value == FShowCor)
        return;
    FShowCor = Value;
    // Goes through the size setter at an unchanged size because the margin, and with it the step
    // between lines, depends on the labels.
    SetBoardsize(FBoardSize);
}

void TvgWQBoard::SetQiziType(const QString& Value)
{
    // The first digit styles the stones, the second names the board picture; a text that is
    // not two digits raises at the failing step.
    const int32_t style = StrToInt(Value.left(1));
    SetStoneStyles(uint8_t(style));
    FQiziType = Value.left(1);
    FBoardImgType = uint8_t(StrToInt(Value.mid(1, 1)));
    // A form that doesn't rebuild here keeps its present background until refreshBoard is called.
    if (FForm.RebuildsOnStyle())
        InitBoard();
    SelfDraw();
}

// Unlike SetQiziType, this leaves the stone styles as they are, and it redraws only for a form
// that rebuilds on a style change.
void TvgWQBoard::SetQiziAndBoardtype(const QString& Value)
{
    FQiziType = Value.left(1);
    FBoardImgType = uint8_t(StrToInt(Value.mid(1, 1)));
    if (FForm.RebuildsOnStyle()) {
        InitBoard();
        SelfDraw();
    }
}

// ----- words

void TvgWQBoard::SendOut(const QString& Word)
{
    // Without a listener a word is lost at once, even during a hold; it is not kept for a handler
    // attached later.
    if (!OnSendOut)
        return;
    if (FHeldWords.Holding()) {
        FHeldWords.Keep(Word);
        return;
    }
    // The handler gets a local copy, so whatever it writes into the text does not reach the
    // caller.
    QString Msg = Word;
    OnSendOut(Msg);
}

void TvgWQBoard::FlushWords()
{
    // Release runs once, before the first word goes out. It has to end the hold, or SendOut would
    // keep each word again instead of delivering it.
    for (const QString& w : FHeldWords.Release())
        SendOut(w);
}

// ----- host operations

void TvgWQBoard::SetQiBuffer(const QImage& WB, const QImage& BB)
{
    Stones.Set(WB, BB);
}

void TvgWQBoard::ShowIndicator(bool ins)
{
    Indicators.isshowIndicator = ins;
    SelfDraw();
}

void TvgWQBoard::LoadFromString(const QString& inStr)
{
    if (!pu || Trim(inStr).isEmpty())
        return;
    pu->LoadFromString(inStr);
    GotoStep(-5);
}

bool TvgWQBoard::AtInitialPosition() const
{
    return !pu || !pu->GetCurrentStep();
}

// Call this before the rules board changes, because Board_For_Draw is to hold the position that is
// being replaced.
void TvgWQBoard::CopyToDrawBoard()
{
    selfBoard->CopyBoardOut(Board_For_Draw);
}

void TvgWQBoard::ClearPosition()
{
    selfBoard->clear();
    selfBoard->RemovedString.clear();
}

// The pointer leads into the record itself, so it must not be kept across a change that may remove
// the step. Without a current step the drawings of the initial position are given.
TDrawingList* TvgWQBoard::ShownDrawings() const
{
    if (!pu)
        return nullptr;
    TStepNode* node = pu->GetCurrentStep();
    return node ? &node->DrawingData : &pu->InitStep->DrawingData;
}

void TvgWQBoard::GotoStep(int32_t index)
{
    CopyToDrawBoard();
    // Zeroed without a word to the host, because the replay adds up the captures of the whole path
    // again from nothing.
    FBlackDead = 0;
    FWhiteDead = 0;
    if (!pu)
        return;
    // Taken before the record moves, to tell an arrival at the initial position, which is
    // announced with "1", from a stay there, which sends nothing.
    const bool wasInit = AtInitialPosition();
    pu->GotoStep(index);
    if (AtInitialPosition()) {
        // The path is empty: so is the history that follows it.
        if (!FForm.HistoryOfReceivedMoves())
            BoardShapeString.clear();
        if (wasInit) {
            if (selfBoard->isCleared) {
                NewNumericBoard->writeToCurrent(pu->GetCurrentStep(), 0);
                SelfDraw();
            }
            return;
        }
        ClearPosition();
        OldPuStr.clear();
        NewNumericBoard->writeToCurrent(pu->GetCurrentStep(), 0);
        SelfDraw();
        SendOut(QStringLiteral("1"));
        return;
    }
    TStepNode* node = pu->GetCurrentStep();
    // Prisoner words come out at the end of the replay, before the "1" below: stepping onto a
    // capture with -3 gives "WHITED 1", "1" and, if the line ends there, "99".
    ReplayPath(node);
    if (FContinueCount)
        NewNumericBoard->writeFromString(pu->GetToCurrent(true));
    else
        NewNumericBoard->writeToCurrent(node, 0);
    SendOut(QStringLiteral("1"));
    SelfDraw();
    NumbersAfterGoto();
    // A handler may have moved the record; the end of the line is looked at as it is now.
    const TStepNode* now = pu ? pu->GetCurrentStep() : nullptr;
    if (index == -3 && now && !now->nextNode)
        SendOut(QStringLiteral("99"));
}

// True with no current step, or at a step without a successor whose line is not nested: a parent
// that has a parent itself marks a variation.
bool TvgWQBoard::ExtendsShownLine() const
{
    const TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    return !node || (!node->nextNode && !(node->parent && node->parent->parent));
}

void TvgWQBoard::ReceiveStep(const QString& inStr)
{
    if (!pu || Trim(inStr).isEmpty())
        return;
    if (Indicators.selfIndicator && FForm.HidesIndicatorOnReceive())
        Indicators.selfIndicator->hide();
    if (ExtendsShownLine()) {
        // At the initial position or the end of a top-level line: the move extends the line
        // and the board shows it (a refused text moves nothing).
        const TStepNode* added = pu->AddToLast(inStr);
        NoteReceivedPosition(added);
        // After an accepted move -5 shows the end of the line; after a refused one 0 only shows
        // the current step again.
        GotoStep(added ? -5 : 0);
        return;
    }
    // Inside a line or a variation: a new branch at the current node (a pass keeps the row
    // code of a pass played, as AddStep does).
    const TMoveUnit unit = ReadMoveUnit(TrimView(inStr), {250, FBoardSize});
    // Any other kind of text adds nothing to the record, and the position is simply replayed.
    if (unit.Kind == TMoveKind::Point || unit.Kind == TMoveKind::Pass ||
        unit.Kind == TMoveKind::Handicap)
        NoteReceivedPosition(pu->AddStep(unit.Column, unit.Row, unit.Colour));
    GotoStep(0);
}

void TvgWQBoard::NoteReceivedPosition(const TStepNode* Added)
{
    // Forms that rebuild their history get the entry from ReplayPath, so adding one here as well
    // would double it.
    if (!Added || !FForm.HistoryOfReceivedMoves())
        return;
    // Taken apart from the position shown, before the host hears of the move.
    const QString shape = ShapeAtEndOf(Added);
    if (!shape.isEmpty())
        BoardShapeString.append(shape);
}

void TvgWQBoard::Undo()
{
    // The last step is looked at before the record's Undo, which may remove it. A pass, with
    // column 0 and row 250, fails the OnBoard test and so drops no entry.
    const TStepNode* last = pu ? pu->GetCurrentStep() : nullptr;
    // Only a stone move made an entry of a history of received moves.
    const bool dropsEntry =
        FForm.HistoryOfReceivedMoves() && last && selfBoard->OnBoard(last->x - 1, last->y - 1);
    // At the initial position the record's Undo clears the drawings there. Without a record
    // there is nothing to take back.
    if (!pu || !pu->Undo())
        return;
    CopyToDrawBoard();
    // The replay rebuilds the prisoner counts of the shorter path.
    FBlackDead = 0;
    FWhiteDead = 0;
    ClearPosition();
    // A history of received moves loses just its newest entry. Other forms clear theirs here
    // because ReplayPath, which would rebuild it, does not run when no step is left.
    if (dropsEntry && !BoardShapeString.isEmpty())
        BoardShapeString.removeLast();
    else if (!FForm.HistoryOfReceivedMoves())
        BoardShapeString.clear();
    OldPuStr.clear();
    if (const TStepNode* node = pu->GetCurrentStep()) {
        ReplayPath(node);
        if (FWriteCount)
            NewNumericBoard->writeToCurrent(node, 0);
        SelfDraw();
    } else {
        // No step is left to set the turn, so black is to play.
        selfBoard->CurrentColor = 1;
        NewNumericBoard->Clear();
        SelfDraw();
    }
}

void TvgWQBoard::Clear()
{
    CountStart = 0;
    NewNumericBoard->Clear();
    ClearPosition();
    OldPuStr.clear();
    if (pu)
        pu->ClearAll();
    BoardShapeString.clear();
    ResetFormState();
    SelfDraw();
}

// Removes the move numbers only; the stones, the record and the history stay.
void TvgWQBoard::AliasClear()
{
    NewNumericBoard->Clear();
    SelfDraw();
}

int32_t TvgWQBoard::GetCurrentColor() const
{
    return selfBoard ? selfBoard->CurrentColor : 1;
}

QString TvgWQBoard::SaveToString()
{
    return pu ? pu->SaveToString() : QString();
}

void TvgWQBoard::SetComment(const QString& inStr)
{
    if (pu && pu->GetCurrentStep())
        pu->AddCurrentComment(inStr);
}

// This is also where a picture number or label switch that the form held back takes effect, as
// InitBoard runs before the redraw.
void TvgWQBoard::refreshBoard()
{
    InitBoard();
    SelfDraw();
}

// Paints the current marks onto the buffer as it stands, without redrawing what lies beneath, so
// marks drawn earlier remain.
void TvgWQBoard::DrawGraph_Ex()
{
    if (!pu || BackDrawBuffer.isNull())
        return;
    QPainter p(&BackDrawBuffer);
    DrawGraph(p, pu->GetCurrentGraph());
    p.end();
    GraphLayer->raise();
    update();
}

// Column and Row are 0-based here and 1-based in the record: (3, 3) is stored as (4, 4). The stone
// goes to both the rules board and the record, and false means that neither was touched.
bool TvgWQBoard::AddShapeStone(int32_t Column, int32_t Row, uint8_t Colour)
{
    if (!pu || !selfBoard->OnBoard(Column, Row) || (Colour != 1 && Colour != 2))
        return false;
    CopyToDrawBoard();
    selfBoard->inStep(uint8_t(Column), uint8_t(Row), Colour, 1);
    pu->AddCurrentShape(uint8_t(Column + 1), uint8_t(Row + 1), Colour);
    SelfDraw();
    return true;
}

// ----- moves and the history

bool TvgWQBoard::PlaceMove(uint8_t Colour, uint8_t Column, uint8_t Row, QStringView Setup)
{
    // Rows 250 to 253 name no point, so after a pass the last stone's place is kept.
    if (isPlaying && (Row < 250 || Row > 253)) {
        LastStepX = Column;
        LastStepY = Row;
    }
    return PlaceOn(*selfBoard, Colour, Column, Row, Setup);
}

bool TvgWQBoard::PutStep(const QString& Unit)
{
    const TMoveUnit unit = ReadMoveUnit(Unit, {250, MaxBoardSize, true});
    // Letters that name no point still give the colour to play; any other refusal plays
    // nothing.
    if (unit.Kind == TMoveKind::Refused && unit.Refusal != TMoveRefusal::Point)
        return false;
    // After the colour, "[" and two characters: "]" ends the unit, else setup stones follow.
    QStringView setup;
    // In "B[DD]" the fifth character closes the unit. In "B[DDBEEWFF]" it is a B, so the setup
    // text is "BEEWFF", a black stone at E5 and a white one at F6. A missing bracket takes
    // everything to the end.
    if (Unit.size() > 4 && Unit[4] != u']') {
        const QStringView rest = QStringView(Unit).sliced(4);
        const qsizetype close = rest.indexOf(u']');
        setup = close < 0 ? rest : rest.left(close);
    }
    return PlaceMove(unit.Colour, unit.Column, unit.Row, setup);
}

void TvgWQBoard::ReplayPath(const TStepNode* Node)
{
    ClearPosition();
    const bool rebuilds = !FForm.HistoryOfReceivedMoves();
    if (rebuilds)
        BoardShapeString.clear();
    OldPuStr.clear();
    // Captures during the replay produce words, and a host that answers one by moving the record
    // could invalidate the steps being walked. The words therefore wait until the path is done.
    FHeldWords.Hold();
    try {
        // One entry follows each stone move, its setup stones included; a pass adds none, so
        // B[AA], W[BA], B[WW] leave two entries.
        for (const TStepNode* n : PathTo(Node))
            if (PlaceMove(n->sColor, n->x, n->y, n->ShapeStr) && rebuilds)
                BoardShapeString.append(getCurrentBoardShape());
    } catch (...) {
        // A failed replay sends none of its words, and the hold has to end or later words would be
        // kept back too.
        FHeldWords.Drop();
        throw;
    }
    FlushWords();
}

QString TvgWQBoard::ShapeAtEndOf(const TStepNode* Node) const
{
    // A rules board without a handler: its prisoner reports go nowhere.
    const std::unique_ptr<TaliasRealBoard> scratch = FForm.NewRulesBoard(selfBoard->GetBoardSize());
    // Overwritten at each step, so only the last one decides: a path ending in a pass gives an
    // empty text, which the caller takes as no entry.
    bool stoneMove = false;
    for (const TStepNode* n : PathTo(Node))
        stoneMove = PlaceOn(*scratch, n->sColor, n->x, n->y, n->ShapeStr);
    return stoneMove ? BoardShape(*scratch) : QString();
}

QString TvgWQBoard::getCurrentBoardShape() const
{
    return BoardShape(*selfBoard);
}

// One digit for each point, row by row, so a 0-based point lies at row * size + column: D4 on a
// board of 19 is at 3 * 19 + 3 = 60. Equal texts mean equal positions, which the repetition search
// depends on; the side to play is not part of it.
QString TvgWQBoard::BoardShape(const TaliasRealBoard& Rules)
{
    const int32_t n = Rules.GetBoardSize();
    QString s(n * n, Qt::Uninitialized);
    QChar* d = s.data();
    for (int32_t r = 0; r < n; ++r) {
        const uint8_t* row = Rules.Board[r];
        for (int32_t c = 0; c < n; ++c)
            *d++ = QChar(u'0' + row[c]);
    }
    return s;
}

void TvgWQBoard::AddBoardShapeString(const QString& s)
{
    BoardShapeString.append(s);
}

bool TvgWQBoard::FindBoardShape(const QString& s, int32_t& Index) const
{
    return FForm.FindBoardShape(BoardShapeString.List(), s, Index);
}

void TvgWQBoard::HandleRulesMessage(QString& Msg)
{
    // The count is added to the running total: "22 W 3" raises the white prisoners by 3. Any first
    // letter other than W counts for black, and a count that is not a number raises.
    if (Msg.startsWith(u"22 ")) {
        const QString rest = Trim(Msg.mid(Msg.indexOf(u' ') + 1));
        const bool white = rest.startsWith(u'W');
        const int32_t count = StrToInt(Trim(rest.mid(1)));
        if (white)
            SetWhiteDead(FWhiteDead + count);
        else
            SetBlackDead(FBlackDead + count);
        // The text is passed by reference and doubles as the reply, so clearing it means there is
        // nothing to answer. For question "6" an empty reply means no repetition, and "OK 8" names
        // the place found.
        Msg.clear();
    } else if (Msg == u"6") {
        int32_t Index = 0;
        if (FindBoardShape(getCurrentBoardShape(), Index))
            Msg = QStringLiteral("OK ") + QString::number(Index);
        else
            Msg.clear();
    } else {
        OtherRulesMessage(Msg);
    }
}

void TvgWQBoard::OtherRulesMessage(QString& Msg)
{
    (void)Msg;
}

// ----- the cache of DrawOutThings

bool TvgWQBoard::FindCachedBoard(const QString& s)
{
    TSqureBoard position;
    const TMemImageNode* node = AllImages.Find(s, FBoardSize, position);
    if (!node)
        return false;
    // A hit sets the points directly instead of playing moves, so no captures are reported. The
    // turn is restored separately since the stones alone don't tell it.
    for (int32_t r = 0; r < FBoardSize; ++r)
        for (int32_t c = 0; c < FBoardSize; ++c)
            selfBoard->SetPoint(uint8_t(c), uint8_t(r), position[r][c]);
    selfBoard->CurrentColor = node->NextColor;
    return true;
}

void TvgWQBoard::StoreCachedBoard(const QString& s)
{
    TSqureBoard position;
    selfBoard->CopyBoardOut(position);
    AllImages.Store(s, FBoardSize, std::move(position), selfBoard->CurrentColor);
}

void TvgWQBoard::DrawOutThings(const QString& Ps)
{
    // Numbers shown by a braced part hold for this redraw only.
    struct TRestore {
        // Restoring in a destructor covers the early returns and exceptions as well as the normal
        // end.
        TvgWQBoard& Board;
        bool WriteCount;
        int32_t CountStart;
        ~TRestore()
        {
            Board.FWriteCount = WriteCount;
            Board.CountStart = CountStart;
        }
    } restore{*this, FWriteCount, CountStart};

    QString s = StripTagBlocks(Ps);
    const qsizetype brace = s.indexOf(u'{');
    // For "B[DD];{W[EE];}" the brace is at 6, after a semicolon and before a W, so the steps run
    // on through it and only W[EE] gets numbers.
    const bool braceAfterStep = brace > 0 && s[brace - 1] == u';' && brace + 1 < s.size() &&
                                (s[brace + 1] == u'B' || s[brace + 1] == u'W');
    // Braces must start at a step boundary; a step is six characters.
    if (braceAfterStep && brace % 6 != 0)
        return;
    if (s.isEmpty()) {
        // With no string shown there is nothing to take off the board, and only the overlays are
        // drawn again.
        if (OldPuStr.isEmpty()) {
            RedrawPlayingOverlays();
            return;
        }
        CopyToDrawBoard();
        ClearPosition();
        NewNumericBoard->Clear();
        SelfDraw();
        OldPuStr.clear();
        return;
    }
    QString numbered;
    const qsizetype close = s.indexOf(u'}');
    if (brace >= 0 && close > brace)
        numbered = s.mid(brace + 1, close - brace - 1);
    int32_t counter = 0;
    // A text wholly in braces loses its first and last characters. Otherwise the inner brace and
    // the closing one are cut out, which leaves "B[DD];W[EE];" to compare with the string shown.
    if (s.startsWith(u'{')) {
        s = s.mid(1, s.size() - 2);
    } else if (braceAfterStep) {
        counter = int32_t(brace + 1);
        s.remove(brace, 1);
        s.chop(1);
    }
    if (s == OldPuStr) {
        RedrawPlayingOverlays();
        return;
    }
    CopyToDrawBoard();
    NewNumericBoard->Clear();
    // Dead marks belong to the position being replaced.
    selfBoard->RemovedString.clear();
    // Looked up after the old position has been copied, because a hit overwrites the rules board
    // at once.
    const bool hit = FindCachedBoard(s);
    // Plays the units of Text; Report shows a failure with the step it came to.
    auto play = [this, &counter](QString Text, bool Report) {
        // Text is the lambda's own copy and shrinks as CutNextStep takes units off it. An empty
        // unit ends the loop, which could otherwise go on forever over a remainder that yields no
        // step.
        try {
            while (!Text.isEmpty()) {
                ++counter;
                const QString unit = CutNextStep(Text);
                if (unit.isEmpty())
                    break;
                PutStep(unit);
            }
        } catch (const std::exception&) {
            if (Report)
                ReportFailure(TBoardOp::PutStep,
                              QStringLiteral("error form the putstep on i is :") +
                                  QString::number(counter));
        }
    };
    if (s.size() > OldPuStr.size()) {
        // The check for an empty old string matters: every string starts with an empty one, yet
        // stones from GotoStep may be on the board, as it clears OldPuStr. From "B[DD];W[EE];" to
        // "B[DD];W[EE];W[AA];" only "W[AA];" is played.
        const bool extends = !OldPuStr.isEmpty() && s.startsWith(OldPuStr);
        const QString rest = extends ? s.mid(OldPuStr.size()) : s;
        OldPuStr = s;
        if (!hit) {
            // A string that does not extend the one shown starts from an empty board.
            if (!extends)
                ClearPosition();
            play(rest, true);
            StoreCachedBoard(s);
        }
    } else if (hit) {
        OldPuStr = s;
    } else {
        // A string of the same or a shorter length can't extend the one shown, so it is played
        // from an empty board; here a failing step ends the play without a message.
        ClearPosition();
        OldPuStr = s;
        play(s, false);
        StoreCachedBoard(s);
    }
    if (!numbered.isEmpty()) {
        // Set just for the SelfDraw below; the restore object puts both fields back on return.
        FWriteCount = true;
        NewNumericBoard->writeOnlyString(numbered);
        CountStart = 0;
    }
    SelfDraw();
}

// ----- shared components

void TvgWQBoard::LoadStonePackage()
{
    // The package is unpacked once and then kept; if the file doesn't exist, qiziFilePackage stays
    // as it is.
    const QString package = FPrjPath + QStringLiteral("data/stone.dat");
    if (QFileInfo::exists(package) && !qiziFilePackage)
        ::forzuoye::UpPackage(package, qiziFilePackage);
}

void TvgWQBoard::StartClickGuard()
{
    // Clicks stay blocked until the timer fires after 500 ms. The timer is made at the first call
    // and reused, and its callback refers to this board, so it must not outlive it.
    CanClick = false;
    if (!selfTimer) {
        selfTimer = std::make_unique<TBoardTimer>(500);
        selfTimer->OnTimer = [this] { CanClick = true; };
    }
    selfTimer->Start();
}

// ----- chosen-point lists

int32_t FindChosenPoint(const QString& List, const QString& Pair)
{
    QStringList codes;
    if (Trim(List).isEmpty() || !CutCodes(List, codes))
        return -1;
    return codes.contains(Pair.toUpper()) ? 0 : -1;
}

// Order and case don't matter: against "DDEE", "eedd" gives 0, the incomplete "EE" gives 1 and
// "CC" gives -1. An odd length on either side gives -1, and an empty first list gives 1 unless the
// second is empty too.
int32_t CompareChosenPointSets(const QString& First, const QString& Second)
{
    QStringList first, second;
    if (!CutCodes(First, first) || !CutCodes(Second, second))
        return -1;
    for (const QString& code : first) {
        const qsizetype at = second.indexOf(code);
        if (at < 0)
            return -1;
        // Each match uses up its code, so a repeated point needs a repeated partner: "DDDD"
        // against "DDEE" gives -1.
        second.removeAt(at);
    }
    return second.isEmpty() ? 0 : 1;
}

} // namespace go
