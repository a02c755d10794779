/*
 * Hashes a string through Qt's one-shot call into 64 hex digits.
 */
#include "Sha256.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace nlw::admin {

std::string sha256Hex(const std::string& text)
{
    // The explicit size lets NUL bytes inside text count too.
    return QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

} // namespace nlw::admin
