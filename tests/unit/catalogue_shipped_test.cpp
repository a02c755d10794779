// The shipped catalogue as the wizard uses it: every statement reads into a complete record,
// every page kind is used, and every description page and help anchor exists.
#include "catalogue/CatalogueReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Runs the shipped data through CatalogueReader and plain file reads, so that a bad edit to a
// statement or help page fails with the name of what broke. The first test goes from category
// index to statement names to a filled record, and checks each record against the help directory.
// Page kinds, the statement count and one diagnostics list build up across the whole walk and are
// judged after it. The second test follows the links inside three help pages.
const QString catalogueDir = QStringLiteral(NLW_SOURCE_DIR "/data/catalogue");
const QString helpDir = QStringLiteral(NLW_SOURCE_DIR "/data/help");

// A file that cannot be opened gives an empty string, just like an empty file, so callers assert
// on isEmpty() before searching the text.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(ShippedCatalogue, EveryStatementHasACompleteRecordAndItsPages)
{
    const nlw::catalogue::CatalogueReader reader(catalogueDir);
    nlw::catalogue::Diagnostics diag;
    const QStringList categories = reader.categories(&diag);
    EXPECT_GE(categories.size(), 8);
    const QString start = readAll(helpDir + "/HelpStart.htm");
    ASSERT_FALSE(start.isEmpty());

    QSet<QString> kinds;
    int statements = 0;
    for (int i = 0; i < categories.size(); ++i) {
        for (const QString& name : reader.statements(i, &diag)) {
            ++statements;
            nlw::StatementRecord record;
            bool ready = false;
            reader.fillStatementRecord(name, record, ready, &diag);
            // Fatal, because the checks below read fields that mean nothing in an unfinished
            // record.
            ASSERT_TRUE(ready) << name.toStdString();
            const QString kind = record.pageKind();
            kinds.insert(kind);
            EXPECT_FALSE(record.formula().isEmpty()) << name.toStdString();
            const QString page = record.descriptionPage();
            EXPECT_TRUE(QFile::exists(helpDir + u'/' + page)) << page.toStdString();
            // On a file system that ignores case the existence check would accept .HTM for a .htm
            // file, so the spelling is checked separately.
            EXPECT_FALSE(page.endsWith(QStringLiteral(".HTM"))) << page.toStdString();
            const QString anchor = record.helpAnchor();
            EXPECT_TRUE(start.contains(QStringLiteral("name=\"%1\"").arg(anchor)))
                << anchor.toStdString();
            // Options are numbered from 1: a count text of "3" checks options 1, 2 and 3. Text
            // that is no number becomes 0, which fails the minimum of 2 and skips the loop.
            if (kind == QLatin1String("LGF01")) {
                const int n = record.valueCountText().toInt();
                EXPECT_GE(n, 2) << name.toStdString();
                for (int k = 1; k <= n; ++k)
                    EXPECT_FALSE(record.option(k).isEmpty()) << name.toStdString() << k;
            }
            if (kind != QLatin1String("LGS01")) {
                EXPECT_FALSE(record.sample().isEmpty()) << name.toStdString();
            }
        }
    }
    EXPECT_GE(statements, 40);
    // Set equality works both ways: a kind that no statement uses fails, and so does a kind not
    // listed here.
    EXPECT_EQ(kinds, QSet<QString>({"LGF01", "LGF02", "LGF03", "LGF04", "LGF05", "LGS01"}));
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(diag.empty()) << diag.front().toString().toStdString();
}

TEST(ShippedHelp, PagesLinkTheStylesheetAndOnlyExistingPages)
{
    // The capture stops at a quote or #, so "a.htm#top" yields "a.htm", while a link that starts
    // with # does not match at all.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
    for (const char* page : {"HelpStart.htm", "UDF_noDoc.htm", "stmt_focus.htm"}) {
        const QString html = readAll(helpDir + u'/' + QLatin1String(page));
        ASSERT_FALSE(html.isEmpty()) << page;
        EXPECT_TRUE(html.contains("<link rel=\"stylesheet\" type=\"text/css\" href=\"help.css\">"));
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (!target.startsWith(QStringLiteral("http"))) {
                EXPECT_TRUE(QFile::exists(helpDir + u'/' + target)) << target.toStdString();
            }
        }
    }
}

} // namespace
