// Picker load, from EditFuncWiz to the picker shown (offscreen, no server): with the shipped
// catalogue and with a generated 10,000-statement catalogue, every text block filled. Reports
// the time per load (median over the repetitions) and the time of each load step.
#include "entry/WizardState.h"
#include "entry/clsZuLogicFuncWiz.h"
#include "host/LibraryFolder.h"
#include "host/memory/MemoryApplication.h"
#include "picker/PickerLoadTrace.h"
#include "picker/frmPasteLogicFnc.h"
#include "ui/FormRegistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Stops the benchmark when the file can't be opened, so no load is timed against a missing file.
// An existing file is truncated, and the text is flushed when the QFile goes out of scope, before
// the caller goes on.
void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text.toUtf8());
}

// Every one of the seven blocks holds its full hundred texts.
QString fullTexts()
{
    QString xml = QStringLiteral("<texts language=\"en\"><shared><text id=\"1\">Norvo</text>"
                                 "<text id=\"2\">Wizard</text></shared><logic>"
                                 "<text id=\"200\">7</text>");
    // Ids 201 to 207 each carry 100, the number of texts the loop below gives each block.
    for (int k = 1; k <= 7; ++k)
        xml += QStringLiteral("<text id=\"%1\">100</text>").arg(200 + k);
    xml += QStringLiteral("<text id=\"2000\">Statement Wizard</text>");
    for (int k = 0; k < 7; ++k) {
        // Block 0 takes ids 2001 to 2100 and block 6 ends at 2700. Counting from 1 keeps
        // neighbouring blocks from sharing an id and leaves 2000 to the title above.
        for (int i = 1; i <= 100; ++i)
            xml += QStringLiteral("<text id=\"%1\">Text %1</text>").arg(2000 + 100 * k + i);
    }
    return xml + QStringLiteral("</logic></texts>");
}

// A catalogue folder: the shipped files, or generated ones with the given size.
class CatalogueFolder {
public:
    explicit CatalogueFolder(int generatedStatements)
    {
        const QString shipped = QStringLiteral(NLW_BINARY_DIR "/lib/");
        // QFile doesn't create missing folders, so texts must exist before en.xml is written.
        QDir().mkpath(dir_.filePath(QStringLiteral("texts")));
        writeFile(dir_.filePath(QStringLiteral("texts/en.xml")), fullTexts());
        if (generatedStatements == 0) {
            for (const char* name : {"NorvoLogicCatg.xml", "NorvoLogicDesc.xml"})
                QFile::copy(shipped + QString::fromLatin1(name),
                            dir_.filePath(QString::fromLatin1(name)));
            return;
        }
        const int perCategory = 500;
        QString categories = QStringLiteral("<catalogue>");
        QString descriptions = QStringLiteral("<statements>");
        for (int i = 0; i < generatedStatements; ++i) {
            // Every 500th statement closes the category before it and opens the next: i = 500 ends
            // Category 0 and starts Category 1, while i = 0 has nothing to close. The last
            // category is closed when the file is written, so 10,000 statements make Category 0 to
            // Category 19.
            if (i % perCategory == 0)
                categories += QStringLiteral("%1<category name=\"Category %2\">")
                                  .arg(i ? QStringLiteral("</category>") : QString())
                                  .arg(i / perCategory);
            const QString name = QStringLiteral("STMT.%1").arg(i);
            categories += QStringLiteral("<statement>%1</statement>").arg(name);
            // The name fills each %1, and the application number cycles from 1 to 5, so i = 7
            // gives LGF03, s7.htm and a7.
            descriptions +=
                QStringLiteral("<statement name=\"%1\"><parmCnt>3</parmCnt><AppName>LGF0%2"
                               "</AppName><Formular>%1 x</Formular><FormularOpt><o>A</o><o>B"
                               "</o><o>C</o></FormularOpt><ShortDesc>s%3.htm</ShortDesc>"
                               "<LongDesc>a%3</LongDesc><SampleCode>%1 A</SampleCode>"
                               "</statement>")
                    .arg(name)
                    .arg(1 + i % 5)
                    .arg(i);
        }
        writeFile(dir_.filePath(QStringLiteral("NorvoLogicCatg.xml")),
                  categories + QStringLiteral("</category></catalogue>"));
        writeFile(dir_.filePath(QStringLiteral("NorvoLogicDesc.xml")),
                  descriptions + QStringLiteral("</statements>"));
    }
    QString path() const { return dir_.path(); }

private:
    // Deletes the folder on destruction, so this object must outlive each load that reads from it.
    QTemporaryDir dir_;
};

void flush()
{
    // processEvents alone leaves deferred deletions pending here, so they are sent explicitly.
    // Further rounds catch events posted by the destructors of the round before.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void pickerLoad(benchmark::State& state, int generatedStatements)
{
    CatalogueFolder folder(generatedStatements);
    nlw::setLibraryFolderOverride(folder.path());
    auto app = nlw::host::MemoryApplication::create();
    auto book = app->newWorkbook();
    nlw::clsZuLogicFuncWiz wizard;
    wizard.SetWebServer(QStringLiteral("http://127.0.0.1:9"));
    wizard.bOtherModule(nlw::AutomationFalse);

    // Time of every top-level load step, summed over the iterations.
    std::map<QString, double> stepMs;
    QElapsedTimer clock;
    std::map<QString, qint64> started;
    int depth = 0;
    // Only the outermost step is charged. For begin A, begin B, end B, end A the depth goes 1, 2,
    // 1, 0, so B's time counts within A and isn't added twice. The lambda holds references to
    // locals of this function.
    auto previous = nlw::picker::setLoadTraceObserver([&](const QString& step, bool begin) {
        if (begin) {
            if (depth++ == 0)
                started[step] = clock.nsecsElapsed();
        } else if (--depth == 0) {
            stepMs[step] += (clock.nsecsElapsed() - started[step]) / 1e6;
        }
    });

    for (auto _ : state) {
        // Restarted for each load; the observer reads the same clock, so a step has to begin and
        // end within one iteration.
        clock.start();
        wizard.EditFuncWiz(book, QString());
        QCoreApplication::processEvents(); // the first paint of the shown dialog
        auto* picker = nlw::ui::loadedForm<nlw::picker::frmPasteLogicFnc>();
        if (!picker || !picker->isVisible())
            state.SkipWithError("the picker is not shown");
        // Recorded in seconds, before the forms are unloaded, so teardown stays out of the result.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        nlw::ui::FormRegistry::current().unloadAll();
        flush();
    }
    // Must happen before returning, as the observer refers to locals that are about to go.
    nlw::picker::setLoadTraceObserver(previous);
    // kAvgIterations divides the sum by the iterations: 40 ms over 20 loads is reported as 2.
    for (const auto& [step, ms] : stepMs)
        state.counters[step.toStdString() + "_ms"] =
            benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
    // The temporary folder disappears on return, so the override must not keep pointing to it.
    nlw::setLibraryFolderOverride(QString());
}

// Each repetition calls pickerLoad again, with a new folder and wizard, and averages its 20 loads.
BENCHMARK_CAPTURE(pickerLoad, shipped_catalogue, 0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5);
BENCHMARK_CAPTURE(pickerLoad, catalogue_10000_statements, 10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
