#include "ui/Form.h"

#include "ui/FormRegistry.h"
#include "ui/Placement.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace nlw::ui {

Form::Form(const QString& formName, WizardSession& session) : session_(session)
{
    setObjectName(formName);
    // Fixed border, close box, no minimise or maximise box: a dialog whose Motif hints offer
    // neither, and whose size is fixed (setClientSizeTwips) before its window maps. Openbox
    // reads the fixed size (no resizing, no maximising) but keeps minimising any dialog, and
    // draws its maximise button, disabled, beside the minimise button.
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

namespace {
// What the window manager's frame adds above and left of a client area, as last seen on a
// shown form. A hidden window that was shown before may have forgotten its own frame, and one
// never shown has not had one yet.
QPoint& knownFrameOffset()
{
    static QPoint offset;
    return offset;
}
} // namespace

QPoint Form::framePosition() const
{
    return !isVisible() && hasFramePosition_ ? framePosition_ : pos();
}

void Form::moveFrameTo(QPoint frameTopLeft)
{
    framePosition_ = frameTopLeft;
    hasFramePosition_ = true;
    pendingPlacement_.reset();
    if (!isVisible())
        pendingPlacement_ = frameTopLeft;
    move(frameTopLeft);
}

void Form::checkPlacement()
{
    if (!pendingPlacement_)
        return;
    const QPoint wanted = *pendingPlacement_;
    const QPoint offset = geometry().topLeft() - frameGeometry().topLeft();
    if (offset.isNull())
        return; // not framed yet
    // Whether a window that was hidden is placed by its frame or by its client area depends on
    // the platform and on what it remembers of the window's frame: a window shown off by just
    // the frame's offset is put where it was asked to be. Any other place is the user's or the
    // window manager's choice and stays.
    if (pos() == wanted) {
        pendingPlacement_.reset();
    } else if (pos() == wanted + offset || pos() == wanted - offset) {
        pendingPlacement_.reset();
        move(wanted);
    }
}

void Form::placeOverOwner(QWindow* owner)
{
    // By the frame's corner, as every form is placed; the frame adds little to the size.
    if (const auto corner = cornerOver(owner, size()))
        moveFrameTo(*corner);
}

double Form::top() const
{
    return pixelsToTwipsY(framePosition().y());
}
double Form::left() const
{
    return pixelsToTwipsX(framePosition().x());
}
void Form::setTop(double twips)
{
    moveFrameTo(QPoint(framePosition().x(), twipsToPixelsY(twips)));
}
void Form::setLeft(double twips)
{
    moveFrameTo(QPoint(twipsToPixelsX(twips), framePosition().y()));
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
        unloadForm(*this);
}

void Form::reject()
{
    // QDialog routes the Escape key here.
    if (!unloading_)
        escapePressed();
}

bool Form::event(QEvent* event)
{
    // A handler may run a nested loop (a modal page) in which this form is deleted.
    QPointer<Form> self(this);
    const bool handled = QDialog::event(event);
    if (!self)
        return handled;
    if (pendingPlacement_ && isVisible()) {
        // The frame becomes known some events after the window shows.
        const QPoint offset = geometry().topLeft() - frameGeometry().topLeft();
        if (!offset.isNull())
            knownFrameOffset() = offset;
        checkPlacement();
        if (event->type() == QEvent::Show) {
            QPointer<Form> self(this);
            QTimer::singleShot(300, this, [self] {
                if (self && self->isVisible())
                    self->checkPlacement();
            });
        }
    }
    if ((event->type() == QEvent::Move || event->type() == QEvent::Show) && isVisible()) {
        const QPoint offset = geometry().topLeft() - frameGeometry().topLeft();
        if (!offset.isNull())
            knownFrameOffset() = offset;
        // Kept while shown, so that a hidden form still tells where it was.
        framePosition_ = pos();
        hasFramePosition_ = true;
    }
    if (event->type() == QEvent::WindowActivate && !unloading_)
        Form_Activate();
    return handled;
}

} // namespace nlw::ui
