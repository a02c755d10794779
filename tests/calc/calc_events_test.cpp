// WorkbookBeforeClose from a live office: once per close, whether a program closes the model
// (only OnUnload) or the user closes the window (OnPrepareUnload, then OnUnload), and always
// on the UI thread although the office reports on a bridge thread.
#include "CalcTestSupport.h"

#include "host/calc/OfficeLink.h"

#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <QCoreApplication>
#include <QThread>

namespace nlw::calc::test {
namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

class CalcCloseEventTest : public CalcSheetTest {
protected:
    void SetUp() override
    {
        CalcSheetTest::SetUp();
        subscription = app->workbookEvents().subscribeBeforeClose(
            [this](const std::shared_ptr<host::Workbook>& closing, bool&) {
                if (closing.get() == book.get())
                    ++raised;
                onUiThread = onUiThread &&
                             QThread::currentThread() == QCoreApplication::instance()->thread();
            });
    }
    // Waits for the report and then a little longer, so a second report would be seen.
    void expectRaisedOnce()
    {
        EXPECT_TRUE(waitFor([this] { return raised >= 1; }, 15000));
        waitFor([] { return false; }, 500);
        EXPECT_EQ(raised, 1);
        EXPECT_TRUE(onUiThread);
    }

    host::Subscription subscription;
    int raised = 0;
    bool onUiThread = true;
};

TEST_F(CalcCloseEventTest, ClosingTheModelRaisesWorkbookBeforeCloseOnce)
{
    book->close();
    expectRaisedOnce();
    EXPECT_TRUE(book->closed());
    EXPECT_THROW(book->activeSheet(), AutomationError);
}

TEST_F(CalcCloseEventTest, ClosingThroughTheUserInterfaceRaisesWorkbookBeforeCloseOnce)
{
    Reference<css::frame::XModel> model(book->document(), UNO_QUERY_THROW);
    // Unmodified, so the office does not ask whether to save.
    Reference<css::util::XModifiable>(model, UNO_QUERY_THROW)->setModified(false);
    Reference<css::frame::XDispatchProvider> frame(model->getCurrentController()->getFrame(),
                                                   UNO_QUERY_THROW);
    auto helper = css::frame::DispatchHelper::create(office->link()->context());
    helper->executeDispatch(frame, rtl::OUString(".uno:CloseDoc"), rtl::OUString(), 0, {});
    expectRaisedOnce();
}

TEST_F(CalcCloseEventTest, DroppedSubscriptionHearsNothing)
{
    subscription.reset();
    book->close();
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(raised, 0);
}

} // namespace
} // namespace nlw::calc::test
