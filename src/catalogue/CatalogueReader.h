#pragma once
// Reads the two catalogue files of the data folder (dataFolder()): the category list, the
// statements of a category and the StatementRecord of a statement. Never throws; every problem with
// the files comes back as a Diagnostic and leaves the results in the state documented in
// docs/catalogue.md.
#include "catalogue/CatalogueDiagnostic.h"
#include "catalogue/StatementRecord.h"

#include <QString>
#include <QStringList>

namespace nlw::catalogue {

inline constexpr const char* CategoryFileName = "NorvoLogicCatg.xml";
inline constexpr const char* DescriptionFileName = "NorvoLogicDesc.xml";

class CatalogueReader {
public:
    // Reads from dataFolder() at every call.
    CatalogueReader() = default;
    // Reads from the given folder instead (tools, tests).
    explicit CatalogueReader(QString folder) : folder_(std::move(folder)) {}

    QString folder() const;
    QString categoryFile() const;
    QString descriptionFile() const;

    // The display names of the categories, in file order. Empty (with a diagnostic) when the
    // file cannot be used or holds no category.
    QStringList categories(Diagnostics* diag = nullptr) const;

    // The statement names of the category at a position, in file order. Empty (with a
    // diagnostic) when the file cannot be used, the position is outside the list or the
    // category holds no statement.
    QStringList statements(int categoryIndex, Diagnostics* diag = nullptr) const;

    // Begins reading both files on threads of their own, so that the first categories and
    // fillStatementRecord find them read or under way (the picker, while it loads).
    void readAhead() const;

    // FillStatementRecord for a statement name. recordReady is false at the start; it becomes
    // true when a matching statement element was read into a record. The record is replaced
    // by each parmCnt of a matching element; otherwise it keeps its contents.
    void fillStatementRecord(const QString& statementName, StatementRecord& record,
                             bool& recordReady, Diagnostics* diag = nullptr) const;

private:
    QString folder_;
};

} // namespace nlw::catalogue
