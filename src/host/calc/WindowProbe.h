#pragma once
// Whether an office can show a window. A headless office (--headless, or one without its
// desktop part) crashes when it is asked for a visible document (signal 6 in the office's
// cursor code), so a front end that wants Calc on the screen asks first.
#include <memory>

namespace nlw::calc {

class OfficeLink;

// Makes one invisible top-level window through the office's toolkit and asks for its X11
// window: a headless office has none. True when the office answers with a window, or with a
// kind of handle this check does not know (then it cannot tell, and does not refuse).
bool officeCanShowWindows(const std::shared_ptr<OfficeLink>& link);

} // namespace nlw::calc
