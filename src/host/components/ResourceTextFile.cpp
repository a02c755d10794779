#include "host/components/ResourceTextFile.h"

#include "base/RegularFile.h"

#include <QRegularExpression>
#include <pugixml.hpp>

namespace nlw::host {

QStringList localeCandidates(const QString& lcAll, const QString& lcMessages, const QString& lang)
{
    QString value = !lcAll.isEmpty() ? lcAll : !lcMessages.isEmpty() ? lcMessages : lang;
    // "de_DE.UTF-8@euro": the codeset and the modifier do not choose a file.
    value = value.section(u'.', 0, 0).section(u'@', 0, 0);
    // Only plain codes reach a file name, so the environment cannot point elsewhere.
    static const QRegularExpression code(QStringLiteral("^([A-Za-z]{2,3})(_[A-Za-z0-9]{2,3})?$"));
    const auto match = code.match(value);
    QStringList names;
    if (match.hasMatch()) {
        const QString language = match.captured(1).toLower();
        if (!match.captured(2).isEmpty())
            names << language + match.captured(2).toUpper();
        names << language;
    }
    if (!names.contains(QStringLiteral("en")))
        names << QStringLiteral("en");
    return names;
}

QStringList localeCandidates()
{
    return localeCandidates(qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
                            qEnvironmentVariable("LANG"));
}

namespace {
bool parseId(const pugi::xml_attribute& attribute, std::int16_t* id)
{
    bool ok = false;
    const int value = QString::fromUtf8(attribute.value()).toInt(&ok, 10);
    if (!ok || value < INT16_MIN || value > INT16_MAX)
        return false;
    *id = static_cast<std::int16_t>(value);
    return true;
}

void readSection(pugi::xml_node section, QHash<std::int16_t, QString>* out)
{
    for (pugi::xml_node text : section.children("text")) {
        std::int16_t id = 0;
        if (parseId(text.attribute("id"), &id) && !out->contains(id))
            out->insert(id, QString::fromUtf8(text.child_value()));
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
    ResourceTexts loaded;
    loaded.file = path;
    readSection(root.child("shared"), &loaded.shared);
    readSection(root.child("logic"), &loaded.logic);
    *texts = std::move(loaded);
    return true;
}

ResourceTexts loadResourceTexts(const QString& dataFolder)
{
    ResourceTexts texts;
    QStringList problems;
    for (const QString& name : localeCandidates()) {
        QString problem;
        if (readResourceTextFile(dataFolder + QStringLiteral("/texts/") + name +
                                     QStringLiteral(".xml"),
                                 &texts, &problem))
            break;
        if (!problem.isEmpty())
            problems << problem;
    }
    texts.problems = problems;
    return texts;
}

} // namespace nlw::host
