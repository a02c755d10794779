// The catalogue's cache file: a later process maps it only while it was made of both files as
// they are, and what it serves is what a reading of the files gives. Forgetting the kept indexes
// (clearCatalogueCache) stands for a new process: the cache file is all that is left of the run
// before.
#include "base/ContentHash.h"
#include "catalogue/CatalogueCacheFile.h"
#include "catalogue/CatalogueCacheLayout.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueReader.h"
#include "catalogue/CatalogueSearch.h"

#include "TempFiles.h"
#include "TrickyCatalogues.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nlw::catalogue {
namespace {

using nlw::testing::writeFile;

QByteArray categoryFile(int count)
{
    QByteArray out = "<?xml version=\"1.0\"?>\n<c>\n  <cat name=\"First\">";
    for (int i = 0; i < count; ++i) {
        if (i == count / 2)
            out += "</cat>\n  <cat name=\"Second\">";
        out += "<s>S" + QByteArray::number(i) + "</s>";
    }
    return out + "<s>open</s></cat>\n</c>\n";
}

// Everything the wizard can ask the catalogue, as text: lists, records with their problems and
// lines, and what a search looks at.
QStringList everything(const CatalogueReader& reader)
{
    QStringList out;
    Diagnostics diag;
    const QStringList categories = reader.categories(&diag);
    out << QStringLiteral("categories: ") + categories.join(u'|');
    for (int c = 0; c < categories.size(); ++c) {
        for (const QString& name : reader.statements(c, &diag)) {
            StatementRecord record;
            bool ready = false;
            reader.fillStatementRecord(name, record, ready, &diag);
            QString line = name + (ready ? QStringLiteral(" ready") : QStringLiteral(" not ready"));
            for (int i = 0; i < StatementRecord::Rows; ++i) {
                for (int j = 0; j <= record.depth(); ++j)
                    line += u'|' + record.cell(i, j);
            }
            out << line;
        }
    }
    for (const Diagnostic& d : diag)
        out << d.toString();
    for (const CatalogueStatement& s : catalogueStatements(reader))
        out << QStringList{s.category, s.name, s.formula, s.sample, s.pageKind}.join(u'|');
    return out;
}

class CacheFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid() && cache.isValid());
        previous_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
        clearCatalogueCache();
    }
    void TearDown() override
    {
        qputenv("XDG_CACHE_HOME", previous_);
        clearCatalogueCache();
    }
    QString path(const char* name) const { return folder.path() + u'/' + QLatin1String(name); }
    QString cacheFile() const { return cacheFileOf(folder.path()); }
    void writeCatalogue(const QByteArray& descriptions, int listed = 40)
    {
        writeFile(path(CategoryFileName), categoryFile(listed));
        writeFile(path(DescriptionFileName), descriptions);
    }
    // Whether both files are served from the cache file, in a new process.
    bool servedFromCacheFile()
    {
        clearCatalogueCache();
        const auto c = CategoryIndex::load(path(CategoryFileName), nullptr);
        const auto d = DescriptionIndex::load(path(DescriptionFileName), nullptr);
        return c && d && c->fromCacheFile() && d->fromCacheFile();
    }
    // A cache folder that cannot be made: a file stands where it would be.
    void withoutCacheFolder()
    {
        const QString file = cache.path() + QStringLiteral("/file");
        writeFile(file, "x");
        qputenv("XDG_CACHE_HOME", file.toLocal8Bit());
    }
    void withCacheFolder() { qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit()); }
    // What a new process reads.
    QStringList readAgain()
    {
        clearCatalogueCache();
        return everything(reader);
    }

    QTemporaryDir folder;
    QTemporaryDir cache;
    CatalogueReader reader{folder.path()};

private:
    QByteArray previous_;
};

const QByteArray Sound =
    nlw::testing::TrickyHead + nlw::testing::statements(0, 40) + nlw::testing::TrickyTail;

// Each tricky file, read whole and then served from the cache file it left, gives the same
// answers; a broken one leaves no cache file.
TEST_F(CacheFile, ServesWhatAReadingGivesOnEveryTrickyFile)
{
    for (const auto& c : nlw::testing::trickyCatalogueFiles()) {
        SCOPED_TRACE(c.name);
        QFile::remove(cacheFile());
        writeCatalogue(c.text);
        const QStringList read = readAgain();
        EXPECT_EQ(QFile::exists(cacheFile()), c.wellFormed);
        EXPECT_EQ(servedFromCacheFile(), c.wellFormed);
        EXPECT_EQ(readAgain(), read);
    }
}

// Lines of problems found in a record come from the file, served from the cache file or not.
TEST_F(CacheFile, ProblemsOfARecordKeepTheirLines)
{
    writeCatalogue(nlw::testing::TrickyHead + nlw::testing::statements(0, 5) +
                       "  <s n=\"S5\">\n<AppName>LGF01</AppName><parmCnt>x</parmCnt>"
                       "<ShortDesc/></s>\n" +
                       nlw::testing::TrickyTail,
                   6);
    const QStringList read = readAgain();
    ASSERT_TRUE(servedFromCacheFile());
    EXPECT_EQ(readAgain(), read);
    EXPECT_TRUE(read.join(u'\n').contains(QStringLiteral(":15: parmCnt 'x'")))
        << read.join(u'\n').toStdString();
}

enum class Change {
    SameSizeRewriteInOneClockTick,
    DescriptionsReplacedWithTheSameTimes,
    CategoriesEdited,
    CacheFileTruncated,
    CacheFileOfAnotherFormat,
    CacheFileDamaged,
    CacheFileOfOtherFiles,
};

void PrintTo(Change c, std::ostream* os)
{
    static const char* const names[] = {"SameSizeRewriteInOneClockTick",
                                        "DescriptionsReplacedWithTheSameTimes",
                                        "CategoriesEdited",
                                        "CacheFileTruncated",
                                        "CacheFileOfAnotherFormat",
                                        "CacheFileDamaged",
                                        "CacheFileOfOtherFiles"};
    *os << names[static_cast<int>(c)];
}

class CacheFileChange : public CacheFile, public ::testing::WithParamInterface<Change> {};

QByteArray withKind(QByteArray text, const char* kind)
{
    return text.replace("<s n=\"S7\"><parmCnt>1</parmCnt><AppName>LGS01",
                        "<s n=\"S7\"><parmCnt>1</parmCnt><AppName>" + QByteArray(kind));
}

// After the change the cache file is not used: the next process reads the files, gets what they
// say now, and leaves a new cache file that the process after it uses.
TEST_P(CacheFileChange, MeansAReadingAndANewCacheFile)
{
    const QString descriptions = path(DescriptionFileName);
    std::optional<nlw::testing::UnstampedFile> unstamped;
    if (GetParam() == Change::SameSizeRewriteInOneClockTick) {
        writeFile(path(CategoryFileName), categoryFile(40));
        unstamped.emplace(descriptions, Sound);
    } else {
        writeCatalogue(Sound);
    }
    readAgain();
    ASSERT_TRUE(servedFromCacheFile());
    const auto before = identityOf(QFile::encodeName(descriptions).constData());

    QByteArray expected = Sound;
    QFile file(cacheFile());
    switch (GetParam()) {
    case Change::SameSizeRewriteInOneClockTick:
        expected = withKind(Sound, "LGF02");
        unstamped->rewrite(expected);
        ASSERT_EQ(identityOf(QFile::encodeName(descriptions).constData()), before);
        break;
    case Change::DescriptionsReplacedWithTheSameTimes: {
        expected = withKind(Sound, "LGF02");
        const QString next = path("next.xml");
        writeFile(next, expected);
        struct stat was {};
        ASSERT_EQ(::stat(QFile::encodeName(descriptions).constData(), &was), 0);
        const timespec times[2] = {was.st_atim, was.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(next).constData(), times, 0), 0);
        ASSERT_EQ(::rename(QFile::encodeName(next).constData(),
                           QFile::encodeName(descriptions).constData()),
                  0);
        break;
    }
    case Change::CategoriesEdited:
        writeFile(path(CategoryFileName), categoryFile(39));
        break;
    case Change::CacheFileTruncated:
        ASSERT_TRUE(file.resize(file.size() / 2));
        break;
    case Change::CacheFileOfAnotherFormat: {
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        CacheFileHeader header;
        ASSERT_EQ(file.read(reinterpret_cast<char*>(&header), sizeof header),
                  qint64(sizeof header));
        header.format = CacheFileFormat + 1;
        header.checksum = headerChecksum(header);
        file.seek(0);
        file.write(reinterpret_cast<const char*>(&header), sizeof header);
        file.close();
        break;
    }
    case Change::CacheFileDamaged: {
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes[bytes.size() - 5] = char(bytes[bytes.size() - 5] ^ 0x20);
        file.seek(0);
        file.write(bytes);
        file.close();
        break;
    }
    case Change::CacheFileOfOtherFiles: {
        // A sound cache file, made of another folder's files.
        QTemporaryDir other;
        writeFile(other.path() + u'/' + QLatin1String(CategoryFileName), categoryFile(3));
        writeFile(other.path() + u'/' + QLatin1String(DescriptionFileName), Sound);
        clearCatalogueCache();
        everything(CatalogueReader(other.path()));
        QFile::remove(cacheFile());
        ASSERT_TRUE(QFile::rename(cacheFileOf(other.path()), cacheFile()));
        break;
    }
    }

    EXPECT_FALSE(servedFromCacheFile());
    withoutCacheFolder();
    const QStringList reading = readAgain();
    withCacheFolder();
    EXPECT_EQ(reading.join(u'\n').contains(QStringLiteral("S7 ready|1|LGF02|")), expected != Sound);
    EXPECT_EQ(readAgain(), reading);
    EXPECT_TRUE(servedFromCacheFile());
    EXPECT_EQ(readAgain(), reading);
}

INSTANTIATE_TEST_SUITE_P(Cases, CacheFileChange,
                         ::testing::Values(Change::SameSizeRewriteInOneClockTick,
                                           Change::DescriptionsReplacedWithTheSameTimes,
                                           Change::CategoriesEdited, Change::CacheFileTruncated,
                                           Change::CacheFileOfAnotherFormat,
                                           Change::CacheFileDamaged,
                                           Change::CacheFileOfOtherFiles));

// A cache file whose checksums are right but whose tables point outside themselves, or chain a
// name to itself, is refused; so is each table cut short. Nothing is read from where the tables
// point.
TEST_F(CacheFile, TablesThatDoNotHoldTogetherAreRefused)
{
    writeCatalogue(Sound);
    const QStringList reading = readAgain();
    const QByteArray sound = nlw::testing::contentOf(cacheFile());
    ASSERT_FALSE(sound.isEmpty());
    CacheFileHeader header;
    std::memcpy(&header, sound.constData(), sizeof header);

    using Element = DescriptionIndex::Element;
    using Category = CategoryIndex::Category;
    struct Damage {
        const char* what;
        int section;
        std::function<void(char*)> apply; // on the section's bytes
        bool shorten = false;             // the section one record shorter
    };
    const auto element = [](int i, auto set) {
        return [=](char* at) {
            Element e;
            std::memcpy(&e, at + i * sizeof e, sizeof e);
            set(e);
            std::memcpy(at + i * sizeof e, &e, sizeof e);
        };
    };
    const auto category = [](auto set) {
        return [=](char* at) {
            Category c;
            std::memcpy(&c, at, sizeof c);
            set(c);
            std::memcpy(at, &c, sizeof c);
        };
    };
    const Damage damages[] = {
        {"range beyond the file", CacheSection::Elements,
         element(3, [](Element& e) { e.range.length = 1u << 30; })},
        {"name beyond the names", CacheSection::Elements,
         element(0, [](Element& e) { e.name.offset = 0xFFFFFF00u; })},
        {"formula beyond the texts", CacheSection::Elements,
         element(5, [](Element& e) { e.formula.length = 1u << 20; })},
        {"a name chained to itself", CacheSection::Elements,
         element(2, [](Element& e) { e.nextSameName = 3; })},
        {"a name chained backwards", CacheSection::Elements,
         element(4, [](Element& e) { e.nextSameName = 1; })},
        {"entries beyond the table", CacheSection::Categories,
         category([](Category& c) { c.entryCount = 1000; })},
        {"a flag that is no flag", CacheSection::Categories,
         category([](Category& c) { c.isElement = 7; })},
        {"a slot beyond the elements", CacheSection::FirstOfName,
         [](char* at) { std::memset(at, 0x7F, 4); }},
        {"a name table without room", CacheSection::FirstOfName, [](char*) {}, true},
        {"an element cut short", CacheSection::Elements, [](char*) {}, true},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        QByteArray bytes = sound;
        CacheFileHeader h = header;
        SectionRecord& section = h.section[d.section];
        d.apply(bytes.data() + section.offset);
        if (d.shorten)
            section.length -= d.section == CacheSection::Elements ? sizeof(Element) / 2 : 4;
        section.checksum =
            contentHash(std::string_view(bytes.constData() + section.offset, section.length));
        h.checksum = headerChecksum(h);
        std::memcpy(bytes.data(), &h, sizeof h);
        writeFile(cacheFile(), bytes);
        EXPECT_FALSE(servedFromCacheFile());
        EXPECT_EQ(readAgain(), reading);
    }
}

// Makes a folder that not even root can write to (immutable where the file system knows the
// flag, else without write permission); false when neither holds.
bool makeReadOnly(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    ::chmod(name.constData(), 0555);
    QFile probe(folder + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        return false;
    }
    return true;
}

void makeWritable(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    ::chmod(name.constData(), 0755);
}

// Without a cache folder, with a read-only one, or with one that cannot be made, the catalogue
// reads as it does with none, every time.
TEST_F(CacheFile, WithoutAWritableCacheFolderReadsAsAlways)
{
    writeCatalogue(Sound);
    withoutCacheFolder();
    const QStringList reading = readAgain();
    EXPECT_EQ(reading.size(), 1 + 41 + 1 + 41);
    EXPECT_FALSE(servedFromCacheFile());

    // No cache folder at all: a relative one is ignored, and there is no home folder.
    const QByteArray home = qgetenv("HOME");
    qputenv("XDG_CACHE_HOME", "relative");
    qunsetenv("HOME");
    EXPECT_TRUE(cacheFileOf(folder.path()).isEmpty());
    EXPECT_EQ(readAgain(), reading);
    EXPECT_FALSE(servedFromCacheFile());
    qputenv("HOME", home);

    const QString norvo = cache.path() + QStringLiteral("/Norvo");
    ASSERT_TRUE(QDir().mkpath(norvo));
    if (!makeReadOnly(norvo))
        GTEST_SKIP() << "no folder here can be made read-only";
    withCacheFolder();
    EXPECT_EQ(readAgain(), reading);
    EXPECT_FALSE(servedFromCacheFile());
    EXPECT_TRUE(QDir(norvo).isEmpty());
    makeWritable(norvo);
}

// Two processes reading the catalogue at once both write the cache file: each writes its own
// temporary file and renames it into place, so what is left is one whole cache file.
TEST_F(CacheFile, TwoProcessesWritingAtOnceLeaveOneSoundFile)
{
    // Large enough that the writes take a while.
    writeCatalogue(nlw::testing::TrickyHead + nlw::testing::statements(0, 20000) +
                       nlw::testing::TrickyTail,
                   20000);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NLW_CATALOGUE_CHILD_CACHE"), cache.path());
    env.insert(QStringLiteral("NLW_CATALOGUE_CHILD_FOLDER"), folder.path());
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(cacheFile());
        QProcess children[2];
        for (QProcess& child : children) {
            child.setProcessEnvironment(env);
            child.start(
                QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=CacheFileChild.DISABLED_ReadsTheCatalogue")});
        }
        for (QProcess& child : children) {
            ASSERT_TRUE(child.waitForFinished(60000));
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        }
        EXPECT_EQ(QDir(cache.path() + QStringLiteral("/Norvo")).entryList(QDir::Files),
                  QStringList{QFileInfo(cacheFile()).fileName()});
        EXPECT_TRUE(servedFromCacheFile());
    }
    const QStringList served = readAgain();
    withoutCacheFolder();
    EXPECT_EQ(readAgain(), served);
}

// The child of the test above: a process that reads both files of a folder, as the picker does.
TEST(CacheFileChild, DISABLED_ReadsTheCatalogue)
{
    qputenv("XDG_CACHE_HOME", qgetenv("NLW_CATALOGUE_CHILD_CACHE"));
    const CatalogueReader reader(qEnvironmentVariable("NLW_CATALOGUE_CHILD_FOLDER"));
    EXPECT_FALSE(reader.categories().isEmpty());
    StatementRecord record;
    bool ready = false;
    reader.fillStatementRecord(QStringLiteral("S1"), record, ready);
    EXPECT_TRUE(ready);
}

} // namespace
} // namespace nlw::catalogue
