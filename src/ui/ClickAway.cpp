/*
 * Runs a callback when a mouse button is pressed in one window but outside a given set of its
 * widgets. While watching is on, the object filters the events of the whole application, and it
 * lets every press go on to its target.
 */
#include "ui/ClickAway.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace nlw::ui {

ClickAway::ClickAway(QWidget* window, QList<QWidget*> inside, std::function<void()> pressedAway)
    : window_(window), pressedAway_(std::move(pressedAway))
{
    for (QWidget* widget : inside)
        inside_ << widget;
}

ClickAway::~ClickAway()
{
    watch(false);
}

void ClickAway::watch(bool on)
{
    // A repeated call changes nothing, so the destructor can switch off a watch that never ran.
    if (on == watching_)
        return;
    watching_ = on;
    // The press goes to the widget under the mouse, not to its window: only the application
    // sees them all.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool ClickAway::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() || !window_)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_)
        return false;
    // A press on a descendant of a listed widget counts as inside.
    const bool within = std::any_of(inside_.cbegin(), inside_.cend(), [widget](const auto& w) {
        return w && (w == widget || w->isAncestorOf(widget));
    });
    if (!within && pressedAway_)
        pressedAway_();
    return false;
}

} // namespace nlw::ui
