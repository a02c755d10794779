// logicwiz catalogue check|show NAME [--raw]|list [--dir DIR]: the catalogue author's tools.
#include "Command.h"
#include "CommandLine.h"

#include "catalogue/CatalogueCheck.h"
#include "catalogue/CatalogueReader.h"
#include "host/LibraryFolder.h"

#include <QTextStream>

#include <cstdio>

namespace {

using nlw::catalogue::CatalogueReader;
using nlw::catalogue::Diagnostics;
using namespace logicwiz;

// Keeps each value on one line and free of tabs, so a tab in the output separates a name from its
// value. The backslash is doubled to keep the result unambiguous: a real line feed becomes \n,
// while a backslash followed by n in the text becomes \\n.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The record by the names of its fields, as an author reads it.
void printNamedFields(const nlw::StatementRecord& record, QTextStream& out)
{
    const std::pair<const char*, QString> fields[] = {
        {"statement", record.statementName()},     {"page", record.pageKind()},
        {"values", record.valueCountText()},       {"formula", record.formula()},
        {"description", record.descriptionPage()}, {"help", record.helpAnchor()},
    };
    // These fields are printed even when empty, so the same names appear for each record.
    for (const auto& [name, value] : fields)
        out << name << "\t" << escaped(value) << "\n";
    // Options count from 1 to depth() inclusive. Empty ones are left out but the others keep their
    // numbers: with 1 and 3 filled, the output has "option 1" and "option 3".
    for (int i = 1; i <= record.depth(); ++i) {
        if (const QString option = record.option(i); !option.isEmpty())
            out << "option " << i << "\t" << escaped(option) << "\n";
    }
    out << "sample\t" << escaped(record.sample()) << "\n";
}

// Every filled cell of the record's grid, as the wizard addresses them: (row,column).
void printGrid(const nlw::StatementRecord& record, QTextStream& out)
{
    for (int i = 0; i < nlw::StatementRecord::Rows; ++i) {
        // The column bound is inclusive, so a record of depth 2 has columns 0, 1 and 2, while rows
        // stop at Rows - 1.
        for (int j = 0; j <= record.depth(); ++j) {
            const QString cell = record.cell(i, j);
            if (!cell.isEmpty())
                out << "(" << i << "," << j << ")\t" << escaped(cell) << "\n";
        }
    }
}

void printDiagnostics(const Diagnostics& diag, QTextStream& to)
{
    for (const auto& d : diag)
        to << d.toString() << "\n";
}

// Each action has a branch that returns its exit code, entered only with the right number of
// words. Whatever falls past the branches is a usage error, sorted out at the end.
int runCatalogue(const QStringList& args)
{
    CommandLine line(
        QStringLiteral("catalogue"), QStringLiteral("check|list|show NAME [--raw] [--dir DIR]"),
        QStringLiteral("Checks or reads the statement catalogue (NorvoLogicCatg.xml and "
                       "NorvoLogicDesc.xml):\n"
                       "  check      prints FILE:LINE: message for every problem; any problem "
                       "fails\n"
                       "  list       prints the categories, each with its statements indented\n"
                       "  show NAME  prints the fields of the record the wizard builds for NAME\n"
                       "A catalogue that cannot be read, or a statement that is not found, "
                       "fails the\ncommand, the reason on stderr."));
    line.addValueOption(QStringLiteral("dir"), QStringLiteral("DIR"),
                        QStringLiteral("read the catalogue from DIR (default: the data folder, "
                                       "share/norvo-logicwiz)"));
    line.addFlag(QStringLiteral("raw"),
                 QStringLiteral("with show, print the record's grid as the wizard holds it, "
                                "(ROW,COLUMN) and the cell's text"));
    // A value here means the command ends now with that exit code; without one, the work goes on.
    if (const auto done = line.parse(args))
        return *done;
    const QString folder = line.value(QStringLiteral("dir")).value_or(nlw::dataFolder());
    QStringList words = line.positional();
    if (words.isEmpty())
        return line.usageError(QStringLiteral("say check, list or show NAME"));
    // Takes the action off the list, so the size checks below count only what follows it.
    const QString action = words.takeFirst();
    if (line.isSet(QStringLiteral("raw")) && action != QLatin1String("show"))
        return line.usageError(QStringLiteral("--raw goes with show only"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const CatalogueReader reader(folder);

    if (action == QLatin1String("check") && words.isEmpty()) {
        const Diagnostics problems = nlw::catalogue::checkCatalogue(folder);
        // For check the problems are the result, so they go to stdout; list and show keep stdout
        // for catalogue content and send problems to stderr.
        printDiagnostics(problems, out);
        return problems.empty() ? ExitDone : ExitFailed;
    }
    if (action == QLatin1String("list") && words.isEmpty()) {
        Diagnostics diag;
        const QStringList categories = reader.categories(&diag);
        for (int i = 0; i < categories.size(); ++i) {
            out << categories.at(i) << "\n";
            // The category's position in the list is the key for its statements, so the order from
            // categories() has to be kept. Problems from all the calls gather in one diag.
            for (const QString& statement : reader.statements(i, &diag))
                out << "  " << statement << "\n";
        }
        // Both streams have buffers of their own; flushing here puts the listing before the
        // problems when they share a terminal.
        out.flush();
        printDiagnostics(diag, err);
        // What could be read has been printed by now, but a single problem still makes the command
        // fail.
        return diag.empty() ? ExitDone : ExitFailed;
    }
    if (action == QLatin1String("show") && words.size() == 1) {
        Diagnostics diag;
        nlw::StatementRecord record;
        bool ready = false;
        reader.fillStatementRecord(words.first(), record, ready, &diag);
        out << "ready\t" << (ready ? "true" : "false") << "\n";
        // The raw grid is printed even when the record is not ready, which shows how far the
        // reader got; the named fields need a ready record.
        if (line.isSet(QStringLiteral("raw")))
            printGrid(record, out);
        else if (ready)
            printNamedFields(record, out);
        out.flush();
        printDiagnostics(diag, err);
        // A ready record counts as success even when problems were printed, unlike list, where any
        // problem fails.
        if (ready)
            return ExitDone;
        // Not ready and no problem reported is taken as an unknown name, so a reason is given
        // here; otherwise the printed problems are the reason.
        if (diag.empty())
            return line.failed(
                QStringLiteral("no statement '%1' in the catalogue").arg(words.first()));
        return ExitFailed;
    }
    // Separates an unknown action from a known one with the wrong number of words: "print" is
    // refused here, while "list X" and a bare "show" go on to the message below.
    if (action != QLatin1String("check") && action != QLatin1String("list") &&
        action != QLatin1String("show"))
        return line.usageError(
            QStringLiteral("no action '%1': say check, list or show NAME").arg(action));
    return line.usageError(action == QLatin1String("show")
                               ? QStringLiteral("show takes one statement NAME")
                               : QStringLiteral("%1 takes no further argument").arg(action));
}

} // namespace

LOGICWIZ_COMMAND("catalogue",
                 "catalogue check|list|show NAME [--raw] [--dir DIR]  check or read the "
                 "statement "
                 "catalogue",
                 runCatalogue);
