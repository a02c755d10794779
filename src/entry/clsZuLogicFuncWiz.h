#pragma once
// The public automation class of the library. It keeps nothing of its own: every member reads
// or writes this thread's WizardState, so any number of instances see one state.
#include "entry/WizardState.h"

#include <QString>
#include <memory>

namespace nlw {

// The class's default interface, members in the order of its virtual table (and of the type
// library description in TypeLibrary.h).
class _clsZuLogicFuncWiz {
public:
    virtual ~_clsZuLogicFuncWiz() = default;

    virtual QString strReturn() = 0;
    virtual void bOtherModule(AutomationBool value) = 0;
    virtual void SetWebServer(const QString& value) = 0;
    virtual void strUserid(const QString& value) = 0;
    virtual void strAppset(const QString& value) = 0;
    virtual void strSelectApp(const QString& value) = 0;
    virtual QString EditFuncWiz(const std::shared_ptr<host::Workbook>& PassedActiveWorkBook,
                                const QString& ExlYn) = 0;
    virtual QString EditFuncforModule() = 0;
    virtual QString SaveFuncWiz(QString& svFuncString, const QString& sInsRow,
                                const std::shared_ptr<host::Workbook>& Wb,
                                const std::shared_ptr<host::Worksheet>& ws) = 0;
};

class clsZuLogicFuncWiz final : public _clsZuLogicFuncWiz {
public:
    // The text of the last dialog run (ReturnText).
    QString strReturn() override;
    // Only -1 counts as set; the value is kept as given.
    void bOtherModule(AutomationBool value) override;
    void SetWebServer(const QString& value) override;
    void strUserid(const QString& value) override;
    void strAppset(const QString& value) override;
    void strSelectApp(const QString& value) override;
    // Records the workbook, its application and its active sheet, then shows the picker
    // without waiting. Without a workbook it does nothing. ExlYn is ignored. Returns "".
    QString EditFuncWiz(const std::shared_ptr<host::Workbook>& PassedActiveWorkBook,
                        const QString& ExlYn) override;
    // Shows the picker modally; the composed text is then in strReturn. Returns "".
    QString EditFuncforModule() override;
    // The worksheet writer (see WorksheetWriter.h); Wb is ignored. Returns "".
    QString SaveFuncWiz(QString& svFuncString, const QString& sInsRow,
                        const std::shared_ptr<host::Workbook>& Wb,
                        const std::shared_ptr<host::Worksheet>& ws) override;
};

} // namespace nlw
