#include "go/record/PrintQipu.h"

#include <algorithm>
#include <cmath>

#include "go/record/qipuText.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/printer.h"

namespace go {

namespace {

// v rounded to the nearest integer, halves to even.
int32_t NearestPixel(double v)
{
    return int32_t(std::lrint(v));
}

// What the record prints for a header field it leaves empty.
const QString Unknown = QStringLiteral("不详");

// The text, or "不详" when it is empty after trimming.
QString OrUnknown(const QString& Text)
{
    return Trim(Text).isEmpty() ? Unknown : Text;
}

// A page scheme: its name, the moves a page and the most moves it can print.
struct TPageScheme {
    const char16_t* Status;
    int32_t MovesPerPage;
    int32_t MaxMoves;
};

// The schemes with pages of a fixed size; "-1" puts every move on one page.
constexpr TPageScheme PageSchemes[] = {{u"0", 50, 13 * 50}, {u"1", 100, 7 * 100}};

// The scheme named Status; null for "-1" and for unknown names.
const TPageScheme* FindScheme(const QString& Status)
{
    for (const TPageScheme& s : PageSchemes)
        if (Status == QStringView(s.Status))
            return &s;
    return nullptr;
}

// The handicap stone lists for 2 to 9 stones on 19 lines, in mirrored row letters.
QString HandicapList(int32_t Stones)
{
    static const char16_t* const Lists[] = {
        u"B[DQBQD]",
        u"B[DQBQDBQQ]",
        u"B[DQBQDBQQBDD]",
        u"B[DQBQDBQQBDDBKK]",
        u"B[DQBQDBQQBDDBDKBQK]",
        u"B[DQBQDBQQBDDBDKBQKBKK]",
        u"B[DQBQDBQQBDDBDKBQKBKQBKD]",
        u"B[DDBQQBQDBDQBDKBQKBKDBKQBKK]",
    };
    return Stones >= 2 && Stones <= 9 ? QString::fromUtf16(Lists[Stones - 2]) : QString();
}

// The text with every variation block cut out. The text before each "<V" is kept up to its
// last "]", so the separator of the move the variation hangs on goes with it; the block runs
// to the "/V>" that closes it, nested blocks counted, or to the end of the text.
QString CutVariations(QStringView Text)
{
    const QLatin1StringView open("<V"), close("/V>");
    QString result;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype start = Text.indexOf(open, pos);
        if (start < 0) {
            result += Text.mid(pos);
            return result;
        }
        result += Text.mid(pos, start - pos);
        while (!result.isEmpty() && !result.endsWith(u']'))
            result.chop(1);
        int32_t depth = 1;
        pos = start + open.size();
        while (depth > 0) {
            const qsizetype nextOpen = Text.indexOf(open, pos);
            const qsizetype nextClose = Text.indexOf(close, pos);
            if (nextClose < 0) {
                pos = Text.size();
                break;
            }
            if (nextOpen >= 0 && nextOpen < nextClose) {
                ++depth;
                pos = nextOpen + open.size();
            } else {
                --depth;
                pos = nextClose + close.size();
            }
        }
    }
}

// The text with every block from Open to the first Close after it cut out; a block that
// does not close runs to the end.
QString CutBlocks(QString Text, QLatin1StringView Open, QLatin1StringView Close)
{
    for (qsizetype start = Text.indexOf(Open); start >= 0; start = Text.indexOf(Open, start)) {
        const qsizetype end = Text.indexOf(Close, start + Open.size());
        Text.remove(start, end < 0 ? Text.size() - start : end + Close.size() - start);
    }
    return Text;
}

// Why no page can be printed from a loaded record: the texts shown to the user.
const QString UnreadableRecord = QStringLiteral("棋谱内容有误，无法打印");
const QString UnknownScheme = QStringLiteral("打印方式有误，无法打印");
const QString NoMoves = QStringLiteral("棋谱中没有着手，无法打印");

} // namespace

QChar MirrorRowLetter(QChar Letter, int32_t Size)
{
    if (Size < 9 || Size > 19 || Size % 2 == 0)
        return Letter;
    const int32_t n = GetCorNumber(Letter);
    return n >= 1 && n <= Size ? GetCorChar(uint8_t(Size + 1 - n)) : Letter;
}

QString reverseQipu(const QString& Text, int32_t BoardSize)
{
    QString text = Text;
    QString result;
    for (qsizetype pos = 0; pos < text.size(); pos += 6) {
        // An empty move "B[0];" stands for "B[00];".
        if (QStringView(text).mid(pos + 1, 3) == QLatin1StringView("[0]"))
            text.replace(pos, 5, text[pos] + QStringLiteral("[00];"));
        if (pos + 5 >= text.size() || text[pos + 5] != u';')
            return {};
        result += QStringView(text).mid(pos, 3);
        result += MirrorRowLetter(text[pos + 3], BoardSize);
        result += QLatin1StringView("];");
    }
    return result;
}

QString PrintMoveText(const QString& Moves, int32_t BoardSize)
{
    QString text = CutVariations(Moves);
    text = CutBlocks(text, QLatin1StringView("<C"), QLatin1StringView("/C>"));
    text = CutBlocks(text, QLatin1StringView("<T"), QLatin1StringView("/T>"));
    text = reverseQipu(text, BoardSize);
    // A handicap placement "B[Z4]" becomes its stone list, one of another count nothing; its
    // ";" stays.
    const TMoveUnit first = ReadMoveUnit(text);
    if (first.Kind == TMoveKind::Handicap)
        text.replace(0, 5, HandicapList(first.Column));
    else if (first.Refusal == TMoveRefusal::HandicapCount)
        text.remove(0, 5);
    return text;
}

void TPrintQipu::LoadQipu(const QString& PuStr)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype end = PuStr.indexOf(u'\r'); end >= 0; end = PuStr.indexOf(u'\r', start)) {
        const QString line = Trim(PuStr.mid(start, end - start));
        lines.append(line.isEmpty() ? QStringLiteral(" ") : line);
        start = end + 1;
    }
    const QString rest = Trim(PuStr.mid(start));
    if (!rest.isEmpty())
        lines.append(rest);
    LoadQipu(lines);
}

void TPrintQipu::LoadQipu(TStream& AStream)
{
    QByteArray bytes(qsizetype(AStream.Remaining()), '\0');
    AStream.ReadBuffer(bytes.data(), bytes.size());
    TStringList list;
    list.SetText(DecodeFileText(bytes));
    LoadQipu(list.Lines());
}

void TPrintQipu::LoadQipu(const QStringList& AStrList)
{
    // A failed load must not leave an earlier record to be printed under the new header.
    PrintBoard.reset();
    if (AStrList.size() <= 10)
        return;
    const TLegacyQipuLines record = ReadLegacyQipuLines(AStrList);
    BoardSize = record.BoardSize;
    EditMatchTime = OrUnknown(record.MatchTime);
    EditWhite = OrUnknown(record.WPlayer);
    EditBlack = OrUnknown(record.BPlayer);
    EditMatchAddr = record.MatchLocation;
    EditMatchName = record.MatchName;
    EditMatchResult = OrUnknown(record.MatchResult);
    if (record.Moves.size() <= 5)
        return;
    const QString moves = PrintMoveText(record.Moves, BoardSize);
    if (moves.isEmpty())
        return;
    PrintBoard = std::make_unique<TPrintBoard>(moves);
    PrintBoard->SetBoardSize(BoardSize);
    PrintBoard->StartStep = 1;
}

QString TPrintQipu::PrintProblem() const
{
    if (!PrintBoard)
        return UnreadableRecord;
    const TPageScheme* scheme = FindScheme(puStatus);
    if (!scheme && puStatus != QLatin1StringView("-1"))
        return UnknownScheme;
    const int32_t moves = puStep == -1 ? totalSteps : puStep;
    if (moves < 1 || totalSteps < 1)
        return NoMoves;
    if (scheme && moves > scheme->MaxMoves)
        return QStringLiteral("棋谱超过%1手，无法按每页%2手打印")
            .arg(scheme->MaxMoves)
            .arg(scheme->MovesPerPage);
    return {};
}

std::vector<TQipuPage> TPrintQipu::PagePlan() const
{
    if (!PrintProblem().isEmpty())
        return {};
    const int32_t moves = puStep == -1 ? totalSteps : puStep;
    const TPageScheme* scheme = FindScheme(puStatus);
    const int32_t perPage = scheme ? scheme->MovesPerPage : moves;
    const int32_t pages = scheme ? (moves + perPage - 1) / perPage : 1;
    std::vector<TQipuPage> plan;
    for (int32_t p = 1; p <= pages; ++p) {
        const int32_t first = (p - 1) * perPage + 1;
        if (first > totalSteps)
            break;
        // A page ends at its block, the moves asked for or the record's end.
        plan.push_back({p, 0, first, std::min({p * perPage, moves, totalSteps})});
    }
    for (TQipuPage& page : plan)
        page.Count = int32_t(plan.size());
    return plan;
}

void TPrintQipu::DrawPage(TPrintCanvas& Canvas, int32_t W, int32_t H, const TQipuPage& Page)
{
    const int32_t L = W / 8, A = NearestPixel(W * 0.5), T = H / 10;
    const auto black = TAlphaColors::Black;
    const QString middle = QStringLiteral("中");
    Canvas.Font = {QStringLiteral("宋体"), 14, false};
    Canvas.Stroke = {black, 2};
    Canvas.Fill = {black, TBrushKind::Solid};

    // Header line in the top-left corner.
    Canvas.FillText(QRectF(10, 2, W / 6, H / 30), QStringLiteral("围棋棋谱"));

    // Title: the place line centred over the board, made smaller until it fits the board.
    Canvas.Font.Size = 20;
    const float middleHeight = Canvas.TextHeight(middle);
    while (Canvas.Font.Size > 1 && Canvas.TextWidth(EditMatchAddr) > A)
        Canvas.Font.Size -= 1;
    const float titleSize = Canvas.Font.Size;
    const int32_t titleY = NearestPixel(T - middleHeight / 2);
    DrawNumberText(black, Canvas, EditMatchAddr,
                   NearestPixel((A - Canvas.TextWidth(EditMatchAddr)) / 2 + L), titleY, titleSize);

    // Date right of the board, level with the title.
    const int32_t dateX = NearestPixel(Canvas.TextWidth(QStringLiteral("阶段中")) +
                                       NearestPixel(Canvas.TextWidth(middle) + L + A));
    const int32_t B0 = NearestPixel(Canvas.TextHeight(EditMatchName) + T);
    const QString date = QStringLiteral("日期：") + EditMatchTime;
    Canvas.Font.Size = 11;
    DrawNumberText(black, Canvas, date, dateX, NearestPixel(Canvas.TextHeight(date) / 2 + titleY),
                   11);

    // The diagram of the page's moves, the notes below it.
    PStyle.BoardWidth = (A / 19) * 19;
    PStyle.BoardColor = TAlphaColors::White;
    PStyle.XPos = L;
    PStyle.YPos = B0;
    PStyle.ShowSide = false;
    PStyle.ShowStat = puCord;
    PStyle.ShowHandNum = true;
    PStyle.StartHand = Page.StartHand;
    PStyle.StartShowHand = Page.StartHand;
    PStyle.ShowToHand = Page.ShowToHand;
    PrintBoard->BoardType = btNormal;
    PrintBoard->Draw(Canvas, PStyle);
    PStyle.YPos = B0 + A / 40 + A;
    PrintBoard->DrawJie(Canvas, PStyle);

    // Right column: match name, result and players, at a size the match name fits in.
    const int32_t R = A / 10 + L + A;
    Canvas.Font = {QStringLiteral("楷体_GB2312"), 16, false};
    while (Canvas.Font.Size > 1 && Canvas.TextWidth(EditMatchName) > W - R)
        Canvas.Font.Size -= 1;
    const float columnSize = Canvas.Font.Size;
    int32_t y = B0 + A / 7;
    for (const QString& line :
         {EditMatchName, QStringLiteral("结果：  ") + EditMatchResult,
          QStringLiteral("黑方：  ") + EditBlack, QStringLiteral("白方：  ") + EditWhite}) {
        DrawNumberText(black, Canvas, line, R, y, columnSize);
        y = NearestPixel(2 * Canvas.TextHeight(line) + y);
    }

    // Caption box: a double frame with the caption above and the move range below.
    const int32_t side = A * 14 / 40;
    const QRectF outer(R, y + Canvas.TextHeight(middle), side, side);
    Canvas.Stroke.Thickness = 3;
    Canvas.DrawRect(outer);
    const QRectF inner = outer.adjusted(4, 4, -4, -4);
    Canvas.Stroke.Thickness = 2;
    Canvas.DrawRect(inner);
    Canvas.Stroke.Thickness = 1;
    Canvas.Font = {QStringLiteral("宋体"), 17, false};
    const QString caption = Page.Count == 1 ? QStringLiteral("总  谱")
                                            : QStringLiteral("分谱") + QString::number(Page.Number);
    Canvas.FillText(QRectF(inner.left(), inner.top(), inner.width(), inner.height() / 2), caption);
    const int32_t last = Page.ShowToHand == -1 ? totalSteps : Page.ShowToHand;
    Canvas.FillText(QRectF(inner.left(), inner.center().y(), inner.width(), A * 7 / 40),
                    QString::number(Page.StartHand) + QStringLiteral("---") +
                        QString::number(last));
}

void TPrintQipu::PrintOut()
{
    const QString problem = PrintProblem();
    if (!problem.isEmpty()) {
        ShowMessage(problem);
        return;
    }
    TPrinter& printer = Printer();
    int32_t copies = 1;
    if (!ExecutePrintDialog(printer, copies))
        return;
    printer.SetOrientation(TPrinterOrientation::poLandscape);
    const int32_t W = printer.PageWidth(), H = printer.PageHeight();
    const std::vector<TQipuPage> pages = PagePlan();
    for (int32_t copy = 0; copy < copies; ++copy) {
        for (const TQipuPage& page : pages) {
            printer.BeginDoc();
            DrawPage(printer.Canvas(), W, H, page);
            printer.EndDoc();
        }
    }
}

} // namespace go
