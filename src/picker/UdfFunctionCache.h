#pragma once
// The UDF tab's lists as the admin server gave them, owned by the picker: the logic files, the
// function entries of each file fetched so far (for the search over all files and Edit Cell),
// the connection facts they were asked with and why they came back empty. When the host's facts
// change, the lists are fetched again, once control is back in the event loop.
#include "entry/ConnectionFacts.h"
#include "service/ServiceClient.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace nlw::picker {

class frmPasteLogicFnc;

class UdfFunctionCache {
public:
    // Fills the picker's lists with what it asks the client for.
    UdfFunctionCache(frmPasteLogicFnc& picker, service::ServiceClient& client)
        : picker_(picker), client_(client)
    {
    }
    UdfFunctionCache(const UdfFunctionCache&) = delete;
    UdfFunctionCache& operator=(const UdfFunctionCache&) = delete;

    // True while a request of the picker waits for its answer: handlers that code runs
    // meanwhile do nothing.
    bool busy() const { return client_.isBusy(); }
    // One of the UDF tab's other requests (a function's options, the file check), with the
    // facts of now: the answer's entries.
    QStringList ask(const QString& queryFragment);

    // Asks for the logic files with the facts of now, which the lists then came with.
    QStringList fetchFiles();
    // Asks for a file's function entries and keeps them, unless the user cancelled the wait.
    QStringList fetchFunctions(const QString& file);
    // The functions of every file given, asking the server for those not fetched yet (up to a
    // fetch the user cancels, which is not kept); false when the picker went away meanwhile or
    // another request still runs.
    bool fetchAll(const QStringList& files);
    // The function entries kept for a file; none when it was not fetched.
    QStringList functionsOf(const QString& file) const { return functionsByFile_.value(file); }

    // Why the last list came back empty, in the text table's words; empty when it was answered.
    const QString& listsFailure() const { return listsFailure_; }

    // The host changed a connection fact: once control is back in the event loop, the lists are
    // fetched again if the facts differ from those they came with.
    void factsChanged();

private:
    void refetchIfFactsChanged();

    frmPasteLogicFnc& picker_;
    service::ServiceClient& client_;
    QHash<QString, QStringList> functionsByFile_;
    // The facts the lists were asked for with.
    ConnectionFacts facts_;
    QString listsFailure_;
    bool refetchQueued_ = false;
};

} // namespace nlw::picker
