#pragma once
// TAliasQipu: the game record. A tree of moves (TStepNode) in lines (TSteps) and lists of
// lines (TSubSteps): at the top a main line and, for problems, a main solution line and
// reference lines; after every node the variations that branch off there. The record keeps a
// current position that a board shows and moves through, the initial position with its own
// attachments, header texts and the drawing block used while saving and loading, and reports
// changes through OnSendOut with the change words "0" to "4".
//
// This is the base form of the record. The other forms derive from it in namespaces named for
// their use (go::forplay::TAliasQipu, ...): a form passes its TQipuForm to the constructor,
// which names its node and line kinds and its plain choices, and overrides the virtual
// operations below only where its behaviour differs beyond them.

#include <QString>
#include <memory>

#include "common/BasicClass.h"
#include "go/record/qipuLines.h"

class TStream;

namespace go {

struct TLegacyQipuLines;

// How the loaders read a record stream by its tag.
enum class TStreamRead : uint8_t {
    Base64Text,  // the drawing block, then a counted Base64 section text
    AnsiText,    // the drawing block, then the section text to the end, legacy code page
    LegacyLines, // the whole stream as the legacy line text
    Nothing,     // refused: nothing is read and the record stays as it was
};

// What a form of the record makes and decides: its node and line kinds, how its readers code a
// pass, and the plain choices its record reads (Undo at the initial position, LoadFromString,
// streams of tag 4000), so that a form states its differences in one place. One stateless
// instance a form, shared by all its records.
class TQipuForm {
public:
    virtual ~TQipuForm() = default;
    // A new node of this form's kind.
    virtual std::unique_ptr<TStepNode> NewNode(uint8_t inx, uint8_t iny, uint8_t mColor) const;
    // A new empty line of this form's kind.
    virtual std::unique_ptr<TSteps> NewLine() const;
    // The row code of a pass read from a move text; a pass played with AddStep keeps its own.
    virtual uint8_t TextPassRow() const { return 250; }
    // Whether Undo at the initial position clears its drawings and marks; otherwise they stay.
    virtual bool UndoClearsInitialPosition() const { return true; }
    // Whether LoadFromString converts legacy variation markers before it reads the text.
    virtual bool LoadConvertsLegacyMarkers() const { return true; }
    // Whether LoadFromString replaces the tree; otherwise the text is read into one more
    // top-level line (a text with line blocks still replaces the lines).
    virtual bool LoadReplacesTree() const { return true; }
    // How the stream loaders read a stream of tag 4000.
    virtual TStreamRead Tag4000Read() const { return TStreamRead::AnsiText; }

    // The base form.
    static const TQipuForm& Base();
};

// The one instance of a stateless form kind.
template <class TForm> const TForm& TheForm()
{
    static const TForm form;
    return form;
}

// A form whose nodes are of kind TNode (a node kind with the base node's constructor).
template <class TNode, class TBaseForm = TQipuForm> class TNodeForm : public TBaseForm {
public:
    std::unique_ptr<TStepNode> NewNode(uint8_t inx, uint8_t iny, uint8_t mColor) const override
    {
        return std::make_unique<TNode>(inx, iny, mColor);
    }
};

// The choices of the forms whose LoadFromString adds a line (TBaseForm gives the rest): the
// text read as it is into one more top-level line, and the initial position's drawings and
// marks kept by Undo.
template <class TBaseForm> class TLineAddingForm : public TBaseForm {
public:
    bool UndoClearsInitialPosition() const override { return false; }
    bool LoadConvertsLegacyMarkers() const override { return false; }
    bool LoadReplacesTree() const override { return false; }
};

// The form of the main client's records: a pass read from a move text is coded 254 (a pass
// played with AddStep keeps 250); the writers write both as a pass.
class TMainClientForm : public TQipuForm {
public:
    uint8_t TextPassRow() const override { return 254; }
};

// The game record, base form.
class TAliasQipu {
public:
    explicit TAliasQipu(const TQipuForm& Form = TQipuForm::Base());
    virtual ~TAliasQipu();
    TAliasQipu(const TAliasQipu&) = delete;
    TAliasQipu& operator=(const TAliasQipu&) = delete;

    TSendOut OnSendOut;                  // the change words
    QString MatchTime;                   // date of the game
    QString WPlayer;                     // white player
    QString BPlayer;                     // black player
    QString MatchLocation;               // place
    QString MatchName;                   // event
    QString CommentBy;                   // author of the comments
    QString CopyRight;                   // rights holder
    QString MatchResult;                 // result
    uint8_t MainVersion = 0;             // format version as read or set by the host
    uint8_t MinorVersion = 0;            // format version as read or set by the host
    int32_t BoardSize = 0;               // 0 until a load or the host sets it
    std::unique_ptr<TStepNode> InitStep; // the root: the initial position's attachments
    // The drawings of the initial position: the root's own list, the one the Init section
    // stores, so what is edited and shown there is what is saved and loaded.
    TDrawingList& InitDrawing() { return InitStep->DrawingData; }
    const TDrawingList& InitDrawing() const { return InitStep->DrawingData; }
    bool isOnInit = true;          // stands at the initial position; CurrentStep then ignored
    QString RefDataURL;            // link of the drawing block: "#" or empty inside the stream
    TEditType QipuType = teNormal; // the record kind
    QByteArray DrawingDataStream;  // the drawing block being written or read

    const TQipuForm& Form() const { return FForm; }
    // The top-level lines.
    TSubSteps* GetContent() const { return Content.get(); }
    // Extents of every stone of the top level; -1 while none.
    int32_t mostLeft() const;
    int32_t mostTop() const;
    int32_t mostRight() const;
    int32_t mostBottom() const;
    // Node count of the current top-level line.
    int32_t Count() const;
    int32_t CurrentTotalSteps() const { return GetCurrentSteps(); }
    // The largest coordinate the readers accept: the board size when it is 1 to 21, else 21;
    // 19 for the stored problems of size 7, which are shown on 19 lines.
    int32_t CoordinateLimit() const;

    // A new game on the same object; keeps BoardSize, QipuType, RefDataURL and the drawing
    // block (the initial drawings go with the old root).
    void ClearAll();

    // Editing. AddStep adds at the current position (a variation when the position already has
    // a next move), makes the move current and says "1"; null when it cannot be placed.
    TStepNode* AddStep(uint8_t inx, uint8_t iny, uint8_t mColor);
    // Appends a move text to the end of the current top-level line, makes it current, "1".
    virtual TStepNode* AddToLast(const QString& inStr);
    // Takes back the current move when it ends its line ("2" first); at the initial position
    // see UndoAtInitialPosition. False when nothing was taken back.
    bool Undo();
    // Moves the current position by a code -1 to -7.
    void GotoStep(int32_t index);
    // Makes inStep current along its whole path.
    void SetCurrentStep(TStepNode* inStep);
    // The inCount-th node of the current top-level line, made current; null if none.
    TStepNode* GetCurrentStepNode(int32_t inCount);
    // Walks from inNode to the last node of its line and answers the steps walked.
    int32_t DeleteCurrentSub(TStepNode* inNode);

    // Queries.
    TStepNode* GetCurrentStep() const;
    int32_t GetTotalSteps() const;
    int32_t GetCurrentSteps() const;
    TNodeEndType GetCurrentEndType() const;
    uint8_t GetCurrentColor() const;
    int32_t GetNextColor() const;
    bool checkIfInBranch() const;
    QString GetCurrentGraph() const;
    QString GetCurrentComment() const;

    // Top-level lines of a problem; each switch leaves the chosen line's head current.
    bool SwitchToMain();
    bool SwitchToMainSolve();
    bool SwitchToRef();
    bool SwitchToNextRef();
    bool SwitchToPreRef();
    bool SwitchToRefNum(int32_t inNum);
    int32_t GetRefNum();
    void DeleteRefNum(int32_t inNum);
    // A new solution or reference line at the right end, started with the main line's first
    // move, made current.
    void CreateMainSolve();
    void CreateRef();

    // Marks, setup stones, comments and drawings of the current position (the initial position
    // when it stands there or has no current move).
    void AddCurrentGraph(const QString& inGraph);
    void AddCurrentComment(const QString& inStr);
    void AddCurrentShape(uint8_t inx, uint8_t iny, uint8_t inColor);
    void SetCurrentStepDrawMethod(TDrawingType inType);
    void SetCurrentStepDrawPoint(TDrawingType Dms, TRealPoint inPoint);
    void SetCurrentStepDrawPoint(TDrawingType Dms, const QList<TRealPoint>& inPoints);
    // Deletes the selection of InitStep from InitDrawing().
    void DeleteSelectedDrawingPoint();

    // Texts of the record markup.
    // The path to the current move as GetCorStrWithColor units; with NotRecV false the
    // current move's own variation part is enclosed in "{" "}". Empty at the initial position.
    QString GetToCurrent(bool NotRecV) const;
    // Every solved end of the current top-level line's tree as its pure path and "`".
    QString GetJie();
    // Every solved end below rootNode, in the order of GetJie.
    QString GetJieString(TStepNode* rootNode);
    // sgfstr_pure of the head of the current top-level line.
    QString GetXing();
    QString GetRefZhengjie();

    // Loads a record markup text, as the form says: after converting legacy variation markers
    // (then a text with "<V" blocks and no marker loads nothing; use LoadFromString_EX for
    // those), replacing the tree or adding a top-level line. The legacy line text that
    // SaveToString writes loads its header fields and moves.
    virtual void LoadFromString(const QString& inStr);
    // Loads a record markup text as it is, replacing the tree; "0" when a node was read.
    void LoadFromString_EX(const QString& inStr);
    // The legacy line text: eleven header lines and the plain moves of the main line.
    QString SaveToString();
    // The plain moves of the main line alone.
    QString SaveToString_EX();

    // The record stream: tag 3000, the drawing block with its length, then the section text
    // QipuText in Base64 with its length, written at the stream's position. The drawings
    // always go into the stream, whatever RefDataURL links to.
    void SaveToStream(TStream& OutStream);
    // The same bytes in a new file (an old one is replaced); isSGF has no effect.
    void SaveToFile(const QString& FileName, bool isSGF = false);
    // Reads a record from the whole stream, from its first byte: the envelopes of tags 3000,
    // 2000 and 4000 (as StreamTagRead says), anything else as the legacy line text. The tree
    // is added to, not cleared. A drawing block or text length that the remaining bytes cannot
    // hold raises EReadError before anything is read into the record; a short legacy text
    // raises EReadError, a non-numeric number in the text EConvertError.
    void LoadFromStream(TStream& inStream);
    // Reads a record from a file as LoadFromStream does, but a file of tag 4000 is read as
    // legacy lines. A file that cannot be opened raises EFOpenError.
    void LoadFromFile(const QString& FileName);
    // Writes the plain main line as SGF in the legacy code page, or in UTF-8 with CA[UTF-8]
    // when a text does not fit it; no file for an empty line.
    void SaveToSgfFile(const QString& FileName);
    // The section text: header, board, drawing link, initial position and move tree. Empties
    // DrawingDataStream and fills it with the drawings written; an empty link becomes "#".
    QString QipuText();

    // The drawing handler bound to every node's OnRequest: appends the node's packed drawings
    // to DrawingDataStream and answers the entry's offset, or 1 when it has none.
    void RequestDataOffs(const TStepNode* Sender, uint32_t& offs);

protected:
    using TStreamRead = go::TStreamRead;
    // How LoadFromStream reads a stream of Tag: 3000 Base64Text, 2000 AnsiText, 4000 as the
    // form says, any other LegacyLines.
    virtual TStreamRead StreamTagRead(int32_t Tag) const;
    // Told the section text decoded from a stream or file of tag 3000, before it is read.
    virtual void DecodedStreamText(const QString& Text);
    // Undo at the initial position (no current move): clears the initial drawings and marks
    // when the form says so.
    virtual void UndoAtInitialPosition();
    // Raises a change word.
    void SendOut(const char* Word);
    // Makes an added node current, leaves the initial position, says "1" and binds the node;
    // answers it (null stays null and changes nothing).
    TStepNode* TakeAdded(TStepNode* Node);
    // Binds a node to the record's drawing handler.
    void BindNode(TStepNode* Node);
    // Binds every node of the top level (and of their variations) and gives it the record kind.
    void BindLoadedNodes();
    // Reads a markup text into Content (cleared first when Clear), makes the answer current,
    // binds and says "0" when a node was read.
    void LoadText(QStringView Text, bool Clear);
    // LoadFromString's common part: a legacy line text (eleven header lines, the first a
    // number, as SaveToString writes them) sets the header fields and gives its moves; the
    // text, converted first when Convert, is loaded by LoadText unless it is empty.
    void LoadStringText(const QString& inStr, bool Convert, bool Clear);
    // The node the annotations act on, and its drawing list.
    TStepNode* Target() const;
    TDrawingList& TargetDrawing();
    // The plain moves of the main line, or empty.
    QString MainLineMoves() const;
    // Runs Query from the head of the current top-level line, then makes the saved current
    // move current again along its path.
    QString FromTopHead(const std::function<QString(TStepNode* Head)>& Query);

    std::unique_ptr<TSubSteps> Content; // the top-level lines
    TStepNode* CurrentStep = nullptr;   // the current position; null at the start

private:
    // The loaders' common part: Bytes is the whole source.
    void LoadFromBytes(const QByteArray& Bytes, TStreamRead How);
    // Reads the sections of a section text.
    void ReadQipuText(QStringView Text);
    // Reads the body of the Init section; false when a tag without its closing mark ends the
    // load.
    bool ReadInitSection(QStringView Body);
    // Sets the header field, board size, kind or link an attribute names.
    void SetAttribute(QStringView Name, const QString& Value);
    // Reads the legacy line text of a whole source.
    void ReadLegacyLines(const QByteArray& Bytes);
    // Sets the header fields and the board size of a legacy line text.
    void SetLegacyHeader(const TLegacyQipuLines& Lines);
    std::unique_ptr<TStepNode> NewRoot();
    TSteps* CurrentTopLine() const;
    // Makes the current top-level line's cursor the current move; answers Done.
    bool AfterSwitch(bool Done);
    void CreateTopLine(TListType Kind);

    const TQipuForm& FForm;
};

} // namespace go
