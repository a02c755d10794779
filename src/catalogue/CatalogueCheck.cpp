/*
 * Looks for mistakes in the two files of a catalogue folder and returns them as messages with file
 * and line. Each file is first checked on its own, which also yields the statement names it holds:
 * a list from the category file, a set from the description file. These names are then compared in
 * both directions, and the messages are sorted. Everything is appended to one shared list, which
 * the parser also gets, and a problem found does not end the checks unless a file yields no
 * document at all.
 */
#include "catalogue/CatalogueCheck.h"

#include "base/Trim.h"
#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueNodes.h"
#include "catalogue/CatalogueNumber.h"
#include "catalogue/CatalogueReader.h"
#include "catalogue/PageKind.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace nlw::catalogue {

namespace {

// A kind a catalogue statement may name.
bool isStatementKind(const QString& code)
{
    const auto kind = parsePageKind(code);
    return kind && isCataloguePageKind(*kind);
}

const QStringList& knownElements()
{
    // Spelled exactly as checkStatement compares them; the list also serves to find names that
    // differ only in upper and lower case.
    static const QStringList names{QStringLiteral("parmCnt"),   QStringLiteral("AppName"),
                                   QStringLiteral("Formular"),  QStringLiteral("FormularOpt"),
                                   QStringLiteral("ShortDesc"), QStringLiteral("LongDesc"),
                                   QStringLiteral("SampleCode")};
    return names;
}

// Holds no state between calls but a reference to the caller's list, which must outlive it. The
// documents must outlive the nodes it hands out.
class Checker {
public:
    explicit Checker(Diagnostics& out) : out_(out) {}

    void problem(const CatalogueDocument& file, pugi::xml_node node, const QString& message)
    {
        out_.push_back(Diagnostic{file.path(), node ? file.lineOf(node) : 0, message});
    }

    // Statement names of the category file, with where they stand.
    struct Listed {
        QString name;
        // A handle into the parsed document, not a copy: valid only as long as that
        // CatalogueDocument exists.
        pugi::xml_node node;
    };

    // Returns the names in file order, repeats included, so that a later message can point at each
    // place a name stands. Names are kept untrimmed: 'A' and 'A ' are two statements here.
    std::vector<Listed> checkCategories(const CatalogueDocument& file)
    {
        std::vector<Listed> listed;
        const pugi::xml_node root = file.root();
        if (!firstNode(root))
            problem(file, root, QStringLiteral("the catalogue holds no category"));
        for (pugi::xml_node category = firstNode(root); category; category = nextNode(category)) {
            if (category.type() != pugi::node_element) {
                problem(file, category, QStringLiteral("text where a category element belongs"));
                continue;
            }
            // Only reported: the statements of a nameless category are still collected, or each of
            // them would later be said to be in no category.
            if (!hasAttribute(category))
                problem(file, category,
                        QStringLiteral("category element <%1> has no attribute for its name")
                            .arg(QString::fromUtf8(category.name())));
            const QString title = firstAttribute(category);
            if (!firstNode(category))
                problem(file, category,
                        QStringLiteral("category '%1' holds no statement").arg(title));
            // Starts afresh for each category, so a statement may stand in several categories
            // without a message.
            QSet<QString> seen;
            for (pugi::xml_node entry = firstNode(category); entry; entry = nextNode(entry)) {
                const QString name = nodeText(entry);
                // A name of spaces alone is not listed, which spares it a second message about a
                // missing description.
                if (trimBlanks(name).isEmpty()) {
                    problem(file, entry,
                            QStringLiteral("empty statement name in category '%1'").arg(title));
                    continue;
                }
                if (seen.contains(name))
                    problem(file, entry,
                            QStringLiteral("statement '%1' is listed twice in category '%2'")
                                .arg(name, title));
                seen.insert(name);
                listed.push_back(Listed{name, entry});
            }
        }
        return listed;
    }

    // Returns the names that have a description. An element without an attribute adds none, so a
    // statement listed under that name is still reported as not described.
    QSet<QString> checkDescriptions(const CatalogueDocument& file)
    {
        QSet<QString> described;
        const pugi::xml_node root = file.root();
        if (!firstNode(root))
            problem(file, root, QStringLiteral("the description file describes no statement"));
        for (pugi::xml_node element = firstNode(root); element; element = nextNode(element)) {
            if (element.type() != pugi::node_element) {
                problem(file, element, QStringLiteral("text where a statement element belongs"));
                continue;
            }
            if (!hasAttribute(element)) {
                problem(file, element,
                        QStringLiteral("statement element <%1> has no attribute for its name; "
                                       "no statement can match it")
                            .arg(QString::fromUtf8(element.name())));
                continue;
            }
            const QString name = firstAttribute(element);
            if (described.contains(name))
                problem(file, element,
                        QStringLiteral("statement '%1' is described twice; the later "
                                       "description wins")
                            .arg(name));
            // A repeated description is checked in full as well, since its own mistakes matter as
            // much as those of the first.
            described.insert(name);
            checkStatement(file, element, name);
        }
        return described;
    }

private:
    // Goes through the children once in file order, because the place of parmCnt matters, and
    // remembers what it saw. Checks that depend on order are made on the way; those that need the
    // whole statement, such as missing elements or the number of options, follow after the loop.
    void checkStatement(const CatalogueDocument& file, pugi::xml_node element, const QString& name)
    {
        std::optional<double> count;
        // Here -1 means no parmCnt so far, and for options below no FormularOpt at all, as
        // distinct from one with 0 entries.
        int depth = -1;
        int parmCnts = 0;
        QString kind;
        pugi::xml_node kindNode;
        int options = -1;
        pugi::xml_node optionsNode;
        QSet<QString> present;
        pugi::xml_node firstBefore;

        if (!firstNode(element))
            problem(file, element, QStringLiteral("statement '%1' is empty").arg(name));
        for (pugi::xml_node x = firstNode(element); x; x = nextNode(x)) {
            const QString xName = nodeName(x);
            if (xName == QLatin1String("parmCnt")) {
                // Tests for exactly 2, so a third parmCnt brings no further message.
                if (++parmCnts == 2)
                    problem(file, x,
                            QStringLiteral("statement '%1' has a second parmCnt, which discards "
                                           "the values read before it")
                                .arg(name));
                const QString text = nodeText(x);
                // A later parmCnt overwrites the count and depth of an earlier one.
                count = parseParameterCount(text);
                if (!count) {
                    problem(file, x,
                            QStringLiteral("parmCnt '%1' of statement '%2' is not a number")
                                .arg(text, name));
                    // The options that follow are still measured, now against 3: after parmCnt
                    // 'x', a FormularOpt with 5 entries is reported as holding more than 3.
                    depth = 3;
                } else if (const auto d = recordDepth(*count)) {
                    depth = *d;
                    // A count such as 2.5 or -1 that recordDepth accepts keeps the depth it gave,
                    // and is reported all the same.
                    if (*count != std::floor(*count) || *count < 0)
                        problem(file, x,
                                QStringLiteral("parmCnt '%1' of statement '%2' is not a whole "
                                               "number of zero or more")
                                    .arg(text, name));
                } else {
                    problem(file, x,
                            QStringLiteral("parmCnt '%1' of statement '%2' is above %3")
                                .arg(text, name)
                                .arg(MaxRecordDepth));
                    depth = 3;
                }
                // parmCnt enters neither the set of present elements nor the search for values
                // standing before it.
                continue;
            }
            // Keeps only the first such child, stray text included, so the order is reported once
            // for a statement and not for each value.
            if (parmCnts == 0 && !firstBefore)
                firstBefore = x;
            present.insert(xName);
            if (xName == QLatin1String("AppName")) {
                kind = nodeText(x);
                kindNode = x;
            } else if (xName == QLatin1String("FormularOpt")) {
                // Like AppName, a repeated FormularOpt replaces the one before: the checks after
                // the loop see the last.
                options = childCount(x);
                optionsNode = x;
                // Applies only when parmCnt came first; options standing before it are covered by
                // the message on order.
                if (depth >= 0 && options > depth)
                    problem(file, x,
                            QStringLiteral("statement '%1' has %2 options but its record holds "
                                           "only %3; the rest are dropped")
                                .arg(name)
                                .arg(options)
                                .arg(depth));
            } else if (xName == QLatin1String("ShortDesc") || xName == QLatin1String("LongDesc")) {
                if (!firstNode(x))
                    problem(file, x,
                            QStringLiteral("%1 of statement '%2' is empty").arg(xName, name));
            } else if (x.type() == pugi::node_element && !knownElements().contains(xName)) {
                // Only a difference in case is reported: <shortdesc> gets a hint at <ShortDesc>,
                // while an element with an unrelated name passes without a message.
                for (const QString& known : knownElements()) {
                    if (known.compare(xName, Qt::CaseInsensitive) == 0)
                        problem(file, x,
                                QStringLiteral("<%1> in statement '%2' is ignored: names are "
                                               "case-sensitive (meant <%3>?)")
                                    .arg(xName, name, known));
                }
            } else if (x.type() != pugi::node_element) {
                problem(file, x,
                        QStringLiteral("text directly inside statement '%1' is ignored").arg(name));
            }
        }

        // A statement with no children is left out here, as it has been reported as empty. Without
        // any parmCnt firstBefore is set too, so the order of the branches keeps this to one
        // message.
        if (parmCnts == 0 && firstNode(element))
            problem(file, element,
                    QStringLiteral("statement '%1' has no parmCnt: its values go into the record "
                                   "of the statement chosen before, or are dropped")
                        .arg(name));
        else if (firstBefore)
            problem(file, firstBefore,
                    QStringLiteral("statement '%1': values before parmCnt go into the record of "
                                   "the statement chosen before, or are dropped; put parmCnt "
                                   "first")
                        .arg(name));
        if (!kindNode) {
            problem(file, element, QStringLiteral("statement '%1' has no AppName").arg(name));
        } else if (!isStatementKind(kind)) {
            // The code is tried again without its outer spaces to pick the message. A tab is not
            // trimmed, so a code with one around it gets the second text.
            problem(file, kindNode,
                    isStatementKind(trimBlanks(kind))
                        ? QStringLiteral("AppName '%1' of statement '%2' has blanks around it; "
                                         "Next and Paste will do nothing")
                              .arg(kind, name)
                        : QStringLiteral("AppName '%1' of statement '%2' is no page kind the "
                                         "wizard knows (LGF01 to LGF05, LGS01)")
                              .arg(kind, name));
        }
        // An element that is present but empty was reported in the loop and is not called missing
        // here.
        for (const char* needed : {"ShortDesc", "LongDesc"}) {
            if (!present.contains(QLatin1String(needed)))
                problem(
                    file, element,
                    QStringLiteral("statement '%1' has no %2").arg(name, QLatin1String(needed)));
        }
        // Compares with the count itself, wherever parmCnt stands: 4 options with parmCnt 2 are
        // reported. Asking for more than 0 options keeps a negative count from flagging an empty
        // or absent FormularOpt.
        if (count && options > 0 && options > *count)
            problem(file, optionsNode,
                    QStringLiteral("statement '%1' has %2 options but parmCnt is %3; the list "
                                   "offers only the first %3")
                        .arg(name)
                        .arg(options)
                        .arg(nodeText(element.child("parmCnt"))));
        // An absent FormularOpt leaves -1, which is below every count from 1 up and is shown as 0.
        // The message then falls back to the AppName node, which exists because the kind was read
        // from it.
        if (count && parsePageKind(kind) == PageKind::LGF01 && *count >= 1 && options < *count)
            problem(file, optionsNode ? optionsNode : kindNode,
                    QStringLiteral("statement '%1' has parmCnt %2 but %3 options; the list shows "
                                   "empty entries")
                        .arg(name)
                        .arg(*count)
                        .arg(std::max(options, 0)));
    }

    Diagnostics& out_;
};

} // namespace

Diagnostics checkCatalogue(const QString& folder)
{
    Diagnostics out;
    Checker checker(out);
    const CatalogueReader reader(folder);
    // Both files are parsed before either is checked, so parsing messages for both are gathered
    // even when one yields no document.
    const auto categories = CatalogueDocument::parse(reader.categoryFile(), &out);
    const auto descriptions = CatalogueDocument::parse(reader.descriptionFile(), &out);

    std::vector<Checker::Listed> listed;
    if (categories)
        listed = checker.checkCategories(*categories);
    // Without descriptions the comparison would call every listed statement undescribed, so it is
    // left out.
    if (!descriptions)
        return out;
    const QSet<QString> described = checker.checkDescriptions(*descriptions);
    // The description file has been checked on its own by now; only the comparison needs both.
    if (!categories)
        return out;

    QSet<QString> listedNames;
    Diagnostics missing;
    for (const auto& entry : listed) {
        listedNames.insert(entry.name);
        // Reported at each listing: a statement in two categories without a description gives two
        // messages.
        if (!described.contains(entry.name))
            checker.problem(*categories, entry.node,
                            QStringLiteral("statement '%1' is not described in %2")
                                .arg(entry.name, QLatin1String(DescriptionFileName)));
    }
    for (pugi::xml_node element = firstNode(descriptions->root()); element;
         element = nextNode(element)) {
        // Skips the same elements as checkDescriptions, text and those without an attribute, which
        // have had their message already.
        if (element.type() == pugi::node_element && hasAttribute(element) &&
            !listedNames.contains(firstAttribute(element)))
            checker.problem(*descriptions, element,
                            QStringLiteral("statement '%1' is in no category of %2")
                                .arg(firstAttribute(element), QLatin1String(CategoryFileName)));
    }
    // Category file first, then the description file, each by line.
    const QString categoryFile = reader.categoryFile();
    // Needed because the comparison appended its messages after those of both files. The sort is
    // stable, so several messages for one line stay in the order they were found.
    std::stable_sort(out.begin(), out.end(), [&](const Diagnostic& a, const Diagnostic& b) {
        const bool aFirst = a.file == categoryFile;
        const bool bFirst = b.file == categoryFile;
        if (aFirst != bFirst)
            return aFirst;
        return a.file == b.file && a.line < b.line;
    });
    return out;
}

} // namespace nlw::catalogue
