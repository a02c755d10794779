// logicwiz texts [--locale L] [--dir DIR]: the texts the wizard loads, as its picker loads them.
#include "Command.h"

#include "entry/WizardState.h"
#include "host/LibraryFolder.h"
#include "host/components/ResourceProgIds.h"
#include "host/components/ResourceTextFile.h"
#include "text/TextLoading.h"

#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

int runTexts(const QStringList& argsIn)
{
    QStringList args = argsIn;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (args.isEmpty() ||
            (option != QLatin1String("--locale") && option != QLatin1String("--dir"))) {
            QTextStream(stderr) << "usage: logicwiz texts [--locale L] [--dir DIR]\n";
            return 2;
        }
        const QString value = args.takeFirst();
        if (option == QLatin1String("--locale"))
            qputenv("LC_ALL", value.toLocal8Bit());
        else
            nlw::setLibraryFolderOverride(value);
    }

    // The components absorb a texts file they refuse, as the wizard must; the tool names it.
    const nlw::host::ResourceTexts texts = nlw::host::loadResourceTexts(nlw::libraryFolder());
    for (const QString& problem : texts.problems)
        QTextStream(stderr) << "logicwiz texts: " << problem << "\n";

    nlw::WizardState& state = nlw::wizardState();
    state.versionSuffix = nlw::versionSuffix();
    nlw::loadSharedSettings();
    nlw::loadTextTable(200, 2001);

    std::vector<std::pair<int, QString>> entries;
    for (auto it = state.textTable.entries().cbegin(); it != state.textTable.entries().cend(); ++it)
        entries.emplace_back(it.key().toInt(), it.value());
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QTextStream out(stdout);
    for (const auto& [id, text] : entries)
        out << id << "\t" << text << "\n";
    out << "title\t" << state.messageTitlePrefix << " " << state.messageTitleText << "\n";
    return texts.file.isEmpty() && !texts.problems.isEmpty() ? 2 : 0;
}

} // namespace

LOGICWIZ_COMMAND("texts", "texts [--locale L] [--dir DIR]  print the texts the wizard loads",
                 runTexts);
