#pragma once
// Asks for a text and one of the worksheet writer's four layouts. Write hands both to a
// writer callback; when that fails, the dialog shows why and stays open with the text, so
// nothing typed is lost.
#include <QDialog>

#include <functional>

class QComboBox;
class QPlainTextEdit;

namespace logicwiz::host {

class WriteTextDialog final : public QDialog {
    Q_OBJECT
public:
    // Returns "" on success, else the message to show.
    using Writer = std::function<QString(const QString& text, const QString& mode)>;

    WriteTextDialog(const QString& text, const QString& mode, Writer writer,
                    QWidget* parent = nullptr);
    QString text() const;
    // "0" one cell, "1" spaced block, "2" lines inserted as rows, "3" lines from the active cell.
    QString mode() const;

private:
    void write();

    QPlainTextEdit* text_ = nullptr;
    QComboBox* mode_ = nullptr;
    Writer writer_;
};

} // namespace logicwiz::host
