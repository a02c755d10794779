#pragma once
// Entry point of the LibreOffice Calc host: starts an office of our own (or attaches to one the
// user runs) and hands out the host Application and spreadsheet Workbooks over it.
//
//   auto office = nlw::calc::CalcOffice::start();            // headless office of our own
//   auto book = office->newDocument();                        // or openDocument("/path/a.xlsx")
//   std::shared_ptr<nlw::host::Application> app = office->application();
//   ... hand app / book to the wizard (EditFuncWiz, SaveFuncWiz) as with any host ...
//   office->shutdown();                                       // or let the last owner drop it
//
// start() spawns soffice in a session and process group of its own, with a fresh profile, a
// private TMPDIR and a unique pipe, and retries the connection until the office accepts it.
// attach() connects to an office started by the user with, for instance,
//   soffice --accept="pipe,name=logicwiz;urp;StarOffice.ComponentContext"
// and takes the connection part ("pipe,name=logicwiz" or "socket,host=127.0.0.1,port=2002")
// from the front end's setting; such an office is never ended by us.
//
// Every call into the office is bounded (Options::callBound): when the office does not answer,
// an office of our own is ended (its whole process group) and an attached one is disconnected;
// the call, and every later one, fails as an AutomationError. A dead office is reported the same
// way. Use the office from the UI thread (see CalcApplication for the event hand-off).
#include "host/ExcelHost.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

namespace nlw::calc {

class CalcApplication;
class CalcWorkbook;
class OfficeLink;
class OfficeProcess;

class CalcOffice {
public:
    struct Options {
        QString soffice;      // program to start; empty: soffice from PATH
        bool headless = true; // false: the office's windows are shown (desktop use)
        std::chrono::milliseconds startBound{std::chrono::seconds(90)};
        std::chrono::milliseconds callBound{std::chrono::seconds(30)};
        // Runs on the fresh profile folder of an office of our own before it starts (tests
        // install extensions there); an AutomationError from it ends the start.
        std::function<void(const QString& profileDir)> prepareProfile;
    };

    static std::shared_ptr<CalcOffice> start(const Options& options);
    static std::shared_ptr<CalcOffice> start() { return start(Options()); }
    static std::shared_ptr<CalcOffice> attach(const QString& connection, const Options& options);
    static std::shared_ptr<CalcOffice> attach(const QString& connection)
    {
        return attach(connection, Options());
    }
    ~CalcOffice();
    CalcOffice(const CalcOffice&) = delete;
    CalcOffice& operator=(const CalcOffice&) = delete;

    std::shared_ptr<CalcApplication> application() const { return application_; }
    // A new spreadsheet, which becomes the active workbook.
    std::shared_ptr<CalcWorkbook> newDocument();
    // Opens a spreadsheet file (.ods, .xlsx, ...), which becomes the active workbook.
    std::shared_ptr<CalcWorkbook> openDocument(const QString& path);
    // The open spreadsheet whose RuntimeUID (the office's id for a document while it is open)
    // is id, which becomes the active workbook; throws AutomationError when none is.
    std::shared_ptr<CalcWorkbook> findDocument(const QString& id);

    // Ends an office of our own (XDesktop::terminate, then its process group if it lingers),
    // or disconnects from an attached one. Idempotent; the destructor calls it. False when the
    // office of our own had to be killed because it did not end within 10 s.
    bool shutdown() noexcept;
    bool alive() const;
    // The office's process group; -1 for an attached office.
    pid_t processGroup() const;
    // A private folder (0700) that goes with an office of our own however it ends, for files
    // it saves before they are moved into place; "" for an attached office.
    QString scratchFolder() const;
    // The UNO connection, for callers that work with the office directly (tests, tools).
    const std::shared_ptr<OfficeLink>& link() const { return link_; }
    // The connection part others can attach() with.
    const QString& connection() const { return connection_; }

private:
    CalcOffice() = default;
    std::shared_ptr<CalcWorkbook> load(const QString& url, const QString& what);

    Options options_;
    QString connection_;
    std::unique_ptr<OfficeProcess> process_;
    std::shared_ptr<OfficeLink> link_;
    std::shared_ptr<CalcApplication> application_;
    // Asked once, before the first visible document.
    std::optional<bool> canShowWindows_;
};

} // namespace nlw::calc
