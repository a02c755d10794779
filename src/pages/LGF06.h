#pragma once
// LGF06, the function-call page of the UDF tab: the function's name in the frame, its option
// text, the value box and the function's help page. Its Paste rule comes with the UDF tab.
#include "pages/StatementPage.h"

class QLineEdit;

namespace nlw::pages {

class LGF06 final : public StatementPage {
    Q_OBJECT
public:
    LGF06();
    QLineEdit* txtLGF06Val() const { return value_; }
    // The UDF tab's function-call rule is not wired yet: Paste does nothing.
    void cmdOk_Click() override;
    // LGF06 has the Sample button without an action.
    void cmdSample_Click() override {}

private:
    QLineEdit* value_ = nullptr;
};

} // namespace nlw::pages
