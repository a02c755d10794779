/*
 * Takes request lines from a local socket and serves them one at a time, in the order they came.
 * readRequests() queues the lines, and next() works on the head of the queue through perform(),
 * which either answers, asks for another try with an empty string, or answers and hands back input
 * to give. That input goes through the event loop, so it runs after the answer is written, and
 * pendingInput_ holds the next request back until it starts. waiting_ and deadline_ belong to the
 * request at the head; retry_ brings next() back while something is missing.
 */
#include "calc/RemoteDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace logicwiz::calc {

namespace {

// The pause between two tries; with the bound below, a request gets about 300 tries at most (15000
// / 50).
constexpr int RetryMilliseconds = 50;
constexpr int RequestBoundMilliseconds = 15000;

// Hidden windows are passed over, so a dialog that was closed but not deleted counts as gone.
QWidget* visibleWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == name)
            return w;
    }
    return nullptr;
}

// Both events are delivered synchronously: if a handler opens a modal dialog with its own loop,
// this returns only after that dialog closes.
void click(QWidget* target, QPoint at)
{
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The buttons argument is the state after the event: left is down after the press, nothing
    // after the release.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        // Latin letters and digits have key codes equal to their upper-case character: 'a' gives
        // 0x41, Qt::Key_A, while the event's text keeps the small letter. Punctuation and spaces
        // go out as Key_unknown, and an edit box inserts them from the text alone.
        const int key = c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// Where a person points: a widget and a point in it.
struct Spot {
    // Guarded, because the click comes later through the event loop, when the widget may have been
    // deleted.
    QPointer<QWidget> widget;
    QPoint at;
};

// The list row with that text, scrolled into view; no widget while there is no such row.
Spot rowSpot(QListWidget* list, const QString& text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    if (items.isEmpty())
        return {};
    // Scroll first: visualItemRect() depends on the scroll position, and its result is in the
    // coordinates of the viewport, which is also where an item view takes its mouse events. Among
    // rows with equal text the first is used.
    list->scrollToItem(items.first());
    return {list->viewport(), list->visualItemRect(items.first()).center()};
}

// The tab of that index given as text; no widget when there is none.
Spot tabSpot(QTabWidget* tabs, const QString& indexText)
{
    bool number = false;
    const int index = indexText.toInt(&number);
    // Tabs count from 0: with three tabs, 0 to 2 pass, while 3, -1, an empty text or a word gives
    // no spot.
    if (!number || index < 0 || index >= tabs->count())
        return {};
    return {tabs->tabBar(), tabs->tabBar()->tabRect(index).center()};
}

void clickAt(const Spot& spot)
{
    if (spot.widget)
        click(spot.widget, spot.at);
}

} // namespace

std::unique_ptr<RemoteDriver> RemoteDriver::fromEnvironment(std::function<QString()> status)
{
    const QString path = qEnvironmentVariable("LOGICWIZ_TEST_DRIVER");
    if (path.isEmpty())
        return nullptr;
    return std::unique_ptr<RemoteDriver>(new RemoteDriver(path, std::move(status)));
}

RemoteDriver::RemoteDriver(const QString& path, std::function<QString()> status)
    : status_(std::move(status))
{
    // Single shot, because next() starts it again whenever it has to wait.
    retry_.setSingleShot(true);
    retry_.setInterval(RetryMilliseconds);
    connect(&retry_, &QTimer::timeout, this, &RemoteDriver::next);
    connect(&socket_, &QLocalSocket::readyRead, this, &RemoteDriver::readRequests);
    socket_.connectToServer(path);
    // Blocks for up to 5 s. Without a connection no greeting goes out and the object stays idle,
    // as no request can arrive.
    if (socket_.waitForConnected(5000)) {
        socket_.write(
            QStringLiteral("hello %1\n").arg(QCoreApplication::applicationPid()).toUtf8());
        socket_.flush();
    }
}

void RemoteDriver::readRequests()
{
    // An incomplete line stays in the socket's buffer until the rest arrives; chopped(1) takes off
    // the line feed.
    while (socket_.canReadLine())
        queue_ << QString::fromUtf8(socket_.readLine()).chopped(1);
    // While the head request is being retried, the timer already drives next(), so new lines just
    // queue behind it.
    if (!waiting_)
        next();
}

void RemoteDriver::next()
{
    while (!queue_.isEmpty()) {
        // A request sees what the input before it did.
        if (pendingInput_ > 0) {
            // The input is delivered by the event loop, so this loop has to be left for it to run;
            // the timer brings us back.
            retry_.start();
            return;
        }
        // Set at the first try only, so that the retries share one deadline instead of each
        // starting a new one.
        if (!waiting_) {
            waiting_ = true;
            deadline_ = QDeadlineTimer(RequestBoundMilliseconds);
        }
        std::function<void()> action;
        QString answer = perform(queue_.first(), action);
        // The deadline is looked at after the try, so each request is tried at least once and a
        // late success still counts.
        if (answer.isEmpty()) {
            if (!deadline_.hasExpired()) {
                retry_.start();
                return;
            }
            answer = QStringLiteral("error not there within 15 s: ") + queue_.first();
        }
        waiting_ = false;
        queue_.removeFirst();
        socket_.write(answer.toUtf8() + '\n');
        socket_.flush();
        // Input may open a modal window whose loop runs until it closes; the answer is out
        // first, and the next request is served inside that loop.
        if (action) {
            // Counted as the input is queued, so the next turn of this loop already sees it and
            // holds the following request back.
            ++pendingInput_;
            QMetaObject::invokeMethod(
                this,
                [this, action] {
                    --pendingInput_; // before the input, which may not return for a while
                    action();
                },
                Qt::QueuedConnection);
        }
    }
}

QString RemoteDriver::perform(const QString& request, std::function<void()>& action)
{
    const QString verb = request.section(QLatin1Char(' '), 0, 0);
    const QString windowName = request.section(QLatin1Char(' '), 1, 1);
    const QString controlName = request.section(QLatin1Char(' '), 2, 2);
    // Takes everything from the fourth word on, spaces included: "select wizard list Net total"
    // gives "Net total". Window and control names therefore cannot contain spaces.
    const QString rest = request.section(QLatin1Char(' '), 3);
    if (verb == QLatin1String("status"))
        return QStringLiteral("ok ") + status_();
    QWidget* window = visibleWindow(windowName);
    // Has to come before the check for a missing window, since here a missing window is the
    // success.
    if (verb == QLatin1String("gone"))
        return window ? QString() : QStringLiteral("ok");
    if (!window)
        return QString();
    if (verb == QLatin1String("wait"))
        return QStringLiteral("ok");
    // Keys go to the active window: typed before a new window is activated, they land in the
    // window that had the focus.
    if (verb == QLatin1String("active"))
        return QApplication::activeWindow() == window ? QStringLiteral("ok") : QString();
    if (verb == QLatin1String("window"))
        return QStringLiteral("ok %1").arg(window->winId());
    if (verb == QLatin1String("title"))
        return QStringLiteral("ok ") + window->windowTitle();
    auto* control = window->findChild<QWidget*>(controlName);
    // A hidden or disabled control counts as not there yet, as a person could not use it either.
    if (!control || !control->isVisible() || !control->isEnabled())
        return QString();
    if (verb == QLatin1String("text")) {
        // The "ok " in front keeps the answer non-empty for an empty control; a bare empty text
        // would be taken as a wish to retry.
        if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
            return QStringLiteral("ok ") + edit->toPlainText();
        if (auto* line = qobject_cast<QLineEdit*>(control))
            return QStringLiteral("ok ") + line->text();
        if (auto* label = qobject_cast<QLabel*>(control))
            return QStringLiteral("ok ") + label->text();
        return QStringLiteral("error no text in ") + controlName;
    }
    if (verb == QLatin1String("selected")) {
        auto* list = qobject_cast<QListWidget*>(control);
        if (!list)
            return QStringLiteral("error not a list: ") + controlName;
        const QListWidgetItem* current = list->currentItem();
        return current && current->isSelected() && current->text() == rest ? QStringLiteral("ok")
                                                                           : QString();
    }
    if (verb == QLatin1String("size")) {
        // Laid out once the window is on the screen; a word-wrapped text says the height it
        // needs at its width.
        const QSize hint = control->sizeHint();
        const int needed = control->hasHeightForWidth() ? control->heightForWidth(control->width())
                                                        : hint.height();
        return QStringLiteral("ok %1 %2 %3 %4")
            .arg(control->width())
            .arg(control->height())
            .arg(control->hasHeightForWidth() ? control->minimumSizeHint().width() : hint.width())
            .arg(needed);
    }
    QPointer<QWidget> target(control);
    if (verb == QLatin1String("click")) {
        action = [target] {
            if (target)
                click(target, target->rect().center());
        };
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("type")) {
        action = [target, rest] {
            if (!target)
                return;
            target->setFocus(Qt::MouseFocusReason);
            click(target, target->rect().center());
            // The click may move the focus, for instance to a field inside the control, so the
            // keys go to whichever widget has it now, or to the control when none has.
            typeText(QApplication::focusWidget() ? QApplication::focusWidget() : target.data(),
                     rest);
        };
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("select")) {
        auto* list = qobject_cast<QListWidget*>(control);
        if (!list)
            return QStringLiteral("error not a list: ") + controlName;
        // Looked up before answering, so a list that is still being filled leads to a retry, not
        // to an "ok" without a click.
        const Spot row = rowSpot(list, rest);
        if (!row.widget)
            return QString();
        action = [row] { clickAt(row); };
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("tab")) {
        auto* tabs = qobject_cast<QTabWidget*>(control);
        // Unlike a missing list row, a missing tab is an error at once and is not retried.
        const Spot tab = tabs ? tabSpot(tabs, rest) : Spot{};
        if (!tab.widget)
            return QStringLiteral("error no such tab: ") + request;
        action = [tab] { clickAt(tab); };
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("where")) {
        Spot spot{control, control->rect().center()};
        // A row or tab is looked for only when the request names one; otherwise the point stays
        // the control's centre.
        if (auto* list = qobject_cast<QListWidget*>(control); list && !rest.isEmpty()) {
            spot = rowSpot(list, rest);
            if (!spot.widget)
                return QString();
        } else if (auto* tabs = qobject_cast<QTabWidget*>(control); tabs && !rest.isEmpty()) {
            spot = tabSpot(tabs, rest);
            if (!spot.widget)
                return QStringLiteral("error no such tab: ") + request;
        }
        const QPoint global = spot.widget->mapToGlobal(spot.at);
        return QStringLiteral("ok %1 %2").arg(global.x()).arg(global.y());
    }
    return QStringLiteral("error unknown request: ") + request;
}

} // namespace logicwiz::calc
