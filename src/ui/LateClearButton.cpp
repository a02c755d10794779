/*
 * Puts off a field's clear button by attaching a helper that waits for the field's first paint or
 * first text, switches the button on once and then deletes itself.
 */
#include "ui/LateClearButton.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace nlw::ui {

namespace {

class LateClearButton final : public QObject {
public:
    explicit LateClearButton(QLineEdit* field) : QObject(field), field_(field)
    {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!text.isEmpty())
                enable();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // After the paint, so that the window's first frame does not wait for the icon.
        if (event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            QTimer::singleShot(0, this, &LateClearButton::enable);
        }
        return false;
    }

private:
    void enable()
    {
        if (enabled_)
            return;
        // Both triggers can fire, and deleteLater keeps the helper alive until the event loop
        // runs, so a second call has to stop at this flag.
        enabled_ = true;
        field_->removeEventFilter(this);
        field_->setClearButtonEnabled(true);
        deleteLater();
    }

    QLineEdit* field_;
    bool queued_ = false;
    bool enabled_ = false;
};

} // namespace

void enableClearButtonLate(QLineEdit* field)
{
    // The field is the helper's parent and deletes it if neither trigger ever comes.
    new LateClearButton(field);
}

} // namespace nlw::ui
