// logicwiz texts [--locale L] [--dir DIR]: the texts the wizard loads, as its picker loads them.
#include "Command.h"
#include "CommandLine.h"

#include "entry/WizardSession.h"
#include "host/LibraryFolder.h"
#include "host/components/ResourceComponents.h"
#include "host/components/ResourceProgIds.h"
#include "host/components/ResourceTextFile.h"
#include "text/TextLoading.h"

#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Goes over the texts twice: first through loadResourceTexts, to report what was refused, missing
// or borrowed, then through a WizardSession, to print the table. Reports go to stderr and the
// table to stdout, so the table can be redirected alone. Unless no text file can be read at all, a
// table with problems is still printed, and the exit status tells of them afterwards.
int runTexts(const QStringList& args)
{
    using namespace logicwiz;
    CommandLine line(QStringLiteral("texts"), QStringLiteral("[--locale L] [--dir DIR]"),
                     QStringLiteral("Prints every text the wizard loads for a language, as its "
                                    "picker loads them:\nid<TAB>text in id order, then the "
                                    "message title. The language comes from\n--locale, else "
                                    "LANGUAGE, LC_ALL, LC_MESSAGES or LANG; texts/<locale>.xml is\n"
                                    "tried, then the language alone, then English (stderr says "
                                    "which it shows).\nA file that is refused (its line named) "
                                    "or lacks a text that statements\nare composed with fails "
                                    "the command, after the table the wizard shows\nin its "
                                    "place."));
    line.addValueOption(QStringLiteral("locale"), QStringLiteral("L"),
                        QStringLiteral("the language, such as de or de_DE.UTF-8"));
    line.addValueOption(QStringLiteral("dir"), QStringLiteral("DIR"),
                        QStringLiteral("the folder holding texts/ (default: the data folder, "
                                       "share/norvo-logicwiz)"));
    // A value here ends the command with that exit status; an empty one means the options were
    // taken and the run goes on.
    if (const auto done = line.parse(args))
        return *done;
    nlw::host::installResourceTextComponents();
    if (!line.positional().isEmpty())
        return line.usageError(
            QStringLiteral("unexpected argument '%1'").arg(line.positional().first()));
    // The language asked for on the command line goes before the environment's, LANGUAGE too.
    if (const auto locale = line.value(QStringLiteral("locale"))) {
        qputenv("LC_ALL", locale->toLocal8Bit());
        // LANGUAGE is looked at before LC_ALL, so with LANGUAGE=fr in the environment, setting
        // LC_ALL to de would not be enough to get German. Both changes must come before the texts
        // are loaded and localeCandidates is asked.
        qunsetenv("LANGUAGE");
    }
    // Has to come before the first dataFolder call below, which decides where the texts are read
    // from.
    if (const auto dir = line.value(QStringLiteral("dir")))
        nlw::setDataFolderOverride(*dir);

    // The loading below absorbs a missing or refused file and a missing composed text, as the
    // wizard does; the tool says so, and fails once it has printed what the wizard shows.
    const nlw::host::ResourceTexts texts = nlw::host::loadResourceTexts(nlw::dataFolder());
    for (const QString& problem : texts.problems)
        QTextStream(stderr) << "logicwiz texts: " << problem << "\n";
    // A borrowed text does not stop the run here; it makes the last check of the function fail the
    // command.
    for (const nlw::host::BorrowedText& b : texts.borrowed) {
        QTextStream err(stderr);
        err << "logicwiz texts: " << texts.file << " has no text " << b.id << ", " << b.role;
        if (b.from.isEmpty())
            err << "; the English texts lack it too, so statements are composed without it\n";
        else
            err << "; the wizard uses the English text \"" << b.text << "\" of " << b.from << "\n";
    }
    // An empty file name means that not even the English table could be read. There is nothing to
    // print then, so the command ends here, before the table.
    if (texts.file.isEmpty()) {
        QStringList tried;
        for (const QString& candidate : nlw::host::localeCandidates())
            tried << nlw::dataFolder() + QStringLiteral("/texts/") + candidate +
                         QStringLiteral(".xml");
        return line.failed(QStringLiteral("the texts are missing: none of %1 can be read")
                               .arg(tried.join(QStringLiteral(", "))));
    }

    // Another language than the one asked for: the texts are right, but say whose they are.
    const QStringList candidates = nlw::host::localeCandidates();
    const QString shown = QFileInfo(texts.file).completeBaseName();
    // From a file texts/de_DE.xml, shown is de_DE, and this cuts it at the first underscore to de;
    // a name without one stays whole.
    const auto languageOf = [](const QString& name) { return name.section(u'_', 0, 0); };
    // Only the language part counts: de shown for de_AT needs no notice, while en shown for fr_FR
    // does.
    if (languageOf(shown) != languageOf(candidates.first())) {
        QStringList missing;
        // Collects the candidates that come before the language found. With fr_FR, fr and en as
        // candidates and en shown, it lists fr_FR and fr and stops at en.
        for (const QString& candidate : candidates) {
            if (languageOf(candidate) == languageOf(shown))
                break;
            missing << QStringLiteral("texts/") + candidate + QStringLiteral(".xml");
        }
        QTextStream(stderr) << "logicwiz texts: there is no text table for '" << candidates.first()
                            << "' (" << missing.join(QStringLiteral(", "))
                            << " missing); these are the texts of '" << shown << "', from "
                            << texts.file << "\n";
    }

    // The texts as a wizard session loads them.
    nlw::WizardSession state;
    state.versionSuffix = nlw::versionSuffix();
    nlw::loadSharedSettings(state);
    // The wizard carries on with what loaded; the tool prints it, and says the table is not whole.
    const bool whole = nlw::loadTextTable(state, 200, 2001);

    // The ids become numbers for the sort, since as text 1000 would come before 200.
    std::vector<std::pair<int, QString>> entries;
    for (auto it = state.textTable.entries().cbegin(); it != state.textTable.entries().cend(); ++it)
        entries.emplace_back(it.key().toInt(), it.value());
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QTextStream out(stdout);
    for (const auto& [id, text] : entries)
        out << id << "\t" << text << "\n";
    out << "title\t" << state.messageTitlePrefix << " " << state.messageTitleText << "\n";
    // Otherwise the table could stay buffered until out is destroyed, which is after line.failed
    // below has run.
    out.flush();
    // Tested before the problems reported at the start, so a table that stopped loading early is
    // named as such even when both apply.
    if (!whole)
        return line.failed(QStringLiteral("the text table of %1 stopped loading after %2 texts: "
                                          "each of the counts 200 to 207 must be a whole number, "
                                          "and every id of the blocks they count must be new")
                               .arg(texts.file)
                               .arg(entries.size()));
    // The table itself loaded, but the status still has to tell a calling script that some texts
    // are not the language's own.
    if (!texts.problems.isEmpty() || !texts.borrowed.isEmpty())
        return line.failed(QStringLiteral("the texts of the language asked for are not whole "
                                          "(see above); the table printed is what the wizard "
                                          "shows"));
    return logicwiz::ExitDone;
}

} // namespace

LOGICWIZ_COMMAND("texts", "texts [--locale L] [--dir DIR]  print the texts the wizard loads",
                 runTexts);
