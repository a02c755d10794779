// A failure the dialogs absorb (a beep, a message of their own) is logged with its reason on
// norvo.logicwiz.forms once a host switches the category on, and nowhere while it is off.
#include "dialogs_fixture.h"

#include <QLoggingCategory>

namespace nlw::testing {
namespace {

// Collects the messages of one category while it lives; the rules are Qt's, as a host would
// set them with QT_LOGGING_RULES.
class LogCapture {
public:
    LogCapture(const char* category, const QString& rules) : category_(category)
    {
        current_ = this;
        QLoggingCategory::setFilterRules(rules);
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        current_ = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& messages() const { return messages_; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (current_ && context.category && current_->category_ == context.category)
            current_->messages_ << text;
        else if (current_ && current_->previous_)
            current_->previous_(type, context, text);
    }

    static inline LogCapture* current_ = nullptr;
    QByteArray category_;
    QtMessageHandler previous_ = nullptr;
    QStringList messages_;
};

class FormsLogging : public DialogsTest,
                     public ::testing::WithParamInterface<std::pair<const char*, bool>> {
protected:
    // LGF05 open for FOCUS.KEEP with a value typed, over a protected sheet.
    pages::StatementPage* pageOverAProtectedSheet()
    {
        auto& p = openWorksheetMode();
        if (!choose(p, QStringLiteral("Focus"), QStringLiteral("FOCUS.KEEP")))
            return nullptr;
        QTest::mouseClick(p.cmdNext(), Qt::LeftButton, {}, p.cmdNext()->rect().center());
        auto* page = ui::loadedForm<pages::LGF05>(session());
        if (!page || !page->isVisible())
            return nullptr;
        book->activeWorksheet()->setProtected(true);
        auto* value = page->findChild<QLineEdit*>(QStringLiteral("txtLGF05Val"));
        value->setFocus();
        QTest::keyClicks(value, QStringLiteral("Q1"));
        return page;
    }
};

TEST_P(FormsLogging, APasteTheSheetRefusesIsLoggedWithTheSheetsReason)
{
    const auto& [rules, logged] = GetParam();
    auto* page = pageOverAProtectedSheet();
    ASSERT_NE(page, nullptr);
    LogCapture capture("norvo.logicwiz.forms", QString::fromLatin1(rules));
    QTest::mouseClick(page->cmdOk(), Qt::LeftButton, {}, page->cmdOk()->rect().center());
    EXPECT_TRUE(page->isVisible()); // the page stays as it was
    EXPECT_EQ(cell(1, 1), QString());
    if (!logged) {
        EXPECT_TRUE(capture.messages().isEmpty()) << capture.messages().join('\n').toStdString();
        return;
    }
    ASSERT_EQ(capture.messages().size(), 1) << capture.messages().join('\n').toStdString();
    const QString message = capture.messages().first();
    EXPECT_TRUE(message.contains(QStringLiteral("LGF05"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("pasted nothing")));
    EXPECT_TRUE(message.contains(QStringLiteral("the sheet \"Sheet1\" is protected")))
        << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rules, FormsLogging,
                         ::testing::Values(std::pair{"", false},
                                           std::pair{"norvo.logicwiz.forms=true", true},
                                           std::pair{"norvo.logicwiz.*.warning=true", true},
                                           std::pair{"norvo.logicwiz.service=true", false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
} // namespace nlw::testing
