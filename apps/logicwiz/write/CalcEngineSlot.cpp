/*
 * Holds the calc engine's slot, null until assigned, and tells whether it was built.
 */
#include "write/WriteJob.h"

namespace logicwiz::write {

bool calcEngineBuilt()
{
#ifdef NLW_HAVE_CALC_HOST
    return true;
#else
    return false;
#endif
}

CalcEngine& calcEngine()
{
    static CalcEngine engine = nullptr;
    return engine;
}

} // namespace logicwiz::write
