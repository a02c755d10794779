#include "picker/UdfFunctionCache.h"

#include "entry/WizardSession.h"
#include "host/HelpLauncher.h"
#include "picker/ServiceWait.h"
#include "picker/UdfRequest.h"
#include "picker/UdfTab.h"
#include "picker/frmPasteLogicFnc.h"
#include "service/QueryMessage.h"
#include "ui/BrowserView.h"

#include <QListWidget>
#include <QPointer>
#include <QTimer>

namespace nlw::picker {

namespace {
bool cancelled(const ServiceResult& result)
{
    return result.facts.kind == service::FailureFacts::Kind::Cancelled;
}
} // namespace

QStringList UdfFunctionCache::ask(const QString& queryFragment)
{
    return udfAnswerEntries(
        client_.request(queryFragment, picker_.session().connectionFacts()).answer);
}

QStringList UdfFunctionCache::fetchFiles()
{
    facts_ = picker_.session().connectionFacts();
    QPointer<frmPasteLogicFnc> self(&picker_);
    const ServiceResult result = client_.request(service::fileListFragment(), facts_);
    if (!self)
        return {};
    listsFailure_ = serviceFailureWords(result, facts_.serverUrl, picker_.session().textTable);
    return udfAnswerEntries(result.answer);
}

QStringList UdfFunctionCache::fetchFunctions(const QString& file)
{
    const ConnectionFacts facts = picker_.session().connectionFacts();
    QPointer<frmPasteLogicFnc> self(&picker_);
    const ServiceResult result = client_.request(service::functionListFragment(file), facts);
    if (!self)
        return {};
    listsFailure_ = serviceFailureWords(result, facts.serverUrl, picker_.session().textTable);
    const QStringList functions = udfAnswerEntries(result.answer);
    // Kept for the search over all files; a list the user did not wait for is asked for again.
    if (!cancelled(result))
        functionsByFile_.insert(file, functions);
    return functions;
}

bool UdfFunctionCache::fetchAll(const QStringList& files)
{
    QPointer<frmPasteLogicFnc> self(&picker_);
    for (const QString& file : files) {
        if (functionsByFile_.contains(file))
            continue;
        if (busy())
            return false;
        const ServiceResult result = client_.request(service::functionListFragment(file),
                                                     picker_.session().connectionFacts());
        if (!self || picker_.isUnloading())
            return false;
        // The user would rather not wait: the search goes on over the files known so far, and
        // the file is asked for again by the next search.
        if (cancelled(result))
            break;
        functionsByFile_.insert(file, udfAnswerEntries(result.answer));
    }
    return true;
}

void UdfFunctionCache::factsChanged()
{
    // The host sets the facts one property at a time: one look once it is back in the event
    // loop serves them all.
    if (refetchQueued_)
        return;
    refetchQueued_ = true;
    QTimer::singleShot(0, &picker_, [this] {
        refetchQueued_ = false;
        refetchIfFactsChanged();
    });
}

void UdfFunctionCache::refetchIfFactsChanged()
{
    if (picker_.isUnloading() || busy() || facts_ == picker_.session().connectionFacts())
        return;
    // What the old server answered is not this server's: the lists and the search's functions
    // are asked for again, and the description follows the new address.
    QPointer<frmPasteLogicFnc> self(&picker_);
    functionsByFile_.clear();
    {
        // One wait as the user sees it, as the picker's load: one Cancel, or a server that
        // does not answer, ends every request of it. The load selects the first file, and
        // that selection fetches its functions.
        service::ServiceStep wait(client_);
        picker_.UdfTab_Load();
    }
    if (!self || picker_.isUnloading())
        return;
    if (picker_.recordReady()) {
        const auto& state = picker_.session();
        picker_.lbdetail()->navigate(
            helpFolderAddress(state.serverUrl, state.statementRecord.descriptionPage()));
    }
}

} // namespace nlw::picker
