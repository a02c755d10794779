#pragma once
// Shared pieces of the office extension's tests: installing logicwiz.oxt with unopkg into the
// profile of an office the test starts, dispatching its commands to a document's frame, and the
// test's end of logicwiz's test hook (each logicwiz the office starts connects to it).
#include "CalcTestSupport.h"
#include "DriverServer.h"

// Built only with the extension (the Calc host and logicwiz).
#ifdef NLW_OXT_FILE

#include <com/sun/star/frame/XFrame.hpp>

#include <QStringList>

#include <functional>
#include <memory>
#include <sys/types.h>

namespace nlw::calc::test {

extern const QStringList CommandUrls; // StatementWizard, ComposeForModule, WriteText

// For CalcOffice::Options::prepareProfile: the office's profile gets the extension (and loses it
// again when removeAgain is set).
std::function<void(const QString&)> installExtension(bool removeAgain);

css::uno::Reference<css::frame::XFrame> frameOf(const CalcWorkbook& book);
// The office's dispatch for the command on the document's frame accepts it.
bool accepted(CalcOffice& office, const CalcWorkbook& book, const QString& command);
void dispatch(CalcOffice& office, const CalcWorkbook& book, const QString& command);
// The document's RuntimeUID, by which the extension names it to logicwiz.
QString runtimeId(const CalcWorkbook& book);
QStringList commandLineOf(pid_t pid);
// The office has a desktop part (one of its window system plug-ins), not only -nogui's.
bool officeHasDesktopPart();
// The process has ended (a zombie counts: the office reaps its child).
bool processGone(pid_t pid);

// Starts an office of our own with the extension installed; its environment, which logicwiz
// inherits, points the test hook at driverPath and logicwiz's settings into configDir.
std::shared_ptr<CalcOffice> startOfficeWithExtension(CalcOffice::Options options, bool removeAgain,
                                                     const QString& driverPath,
                                                     const QString& configDir);

// The test's end of logicwiz's test hook.
using nlw::testing::DriverServer;

} // namespace nlw::calc::test

#endif // NLW_OXT_FILE
