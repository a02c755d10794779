#pragma once
// Late-bound calls on the automation class, as a host without the C++ interface makes them:
// look a member up by name (case-insensitively), then invoke it by dispatch id with automation
// values. Objects are created by ProgID or by class id.
#include "entry/AutomationValue.h"
#include "entry/TypeLibrary.h"
#include "host/AutomationError.h"

#include <memory>
#include <vector>

namespace nlw::automation {

// How a member is invoked; a property get may also be called as a method, as automation
// clients do.
enum InvokeFlags : unsigned {
    InvokeMethod = 1,
    InvokePropertyGet = 2,
    InvokePropertyPut = 4,
};

enum class DispatchErrorCode {
    UnknownClass,   // no class under that ProgID or class id
    UnknownName,    // no member of that name
    MemberNotFound, // no member with that dispatch id, or not invocable that way
    BadParamCount,
    TypeMismatch,
};

class DispatchError : public AutomationError {
public:
    DispatchError(DispatchErrorCode code, const QString& message)
        : AutomationError(message), code_(code)
    {
    }
    DispatchErrorCode code() const { return code_; }

private:
    DispatchErrorCode code_;
};

class Dispatch {
public:
    virtual ~Dispatch() = default;
    // Throws DispatchError(UnknownName).
    virtual DispId idOfName(const QString& name) const = 0;
    // Arguments in the member's parameter order. By-reference string arguments receive the
    // callee's changes. Failures of the member itself are AutomationErrors.
    virtual Variant invoke(DispId id, unsigned flags, std::vector<Variant>& args) = 0;

    Variant invoke(const QString& name, unsigned flags, std::vector<Variant>& args)
    {
        return invoke(idOfName(name), flags, args);
    }
};

// A fresh instance of clsZuLogicFuncWiz behind its late-bound interface.
std::shared_ptr<Dispatch> createLogicFuncWizDispatch();

// Creates an object by ProgID ("Zu7LogicFuncWiz50.clsZuLogicFuncWiz", any case) or by class id
// ("{CBA9F006-...}", braces optional). Throws DispatchError(UnknownClass).
std::shared_ptr<Dispatch> createObject(const QString& progIdOrClassId);

} // namespace nlw::automation
