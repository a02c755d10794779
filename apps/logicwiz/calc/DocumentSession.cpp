#include "calc/DocumentSession.h"

#include "base/Logging.h"
#include "host/calc/UnoStrings.h"

#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/util/XCloseBroadcaster.hpp>
#include <cppuhelper/implbase1.hxx>

#include <QCoreApplication>
#include <QMetaObject>

#include <functional>

namespace logicwiz::calc {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// Touched on the UI thread only; the bridge thread holds it weakly, so a report that arrives
// after the session has gone finds nothing.
struct DocumentSession::Relay {
    DocumentSession* session;
};

namespace {

// Runs on the office's bridge threads, inside the office's close: it only reads the title and
// hands on, never waiting for the UI thread, which may itself be inside a call to the office.
class CloseListener : public cppu::WeakImplHelper1<css::util::XCloseListener> {
public:
    using Deliver = std::function<void(const QString&)>;
    explicit CloseListener(Deliver deliver) : deliver_(std::move(deliver)) {}

    void SAL_CALL queryClosing(const css::lang::EventObject&, sal_Bool) override
    {
        // Never a veto: whether the document closes is the user's and the office's to say.
    }
    void SAL_CALL notifyClosing(const css::lang::EventObject& event) override
    {
        QString title;
        try {
            Reference<css::frame::XTitle> named(event.Source, UNO_QUERY);
            if (named.is())
                title = nlw::calc::toQString(named->getTitle());
        } catch (const css::uno::Exception&) {
            // A document in the middle of closing may refuse; the report still counts.
        }
        deliver_(title);
    }
    void SAL_CALL disposing(const css::lang::EventObject&) override {}

private:
    Deliver deliver_;
};

} // namespace

DocumentSession::DocumentSession(std::shared_ptr<nlw::calc::OfficeLink> link,
                                 const nlw::calc::CalcWorkbook& document)
    : link_(std::move(link)), application_(nlw::calc::CalcApplication::create(link_)),
      workbook_(application_->adopt(document.document())),
      relay_(std::make_shared<Relay>(Relay{this}))
{
    application_->serveOnly(workbook_);
    std::weak_ptr<Relay> weak = relay_;
    listener_ = new CloseListener([weak](const QString& title) {
        auto* core = QCoreApplication::instance();
        if (!core)
            return; // the program is ending; nothing is left to close
        QMetaObject::invokeMethod(
            core,
            [weak, title] {
                if (auto relay = weak.lock())
                    emit relay->session->closing(title);
            },
            Qt::QueuedConnection);
    });
    try {
        link_->call(QStringLiteral("Watching the document's closing"), [&] {
            Reference<css::util::XCloseBroadcaster>(workbook_->document(), UNO_QUERY_THROW)
                ->addCloseListener(listener_);
        });
    } catch (const nlw::AutomationError& e) {
        // The document's OnUnload still reaches the host.
        qCWarning(nlw::logCalc) << "a document's close is not watched:" << e.message();
    }
}

DocumentSession::~DocumentSession()
{
    relay_.reset();
    if (workbook_->closed() || !link_->alive())
        return;
    try {
        link_->call(QStringLiteral("Ending the document's close watch"), [&] {
            Reference<css::util::XCloseBroadcaster>(workbook_->document(), UNO_QUERY_THROW)
                ->removeCloseListener(listener_);
        });
    } catch (const nlw::AutomationError& e) {
        qCDebug(nlw::logCalc) << "the close watch ends with the document:" << e.message();
    }
}

QWindow* DocumentSession::owner()
{
    if (workbook_->closed())
        return nullptr;
    try {
        return workbook_->frameWindow();
    } catch (const nlw::AutomationError& e) {
        qCDebug(nlw::logCalc) << "no window for the document:" << e.message();
        return nullptr;
    }
}

} // namespace logicwiz::calc
