/*
 * Creates each control through one shared step that names it, settles its font and places it from
 * twips, after which the builder adds what is particular to its kind. The parent given to a
 * builder owns the control, so callers keep plain pointers. The object name set here is what
 * control() later searches for, while setCaption() and caption() pick the right text property by
 * testing the control's type.
 */
#include "ui/Controls.h"

#include "ui/Twips.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

namespace nlw::ui {

namespace {
// The widget must already have its parent, since the font rule looks at it. The same pointer comes
// back with its own type, so a builder can go on setting it up.
template <class W> W* place(W* widget, const QString& name, TwipsGeometry g)
{
    widget->setObjectName(name);
    // A frame's bold caption is the frame's own; its controls keep the normal weight.
    if (qobject_cast<QGroupBox*>(widget->parentWidget())) {
        QFont font = widget->font();
        font.setBold(false);
        widget->setFont(font);
    }
    setGeometryTwips(widget, g.left, g.top, g.width, g.height);
    return widget;
}
} // namespace

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        TwipsGeometry geometry)
{
    auto* button = place(new QPushButton(caption, parent), name, geometry);
    // A push button in a dialog is auto-default by default, and Enter would press it when it has
    // the focus.
    button->setAutoDefault(false);
    return button;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption,
                  TwipsGeometry geometry)
{
    auto* label = place(new QLabel(caption, parent), name, geometry);
    // Without this, a caption that looks like HTML would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QListWidget* makeList(QWidget* parent, const QString& name, TwipsGeometry geometry)
{
    auto* list = place(new QListWidget(parent), name, geometry);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row and use that size for the others, so rows must not differ in
    // height.
    list->setUniformItemSizes(true);
    return list;
}

QLineEdit* makeTextBox(QWidget* parent, const QString& name, TwipsGeometry geometry)
{
    return place(new QLineEdit(parent), name, geometry);
}

QLineEdit* makeLabelBox(QWidget* parent, const QString& name, const QString& text,
                        TwipsGeometry geometry)
{
    auto* box = place(new QLineEdit(text, parent), name, geometry);
    box->setFrame(false);
    box->setReadOnly(true);
    // Neither Tab nor a click moves the focus here, as with a real label.
    box->setFocusPolicy(Qt::NoFocus);
    // The background of whatever it sits on (dialog, frame or canvas).
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    box->setPalette(palette);
    // Setting text leaves the cursor at the end, so a text wider than the box would show its tail.
    box->setCursorPosition(0);
    return box;
}

QComboBox* makeEditableCombo(QWidget* parent, const QString& name, TwipsGeometry geometry)
{
    auto* combo = place(new QComboBox(parent), name, geometry);
    combo->setEditable(true);
    // Typed text stays in the edit field; Enter does not add it to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QGroupBox* makeFrame(QWidget* parent, const QString& name, TwipsGeometry geometry)
{
    auto* frame = place(new QGroupBox(parent), name, geometry);
    // Must follow place(), which would clear the bold again for a frame inside another frame.
    QFont bold = frame->font();
    bold.setBold(true);
    frame->setFont(bold);
    return frame;
}

QWidget* makePictureBox(QWidget* parent, const QString& name, TwipsGeometry geometry)
{
    return place(new QWidget(parent), name, geometry);
}

QScrollBar* makeVScrollBar(QWidget* parent, const QString& name, TwipsGeometry geometry)
{
    return place(new QScrollBar(Qt::Vertical, parent), name, geometry);
}

// A null control is ignored, and so is a child of a kind not tested here, such as a list; a window
// falls through to its title.
void setCaption(QWidget* control, const QString& caption)
{
    if (!control)
        return;
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(caption);
    else if (auto* frame = qobject_cast<QGroupBox*>(control))
        frame->setTitle(caption);
    else if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->setText(caption);
        box->setCursorPosition(0);
    } else if (control->isWindow())
        control->setWindowTitle(caption);
}

QString caption(const QWidget* control)
{
    if (!control)
        return QString();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    if (auto* box = qobject_cast<const QLineEdit*>(control))
        return box->text();
    // Reached by windows and by kinds without a caption; for a child list this is empty unless a
    // window title was set.
    return control->windowTitle();
}

QWidget* control(const QWidget* form, const QString& name)
{
    // Searches at every depth, so a control inside a frame is found from the form. The form must
    // not be null, and names should be unique within it, as one match is returned.
    return form->findChild<QWidget*>(name);
}

} // namespace nlw::ui
