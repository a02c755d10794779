/*
 * Merges the packaged and the user's Key=Value files into one map of texts and answers lookups on
 * it. load() walks files() in order and has parse() turn each file's text into a map of its own,
 * whose entries then overwrite the merged ones. A lookup that finds no usable value answers with
 * the caller's fallback.
 */
#include "host/Settings.h"

#include "base/RegularFile.h"
#include "base/Trim.h"
#include "host/LibraryFolder.h"

#include <QStringList>

namespace nlw {

QStringList Settings::files()
{
    QStringList paths;
    for (const QString& folder : settingsFolders())
        paths << folder + QLatin1Char('/') + QLatin1String(FileName);
    return paths;
}

Settings Settings::load()
{
    Settings merged;
    // Read on every request, so a missing file must stay cheap: one failing open().
    for (const QString& path : files()) {
        const RegularFileRead read = readRegularFile(path, MaxFileBytes);
        if (read.status == RegularFileRead::Status::Missing)
            continue;
        if (!read.ok()) {
            // A new object, so the keys merged from earlier files are dropped as well: the caller
            // gets the problem and no half-applied settings.
            Settings refused;
            refused.problem_ =
                QStringLiteral("the settings file %1 %2").arg(path, read.problem(MaxFileBytes));
            return refused;
        }
        Settings file = parse(QString::fromUtf8(read.bytes));
        for (auto& [key, value] : file.values_)
            merged.values_[key] = std::move(value);
    }
    return merged;
}

Settings Settings::parse(const QString& text)
{
    Settings settings;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString content = trimBlanks(line);
        if (content.isEmpty() || content.startsWith(QLatin1Char('#')) ||
            content.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype eq = content.indexOf(QLatin1Char('='));
        // -1 is a line without '=', 0 a line without a key, such as "=5".
        if (eq <= 0)
            continue;
        const QString key = trimBlanks(content.left(eq));
        if (key.isEmpty())
            continue;
        // Split at the first '=' alone: "a = b=c" gives the key "a" and the value "b=c".
        settings.values_[key] = trimBlanks(content.mid(eq + 1));
    }
    return settings;
}

QString Settings::text(const QString& key, const QString& fallback) const
{
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int Settings::integer(const QString& key, int fallback, int minimum, int maximum) const
{
    auto it = values_.find(key);
    if (it == values_.end())
        return fallback;
    bool ok = false;
    // The whole text must be a number: "12x" and an empty value leave ok false, and "010" is 10,
    // not octal.
    const int value = it->second.toInt(&ok, 10);
    if (!ok || value < minimum || value > maximum)
        return fallback;
    return value;
}

} // namespace nlw
