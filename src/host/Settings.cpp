#include "host/Settings.h"

#include "host/LibraryFolder.h"
#include "text/Trim.h"

#include <QFile>
#include <QStringList>

namespace nlw {

Settings Settings::load()
{
    const QString folder = libraryFolder();
    if (folder.isEmpty())
        return Settings();
    QFile file(folder + QLatin1Char('/') + QLatin1String(FileName));
    if (!file.open(QIODevice::ReadOnly))
        return Settings();
    return parse(QString::fromUtf8(file.readAll()));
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
        if (eq <= 0)
            continue;
        const QString key = trimBlanks(content.left(eq));
        if (key.isEmpty())
            continue;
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
    const int value = it->second.toInt(&ok, 10);
    if (!ok || value < minimum || value > maximum)
        return fallback;
    return value;
}

} // namespace nlw
