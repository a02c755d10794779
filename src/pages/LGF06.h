#pragma once
// LGF06, the function-call page of the UDF tab: the function's name in the frame, its option
// text, the value box and the function's help page. Paste delivers name(value), or asks for a
// value when the function takes one. The window is sizable; the controls follow its size.
#include "pages/LGF06Composition.h"
#include "pages/StatementPage.h"

#include <QRect>
#include <vector>

class QLineEdit;
class QResizeEvent;

namespace nlw::pages {

class LGF06 final : public StatementPage {
    Q_OBJECT
public:
    explicit LGF06(WizardSession& session);
    QLineEdit* txtLGF06Val() const { return value_; }
    // Composes the call (LGF06Composition.h); a missing value shows text 2401 in a message
    // box, with the focus back in the value box afterwards.
    void cmdOk_Click() override;
    // The call Paste would compose now.
    FunctionCall call() const;
    QString previewText() const override;
    // Takes the value of a call of the function the page shows.
    bool takeStatementText(const QString& text) override;
    // LGF06 has the Sample button without an action.
    void cmdSample_Click() override {}

    // The objectName of the message box that asks for a value.
    static constexpr const char* MessageBoxName = "LGF06Message";

protected:
    void resizeEvent(QResizeEvent* event) override;
    void nameInputs() override;

private:
    // How a control follows the window: its right edge and/or bottom edge move with the
    // window's, or the whole control moves with them.
    enum Follow : unsigned {
        Stay = 0,
        GrowRight = 1,
        GrowDown = 2,
        MoveRight = 4,
        MoveDown = 8,
    };
    struct Anchored {
        QWidget* control;
        QRect design;
        unsigned follow;
    };
    void anchor(QWidget* control, unsigned follow);
    void showValueMissing();

    QLineEdit* value_ = nullptr;
    QSize designSize_;
    std::vector<Anchored> anchored_;
};

} // namespace nlw::pages
