/*
 * Keeps one office running across the tests and hands each CalcSheetTest a new document in it. The
 * helpers below bypass the host layer: they start from the workbook's UNO document and, for cells,
 * go through its current controller to whichever sheet is active at that moment. Callers count
 * rows and columns from 1, while UNO counts from 0 and takes the column first, so each helper
 * converts on the way in. A missing interface throws through UNO_QUERY_THROW instead of giving a
 * null reference.
 */
#include "CalcTestSupport.h"

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace nlw::calc::test {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;

namespace {

// A function-local static is built on first call, so the slot is usable whatever order the
// program's other statics are initialised in.
std::shared_ptr<CalcOffice>& officeSlot()
{
    static std::shared_ptr<CalcOffice> office;
    return office;
}

// Ends the shared office before the program's statics go away.
class OfficeEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        // The explicit shutdown ends the office even if something else still holds a shared_ptr to
        // it; the reset alone would only drop this reference.
        if (officeSlot())
            officeSlot()->shutdown();
        officeSlot().reset();
    }
};
// GoogleTest owns and deletes the environment. Registering it from a static initialiser puts it in
// place before the tests run.
const auto* environment = ::testing::AddGlobalTestEnvironment(new OfficeEnvironment);

} // namespace

std::shared_ptr<CalcOffice> sharedOffice()
{
    // An office that died during one test is replaced here, so the following tests get a live one.
    if (!officeSlot() || !officeSlot()->alive())
        officeSlot() = CalcOffice::start();
    return officeSlot();
}

Reference<css::sheet::XSpreadsheet> activeSheetOf(const CalcWorkbook& book)
{
    Reference<css::frame::XModel> model(book.document(), UNO_QUERY_THROW);
    Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY_THROW);
    return view->getActiveSheet();
}

QString cellText(const CalcWorkbook& book, int row, int column)
{
    // Row 3, column 2 becomes getCellByPosition(1, 2).
    Reference<css::text::XText> text(activeSheetOf(book)->getCellByPosition(column - 1, row - 1),
                                     UNO_QUERY_THROW);
    return toQString(text->getString());
}

css::table::CellContentType cellType(const CalcWorkbook& book, int row, int column)
{
    return activeSheetOf(book)->getCellByPosition(column - 1, row - 1)->getType();
}

void fillColumn(const CalcWorkbook& book, int column, int count, const QString& prefix)
{
    // setDataArray wants a sequence of exactly the range's shape: count rows of one cell each.
    Sequence<Sequence<Any>> data(count);
    for (int r = 0; r < count; ++r) {
        data.getArray()[r].realloc(1);
        data.getArray()[r].getArray()[0] <<= toOUString(prefix + QString::number(r + 1));
    }
    Reference<css::sheet::XCellRangeData>(
        activeSheetOf(book)->getCellRangeByPosition(column - 1, 0, column - 1, count - 1),
        UNO_QUERY_THROW)
        ->setDataArray(data);
}

std::vector<std::vector<QString>> contents(const CalcWorkbook& book, int rows, int columns)
{
    const auto data = Reference<css::sheet::XCellRangeData>(
                          activeSheetOf(book)->getCellRangeByPosition(0, 0, columns - 1, rows - 1),
                          UNO_QUERY_THROW)
                          ->getDataArray();
    std::vector<std::vector<QString>> result;
    for (const auto& row : data) {
        std::vector<QString> line;
        for (const auto& cell : row) {
            rtl::OUString text;
            double number = 0;
            // Text is tried first and numbers are marked, so a cell holding the number 5 gives
            // "#number 5" and can't pass for the text "5".
            if (cell >>= text)
                line.push_back(toQString(text));
            else if (cell >>= number)
                line.push_back(QStringLiteral("#number %1").arg(number));
            else
                line.push_back(QStringLiteral("#other"));
        }
        result.push_back(line);
    }
    return result;
}

void selectRange(const CalcWorkbook& book, int top, int left, int bottom, int right)
{
    Reference<css::frame::XModel> model(book.document(), UNO_QUERY_THROW);
    Reference<css::view::XSelectionSupplier> supplier(model->getCurrentController(),
                                                      UNO_QUERY_THROW);
    supplier->select(
        Any(activeSheetOf(book)->getCellRangeByPosition(left - 1, top - 1, right - 1, bottom - 1)));
}

void protectActiveSheet(const CalcWorkbook& book)
{
    Reference<css::util::XProtectable>(activeSheetOf(book), UNO_QUERY_THROW)
        ->protect(rtl::OUString());
}

bool waitFor(const std::function<bool()>& pred, int milliseconds)
{
    // The predicate is asked once a round and its first true is the answer: asked again, a
    // state that has just passed (the window manager handing the focus on) would read false.
    QDeadlineTimer deadline(milliseconds);
    for (;;) {
        if (pred())
            return true;
        if (deadline.hasExpired())
            return false;
        // Handles pending events for at most 20 ms, then sleeps briefly so that the wait doesn't
        // spin. The predicate runs before the deadline check, so it is asked at least once, even
        // with a bound of 0.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void CalcSheetTest::SetUp()
{
    office = sharedOffice();
    app = office->application();
    book = office->newDocument();
}

void CalcSheetTest::TearDown()
{
    // A test may have closed its book or ended the office itself; closing is then skipped.
    if (book && !book->closed() && office->alive()) {
        try {
            book->close();
        } catch (const AutomationError&) {
        }
    }
    // Reports of the close above must not reach the next test.
    QCoreApplication::processEvents();
}

} // namespace nlw::calc::test
