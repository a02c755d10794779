#pragma once
// The error a host sees when an operation on the spreadsheet (or an automation call) fails:
// a protected sheet, a row beyond the limits, a sheet that is not a worksheet.
#include <QString>
#include <stdexcept>

namespace nlw {

class AutomationError : public std::runtime_error {
public:
    explicit AutomationError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace nlw
