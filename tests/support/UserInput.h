#pragma once
// A person's hands in a dialog test: mouse clicks at the widgets' real positions (list rows at
// their visual rectangles, tabs at their tab rectangles, buttons at their centres), and keys
// typed into whatever has the focus, as the window system would deliver them.
#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>

namespace nlw::test {

// Waits until the widget's window is the active one, as it is when a person works in it.
inline bool activate(QWidget* widget)
{
    QWidget* window = widget->window();
    if (QApplication::activeWindow() != window) {
        window->raise();
        window->activateWindow();
    }
    // A window counts as active for Qt while a transient window of its own has the focus, and
    // before the window manager has handed it over: wait for the window itself.
    return QTest::qWaitForWindowActive(window, 5000) &&
           QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// Waits until the window is on the screen and, where a window manager frames windows, framed:
// a person sees a window only then, and a window moved before it is framed may be placed twice.
inline void waitUntilFramed(QWidget* widget)
{
    QWidget* window = widget->window();
    if (!QTest::qWaitForWindowExposed(window, 5000))
        return;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    (void)QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); }, 2000);
    QTest::qWait(50);
}

// Where a row of the list is on the screen: scrolled into view, in viewport coordinates.
inline QPoint rowPoint(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    EXPECT_NE(item, nullptr) << "no row " << row << " in " << list->objectName().toStdString();
    if (!item)
        return {};
    list->scrollToItem(item);
    return list->visualItemRect(item).center();
}

inline void clickRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(list, row));
}

// A double click, as the window system sends it: press, release, then the double click.
inline void doubleClickRow(QListWidget* list, int row)
{
    const QPoint at = rowPoint(list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

inline int rowOf(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? -1 : list->row(found.first());
}

inline void clickTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

inline void clickButton(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// The widget that has the keyboard focus; fails the test when none has it.
inline QWidget* focused()
{
    QWidget* widget = QApplication::focusWidget();
    EXPECT_NE(widget, nullptr) << "nothing has the keyboard focus";
    return widget;
}

// Types the text into whatever has the focus.
inline void type(const QString& text)
{
    if (QWidget* widget = focused())
        QTest::keyClicks(widget, text);
}

// Presses one key (Tab, Enter, Escape, Alt+letter) where the focus is.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* widget = focused())
        QTest::keyClick(widget, key, modifiers);
}

// The access key of a caption: Alt and the letter after its "&". A button pressed by its
// access key shows itself pressed for a moment and clicks when it comes up again: wait for it.
inline void accessKey(char letter)
{
    QWidget* window = QApplication::activeWindow();
    press(
        static_cast<Qt::Key>(Qt::Key_A + (std::toupper(static_cast<unsigned char>(letter)) - 'A')),
        Qt::AltModifier);
    const auto anyDown = [&window] {
        if (!window)
            return false;
        for (auto* button : window->findChildren<QAbstractButton*>()) {
            if (button->isDown())
                return true;
        }
        return false;
    };
    QPointer<QWidget> guard(window);
    for (int i = 0; i < 200 && guard && anyDown(); ++i)
        QTest::qWait(5);
}

} // namespace nlw::test
