/*
 * Answers catalogue queries from the category and description indexes. Each list or record query
 * loads its index first and returns early when there is none. For a record, the elements matching
 * the statement name are parsed one after another, and their child nodes go to a single
 * RecordFiller that writes straight into the caller's record. The order of those nodes matters: a
 * parmCnt replaces the record, so what was written before it is lost.
 */
#include "catalogue/CatalogueReader.h"

#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueNodes.h"
#include "catalogue/CatalogueNumber.h"
#include "host/LibraryFolder.h"

namespace nlw::catalogue {

namespace {

// Adds the file's path, so callers pass only the line and the message.
void report(Diagnostics* diag, const IndexedTexts& file, int line, const QString& message)
{
    catalogue::report(diag, Diagnostic{file.path(), line, message});
}

// Applies one child X of a matching statement element to the record.
class RecordFiller {
public:
    // The name and the record are held by reference and must outlive the filler.
    RecordFiller(const DescriptionIndex& file, const QString& name, StatementRecord& record,
                 Diagnostics* diag)
        : file_(file), name_(name), record_(record), diag_(diag)
    {
    }

    // The element being read, for the lines of its nodes.
    void reading(const DescriptionIndex::Statement& statement) { statement_ = &statement; }

    // Every child except parmCnt first writes the statement name to cell (1, 0), even one whose
    // kind no branch below handles. That write is also where a missing record is noticed and
    // reported.
    void apply(pugi::xml_node x)
    {
        const QString kind = nodeName(x);
        if (kind == QLatin1String("parmCnt")) {
            startRecord(x);
            return;
        }
        set(x, 1, 0, name_);
        if (kind == QLatin1String("AppName")) {
            set(x, 0, 1, nodeText(x));
        } else if (kind == QLatin1String("Formular")) {
            set(x, 1, 1, nodeText(x));
        } else if (kind == QLatin1String("FormularOpt")) {
            // Options go to row 2 from column 1 on, so column 0 of that row is not written here.
            // At depth 3, options 1 to 3 fit; the fourth is refused and reported, and the loop
            // ends, so a fifth gets no message of its own.
            int k = 0;
            for (pugi::xml_node option = firstNode(x); option; option = nextNode(option)) {
                if (!set(option, 2, k + 1, nodeText(option))) {
                    // Without a record, set() has already reported the loss, and a depth of -1
                    // would make no sense in this message.
                    if (record_.exists())
                        problem(option, QStringLiteral("option %1 of statement '%2' is beyond the "
                                                       "record's depth %3 and is dropped")
                                            .arg(k + 1)
                                            .arg(name_)
                                            .arg(record_.depth()));
                    break;
                }
                ++k;
            }
        } else if (kind == QLatin1String("ShortDesc") || kind == QLatin1String("LongDesc")) {
            // ShortDesc goes to cell (1, 2) and LongDesc to (1, 3). Only the first child node's
            // text is taken, whereas the other kinds take the text of the whole element.
            const int j = kind == QLatin1String("ShortDesc") ? 2 : 3;
            const pugi::xml_node first = firstNode(x);
            if (!first)
                problem(x, QStringLiteral("%1 of statement '%2' is empty; the cell is cleared")
                               .arg(kind, name_));
            set(x, 1, j, first ? nodeText(first) : QString());
        } else if (kind == QLatin1String("SampleCode")) {
            set(x, 4, 1, nodeText(x));
        }
    }

private:
    // Replaces the record with an empty one whose depth comes from the parmCnt text: "2" gives
    // depth 3, "4.5" gives 4, and "abc" or "40000" gives 3 with a report. Cell (0, 0) keeps the
    // text as it was read, so it can differ from the depth.
    void startRecord(pugi::xml_node x)
    {
        const QString text = nodeText(x);
        const std::optional<double> value = parseParameterCount(text);
        // Text that is no number gets depth 3 here, so an empty depth below can only mean that the
        // value was too large.
        std::optional<int> depth = value ? recordDepth(*value) : std::optional<int>(3);
        if (!value) {
            problem(x, QStringLiteral("parmCnt '%1' of statement '%2' is not a number; the record "
                                      "gets depth 3")
                           .arg(text, name_));
        } else if (!depth) {
            problem(x, QStringLiteral("parmCnt '%1' of statement '%2' is above %3; the record "
                                      "gets depth 3")
                           .arg(text, name_)
                           .arg(MaxRecordDepth));
            depth = 3;
        }
        record_ = StatementRecord(*depth);
        record_.setCell(0, 0, text);
    }

    // Returns false both when there is no record and when the cell lies outside it. Only the first
    // case is reported here; the caller must handle the second, as the option loop does.
    bool set(pugi::xml_node x, int i, int j, const QString& text)
    {
        if (record_.setCell(i, j, text))
            return true;
        if (!record_.exists() && !reportedNoRecord_) {
            reportedNoRecord_ = true;
            problem(x, QStringLiteral("statement '%1' has values before any parmCnt and no "
                                      "record exists yet; they are dropped")
                           .arg(name_));
        }
        return false;
    }

    // Looks up the line in the current element, so reading() must have been called before apply().
    void problem(pugi::xml_node node, const QString& message)
    {
        report(diag_, file_, statement_->lineOf(node), message);
    }

    const DescriptionIndex& file_;
    // Points to a statement that lives for one pass of the caller's loop, so it has to be set
    // again for each element.
    const DescriptionIndex::Statement* statement_ = nullptr;
    const QString& name_;
    StatementRecord& record_;
    Diagnostics* diag_;
    // Limits the missing-record message to one for each filler, however many values and matching
    // elements are affected.
    bool reportedNoRecord_ = false;
};

} // namespace

// An empty folder means the data folder, which is asked for at each call and not remembered.
QString CatalogueReader::folder() const
{
    return folder_.isEmpty() ? dataFolder() : folder_;
}

QString CatalogueReader::categoryFile() const
{
    return folder() + u'/' + QLatin1String(CategoryFileName);
}

QString CatalogueReader::descriptionFile() const
{
    return folder() + u'/' + QLatin1String(DescriptionFileName);
}

// An item without an attribute is reported but still listed, because a position in this list is
// the index that statements() expects. Skipping one would shift all the categories after it.
QStringList CatalogueReader::categories(Diagnostics* diag) const
{
    QStringList names;
    const auto file = CategoryIndex::load(categoryFile(), diag);
    if (!file)
        return names;
    names.reserve(std::ssize(file->categories()));
    for (const auto& category : file->categories()) {
        if (!category.hasAttribute)
            report(diag, *file, category.line,
                   category.isElement
                       ? QStringLiteral("category element without an attribute: listed with "
                                        "an empty name")
                       : QStringLiteral("text where a category element belongs: listed with an "
                                        "empty name"));
        names << file->text(category.title);
    }
    if (names.isEmpty())
        report(diag, *file, file->rootLine(), QStringLiteral("the catalogue holds no category"));
    return names;
}

QStringList CatalogueReader::statements(int categoryIndex, Diagnostics* diag) const
{
    QStringList names;
    const auto file = CategoryIndex::load(categoryFile(), diag);
    if (!file)
        return names;
    // The range is checked while the index is still signed; -1 cast to size_t would become a huge
    // position.
    if (categoryIndex < 0 || categoryIndex >= std::ssize(file->categories())) {
        report(diag, *file, file->rootLine(),
               QStringLiteral("there is no category at position %1").arg(categoryIndex));
        return names;
    }
    const auto& category = file->categories()[static_cast<std::size_t>(categoryIndex)];
    names.reserve(category.entryCount);
    for (const auto& entry : file->entries(category))
        names << file->text(entry.name);
    if (names.isEmpty())
        report(diag, *file, category.line,
               QStringLiteral("category '%1' holds no statement").arg(file->text(category.title)));
    return names;
}

void CatalogueReader::readAhead() const
{
    CategoryIndex::readAhead(categoryFile());
    DescriptionIndex::readAhead(descriptionFile());
}

// The early returns leave recordReady false and the record untouched. Several matching elements
// share one record: a later one with a parmCnt starts it afresh, and one without overwrites single
// cells. A record that already exists when passed in counts as a record to fill, so an element
// without parmCnt writes into its old cells.
void CatalogueReader::fillStatementRecord(const QString& statementName, StatementRecord& record,
                                          bool& recordReady, Diagnostics* diag) const
{
    recordReady = false;
    const auto file = DescriptionIndex::load(descriptionFile(), diag);
    if (!file)
        return;
    const auto matches = file->named(statementName);
    if (matches.empty()) {
        report(diag, *file, 0,
               QStringLiteral("statement '%1' is not described").arg(statementName));
        return;
    }
    RecordFiller filler(*file, statementName, record, diag);
    for (const DescriptionIndex::Element* element : matches) {
        // An element that cannot be parsed is skipped, and the remaining matches are still read.
        const auto statement = file->parse(*element, diag);
        if (!statement)
            continue;
        filler.reading(*statement);
        forEachNode(statement->element(), [&](pugi::xml_node x) { filler.apply(x); });
        // A match that found no record to fill leaves nothing to use.
        if (record.exists())
            recordReady = true;
    }
}

} // namespace nlw::catalogue
