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

bool UdfFunctionCache::busy() const
{
    return serviceRequestRunning();
}

QStringList UdfFunctionCache::fetchFiles()
{
    facts_ = picker_.session().connectionFacts();
    QPointer<frmPasteLogicFnc> self(&picker_);
    QStringList files = udfRequest(picker_.session(), service::fileListFragment());
    if (!self)
        return {};
    listsFailure_ = serviceWaitFailureWords(picker_.session());
    return files;
}

QStringList UdfFunctionCache::fetchFunctions(const QString& file)
{
    QPointer<frmPasteLogicFnc> self(&picker_);
    const QStringList functions =
        udfRequest(picker_.session(), service::functionListFragment(file));
    if (!self)
        return {};
    listsFailure_ = serviceWaitFailureWords(picker_.session());
    // Kept for the search over all files; a list the user did not wait for is asked for again.
    if (!serviceWaitCancelled())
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
        const QStringList functions =
            udfRequest(picker_.session(), service::functionListFragment(file));
        if (!self || picker_.isUnloading())
            return false;
        // The user would rather not wait: the search goes on over the files known so far, and
        // the file is asked for again by the next search.
        if (serviceWaitCancelled())
            break;
        functionsByFile_.insert(file, functions);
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
    picker_.UdfTab_Load();
    if (!self || picker_.isUnloading())
        return;
    if (picker_.funcCategoryLgl()->count() > 0)
        picker_.FillLogicFunctionList(selectedEntryText(picker_.funcCategoryLgl()));
    if (!self || picker_.isUnloading())
        return;
    if (picker_.recordReady()) {
        const auto& state = picker_.session();
        picker_.lbdetail()->navigate(
            helpFolderAddress(state.serverUrl, state.statementRecord.descriptionPage()));
    }
}

} // namespace nlw::picker
