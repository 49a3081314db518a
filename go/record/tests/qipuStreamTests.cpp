// The record stream and file: the written layout, round trips through streams and files, the
// older envelopes and legacy line files, refused lengths, and the seams of the later forms.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "common/myUtils.h"
#include "go/record/tests/qipuTestUtil.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"

using namespace go;
using namespace qipu_test;

namespace {

QByteArray int32Bytes(int32_t Value)
{
    char b[4];
    qToLittleEndian<int32_t>(Value, b);
    return QByteArray(b, 4);
}

QByteArray streamBytes(TAliasQipu& q)
{
    TMemoryStream s;
    q.SaveToStream(s);
    return s.Bytes();
}

void loadBytes(TAliasQipu& q, const QByteArray& Bytes)
{
    TMemoryStream s(Bytes);
    q.LoadFromStream(s);
}

// Everything the stored forms carry, as text: headers, the initial position and the tree.
QString Whole(const TAliasQipu& q)
{
    QString s = QStringList{q.CopyRight,   q.CommentBy,     q.BPlayer,   q.WPlayer,   q.MatchName,
                            q.MatchResult, q.MatchLocation, q.MatchTime, q.RefDataURL}
                    .join('|');
    s += QStringLiteral("|v%1.%2 size %3 type %4\n")
             .arg(q.MainVersion)
             .arg(q.MinorVersion)
             .arg(q.BoardSize)
             .arg(int(q.QipuType));
    DumpNode(s, *q.InitStep, "init ");
    return s + Dump(q);
}

// A problem with every stored attachment: setup stones, comment, marks and a drawing at the
// initial position; a main line with a variation; a solution line and two reference lines;
// comments, marks, end marks and drawings on moves of every line.
void buildProblem(TRecord& q)
{
    q.BoardSize = 19;
    q.QipuType = teSihuo;
    q.MainVersion = 2;
    q.MinorVersion = 1;
    q.CopyRight = "版权";
    q.CommentBy = "老师";
    q.BPlayer = "黑方[3段]";
    q.WPlayer = "白方[5段]";
    q.MatchName = "练习";
    q.MatchResult = "B+R";
    q.MatchLocation = "教室";
    q.MatchTime = "2024-05-01";
    q.AddCurrentShape(4, 4, 1);
    q.AddCurrentShape(16, 16, 2);
    q.AddCurrentComment("黑先活");
    q.AddCurrentGraph("0CC");
    q.InitStep->DrawingData = {TDrawPoint{tdLine, {{0.1f, 0.2f}, {0.3f, 0.4f}}}};
    const TDrawingList stroke{TDrawPoint{tdFree, {{0.5f, 0.5f}, {0.6f, 0.7f}, {0.8f, 0.9f}}}};

    TStepNode* a = Play(q, "DQ", 1);
    a->DrawingData = stroke;
    Play(q, "PP", 2)->Comment = " 好手 ";
    Play(q, "QD", 1)->GraphStr = "1QDAPP";
    q.SetCurrentStep(a);
    TStepNode* variation = Play(q, "QQ", 2);
    variation->NodeEnd = tneError;
    variation->DrawingData = stroke;

    q.CreateMainSolve();
    Play(q, "CC", 2);
    TStepNode* solved = Play(q, "DC", 1);
    solved->NodeEnd = tneSolve;
    solved->DrawingData = {TDrawPoint{tdCircle, {{0.2f, 0.2f}, {0.4f, 0.4f}}}};
    for (const char* point : {"EE", "FF"}) {
        q.CreateRef();
        TStepNode* n = Play(q, point, 2);
        n->NodeEnd = tneRefrence;
        n->DrawingData = stroke;
    }
}

// The same record through its stream: equal, and written again byte for byte.
void expectRoundTrip(TRecord& q, const QByteArray& First, const QByteArray& Second,
                     const TRecord& Loaded)
{
    EXPECT_EQ(Whole(Loaded), Whole(q));
    EXPECT_EQ(Second, First);
}

} // namespace

TEST(QipuStream, WritesTheEnvelopeAndTheSectionText)
{
    TRecord q;
    q.BoardSize = 19;
    q.AddCurrentComment("i");
    TStepNode* n = Play(q, "DD", 1);
    n->Comment = "c";
    const QString text = QStringLiteral("<Basic_info CopyRight=\"\" \r\nCommentBy=\"\" \r\n"
                                        "MainVersion=\"0\" \r\nMinorVersion=\"0\" \r\n"
                                        "BlackPlayer=\"\" \r\nWhitePlayer=\"\" \r\n"
                                        "MatchName=\"\" \r\nMatchResult=\"\" \r\n"
                                        "MatchLocation=\"\" \r\nMatchTime=\"\" />\r\n"
                                        "<Board size=\"19\" \r\ntype=\"0\" />\r\n"
                                        "<RefDataURI link=\"#\" />\r\n"
                                        "<Init> <![CDATA[\r\nI[00]<C i/C>\r\n]]>\r\n</Init>\r\n"
                                        "<Steps> <![CDATA[\r\nB[DD]<C c/C>;\r\n\r\n]]>\r\n"
                                        "</Steps>\r\n");
    EXPECT_EQ(q.QipuText(), text);
    EXPECT_EQ(q.RefDataURL, QString("#"));

    // No drawings: L = 0 and no block bytes.
    const QByteArray base64 = Base64EncodeText(text).toLatin1();
    EXPECT_EQ(streamBytes(q),
              int32Bytes(3000) + int32Bytes(0) + int32Bytes(base64.size()) + base64);
    EXPECT_TRUE(q.DrawingDataStream.isEmpty());

    // A drawing goes into the block as one entry; the node's tag names its offset.
    n->DrawingData = {TDrawPoint{tdLine, {{0.5f, 0.5f}, {1, 1}}}};
    const QByteArray bytes = streamBytes(q);
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 4), 4 + 21);
    EXPECT_EQ(bytes.mid(8, 25), int32Bytes(21) + PackDrawingData(n->DrawingData));
    EXPECT_TRUE(Base64DecodeText(QString::fromLatin1(bytes.mid(37)))
                    .contains(QStringLiteral("B[DD]<C c/C><D 0/D>;")));
}

TEST(QipuStream, ProblemSurvivesStreamAndFileByteForByte)
{
    TRecord q;
    buildProblem(q);
    const QByteArray first = streamBytes(q);

    TRecord fromStream;
    TWords words;
    words.Listen(fromStream);
    loadBytes(fromStream, first);
    EXPECT_EQ(words.Words, QStringList{"0"});
    ASSERT_EQ(fromStream.InitStep->DrawingData.size(), 1);
    ASSERT_NE(fromStream.GetContent()->CurrentSub, nullptr);
    EXPECT_EQ(fromStream.GetContent()->CurrentSub->selfType, tlMain);
    expectRoundTrip(q, first, streamBytes(fromStream), fromStream);

    QTemporaryDir dir;
    const QString file = dir.filePath("problem.qp");
    q.SaveToFile(file, true);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), first);
    TRecord fromFile;
    fromFile.LoadFromFile(file);
    fromFile.SaveToFile(file);
    written.seek(0);
    expectRoundTrip(q, first, written.readAll(), fromFile);
}

TEST(QipuStream, OlderEnvelopesLoadLikeTheCurrentOne)
{
    TRecord q;
    buildProblem(q);
    const QString text = q.QipuText();
    const QByteArray block = q.DrawingDataStream;
    auto envelope = [&](int32_t Tag) {
        return int32Bytes(Tag) + int32Bytes(int32_t(block.size())) + block + StringToAnsi(text);
    };
    const QString expected = Whole(q);
    QTemporaryDir dir;
    for (int32_t tag : {2000, 4000}) {
        TRecord fromStream;
        loadBytes(fromStream, envelope(tag));
        EXPECT_EQ(Whole(fromStream), expected) << tag;

        const QString file = dir.filePath(QString::number(tag));
        TMemoryStream(envelope(tag)).SaveToFile(file);
        TRecord fromFile;
        if (tag == 2000) {
            fromFile.LoadFromFile(file);
            EXPECT_EQ(Whole(fromFile), expected);
            continue;
        }
        // A file of tag 4000 is legacy lines: its first line is no board size, and its moves
        // are no move text.
        TWords words;
        words.Listen(fromFile);
        fromFile.LoadFromFile(file);
        EXPECT_EQ(fromFile.BoardSize, 19);
        EXPECT_EQ(fromFile.GetContent()->Count, 0);
        EXPECT_TRUE(words.Words.isEmpty());
    }
}

TEST(QipuStream, LegacyLineFilesLoad)
{
    const QByteArray header = "19\r\n2001\r\nWhite[1d]\r\nBlack\r\nHere\r\nCup\r\nMe\r\nB+R\r\n"
                              "x\r\n\r\n(c)\r\n";
    struct {
        QByteArray moves;
        TEditType kind;
        const char* tree;
    } cases[] = {
        {"B[QD];W[DD];\r\nB[QQ];", teNormal,
         "line 0 (3)\n  16,4 c1 #1\n  4,4 c2 #2\n  16,16 c1 #3\n"},
        // The converted legacy markers: the alternative follows the move before the marker.
        {"B[QD];W[DD];B[VV]2<V W[QQ];B[DQ]; /V><V W[DQ];B[QQ]; /V>;B[CC];", teDingShi,
         "line 0 (5)\n  16,4 c1 #1\n  4,4 c2 #2\n    line 0 (2)\n      4,16 c2 #1\n"
         "      16,16 c1 #2\n  16,16 c2 #3\n  4,16 c1 #4\n  3,3 c1 #5\n"},
        {"W[DD];B[XX]1<V W[QQ];B[DQ]; /V>;B[CC];", teSihuo,
         "line 0 (4)\n  4,4 c2 #1\n  16,16 c2 #2\n  4,16 c1 #3\n  3,3 c1 #4\n"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        for (const QByteArray& bom : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
            const QString file = dir.filePath("old.txt");
            TMemoryStream(bom + header + c.moves).SaveToFile(file);
            TRecord q;
            TWords words;
            words.Listen(q);
            q.LoadFromFile(file);
            EXPECT_EQ(Dump(q), QString(c.tree)) << c.moves.constData();
            EXPECT_EQ(q.QipuType, c.kind);
            EXPECT_EQ(words.Words, QStringList{"0"});
            EXPECT_EQ(Whole(q).section('\n', 0, 0),
                      QString("(c)|Me|Black|White[1d]|Cup|B+R|Here|2001||v1.0 size 19 type %1")
                          .arg(int(c.kind)));
        }
    }
    // Too few header lines.
    TRecord q;
    EXPECT_THROW(loadBytes(q, "19\r\nB[DD];"), EReadError);
}

TEST(QipuStream, SectionTextDetails)
{
    auto load = [](TRecord& q, const QString& Text) {
        loadBytes(q, int32Bytes(2000) + int32Bytes(0) + StringToAnsi(Text));
    };
    // Values are trimmed; unknown attributes and tokens are passed over.
    TRecord q;
    load(q, "junk <x> <Basic_info MatchName=\"  Cup  \" Other=\"1\" />"
            "<Board size=\" 13 \" type=\"2\" />"
            "<Steps> <![CDATA[ B[DD]; ]]> </Steps>");
    EXPECT_EQ(q.MatchName, QString("Cup"));
    EXPECT_EQ(q.BoardSize, 13);
    EXPECT_EQ(q.QipuType, teSihuo);
    EXPECT_EQ(q.GetContent()->CurrentSub->HeadNode->selfType, ttExpPoint);

    // No Steps text: the current move stays and no word is raised.
    TStepNode* current = q.CurrentStep;
    ASSERT_NE(current, nullptr);
    TWords words;
    words.Listen(q);
    load(q, "<Basic_info MatchName=\"B\" />");
    EXPECT_EQ(q.CurrentStep, current);
    EXPECT_TRUE(words.Words.isEmpty());

    // The Init section: setup stones off the board are dropped; a tag without its closing
    // mark ends the load before the moves.
    TRecord init;
    load(init, "<Board size=\"9\" /><Init> <![CDATA[ I[00BCCWKK]<C  two /C><T 0AA0KK/T><X y/X>"
               "<Q open ]]></Init><Steps> <![CDATA[ B[DD]; ]]></Steps>");
    EXPECT_EQ(init.InitStep->ShapeStr, QString("BCC"));
    EXPECT_EQ(init.InitStep->Comment, QString(" two "));
    EXPECT_EQ(init.InitStep->GraphStr, QString("0AA"));
    EXPECT_EQ(init.GetContent()->Count, 0);

    // Non-numeric numbers raise.
    TRecord bad;
    EXPECT_THROW(load(bad, "<Board size=\"big\" />"), EConvertError);
    EXPECT_THROW(load(bad, "<Init> <![CDATA[ I[00]<D x/D> ]]></Init>"), EConvertError);

    // Stored problems of size 7 keep their 19-line points.
    TRecord seven;
    load(seven, "<Board size=\"7\" /><Init> <![CDATA[ I[00BQQ] ]]></Init>"
                "<Steps> <![CDATA[ B[QD]; ]]></Steps>");
    EXPECT_EQ(seven.InitStep->ShapeStr, QString("BQQ"));
    EXPECT_EQ(Dump(seven), QString("line 0 (1)\n  16,4 c1 #1\n"));
}

TEST(QipuStream, LengthsTheBytesCannotHoldAreRefused)
{
    TRecord q;
    buildProblem(q);
    const QByteArray good = streamBytes(q);
    const int32_t block = qFromLittleEndian<int32_t>(good.constData() + 4);
    const int32_t chars = qFromLittleEndian<int32_t>(good.constData() + 8 + block);
    auto with = [&good](qsizetype At, int32_t Value) {
        QByteArray b = good;
        b.replace(At, 4, int32Bytes(Value));
        return b;
    };
    const QByteArray cases[] = {
        with(4, -1),
        with(4, int32_t(good.size())),
        with(4, 0x7FFFFFFF),
        with(8 + block, -5),
        with(8 + block, chars + 1),
        good.left(8 + block + 2),
        int32Bytes(2000) + int32Bytes(100) + "short",
        int32Bytes(3000),
    };
    TRecord target;
    buildProblem(target);
    const QString before = Whole(target);
    for (const QByteArray& bytes : cases) {
        EXPECT_THROW(loadBytes(target, bytes), EReadError) << bytes.size();
        EXPECT_EQ(Whole(target), before);
    }
    // A stream of the tag alone and no drawing length has an empty block and no text.
    TRecord empty;
    EXPECT_NO_THROW(loadBytes(empty, int32Bytes(2000)));
    EXPECT_EQ(empty.GetContent()->Count, 0);
}

TEST(QipuStream, DrawingsStayInsideWhateverTheLinkNames)
{
    TRecord q;
    buildProblem(q);
    QString text = q.QipuText();
    text.replace("link=\"#\"", "link=\"http://example.invalid/../../etc/passwd\"");
    const QByteArray outside =
        int32Bytes(3000) + int32Bytes(int32_t(q.DrawingDataStream.size())) + q.DrawingDataStream;
    const QByteArray encoded = Base64EncodeText(text).toLatin1();
    TRecord loaded;
    loadBytes(loaded, outside + int32Bytes(int32_t(encoded.size())) + encoded);
    EXPECT_EQ(loaded.RefDataURL, QString("http://example.invalid/../../etc/passwd"));
    ASSERT_EQ(loaded.InitStep->DrawingData.size(), 1);

    // Saving keeps the link as data and the drawings in the stream.
    const QByteArray saved = streamBytes(loaded);
    EXPECT_EQ(qFromLittleEndian<int32_t>(saved.constData() + 4), q.DrawingDataStream.size());
    TRecord again;
    loadBytes(again, saved);
    EXPECT_EQ(Whole(again), Whole(loaded));
}

TEST(QipuStream, FileErrorsReachTheCaller)
{
    QTemporaryDir dir;
    TRecord q;
    EXPECT_THROW(q.LoadFromFile(dir.filePath("missing.qp")), EFOpenError);
    Play(q, "DD", 1);
    EXPECT_THROW(q.SaveToFile(dir.filePath("no/such/folder.qp")), EFOpenError);
}

TEST(QipuStream, VariationsNestNoDeeperThanTheReadersAllow)
{
    const int32_t levels = 5 * MaxVariationDepth;
    QString text;
    for (int32_t i = 0; i < levels; ++i)
        text += QStringLiteral("B[AA]<V ");
    text += QStringLiteral("W[BB];");
    for (int32_t i = 0; i < levels; ++i)
        text += QStringLiteral("/V>;");
    TRecord q;
    q.LoadFromString_EX(text);
    int32_t depth = 0;
    for (const TStepNode* n = q.GetContent()->CurrentSub->HeadNode; n && n->SubSteps;
         n = n->SubSteps->CurrentSub->HeadNode)
        ++depth;
    EXPECT_EQ(depth, MaxVariationDepth);

    // The tree saved and loaded again is the same.
    TRecord again;
    loadBytes(again, streamBytes(q));
    EXPECT_EQ(Dump(again), Dump(q));
}

namespace {

// A node kind with a chosen-point answer (G) and a choice list (P); only the answer is read
// for the initial position.
struct TChosenNode : TStepNode {
    using TStepNode::TStepNode;
    QString Answer, Choices;
    bool ReadsTag(QChar Letter) const override { return Letter == u'G' || Letter == u'P'; }
    bool ReadsInitTag(QChar Letter) const override { return Letter == u'G'; }
    void SetTag(QChar Letter, const QString& Value) override
    {
        (Letter == u'G' ? Answer : Choices) = Value;
    }
};

struct TChosenForm : TQipuForm {
    std::unique_ptr<TStepNode> NewNode(uint8_t x, uint8_t y, uint8_t c) const override
    {
        return std::make_unique<TChosenNode>(x, y, c);
    }
};

// A form that refuses streams of tag 4000 and keeps the decoded text of tag 3000.
struct TChosenRecord : TRecord {
    TChosenRecord() : TRecord(Form()) {}
    static const TQipuForm& Form()
    {
        static const TChosenForm form;
        return form;
    }
    QString Decoded;

protected:
    TStreamRead StreamTagRead(int32_t Tag) const override
    {
        return Tag == 4000 ? TStreamRead::Nothing : TAliasQipu::StreamTagRead(Tag);
    }
    void DecodedStreamText(const QString& Text) override { Decoded = Text; }
};

} // namespace

TEST(QipuStream, LaterFormsChooseTheirTagsAndEnvelopes)
{
    const QString text = "<Init> <![CDATA[ I[00]<G DDQQ/G><P 3`A`B`C`2/P> ]]></Init>"
                         "<Steps> <![CDATA[ B[DD]<G EE/G><P 2`X`Y`1/P>; ]]></Steps>";
    TChosenRecord q;
    loadBytes(q, int32Bytes(2000) + int32Bytes(0) + StringToAnsi(text));
    auto* init = static_cast<TChosenNode*>(q.InitStep.get());
    EXPECT_EQ(init->Answer, QString("DDQQ"));
    EXPECT_EQ(init->Choices, QString());
    auto* move = static_cast<TChosenNode*>(q.GetContent()->CurrentSub->HeadNode);
    EXPECT_EQ(move->Answer, QString("EE"));
    EXPECT_EQ(move->Choices, QString("2`X`Y`1"));
    EXPECT_TRUE(q.Decoded.isEmpty());

    // Tag 4000 is refused: nothing changes, the drawing block included.
    q.DrawingDataStream = "kept";
    const QString before = Whole(q);
    TWords words;
    words.Listen(q);
    loadBytes(q, int32Bytes(4000) + int32Bytes(0) + StringToAnsi(text));
    EXPECT_EQ(Whole(q), before);
    EXPECT_EQ(q.DrawingDataStream, QByteArray("kept"));
    EXPECT_TRUE(words.Words.isEmpty());

    // Tag 3000 passes its decoded text to the form.
    TRecord plain;
    Play(plain, "DD", 1);
    const QByteArray saved = streamBytes(plain);
    loadBytes(q, saved);
    EXPECT_EQ(q.Decoded, plain.QipuText());
}
