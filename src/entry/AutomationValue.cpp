/*
 * Implements a tagged value whose type follows from the active alternative of value_. Strings come
 * in two forms, owned and by pointer, which type(), string() and setString() all accept. The
 * number and Boolean getters demand the right type, while the object getters answer a mismatch
 * with null.
 */
#include "entry/AutomationValue.h"

namespace nlw::automation {

Variant Variant::booleanRaw(std::int16_t raw)
{
    Variant v;
    // The wrapper struct keeps a Boolean apart from a 16-bit integer, so raw -1 reports Boolean
    // and not Int16.
    v.value_ = BooleanValue{raw};
    return v;
}

Variant Variant::stringRef(QString* target)
{
    Variant v;
    // Only the pointer is stored, so copies of this Variant read and write the same text.
    v.value_ = target;
    return v;
}

VarType Variant::type() const
{
    // The cases follow the order of alternatives in the declaration of value_; inserting or moving
    // one there shifts these numbers. Index 5 is QString and 6 is QString*.
    switch (value_.index()) {
    case 1:
        return VarType::Boolean;
    case 2:
        return VarType::Int16;
    case 3:
        return VarType::Int32;
    case 4:
        return VarType::Double;
    case 5:
    case 6:
        return VarType::String;
    case 7:
        return VarType::Workbook;
    case 8:
        return VarType::Worksheet;
    case 9:
        return VarType::Object;
    default:
        return VarType::Empty;
    }
}

QString Variant::typeName() const
{
    switch (type()) {
    case VarType::Empty:
        return QStringLiteral("empty");
    case VarType::Boolean:
        return QStringLiteral("Boolean");
    case VarType::Int16:
        return QStringLiteral("16-bit integer");
    case VarType::Int32:
        return QStringLiteral("32-bit integer");
    case VarType::Double:
        return QStringLiteral("double");
    case VarType::String:
        return QStringLiteral("string");
    case VarType::Workbook:
        return QStringLiteral("workbook object");
    case VarType::Worksheet:
        return QStringLiteral("worksheet object");
    case VarType::Object:
        return QStringLiteral("object");
    }
    return QString();
}

std::int16_t Variant::booleanValue() const
{
    // std::get throws std::bad_variant_access when no Boolean is held, so check type() first.
    return std::get<BooleanValue>(value_).raw;
}

QString Variant::string() const
{
    if (auto ref = std::get_if<QString*>(&value_))
        return **ref;
    return std::get<QString>(value_);
}

void Variant::setString(const QString& text)
{
    // A by-reference value keeps its pointer and changes the target; otherwise the text replaces
    // whatever was held, even a number.
    if (auto ref = std::get_if<QString*>(&value_))
        **ref = text;
    else
        value_ = text;
}

std::shared_ptr<host::Workbook> Variant::workbook() const
{
    auto p = std::get_if<std::shared_ptr<host::Workbook>>(&value_);
    return p ? *p : nullptr;
}

std::shared_ptr<host::Worksheet> Variant::worksheet() const
{
    auto p = std::get_if<std::shared_ptr<host::Worksheet>>(&value_);
    return p ? *p : nullptr;
}

std::shared_ptr<Dispatch> Variant::object() const
{
    auto p = std::get_if<std::shared_ptr<Dispatch>>(&value_);
    return p ? *p : nullptr;
}

} // namespace nlw::automation
