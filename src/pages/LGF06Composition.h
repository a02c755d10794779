#pragma once
// LGF06's Paste rule as a pure function: the call is the function's name followed by the value
// in parentheses, and a value is required unless the option text marks a function without
// arguments (it begins with "()").
#include <QString>

namespace nlw::pages {

struct FunctionCall {
    // name + "(" + value + ")", both trimmed; nothing else is added or escaped.
    QString text;
    // True when the value is empty and the option text does not begin with "()": the page
    // then asks for a value instead of delivering the call.
    bool valueMissing = false;
};

// frameCaption: the caption of frmSet (the call name); valueText: the text of txtLGF06Val;
// optionBoxText: the text of funcName ("Value : " + option text), read back from the box.
FunctionCall composeFunctionCall(const QString& frameCaption, const QString& valueText,
                                 const QString& optionBoxText);

} // namespace nlw::pages
