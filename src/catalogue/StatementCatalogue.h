#pragma once
// What the wizard's dialogs ask of a statement catalogue: the categories, the statements of a
// category, a statement's record, and the statement table that the search and Edit Cell look
// at. The dialogs are handed one; CatalogueFiles reads the two catalogue files.
#include "catalogue/CatalogueReader.h"
#include "catalogue/StatementRecord.h"
#include "catalogue/StatementTable.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace nlw::catalogue {

class StatementCatalogue {
public:
    virtual ~StatementCatalogue() = default;

    // Begins to read what the first calls will need, while the caller does other work.
    virtual void readAhead() const {}
    // The categories' display names, in catalogue order; empty when there are none to offer.
    virtual QStringList categories() const = 0;
    // The statement names of the category at a position, in catalogue order.
    virtual QStringList statements(int categoryIndex) const = 0;
    // Fills the record of the statement named, as CatalogueReader::fillStatementRecord does:
    // recordReady is true once a matching statement was read into the record.
    virtual void fillStatementRecord(const QString& statementName, StatementRecord& record,
                                     bool& recordReady) const = 0;
    // Every statement with what a search and Edit Cell look at; null when there is none.
    virtual std::shared_ptr<const StatementTable> statementTable() const = 0;
};

// The catalogue files of a folder, read at every call (the data folder unless one is given),
// their problems logged as the reader logs them.
class CatalogueFiles final : public StatementCatalogue {
public:
    CatalogueFiles() = default;
    explicit CatalogueFiles(QString folder) : reader_(std::move(folder)) {}

    void readAhead() const override;
    QStringList categories() const override;
    QStringList statements(int categoryIndex) const override;
    void fillStatementRecord(const QString& statementName, StatementRecord& record,
                             bool& recordReady) const override;
    std::shared_ptr<const StatementTable> statementTable() const override;

private:
    CatalogueReader reader_;
};

} // namespace nlw::catalogue
