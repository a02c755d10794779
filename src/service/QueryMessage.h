#pragma once
// The query message (DMMessage) the admin service reads, and the query fragments the UDF tab
// sends inside it. Every inserted value is escaped here, so callers never build XML by hand.
#include <QString>

namespace nlw::service {

struct QueryIdentity {
    QString userId;
    QString appSet;
    QString selectedApp;
};

// "<DMMessage><SDO>…</SDO><SUSER>…</SUSER><SAPPSET>…</SAPPSET><SAPP>…</SAPP>" + fragment +
// "</DMMessage>". The data object and the identity values are escaped; the fragment is
// inserted as it is (build it with the functions below).
QString buildQueryMessage(const QString& dataObject, const QueryIdentity& identity,
                          const QString& queryFragment);

// "<UDF>MAIN</UDF>": the logic files of the selected application.
QString fileListFragment();
// "<UDF>" + file entry + "</UDF>": the functions declared in one logic file.
QString functionListFragment(const QString& fileEntry);
// "<UDF>CHKFILEOPTION</UDF><HfName>" + file + "</HfName><HSfName>" + function + "</HSfName>":
// the option text of one function.
QString functionOptionsFragment(const QString& fileEntry, const QString& functionEntry);
// "<UDF>CHKFILE</UDF>": the check result of every logic file.
QString fileCheckFragment();

} // namespace nlw::service
