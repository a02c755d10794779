/*
 * Forwards each request to the reader it holds without passing a Diagnostics pointer, so a caller
 * learns of a failure only through an empty list, a false recordReady or a null table.
 */
#include "catalogue/StatementCatalogue.h"

#include "catalogue/CatalogueSearch.h"

namespace nlw::catalogue {

void CatalogueFiles::readAhead() const
{
    reader_.readAhead();
}

QStringList CatalogueFiles::categories() const
{
    return reader_.categories();
}

QStringList CatalogueFiles::statements(int categoryIndex) const
{
    return reader_.statements(categoryIndex);
}

void CatalogueFiles::fillStatementRecord(const QString& statementName, StatementRecord& record,
                                         bool& recordReady) const
{
    reader_.fillStatementRecord(statementName, record, recordReady);
}

std::shared_ptr<const StatementTable> CatalogueFiles::statementTable() const
{
    // The qualified name is needed because the plain one would find this member function.
    return catalogue::statementTable(reader_);
}

} // namespace nlw::catalogue
