// The picker over the catalogue's cache file: opened in a later process (the kept indexes
// forgotten, the cache file left), it shows exactly what it shows over a reading of the files,
// on every tricky description file; and what its search gathers belongs to the catalogue, so a
// picker opened again gathers nothing again.
#include "dialogs_fixture.h"

#include "catalogue/CatalogueCacheFile.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueSearch.h"
#include "ui/BrowserView.h"

#include "TrickyCatalogues.h"

#include <QLineEdit>

namespace nlw::testing {
namespace {

QString categories()
{
    QString out = QStringLiteral("<c><cat name=\"First\">");
    for (int i = 0; i < 40; ++i) {
        if (i == 20)
            out += QStringLiteral("</cat><cat name=\"Second\">");
        out += QStringLiteral("<s>S%1</s>").arg(i);
    }
    return out + QStringLiteral("<s>open</s></cat></c>");
}

QStringList entries(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

class PickerCacheFile : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        ASSERT_TRUE(cache.isValid());
        previous_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
        catalogue::clearCatalogueCache();
    }
    void TearDown() override
    {
        DialogsTest::TearDown();
        qputenv("XDG_CACHE_HOME", previous_);
        catalogue::clearCatalogueCache();
    }

    // What a user sees: both lists of every category clicked, the description page and buttons
    // of a few statements clicked, and the results of a search typed.
    QStringList whatThePickerShows()
    {
        QStringList seen;
        auto& p = openWorksheetMode();
        seen << QStringLiteral("categories: ") + entries(p.funcCategory()).join(u'|');
        for (int c = 0; c < p.funcCategory()->count(); ++c) {
            test::clickRow(p.funcCategory(), c);
            seen << QStringLiteral("statements: ") + entries(p.funcSubCategory()).join(u'|');
            for (const int s : {0, 7, p.funcSubCategory()->count() - 1}) {
                if (s < 0 || s >= p.funcSubCategory()->count())
                    continue;
                test::clickRow(p.funcSubCategory(), s);
                seen << QStringLiteral("%1 ready %2 next %3 paste %4 page %5")
                            .arg(p.funcSubCategory()->item(s)->text())
                            .arg(p.recordReady())
                            .arg(p.cmdNext()->isEnabled())
                            .arg(p.cmdOk()->isEnabled())
                            .arg(p.lbdetail()->requestedAddress());
            }
        }
        p.txtSearch()->setFocus(Qt::ShortcutFocusReason);
        QTest::keyClicks(p.txtSearch(), QStringLiteral("s3"));
        seen << QStringLiteral("search: ") + entries(p.funcSubCategory()).join(u'|');
        forms().unloadAll();
        flushDeferredDeletes();
        return seen;
    }

    bool servedFromCacheFile() const
    {
        const auto c = catalogue::CategoryIndex::load(
            folder->filePath(QStringLiteral("NorvoLogicCatg.xml")), nullptr);
        const auto d = catalogue::DescriptionIndex::load(
            folder->filePath(QStringLiteral("NorvoLogicDesc.xml")), nullptr);
        return c && d && c->fromCacheFile() && d->fromCacheFile();
    }

    QTemporaryDir cache;

private:
    QByteArray previous_;
};

TEST_F(PickerCacheFile, ShowsWhatAReadingShowsOnEveryTrickyFile)
{
    for (const auto& c : trickyCatalogueFiles()) {
        SCOPED_TRACE(c.name);
        useCatalogue(categories(), QString::fromUtf8(c.text));
        const QStringList read = whatThePickerShows();
        // A later process.
        catalogue::clearCatalogueCache();
        const QStringList again = whatThePickerShows();
        EXPECT_EQ(servedFromCacheFile(), c.wellFormed);
        EXPECT_EQ(again, read);
    }
}

TEST_F(PickerCacheFile, APickerOpenedAgainSearchesWhatTheFirstGathered)
{
    useCatalogue(categories(), QString::fromUtf8(trickyCatalogueFiles().front().text));
    // A moment old, as an installed catalogue is: a file read within its clock's tick of being
    // written is read again at its next use.
    QTest::qWait(150);
    const QStringList first = whatThePickerShows();
    const auto table = catalogue::statementTable(catalogue::CatalogueReader(folder->path()));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(whatThePickerShows(), first);
    EXPECT_EQ(catalogue::statementTable(catalogue::CatalogueReader(folder->path())), table);
}

} // namespace
} // namespace nlw::testing
