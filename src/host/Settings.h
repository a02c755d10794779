#pragma once
// The library's settings file, NorvoLogicFuncWiz.conf: `Key=Value` lines, the packaged defaults
// overridden key by key by the user's (settingsFolders()). A small general reader; each
// subsystem reads the keys it owns, with its own defaults.
#include <QString>
#include <QStringList>

#include <map>

namespace nlw {

class Settings {
public:
    static constexpr const char* FileName = "NorvoLogicFuncWiz.conf";

    // The settings files in the order they are read: a key in a later one replaces the same
    // key of an earlier one.
    static QStringList files();
    // Reads files(); a missing file gives no keys. A file that is not a regular file, is too
    // large or cannot be read gives no keys at all and a problem().
    static Settings load();
    // The bound on the file's size.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    // Parses the file's text. Lines are `Key=Value`; blanks around key and value are dropped;
    // empty lines and lines starting with '#' or ';' are comments; a line without '=' is
    // ignored; a key given twice keeps its last value. Keys compare exactly.
    static Settings parse(const QString& text);

    // Why the file could not be used ("the settings file F is not a regular file"); empty
    // when it was read or is missing.
    const QString& problem() const { return problem_; }

    bool contains(const QString& key) const { return values_.count(key) != 0; }
    // The value, or fallback when the key is absent.
    QString text(const QString& key, const QString& fallback = QString()) const;
    // The value as a decimal integer in [minimum, maximum], or fallback when the key is
    // absent, not a number or out of range.
    int integer(const QString& key, int fallback, int minimum, int maximum) const;

private:
    std::map<QString, QString> values_;
    QString problem_;
};

} // namespace nlw
