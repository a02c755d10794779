// logicwiz catalogue check|show NAME|list [--dir DIR]: the catalogue author's tools.
#include "Command.h"

#include "catalogue/CatalogueCheck.h"
#include "catalogue/CatalogueReader.h"
#include "host/LibraryFolder.h"

#include <QTextStream>

#include <cstdio>

namespace {

using nlw::catalogue::CatalogueReader;
using nlw::catalogue::Diagnostics;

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

void printDiagnostics(const Diagnostics& diag, QTextStream& to)
{
    for (const auto& d : diag)
        to << d.toString() << "\n";
}

int usage()
{
    QTextStream(stderr) << "usage: logicwiz catalogue check|list|show NAME [--dir DIR]\n";
    return 2;
}

int runCatalogue(const QStringList& argsIn)
{
    QStringList args = argsIn;
    QString folder = nlw::libraryFolder();
    const qsizetype dirAt = args.indexOf(QStringLiteral("--dir"));
    if (dirAt >= 0) {
        if (dirAt + 1 >= args.size())
            return usage();
        folder = args.at(dirAt + 1);
        args.remove(dirAt, 2);
    }
    if (args.isEmpty())
        return usage();
    const QString action = args.takeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const CatalogueReader reader(folder);

    if (action == QLatin1String("check") && args.isEmpty()) {
        const Diagnostics problems = nlw::catalogue::checkCatalogue(folder);
        printDiagnostics(problems, out);
        return problems.empty() ? 0 : 1;
    }
    if (action == QLatin1String("list") && args.isEmpty()) {
        Diagnostics diag;
        const QStringList categories = reader.categories(&diag);
        for (int i = 0; i < categories.size(); ++i) {
            out << categories.at(i) << "\n";
            for (const QString& statement : reader.statements(i, &diag))
                out << "  " << statement << "\n";
        }
        out.flush();
        printDiagnostics(diag, err);
        return 0;
    }
    if (action == QLatin1String("show") && args.size() == 1) {
        Diagnostics diag;
        nlw::StatementRecord record;
        bool ready = false;
        reader.fillStatementRecord(args.first(), record, ready, &diag);
        out << "ready\t" << (ready ? "true" : "false") << "\n";
        for (int i = 0; i < nlw::StatementRecord::Rows; ++i) {
            for (int j = 0; j <= record.depth(); ++j) {
                const QString cell = record.cell(i, j);
                if (!cell.isEmpty())
                    out << "(" << i << "," << j << ")\t" << escaped(cell) << "\n";
            }
        }
        out.flush();
        printDiagnostics(diag, err);
        return ready ? 0 : 1;
    }
    return usage();
}

} // namespace

LOGICWIZ_COMMAND("catalogue",
                 "catalogue check|list|show NAME [--dir DIR]  check or read the "
                 "statement catalogue",
                 runCatalogue);
