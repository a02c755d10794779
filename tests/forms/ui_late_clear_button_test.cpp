// A text field whose clear button is made late: Qt's own button, there once the field has been
// painted, at once for text that comes before that, and emptying the field as a person's edit.
#include "ui/LateClearButton.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace nlw::testing {
namespace {

QLineEdit* fieldIn(QWidget& window)
{
    auto* field = new QLineEdit(&window);
    field->setGeometry(10, 10, 240, 28);
    ui::enableClearButtonLate(field);
    return field;
}

TEST(LateClearButton, ComesAfterTheFirstPaintOrWithTextBeforeIt)
{
    QWidget window;
    window.resize(280, 50);
    QLineEdit* painted = fieldIn(window);
    QWidget hidden;
    QLineEdit* typedInto = fieldIn(hidden);
    QCoreApplication::processEvents();
    EXPECT_FALSE(painted->isClearButtonEnabled());
    EXPECT_FALSE(typedInto->isClearButtonEnabled());

    typedInto->setText(QStringLiteral("FOCUS"));
    EXPECT_TRUE(typedInto->isClearButtonEnabled());

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return painted->isClearButtonEnabled(); }, 2000));
    EXPECT_EQ(painted->text(), QString());
}

TEST(LateClearButton, AClickOnItEmptiesTheFieldAsAnEdit)
{
    QWidget window;
    window.resize(280, 50);
    QLineEdit* field = fieldIn(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("level"));
    QToolButton* clear = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (auto* button : field->findChildren<QToolButton*>())
                if (button->isVisible())
                    clear = button;
            return clear != nullptr;
        },
        2000));
    QSignalSpy edited(field, &QLineEdit::textEdited);
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    EXPECT_EQ(field->text(), QString());
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.front().front().toString(), QString());
}

} // namespace
} // namespace nlw::testing
