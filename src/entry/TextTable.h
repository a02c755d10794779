#pragma once
// The table of localised texts by id, keyed by the id in decimal digits ("2001").
// A missing key reads as the empty text.
#include <QHash>
#include <QString>

namespace nlw {

class TextTable {
public:
    // Adds a key; returns false (and changes nothing) when the key is already present.
    bool add(const QString& key, const QString& text)
    {
        if (texts_.contains(key))
            return false;
        texts_.insert(key, text);
        return true;
    }
    bool contains(const QString& key) const { return texts_.contains(key); }
    QString text(const QString& key) const { return texts_.value(key); }
    QString text(int id) const { return texts_.value(QString::number(id)); }
    qsizetype size() const { return texts_.size(); }
    const QHash<QString, QString>& entries() const { return texts_; }

private:
    QHash<QString, QString> texts_;
};

} // namespace nlw
