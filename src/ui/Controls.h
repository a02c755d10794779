#pragma once
// Building the forms' controls in code from their design geometry in twips, and the one way
// every caption is written and read, whatever kind of control carries it.
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QWidget;

namespace nlw::ui {

struct TwipsGeometry {
    double left;
    double top;
    double width;
    double height;
};

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        TwipsGeometry geometry);
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption,
                  TwipsGeometry geometry);
QListWidget* makeList(QWidget* parent, const QString& name, TwipsGeometry geometry);
// A one-line text box the user types into.
QLineEdit* makeTextBox(QWidget* parent, const QString& name, TwipsGeometry geometry);
// A borderless, locked text box in the dialog's background colour, used as a label.
QLineEdit* makeLabelBox(QWidget* parent, const QString& name, const QString& text,
                        TwipsGeometry geometry);
// A combo box with an editable field and a drop-down list.
QComboBox* makeEditableCombo(QWidget* parent, const QString& name, TwipsGeometry geometry);
// A frame with a bold caption around input controls.
QGroupBox* makeFrame(QWidget* parent, const QString& name, TwipsGeometry geometry);
// A plain, borderless container (picture box).
QWidget* makePictureBox(QWidget* parent, const QString& name, TwipsGeometry geometry);
QScrollBar* makeVScrollBar(QWidget* parent, const QString& name, TwipsGeometry geometry);

// The caption of a control: a button's or label's text, a frame's title, a text box's text,
// a window's title.
void setCaption(QWidget* control, const QString& caption);
QString caption(const QWidget* control);

// The child control with this objectName, or nullptr.
QWidget* control(const QWidget* form, const QString& name);

} // namespace nlw::ui
