#include "ui/Form.h"

#include "ui/FormRegistry.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPointer>

namespace nlw::ui {

Form::Form(const QString& formName)
{
    setObjectName(formName);
    // Fixed border, close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
}

Form::~Form() = default;

QList<QWidget*> Form::controls() const
{
    return findChildren<QWidget*>();
}

void Form::showModeless()
{
    show();
    raise();
    activateWindow();
}

void Form::showModal()
{
    QPointer<Form> guard(this);
    ++modalDepth_;
    exec();
    if (guard)
        --modalDepth_;
}

double Form::top() const
{
    return formTopTwips(this);
}
double Form::left() const
{
    return formLeftTwips(this);
}
void Form::setTop(double twips)
{
    moveFormTwips(this, twips, left());
}
void Form::setLeft(double twips)
{
    moveFormTwips(this, top(), twips);
}

void Form::linkExcelEvents(const std::shared_ptr<host::Application>& app)
{
    if (!app)
        return;
    xlApp_ = app->workbookEvents().subscribeBeforeClose(
        [this](const std::shared_ptr<host::Workbook>&, bool&) { xlApp_WorkbookBeforeClose(); });
}

void Form::beginUnload()
{
    unloading_ = true;
    xlApp_.reset();
    Form_Unload();
    emit unloaded();
    // Ends a modal loop as well; a hidden form stays hidden.
    if (isVisible())
        done(QDialog::Rejected);
}

void Form::closeEvent(QCloseEvent* event)
{
    // The window's close box unloads the form and changes nothing else; Cancel is a button.
    event->accept();
    if (!unloading_)
        FormRegistry::current().unload(*this);
}

void Form::reject()
{
    // QDialog routes the Escape key here.
    if (!unloading_)
        escapePressed();
}

bool Form::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate && !unloading_)
        Form_Activate();
    return handled;
}

} // namespace nlw::ui
