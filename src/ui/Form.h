#pragma once
// Base of every dialog of the wizard (the picker and the statement pages): a fixed-border
// window whose behaviour lives in its handlers. Forms are created, loaded and unloaded only by
// the form registry of their session (FormRegistry.h), which runs Form_Load after construction
// and destroys the form on unload. A form keeps the session it was made for and reads nothing
// else of the wizard's.
#include "entry/WizardSession.h"
#include "host/ExcelHost.h"
#include "host/WorkbookEvents.h"

#include <QDialog>
#include <QList>
#include <QPoint>

#include <optional>

class QWindow;

namespace nlw::ui {

class Form : public QDialog {
    Q_OBJECT
public:
    ~Form() override;

    // The session the form serves.
    WizardSession& session() const { return session_; }

    // The form's collection of controls (every child widget), as the font component takes it.
    QList<QWidget*> controls() const;

    // True from the start of the form's unload; the registry has forgotten it by then.
    bool isUnloading() const { return unloading_; }
    // True while the form runs its own modal loop.
    bool isShownModal() const { return modalDepth_ > 0; }

    // Puts the form over the middle of the owner window (or of the screen when there is none),
    // inside the screen. Done before the window is created, the window manager places it by its
    // frame, as every later placement does.
    void placeOverOwner(QWindow* owner);

    // Shows the form without blocking and brings it to the front.
    void showModeless();
    // Shows the form modally; returns when it is hidden or unloaded.
    void showModal();

    // The form's Top and Left in twips: where its window frame is, on every form alike.
    double top() const;
    double left() const;
    void setTop(double twips);
    void setLeft(double twips);

signals:
    // Emitted once, when the form starts to unload.
    void unloaded();

protected:
    Form(const QString& formName, WizardSession& session);

    // Runs once, right after construction, when the form is loaded.
    virtual void Form_Load() {}
    // Runs when the form unloads, before it is destroyed.
    virtual void Form_Unload() {}
    // Runs whenever the form becomes the active window.
    virtual void Form_Activate() {}
    // Runs for the Escape key; forms press their cancel button here.
    virtual void escapePressed() {}
    // Excel's WorkbookBeforeClose, once linked.
    virtual void xlApp_WorkbookBeforeClose() {}

    // Links the form to the WorkbookBeforeClose event of the Excel application (nothing when
    // there is none). The link ends when the form unloads.
    void linkExcelEvents(const std::shared_ptr<host::Application>& app);
    bool isLinkedToExcel() const { return xlApp_.active(); }

    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool event(QEvent* event) override;

private:
    friend class FormRegistry;
    void runLoad() { Form_Load(); }
    void beginUnload();

    // Places the window frame's top left corner at the point (pixels).
    void moveFrameTo(QPoint frameTopLeft);
    // The frame position: the window's own while it is shown, else the one it is to take.
    QPoint framePosition() const;
    // Once shown: puts right a placement that the platform took for the client area's.
    void checkPlacement();

    WizardSession& session_;
    host::Subscription xlApp_;
    QPoint framePosition_;
    bool hasFramePosition_ = false;
    // A place asked for while hidden, checked when the window shows.
    std::optional<QPoint> pendingPlacement_;

    bool unloading_ = false;
    int modalDepth_ = 0;
};

} // namespace nlw::ui
