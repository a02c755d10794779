#pragma once
// Closing an overlay that is no popup (it leaves the keyboard to a text field) when the mouse
// is pressed anywhere else in its window, as a popup would close.
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace nlw::ui {

class ClickAway final : public QObject {
public:
    // pressedAway runs for a mouse press in window outside every widget of inside (and their
    // children), while watching; the press itself goes on to where it was aimed.
    ClickAway(QWidget* window, QList<QWidget*> inside, std::function<void()> pressedAway);
    ~ClickAway() override;
    ClickAway(const ClickAway&) = delete;
    ClickAway& operator=(const ClickAway&) = delete;

    void watch(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    QList<QPointer<QWidget>> inside_;
    std::function<void()> pressedAway_;
    bool watching_ = false;
};

} // namespace nlw::ui
