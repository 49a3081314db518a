// The school package's texts the arranging frame reads: the first byte chooses the reader
// (total.txt's tree, a textbook path with the three list member kinds, or the category lines
// of alltype.txt and AllTimu.txt), the rest is its input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/BaseDataStructure.h"
#include "homework/textbookTree.h"

namespace textbookTreeFuzz {

RADIZ_FUZZ_TARGET(textbookTree)
{
    if (Size == 0)
        return 0;
    const uint8_t kind = Data[0] % 3;
    const QByteArray bytes(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    const QString text = QString::fromUtf8(bytes);
    using namespace homework::textbookTree;
    if (kind == 0) {
        std::vector<TTreeNode> nodes;
        if (ParseTotalTree(bytes, nodes) == TTreeParse::Ok)
            (void)CountNodes(nodes);
        return 0;
    }
    QStringList lines = text.split(u'\n');
    const QString first = lines.isEmpty() ? QString() : lines.takeFirst();
    if (kind == 1) {
        const TTextbookPath path = CutTextbookPath(first);
        (void)ListKindOf(path.Member);
        (void)TxtProblemNames(lines, path.Selector);
        (void)ThirdFieldNames(lines);
        (void)FileListMember(path);
        (void)HasWholeName(text, first);
        return 0;
    }
    for (const QString& line : lines) {
        TCategoryLine category;
        if (ParseCategoryLine(line, category)) {
            const homework::TSingleClassifyItem item(line);
            QString field;
            (void)CategoryField(item, category.RootId, field);
        }
    }
    return 0;
}

} // namespace textbookTreeFuzz
