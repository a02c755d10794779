// A test's hands inside a host process that has no Qt of its own: loaded as an input plugin by
// the application object the wizard library makes (QT_QPA_GENERIC_PLUGINS=nlwtestdriver), it
// connects to the test over logicwiz's test hook ($LOGICWIZ_TEST_DRIVER) and gives the input
// the test asks for at the widgets' real positions.
#include "calc/RemoteDriver.h"

#include <QGenericPlugin>
#include <QGuiApplication>
#include <QTimer>

#include <memory>

namespace {

// The hook's status: the platform the wizard's windows are on.
QString platform()
{
    return QStringLiteral("platform=") + QGuiApplication::platformName();
}

class DriverHolder : public QObject {
public:
    DriverHolder()
    {
        // Connects once the application object is complete: plugins load inside its
        // constructor.
        QTimer::singleShot(
            0, this, [this] { driver_ = logicwiz::calc::RemoteDriver::fromEnvironment(platform); });
    }

private:
    std::unique_ptr<logicwiz::calc::RemoteDriver> driver_;
};

class DriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        return key.compare(QLatin1String("nlwtestdriver"), Qt::CaseInsensitive) == 0
                   ? new DriverHolder
                   : nullptr;
    }
};

} // namespace

#include "DriverPlugin.moc"
