#include "ui/ShortcutFirst.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace nlw::ui {

namespace {

// One filter for the application: the ShortcutOverride goes to the focus widget before the
// widget's own handling, and a refused one climbs to its parents, which are refused as well.
class ShortcutsFirst final : public QObject {
public:
    explicit ShortcutsFirst(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

    void add(QShortcut* shortcut)
    {
        std::erase_if(shortcuts_, [](const QPointer<QShortcut>& s) { return s.isNull(); });
        shortcuts_.emplace_back(shortcut);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        const bool reserved =
            std::any_of(shortcuts_.cbegin(), shortcuts_.cend(), [&](const QPointer<QShortcut>& s) {
                const auto* owner = s ? qobject_cast<const QWidget*>(s->parent()) : nullptr;
                return owner && s->isEnabled() && owner->window() == window && s->key() == pressed;
            });
        if (!reserved)
            return false;
        event->ignore();
        return true;
    }

private:
    std::vector<QPointer<QShortcut>> shortcuts_;
};

} // namespace

void takeBeforeFields(QShortcut* shortcut)
{
    static QPointer<ShortcutsFirst> filter;
    if (!filter)
        filter = new ShortcutsFirst(qApp);
    filter->add(shortcut);
}

} // namespace nlw::ui
