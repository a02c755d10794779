#include "picker/UdfRequest.h"

#include "picker/ServiceWait.h"

namespace nlw::picker {

QStringList udfAnswerEntries(const QString& answer)
{
    if (answer.isEmpty())
        return {};
    return answer.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QStringList udfRequest(WizardSession& session, const QString& queryFragment)
{
    return udfAnswerEntries(queryAdminServiceWaiting(session, QStringLiteral("GETFILELIST"),
                                                     QStringLiteral("AdminMainService"),
                                                     queryFragment)
                                .answer);
}

} // namespace nlw::picker
