#pragma once
// What the benchmarks that open the picker in a child process share: the library folder with
// the shipped or a generated catalogue, the host window a person's process has, and waiting for
// a widget's paint.
#include <QObject>
#include <QString>

class QWidget;

namespace nlw::bench {

// A library folder for the wizard: the shipped catalogue (statements 0) or a generated one of
// that many statements, 500 to a category, and the shipped texts.
void prepareLibraryFolder(const QString& folder, int statements);

// Deferred deletes and posted events, a few rounds.
void flushEvents();

// Shows a main window and waits until it is exposed and painted, as a spreadsheet host's
// window is before the wizard is asked for.
void showHostWindow(QWidget& window);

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
