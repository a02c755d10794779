// Time from navigate() to document-complete for a local description page with a linked
// stylesheet and images: the cost a description pane adds to every click in a list.
#include "ui/BrowserView.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A page of `paragraphs` paragraphs, a stylesheet without type attribute and four images.
QString makePage(const QTemporaryDir& dir, int paragraphs)
{
    writeFile(dir.filePath(QStringLiteral("style.css")),
              "p { color: #203040; margin: 2px; } .note { font-weight: bold; }");
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(dir.filePath(QStringLiteral("pic.png")));
    QByteArray html = "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>";
    // The query differs per image, pic.png?0 to pic.png?3, so one file on disk gives four distinct
    // addresses.
    for (int i = 0; i < 4; ++i)
        html += "<img src=\"pic.png?" + QByteArray::number(i) + "\">";
    for (int i = 0; i < paragraphs; ++i)
        html += "<p class=\"note\">Statement description line " + QByteArray::number(i) +
                " with <b>some</b> <i>markup</i>.</p>";
    html += "</body></html>";
    const QString page = dir.filePath(QStringLiteral("PAGE.HTM"));
    writeFile(page, html);
    return page;
}

// Page and view are made once, outside the measured loop, so an iteration covers only a navigation
// in a view that already exists.
void BM_NavigateLocalPage(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString page = makePage(dir, int(state.range(0)));
    nlw::ui::BrowserView view;
    view.resize(500, 400);
    view.show();
    QEventLoop loop;
    // Connected once for all iterations. quit() has no effect on a loop that is not running, so
    // the signal must arrive after exec() has started.
    QObject::connect(&view, &nlw::ui::BrowserView::documentComplete, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        // Bounds the wait at 10 seconds. The timer dies with its iteration, so it cannot end the
        // wait of a later one.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(10000);
        view.navigate(page);
        loop.exec();
        if (view.documentName() != QStringLiteral("PAGE.HTM"))
            state.SkipWithError("page not shown");
    }
}
// Both sizes load the same stylesheet and four images, so the difference between them comes from
// the 480 extra paragraphs.
BENCHMARK(BM_NavigateLocalPage)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, which picks the platform plugin; a platform
    // set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
