#include "PickerHarness.h"

#include "GeneratedCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <QWindow>

namespace nlw::bench {

void prepareLibraryFolder(const QString& folder, int statements)
{
    const QString shipped = QStringLiteral(NLW_BINARY_DIR "/lib/");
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

void flushEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void showHostWindow(QWidget& window)
{
    window.resize(800, 600);
    PaintWatch paint([](QWidget* w, const void* host) { return w->window() == host; }, &window);
    window.show();
    paint.wait(5000);
    flushEvents();
}

PaintWatch::PaintWatch(Wanted wanted, const void* context) : wanted_(wanted), context_(context)
{
    QCoreApplication::instance()->installEventFilter(this);
}

PaintWatch::~PaintWatch()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        wanted_(static_cast<QWidget*>(watched), context_))
        painted_ = true;
    return false;
}

bool PaintWatch::wait(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!painted_ && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return painted_;
}

} // namespace nlw::bench
