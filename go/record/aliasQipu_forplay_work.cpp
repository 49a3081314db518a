/*
 * Writes the "E" tag alone in WithColorEx units, else the base tags.
 */
#include "go/record/aliasQipu_forplay_work.h"

namespace go::forplay_work {

const char* TStepNode::TagOrder(TUnitForm Form) const
{
    return Form == TUnitForm::WithColorEx ? "E" : go::TStepNode::TagOrder(Form);
}

} // namespace go::forplay_work
