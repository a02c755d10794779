/*
 * Picks a texts file by locale and reads it. loadResourceTexts tries the names of localeCandidates
 * in turn until readResourceTextFile accepts a file, then fills missing composed texts from the
 * English one. A failed read leaves the caller's texts untouched, so a refused candidate cannot
 * mix with the next.
 */
#include "host/components/ResourceTextFile.h"

#include "base/LineCursor.h"
#include "base/RegularFile.h"
#include "base/Trim.h"
#include "host/components/ComposedTexts.h"
#include "host/components/ResourceTextCheck.h"

#include <QRegularExpression>
#include <pugixml.hpp>

#include <algorithm>
#include <optional>

namespace nlw::host {

namespace {
// "de_DE.UTF-8@euro" gives "de_DE" and "de"; names that are not a plain language (and
// territory) code give nothing, so the environment cannot point elsewhere.
QStringList namesOf(const QString& locale)
{
    // The codeset and the modifier do not choose a file.
    const QString value = locale.section(u'.', 0, 0).section(u'@', 0, 0);
    static const QRegularExpression code(QStringLiteral("^([A-Za-z]{2,3})(_[A-Za-z0-9]{2,3})?$"));
    const auto match = code.match(value);
    QStringList names;
    if (match.hasMatch()) {
        const QString language = match.captured(1).toLower();
        // The second capture includes its underscore, so "DE_at" gives "de_AT", then "de".
        if (!match.captured(2).isEmpty())
            names << language + match.captured(2).toUpper();
        names << language;
    }
    return names;
}

// A repeated name keeps its first place: LANGUAGE "de_AT:de_DE" gives "de_AT", "de", "de_DE", so
// plain "de" is tried before "de_DE".
void addNew(QStringList& names, const QStringList& more)
{
    for (const QString& name : more) {
        if (!names.contains(name))
            names << name;
    }
}
} // namespace

QStringList localeCandidates(const QString& language, const QString& lcAll,
                             const QString& lcMessages, const QString& lang)
{
    const QString locale = !lcAll.isEmpty() ? lcAll : !lcMessages.isEmpty() ? lcMessages : lang;
    const QString base = locale.section(u'.', 0, 0).section(u'@', 0, 0);
    // As gettext: the priority list of LANGUAGE goes first, unless the locale is C (or none is
    // set), which asks for the untranslated texts.
    const bool plainC =
        base.isEmpty() || base == QLatin1String("C") || base == QLatin1String("POSIX");
    QStringList names;
    if (!plainC) {
        for (const QString& entry : language.split(u':', Qt::SkipEmptyParts))
            addNew(names, namesOf(entry));
    }
    // "C" and "POSIX" do not fit the pattern in namesOf and add nothing, which leaves "en" alone.
    addNew(names, namesOf(locale));
    addNew(names, {QStringLiteral("en")});
    return names;
}

QStringList localeCandidates()
{
    return localeCandidates(qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"),
                            qEnvironmentVariable("LC_MESSAGES"), qEnvironmentVariable("LANG"));
}

namespace {
bool parseId(const pugi::xml_attribute& attribute, std::int16_t* id)
{
    bool ok = false;
    // Parsed as int and range-checked before narrowing, so 40000 is refused and does not wrap to
    // another id. A missing attribute reads as an empty string, which toInt refuses.
    const int value = QString::fromUtf8(attribute.value()).toInt(&ok, 10);
    if (!ok || value < INT16_MIN || value > INT16_MAX)
        return false;
    *id = static_cast<std::int16_t>(value);
    return true;
}

// The line of a node of the document parsed from the cursor's text, from 1.
int lineOf(const pugi::xml_node& node, LineCursor& lines)
{
    // The offset counts from the start of the parsed text, so the cursor must run over the same
    // bytes the document was loaded from.
    return lines.at(node.offset_debug());
}

QList<LogicTextEntry> entriesOf(pugi::xml_node section, LineCursor& lines)
{
    QList<LogicTextEntry> entries;
    for (pugi::xml_node text : section.children("text")) {
        std::int16_t id = 0;
        // Entries keep document order, on which the rule that the first text of an id wins
        // depends, both in byId and in blockCountProblem. child_value() gives only the first text
        // child, so text after a nested element is not read.
        if (parseId(text.attribute("id"), &id))
            entries.append({id, QString::fromUtf8(text.child_value()), lineOf(text, lines)});
    }
    return entries;
}

QHash<std::int16_t, QString> byId(const QList<LogicTextEntry>& entries)
{
    QHash<std::int16_t, QString> out;
    for (const LogicTextEntry& e : entries) {
        // insert() would replace an earlier text, hence the test.
        if (!out.contains(e.id))
            out.insert(e.id, e.text);
    }
    return out;
}

// The English text of each composed text the chosen file lacks (or holds only blanks for).
void borrowComposedTexts(const QString& englishFile, ResourceTexts* texts)
{
    // Read on first need and at most once, as the optional stays set even when the reading fails.
    std::optional<ResourceTexts> english;
    for (const ComposedText& composed : ComposedTexts) {
        if (!trimBlanks(texts->logic.value(composed.id)).isEmpty())
            continue;
        if (!english) {
            english.emplace();
            // If the chosen file is the English one there is nothing further to borrow from. A
            // problem with the English file is not reported here; the entry's empty source shows
            // that no text was found.
            if (texts->file == englishFile || !readResourceTextFile(englishFile, &*english))
                english->logic.clear();
        }
        const QString text = english->logic.value(composed.id);
        if (!trimBlanks(text).isEmpty())
            texts->logic.insert(composed.id, text);
        texts->borrowed.append({composed.id, QString::fromUtf8(composed.role),
                                trimBlanks(text).isEmpty() ? QString() : englishFile, text});
    }
}
} // namespace

bool readResourceTextFile(const QString& path, ResourceTexts* texts, QString* problem)
{
    auto refuse = [&](const QString& why) {
        if (problem)
            *problem = path + QLatin1Char(' ') + why;
        return false;
    };
    const RegularFileRead read = readRegularFile(path, MaxResourceTextFileBytes);
    // A missing file leaves the problem empty, which loadResourceTexts takes as a plain miss and
    // does not list.
    if (read.status == RegularFileRead::Status::Missing)
        return false;
    if (!read.ok())
        return refuse(read.problem(MaxResourceTextFileBytes));
    pugi::xml_document doc;
    // Keep a text made only of blanks: it is a text like any other.
    if (!doc.load_buffer(read.bytes.constData(), static_cast<size_t>(read.bytes.size()),
                         pugi::parse_default | pugi::parse_ws_pcdata_single))
        return refuse(QStringLiteral("is not well-formed XML"));
    const pugi::xml_node root = doc.child("texts");
    if (!root)
        return refuse(QStringLiteral("has no <texts> root element"));
    const pugi::xml_node logic = root.child("logic");
    // The view does not own the bytes, so the read result must outlive the cursor.
    LineCursor lines(std::string_view(read.bytes.constData(), std::size_t(read.bytes.size())));
    const QList<LogicTextEntry> entries = entriesOf(logic, lines);
    // A file without a logic section is still checked, and refused: composed text 2201 needs a
    // count of at least 1 for block 3, and a missing count reads as 0.
    const QString countProblem = blockCountProblem(entries, lineOf(logic ? logic : root, lines));
    if (!countProblem.isEmpty()) {
        if (problem)
            *problem = path + QLatin1Char(':') + countProblem;
        return false;
    }
    ResourceTexts loaded;
    loaded.file = path;
    loaded.shared = byId(entriesOf(root.child("shared"), lines));
    loaded.logic = byId(entries);
    *texts = std::move(loaded);
    return true;
}

ResourceTexts loadResourceTexts(const QString& dataFolder)
{
    ResourceTexts texts;
    QStringList problems;
    for (const QString& name : localeCandidates()) {
        // Fresh for each name, so that a missing file does not repeat the problem of the one
        // before.
        QString problem;
        if (readResourceTextFile(dataFolder + QStringLiteral("/texts/") + name +
                                     QStringLiteral(".xml"),
                                 &texts, &problem)) {
            texts.language = name.section(u'_', 0, 0);
            break;
        }
        if (!problem.isEmpty())
            problems << problem;
    }
    // Gathered apart and stored only now, because a successful read replaces the whole of texts,
    // its problem list included.
    texts.problems = problems;
    // When no candidate could be read, nothing is borrowed and both tables stay empty.
    if (!texts.file.isEmpty())
        borrowComposedTexts(dataFolder + QStringLiteral("/texts/en.xml"), &texts);
    return texts;
}

} // namespace nlw::host
