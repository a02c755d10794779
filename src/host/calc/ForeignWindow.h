#pragma once
// An office window as a QWindow of this process, to own our windows: made once per X11 window
// id and made again when the id changes (another document, a frame made anew).
#include <QGuiApplication>
#include <QWindow>

#include <memory>

namespace nlw::calc {

class ForeignWindow {
public:
    // The window for that id; nullptr for 0 (a headless office) and off the xcb platform,
    // where an X11 id means nothing.
    QWindow* of(long long id)
    {
        if (id == 0 || QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        if (!window_ || id_ != id) {
            window_.reset(QWindow::fromWinId(static_cast<WId>(id)));
            id_ = id;
        }
        return window_.get();
    }

private:
    std::unique_ptr<QWindow> window_;
    long long id_ = 0;
};

} // namespace nlw::calc
