// Every test program runs inside one QApplication on the offscreen platform, as the wizard's
// dialogs and browser views need a GUI application and an event loop. The user's configuration
// and cache folders point at fresh temporary folders, so that what the wizard remembers per user
// (the recently used statements, the catalogue's cache file) never reaches the real ones and
// never leaks between runs; the shell's language settings are dropped, so the tests' locales
// decide the language. The library is started as a host's first call starts it.
#include "library/LibraryStart.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The language comes from LC_ALL, LC_MESSAGES and LANG as each test sets them, starting from
    // a neutral UTF-8 locale whatever the shell's: a LANGUAGE or LC_ALL of the shell would go
    // before them.
    qunsetenv("LANGUAGE");
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", "C.UTF-8");
    QTemporaryDir config;
    if (config.isValid())
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QTemporaryDir cache;
    if (cache.isValid())
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QApplication app(argc, argv);
    // As the C interface does before its first call; a test's stand-ins replace what it put in.
    nlw::startLibrary();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
