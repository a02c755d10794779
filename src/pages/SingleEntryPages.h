#pragma once
// The single-entry pages: LGF01 (a value typed or chosen from the statement's value list),
// LGF03 (one free text), LGF04 (one dimension and one member) and LGF05 (one value after a
// blank). Each adds its input controls to the common page and its Paste rule.
#include "pages/StatementComposition.h"
#include "pages/StatementPage.h"

class QComboBox;
class QLineEdit;

namespace nlw::pages {

// What the single-entry pages share: Paste and the preview line follow the page's one
// composition rule, outcome().
class SingleEntryPage : public StatementPage {
    Q_OBJECT
public:
    // What Paste delivers for the inputs as they are now.
    virtual PasteOutcome outcome() const = 0;
    QString previewText() const final;
    void cmdOk_Click() final;

protected:
    using StatementPage::StatementPage;
};

class LGF01 final : public SingleEntryPage {
    Q_OBJECT
public:
    explicit LGF01(WizardSession& session);
    PasteOutcome outcome() const override;
    bool takeStatementText(const QString& text) override;
    QComboBox* cmbValue() const { return cmbValue_; }

protected:
    void nameInputs() override;

private:
    QComboBox* cmbValue_ = nullptr;
};

class LGF03 final : public SingleEntryPage {
    Q_OBJECT
public:
    explicit LGF03(WizardSession& session);
    PasteOutcome outcome() const override;
    bool takeStatementText(const QString& text) override;
    QLineEdit* dimName() const { return dimName_; }

protected:
    void nameInputs() override;

private:
    QLineEdit* dimName_ = nullptr;
};

class LGF04 final : public SingleEntryPage {
    Q_OBJECT
public:
    explicit LGF04(WizardSession& session);
    PasteOutcome outcome() const override;
    bool takeStatementText(const QString& text) override;
    QLineEdit* dimName() const { return dimName_; }
    QLineEdit* memSet() const { return memSet_; }

protected:
    void nameInputs() override;

private:
    QLineEdit* dimName_ = nullptr;
    QLineEdit* memSet_ = nullptr;
};

class LGF05 final : public SingleEntryPage {
    Q_OBJECT
public:
    explicit LGF05(WizardSession& session);
    PasteOutcome outcome() const override;
    bool takeStatementText(const QString& text) override;
    QLineEdit* txtLGF05Val() const { return value_; }

protected:
    void nameInputs() override;

private:
    QLineEdit* value_ = nullptr;
};

} // namespace nlw::pages
