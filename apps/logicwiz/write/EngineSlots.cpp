/*
 * Holds the two engine slots, null until assigned through the returned references, as
 * MemoryEngine.cpp does during static initialisation.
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

Engine& memoryEngine()
{
    static Engine engine = nullptr;
    return engine;
}

Engine& calcEngine()
{
    static Engine engine = nullptr;
    return engine;
}

} // namespace logicwiz::write
