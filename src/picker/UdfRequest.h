#pragma once
// The UDF tab's requests to the admin web service (data object "GETFILELIST", service
// "AdminMainService"; only the query fragment differs) and how an answer becomes list entries.
#include <QString>
#include <QStringList>

namespace nlw {
class WizardSession;
}

namespace nlw::picker {

// An answer split at every CR LF: none for an empty answer; otherwise one entry more than the
// answer has CR LF pairs, empty entries included.
QStringList udfAnswerEntries(const QString& answer);

// Sends one request while the dialog waits (ServiceWait.h) and returns the answer's entries.
QStringList udfRequest(WizardSession& session, const QString& queryFragment);

} // namespace nlw::picker
