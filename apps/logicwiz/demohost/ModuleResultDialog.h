#pragma once
// Shows the statement the wizard composed in module mode (strReturn), with Copy, as another
// module of a host would receive it.
#include <QDialog>

class QPlainTextEdit;

namespace logicwiz::host {

class ModuleResultDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ModuleResultDialog(const QString& text, QWidget* parent = nullptr);
    QString text() const;

private:
    QPlainTextEdit* text_ = nullptr;
};

} // namespace logicwiz::host
