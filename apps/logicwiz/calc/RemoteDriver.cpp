#include "calc/RemoteDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace logicwiz::calc {

namespace {

constexpr int RetryMilliseconds = 50;
constexpr int RequestBoundMilliseconds = 15000;

QWidget* visibleWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == name)
            return w;
    }
    return nullptr;
}

void click(QWidget* target, QPoint at)
{
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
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
    retry_.setSingleShot(true);
    retry_.setInterval(RetryMilliseconds);
    connect(&retry_, &QTimer::timeout, this, &RemoteDriver::next);
    connect(&socket_, &QLocalSocket::readyRead, this, &RemoteDriver::readRequests);
    socket_.connectToServer(path);
    if (socket_.waitForConnected(5000)) {
        socket_.write(
            QStringLiteral("hello %1\n").arg(QCoreApplication::applicationPid()).toUtf8());
        socket_.flush();
    }
}

void RemoteDriver::readRequests()
{
    while (socket_.canReadLine())
        queue_ << QString::fromUtf8(socket_.readLine()).chopped(1);
    if (!waiting_)
        next();
}

void RemoteDriver::next()
{
    while (!queue_.isEmpty()) {
        if (!waiting_) {
            waiting_ = true;
            deadline_ = QDeadlineTimer(RequestBoundMilliseconds);
        }
        QString answer = perform(queue_.first());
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
    }
}

QString RemoteDriver::perform(const QString& request)
{
    const QString verb = request.section(QLatin1Char(' '), 0, 0);
    const QString windowName = request.section(QLatin1Char(' '), 1, 1);
    const QString controlName = request.section(QLatin1Char(' '), 2, 2);
    const QString rest = request.section(QLatin1Char(' '), 3);
    if (verb == QLatin1String("status"))
        return QStringLiteral("ok ") + status_();
    QWidget* window = visibleWindow(windowName);
    if (verb == QLatin1String("gone"))
        return window ? QString() : QStringLiteral("ok");
    if (!window)
        return QString();
    if (verb == QLatin1String("wait"))
        return QStringLiteral("ok");
    auto* control = window->findChild<QWidget*>(controlName);
    if (!control || !control->isVisible() || !control->isEnabled())
        return QString();
    if (verb == QLatin1String("click")) {
        click(control, control->rect().center());
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("type")) {
        control->setFocus(Qt::MouseFocusReason);
        click(control, control->rect().center());
        typeText(QApplication::focusWidget() ? QApplication::focusWidget() : control, rest);
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("select")) {
        auto* list = qobject_cast<QListWidget*>(control);
        if (!list)
            return QStringLiteral("error not a list: ") + controlName;
        const auto items = list->findItems(rest, Qt::MatchExactly);
        if (items.isEmpty())
            return QString();
        list->scrollToItem(items.first());
        click(list->viewport(), list->visualItemRect(items.first()).center());
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("tab")) {
        auto* tabs = qobject_cast<QTabWidget*>(control);
        bool number = false;
        const int index = rest.toInt(&number);
        if (!tabs || !number || index < 0 || index >= tabs->count())
            return QStringLiteral("error no such tab: ") + request;
        click(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
        return QStringLiteral("ok");
    }
    return QStringLiteral("error unknown request: ") + request;
}

} // namespace logicwiz::calc
