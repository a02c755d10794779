#include "host/Settings.h"

#include "base/Trim.h"
#include "host/LibraryFolder.h"

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

namespace nlw {

namespace {
// A settings file is a handful of lines; anything beyond this is not read.
constexpr qsizetype MaxFileBytes = 1024 * 1024;
} // namespace

Settings Settings::load()
{
    const QString folder = libraryFolder();
    if (folder.isEmpty())
        return Settings();
    // Read on every request: plain POSIX calls keep a missing file cheap.
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(FileName));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Settings();
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, qsizetype(n));
        if (text.size() > MaxFileBytes)
            break;
    }
    ::close(fd);
    return parse(QString::fromUtf8(text));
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
