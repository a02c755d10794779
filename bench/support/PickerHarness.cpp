/*
 * Sets up what a picker benchmark needs and runs its measured part in a fresh process. The parent
 * prepares library and cache folders once per catalogue size, then starts its own executable again
 * through runChild and reads the lines it prints. The child builds a ChildHost, which shows a
 * window and creates the wizard. PaintWatch turns the paint of a chosen widget into something the
 * code can wait for.
 */
#include "PickerHarness.h"

#include "GeneratedCatalogue.h"

#include "entry/clsZuLogicFuncWiz.h"
#include "host/LibraryFolder.h"
#include "host/memory/MemoryApplication.h"
#include "host/memory/MemoryWorkbook.h"
#include "library/LibraryStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <map>
#include <memory>

namespace nlw::bench {

void prepareLibraryFolder(const QString& folder, int statements)
{
    const QString shipped = QStringLiteral(NLW_BUILD_DATADIR "/");
    // QFile::copy makes no folders and replaces no existing file, so the subfolder comes first and
    // the folder should be fresh.
    QDir().mkpath(folder + QStringLiteral("/texts"));
    for (const char* name : {"texts/en.xml", "texts/de.xml"})
        QFile::copy(shipped + QLatin1String(name), folder + u'/' + QLatin1String(name));
    if (statements == 0) {
        for (const char* name : {"NorvoLogicCatg.xml", "NorvoLogicDesc.xml"})
            QFile::copy(shipped + QLatin1String(name), folder + u'/' + QLatin1String(name));
        return;
    }
    if (!writeCatalogue(generateCatalogue(statements, 500), folder))
        qFatal("cannot write the catalogue into %s", qPrintable(folder));
}

const QString& libraryFolderOf(int statements)
{
    // The static map keeps each temporary folder until the process exits, when its destructor
    // removes it. The paths are kept beside it because path() returns a value and this function
    // returns a reference, which stays valid as the map grows.
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    static std::map<int, QString> paths;
    auto& dir = folders[statements];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        prepareLibraryFolder(dir->path(), statements);
    }
    return paths[statements] = dir->path();
}

QList<QByteArray> runChild(const QStringList& args, const QString& cacheFolder)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"),
               cacheFolder.isEmpty() ? QStringLiteral("/dev/null/no-cache-folder") : cacheFolder);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    // A child that cannot start also ends up here, since waiting for it fails.
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return {};
    // Output that ends in a newline gives a last, empty element: "a\nb\n" becomes "a", "b" and "".
    return child.readAllStandardOutput().split('\n');
}

const QString& cacheFolderOf(int statements, const std::function<void(const QString&)>& prime)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    static std::map<int, QString> paths;
    auto& dir = folders[statements];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        prime(dir->path());
    }
    return paths[statements] = dir->path();
}

void useBenchEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
}

void flushEvents()
{
    for (int i = 0; i < 3; ++i) {
        // Deferred deletes are sent by name because processEvents alone does not deliver those
        // posted outside an event loop. Handling one round may post more, hence the repeats.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void showHostWindow(QWidget& window)
{
    window.resize(800, 600);
    // The watch is installed before show(), so the first paint cannot slip past it. A paint of any
    // child widget counts, as window() leads to the same host.
    PaintWatch paint([](QWidget* w, const void* host) { return w->window() == host; }, &window);
    window.show();
    paint.wait(5000);
    flushEvents();
}

ChildHost::ChildHost(const QString& folder, const QString& server)
{
    startLibrary();
    window = std::make_unique<QMainWindow>();
    showHostWindow(*window);
    // The data folder is set before the wizard is created, so the wizard never sees another one.
    setDataFolderOverride(folder);
    app = host::MemoryApplication::create();
    book = app->newWorkbook({QStringLiteral("Sheet1")});
    wizard = std::make_unique<clsZuLogicFuncWiz>();
    wizard->SetWebServer(server);
    wizard->bOtherModule(AutomationFalse);
}

// Defined here because the header only declares the member types, and unique_ptr needs the
// complete type to delete it.
ChildHost::~ChildHost() = default;

PaintWatch::PaintWatch(Wanted wanted, const void* context) : wanted_(wanted), context_(context)
{
    // A filter on the application sees the events of all widgets, including those created later.
    // The context is kept as a bare pointer and must outlive the watch.
    QCoreApplication::instance()->installEventFilter(this);
}

PaintWatch::~PaintWatch()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* event)
{
    // The type check guards the cast, since objects other than widgets receive events here too.
    // The flag is set just before the widget handles its paint, and returning false lets that
    // paint go ahead.
    if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        wanted_(static_cast<QWidget*>(watched), context_))
        painted_ = true;
    return false;
}

bool PaintWatch::wait(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // A paint noted earlier ends the wait at once, so call reset() before waiting for another.
    while (!painted_ && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return painted_;
}

} // namespace nlw::bench
