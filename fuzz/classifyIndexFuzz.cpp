// Category practice's readers over any text: the input is read as the category tree, as the
// problem list and as the history line; every root's sub-categories then filter the problems
// and give their related categories, as choosing them in the frame does.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/ClassifyF.h"
#include "platform/rtl/encoding.h"

namespace classifyIndexFuzz {

RADIZ_FUZZ_TARGET(classifyIndex)
{
    fuzz::StartHeadlessApplication();
    const QString text =
        DecodeFileText(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    homework::TRootList roots;
    homework::ReadClassifyTypes(text, roots);
    homework::TClassifyItems items;
    homework::ReadClassifyProblems(text, items);
    QString root, sub;
    homework::ReadClassifyHistory(text.section(u'\n', 0, 0), root, sub);
    for (const auto& r : roots) {
        const homework::TRootCatagoryEnum type = r->GetCatagoryType();
        for (int32_t i = 0; i < r->GetCatagoryCount() && i < 32; ++i) {
            const homework::TChildCatagory* child = r->GetItem(i);
            if (!child)
                continue;
            const auto problems = homework::FilterClassify(items, type, child->ID);
            const homework::TChildList related = homework::RelatedCategories(roots, type, problems);
            for (const auto& c : related)
                (void)homework::FilterClassify(problems, type, c->ID).size();
        }
    }
    return 0;
}

} // namespace classifyIndexFuzz
