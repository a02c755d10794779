#include "picker/ServiceWaitWindow.h"

#include "entry/WizardSession.h"
#include "host/WindowOwnership.h"
#include "text/ServiceWaitTextIds.h"
#include "ui/FormRegistry.h"
#include "ui/Placement.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace nlw::picker {

namespace {

// A text of the loaded text table; the English one where the table lacks it (a text file of
// an older version beside the library).
QString textOr(const TextTable& table, int id, const char* english)
{
    const QString text = table.text(id);
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

// The wizard window the user works in: a modal one first, then the active one, then the
// form shown last.
QWidget* activeWizardWindow(WizardSession& session)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    const std::vector<ui::Form*> forms = ui::FormRegistry::of(session).loadedForms();
    QWidget* active = QApplication::activeWindow();
    // Newest first: the form shown last is the one the user works in.
    const auto newestWhere = [&forms](auto shows) -> ui::Form* {
        const auto it = std::find_if(forms.rbegin(), forms.rend(), shows);
        return it == forms.rend() ? nullptr : *it;
    };
    if (ui::Form* form =
            newestWhere([active](ui::Form* f) { return f == active && f->isVisible(); }))
        return form;
    return newestWhere([](ui::Form* f) { return f->isVisible() && !f->isUnloading(); });
}

QLabel* addLine(QVBoxLayout* layout, const QString& name, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

} // namespace

ServiceWaitWindow::ServiceWaitWindow(WizardSession& session, const QString& serverAddress,
                                     const QString& lastFailure)
    : session_(session)
{
    setObjectName(QStringLiteral("frmServiceWait"));
    // Fixed border and a close box, as the wizard's forms have.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    // Everything else stays blocked while the wait lasts.
    setWindowModality(Qt::ApplicationModal);
    const auto& texts = session.textTable;
    setWindowTitle(texts.text(2000));

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const QString waiting = textOr(texts, texts::WaitingForServer, "Waiting for the admin server…");
    addLine(layout, QStringLiteral("lblWaiting"), waiting);
    if (windowTitle().isEmpty())
        setWindowTitle(waiting);
    addLine(layout, QStringLiteral("lblServerAddress"),
            textOr(texts, texts::WaitingServerAddress, "Server: %1").arg(serverAddress))
        ->setMinimumWidth(320);
    if (!lastFailure.isEmpty())
        addLine(layout, QStringLiteral("lblLastFailure"),
                textOr(texts, texts::WaitingLastFailure, "The request before failed: %1")
                    .arg(lastFailure));

    cancel_ = new QPushButton(textOr(texts, 2002, "&Cancel"));
    cancel_->setObjectName(QStringLiteral("cmdCancelWait"));
    cancel_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &ServiceWaitWindow::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel_);
    layout->addLayout(row);
}

void ServiceWaitWindow::showOverOwner()
{
    QWidget* form = activeWizardWindow(session_);
    QWindow* owner =
        form ? (form->winId(), form->windowHandle()) : FindExcelWindow(session_.excelApp.get());
    winId();
    windowHandle()->setTransientParent(owner);
    adjustSize();
    if (const auto corner = ui::cornerOver(owner, size()))
        move(*corner);
    show();
    raise();
    activateWindow();
    cancel_->setFocus(Qt::OtherFocusReason);
}

void ServiceWaitWindow::reject()
{
    // Once: the window closes itself with it.
    if (!isVisible())
        return;
    hide();
    emit cancelled();
}

} // namespace nlw::picker
