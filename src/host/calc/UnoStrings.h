#pragma once
// Conversions between Qt's and UNO's strings: both are UTF-16, so no code unit changes.
#include <QString>
#include <rtl/ustring.hxx>

namespace nlw::calc {

inline rtl::OUString toOUString(const QString& text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()),
                         static_cast<sal_Int32>(text.size()));
}

inline QString toQString(const rtl::OUString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

} // namespace nlw::calc
