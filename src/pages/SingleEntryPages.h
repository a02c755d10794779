#pragma once
// The single-entry pages: LGF01 (a value typed or chosen from the statement's value list),
// LGF03 (one free text), LGF04 (one dimension and one member) and LGF05 (one value after a
// blank). Each adds its input controls to the common page and its Paste rule.
#include "pages/StatementComposition.h"
#include "pages/StatementPage.h"

class QComboBox;
class QLineEdit;

namespace nlw::pages {

class LGF01 final : public StatementPage {
    Q_OBJECT
public:
    LGF01();
    // What Paste delivers for the inputs as they are now.
    PasteOutcome outcome() const;
    QString previewText() const override;
    bool takeStatementText(const QString& text) override;
    QComboBox* cmbValue() const { return cmbValue_; }
    void cmdOk_Click() override;

protected:
    void nameInputs() override;

private:
    QComboBox* cmbValue_ = nullptr;
};

class LGF03 final : public StatementPage {
    Q_OBJECT
public:
    LGF03();
    // What Paste delivers for the inputs as they are now.
    PasteOutcome outcome() const;
    QString previewText() const override;
    bool takeStatementText(const QString& text) override;
    QLineEdit* dimName() const { return dimName_; }
    void cmdOk_Click() override;

protected:
    void nameInputs() override;

private:
    QLineEdit* dimName_ = nullptr;
};

class LGF04 final : public StatementPage {
    Q_OBJECT
public:
    LGF04();
    // What Paste delivers for the inputs as they are now.
    PasteOutcome outcome() const;
    QString previewText() const override;
    bool takeStatementText(const QString& text) override;
    QLineEdit* dimName() const { return dimName_; }
    QLineEdit* memSet() const { return memSet_; }
    void cmdOk_Click() override;

protected:
    void nameInputs() override;

private:
    QLineEdit* dimName_ = nullptr;
    QLineEdit* memSet_ = nullptr;
};

class LGF05 final : public StatementPage {
    Q_OBJECT
public:
    LGF05();
    // What Paste delivers for the inputs as they are now.
    PasteOutcome outcome() const;
    QString previewText() const override;
    bool takeStatementText(const QString& text) override;
    QLineEdit* txtLGF05Val() const { return value_; }
    void cmdOk_Click() override;

protected:
    void nameInputs() override;

private:
    QLineEdit* value_ = nullptr;
};

} // namespace nlw::pages
