#pragma once
// One document whose menu command logicwiz serves for the office extension: a host application
// of its own that serves only this document (so that the library gives the document a wizard of
// its own), the document's workbook in it, its Calc window (the owner and host window of that
// wizard), and the office's close listener on it. The office asks first whether a document may
// close: the user's "Save Document?" question, then queryClosing, which this session never vetoes,
// so a close cancelled anywhere on the way changes nothing. Only notifyClosing, the close the
// office goes through with, is reported, as closing() on the UI thread.
#include "host/calc/CalcApplication.h"
#include "host/calc/CalcWorkbook.h"

#include <com/sun/star/util/XCloseListener.hpp>

#include <QObject>
#include <QString>
#include <QWindow>

#include <memory>

namespace logicwiz::calc {

class DocumentSession final : public QObject {
    Q_OBJECT
public:
    // document: the office's workbook of the document, found by its id.
    DocumentSession(std::shared_ptr<nlw::calc::OfficeLink> link,
                    const nlw::calc::CalcWorkbook& document);
    // Takes the close listener off the document when it is still open.
    ~DocumentSession() override;

    const std::shared_ptr<nlw::calc::CalcApplication>& application() const { return application_; }
    // The document in this session's application.
    const std::shared_ptr<nlw::calc::CalcWorkbook>& workbook() const { return workbook_; }
    // The document's Calc window as a foreign window on xcb (the workbook's frameWindow(), the
    // host's main window while the document is served); nullptr for a headless office or
    // another platform, or once the document has closed.
    QWindow* owner();

signals:
    // The office closes the document; title is its last one.
    void closing(const QString& title);

private:
    struct Relay; // what the office's bridge thread reaches of this session
    std::shared_ptr<nlw::calc::OfficeLink> link_;
    std::shared_ptr<nlw::calc::CalcApplication> application_;
    std::shared_ptr<nlw::calc::CalcWorkbook> workbook_;
    std::shared_ptr<Relay> relay_;
    css::uno::Reference<css::util::XCloseListener> listener_;
};

} // namespace logicwiz::calc
