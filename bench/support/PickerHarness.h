#pragma once
// What the benchmarks that open the picker in a child process share: the library folder with
// the shipped or a generated catalogue, the host window a person's process has, and waiting for
// a widget's paint.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace nlw {
class clsZuLogicFuncWiz;
namespace host {
class MemoryApplication;
class MemoryWorkbook;
} // namespace host
} // namespace nlw

namespace nlw::bench {

// The environment the picker benchmarks run in, set before any Qt object: the offscreen
// platform unless QT_QPA_PLATFORM names one (xcb under Xvfb for a real window system), and a
// fixed UTF-8 locale, so that the texts and the search fold alike on every machine.
void useBenchEnvironment();

// A library folder for the wizard: the shipped catalogue (statements 0) or a generated one of
// that many statements, 500 to a category, and the shipped texts.
void prepareLibraryFolder(const QString& folder, int statements);

// The library folder prepared for that many statements, made once per size in this process.
const QString& libraryFolderOf(int statements);

// Runs this program again with args and the catalogue's cache folder set to cacheFolder (none
// when empty): the lines it printed, or nothing when it failed or ran past five minutes.
QList<QByteArray> runChild(const QStringList& args, const QString& cacheFolder);

// A cache folder for that many statements, made once per size in this process, into which
// prime(folder) had a child write the cache file.
const QString& cacheFolderOf(int statements, const std::function<void(const QString&)>& prime);

// Deferred deletes and posted events, a few rounds.
void flushEvents();

// Shows a main window and waits until it is exposed and painted, as a spreadsheet host's
// window is before the wizard is asked for.
void showHostWindow(QWidget& window);

// A child process as a host has it when it asks for the wizard: the library started, the
// host's window shown, the data in folder, a workbook in an in-memory spreadsheet and the
// automation object with the server's address set, in worksheet mode. Made after the
// QApplication.
struct ChildHost {
    ChildHost(const QString& folder, const QString& server);
    ~ChildHost();
    std::unique_ptr<QWidget> window;
    std::shared_ptr<nlw::host::MemoryApplication> app;
    std::shared_ptr<nlw::host::MemoryWorkbook> book;
    std::unique_ptr<nlw::clsZuLogicFuncWiz> wizard;
};

// Runs of one iteration each, seven repetitions, in milliseconds of manual time, one per size of
// the catalogue (0 the shipped one).
#define NLW_CHILD_SIZES(...)                                                                       \
    ArgName("statements")                                                                          \
        ->ArgsProduct({{__VA_ARGS__}})                                                             \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Repetitions(7)                                                                           \
        ->ReportAggregatesOnly(true)                                                               \
        ->Unit(benchmark::kMillisecond)

// Notes the paint of any widget for which wanted answers true, from install to remove.
class PaintWatch : public QObject {
public:
    using Wanted = bool (*)(QWidget*, const void* context);
    PaintWatch(Wanted wanted, const void* context);
    ~PaintWatch() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Processes events until a wanted paint, at most timeoutMs; whether it came.
    bool wait(int timeoutMs = 10000);
    void reset() { painted_ = false; }
    bool painted() const { return painted_; }

private:
    Wanted wanted_;
    const void* context_;
    bool painted_ = false;
};

} // namespace nlw::bench
