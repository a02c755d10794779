#pragma once
// Automation values for late-bound calls: empty, Boolean (-1/0, held as given), 16- and 32-bit
// integers, double, string (by value, or by reference so that a callee can change the caller's
// text), and spreadsheet workbook and worksheet objects, or another late-bound object.
#include "host/ExcelHost.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <variant>

namespace nlw::automation {

class Dispatch;

enum class VarType { Empty, Boolean, Int16, Int32, Double, String, Workbook, Worksheet, Object };

class Variant {
public:
    Variant() = default;
    Variant(std::int16_t v) : value_(v) {}
    Variant(std::int32_t v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(const QString& v) : value_(v) {}
    Variant(const char* v) : value_(QString::fromUtf8(v)) {}
    Variant(std::shared_ptr<host::Workbook> v) : value_(std::move(v)) {}
    Variant(std::shared_ptr<host::Worksheet> v) : value_(std::move(v)) {}
    Variant(std::shared_ptr<Dispatch> v) : value_(std::move(v)) {}

    // An automation Boolean: true is -1, false is 0.
    static Variant boolean(bool on) { return booleanRaw(on ? -1 : 0); }
    // A Boolean holding any 16-bit value, as a host may pass one.
    static Variant booleanRaw(std::int16_t raw);
    // A string passed by reference: reads and writes go to *target, which must outlive the call.
    static Variant stringRef(QString* target);

    VarType type() const;
    bool isByRef() const { return std::holds_alternative<QString*>(value_); }
    // "empty", "Boolean", "string", ... for error messages.
    QString typeName() const;

    std::int16_t booleanValue() const;
    std::int16_t int16Value() const { return std::get<std::int16_t>(value_); }
    std::int32_t int32Value() const { return std::get<std::int32_t>(value_); }
    double doubleValue() const { return std::get<double>(value_); }
    // The text of a string value (by value or through its reference).
    QString string() const;
    // Changes a string value; a by-reference one changes the caller's text.
    void setString(const QString& text);
    std::shared_ptr<host::Workbook> workbook() const;
    std::shared_ptr<host::Worksheet> worksheet() const;
    std::shared_ptr<Dispatch> object() const;

private:
    struct BooleanValue {
        std::int16_t raw;
    };
    std::variant<std::monostate, BooleanValue, std::int16_t, std::int32_t, double, QString,
                 QString*, std::shared_ptr<host::Workbook>, std::shared_ptr<host::Worksheet>,
                 std::shared_ptr<Dispatch>>
        value_;
};

} // namespace nlw::automation
