/*
 * Keeps the command table in a function-local static, so registrars in other files can fill it
 * during static initialization, in whatever order they run.
 */
#include "Command.h"

namespace logicwiz {

std::map<QString, CommandInfo>& commands()
{
    static std::map<QString, CommandInfo> table;
    return table;
}

ProgramArguments& programArguments()
{
    static ProgramArguments arguments;
    return arguments;
}

} // namespace logicwiz
