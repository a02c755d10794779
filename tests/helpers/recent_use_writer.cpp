// One wizard process remembering statements, for the tests of wizards that remember at the same
// moment: recent_use_writer PREFIX COUNT waits for a line on its standard input (so that the
// test starts all writers at once), then remembers the statements PREFIX-1 to PREFIX-COUNT in
// the recently used list of the configuration folder its environment names.
#include "host/RecentUse.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int count = args.size() == 3 ? args[2].toInt(&ok) : 0;
    if (!ok || count < 1 || count > nlw::host::RecentUseLimit) {
        std::fprintf(stderr, "usage: recent_use_writer PREFIX COUNT (1 to %d)\n",
                     nlw::host::RecentUseLimit);
        return 1;
    }
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    for (int i = 1; i <= count; ++i)
        nlw::host::rememberRecentUse({nlw::host::RecentEntry::Kind::Statement,
                                      QStringLiteral("%1-%2").arg(args[1]).arg(i), QString()});
    return 0;
}
