#pragma once
// One document whose menu command logicwiz serves for the office extension: its workbook, its
// Calc window (the owner of the wizard's windows while they write into it), and the office's
// close listener on it. The office asks first whether a document may close: the user's "Save
// Document?" question, then queryClosing, which this session never vetoes, so a close cancelled
// anywhere on the way changes nothing. Only notifyClosing, the close the office goes through
// with, is reported, as closing() on the UI thread.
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
    DocumentSession(std::shared_ptr<nlw::calc::OfficeLink> link,
                    std::shared_ptr<nlw::calc::CalcWorkbook> workbook);
    // Takes the close listener off the document when it is still open.
    ~DocumentSession() override;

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
    std::shared_ptr<nlw::calc::CalcWorkbook> workbook_;
    std::shared_ptr<Relay> relay_;
    css::uno::Reference<css::util::XCloseListener> listener_;
};

} // namespace logicwiz::calc
