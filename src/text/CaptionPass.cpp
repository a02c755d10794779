/*
 * Keeps one caption pass for the whole process and forwards each request to its matching function;
 * installing another replaces all three at once.
 */
#include "text/CaptionPass.h"

#include "base/Logging.h"

#include <QWidget>

namespace nlw {

namespace {
CaptionPass& installed()
{
    static CaptionPass pass;
    return pass;
}

template <class F, class... Args> void run(const F& step, const char* what, Args&... args)
{
    // An empty std::function would throw bad_function_call when called, so a step left unset is
    // logged instead.
    if (step)
        step(args...);
    else
        qCWarning(logForms) << "no caption pass is installed: the" << what
                            << "keeps its design captions";
}
} // namespace

void installCaptionPass(CaptionPass pass)
{
    installed() = std::move(pass);
}

void runCaptionPass(WizardSession& session)
{
    run(installed().applyAll, "picker and every page", session);
}

void runPickerCaptions(QWidget& picker)
{
    run(installed().applyPicker, "picker", picker);
}

void runPageCaptions(pages::StatementPage& page)
{
    run(installed().applyPage, "page", page);
}

} // namespace nlw
