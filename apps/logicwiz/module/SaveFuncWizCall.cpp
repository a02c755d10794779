/*
 * Makes the late-bound SaveFuncWiz call for a write job and returns the text the call leaves
 * behind.
 */
#include "write/WriteJob.h"

#include "entry/Dispatch.h"

namespace logicwiz::write {

QString callSaveFuncWiz(const WriteJob& job, const std::shared_ptr<nlw::host::Workbook>& book,
                        const std::shared_ptr<nlw::host::Worksheet>& sheet)
{
    using namespace nlw::automation;
    auto wizard = createObject(QStringLiteral("Zu7LogicFuncWiz50.clsZuLogicFuncWiz"));
    // The job is const, so the by-reference arguments point at local copies that the call may
    // change.
    QString callerText = job.text;
    QString callerMode = job.mode;
    std::vector<Variant> args{Variant::stringRef(&callerText), Variant::stringRef(&callerMode),
                              Variant(book), sheet ? Variant(sheet) : Variant()};
    wizard->invoke(wizard->idOfName(QStringLiteral("SaveFuncWiz")), InvokeMethod, args);
    return callerText;
}

} // namespace logicwiz::write
