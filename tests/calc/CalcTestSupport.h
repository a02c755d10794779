#pragma once
// Shared pieces of the Calc host tests: one headless office per test program (started on first
// use, ended when the program ends), a fresh spreadsheet per test, and direct UNO access to
// the cells, so that the tests check Calc's own state rather than what the host says about it.
#include "host/calc/CalcApplication.h"
#include "host/calc/CalcOffice.h"
#include "host/calc/CalcWorkbook.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellContentType.hpp>

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <vector>

namespace nlw::calc::test {

// The office shared by the tests of this program.
std::shared_ptr<CalcOffice> sharedOffice();

css::uno::Reference<css::sheet::XSpreadsheet> activeSheetOf(const CalcWorkbook& book);
QString cellText(const CalcWorkbook& book, int row, int column);
css::table::CellContentType cellType(const CalcWorkbook& book, int row, int column);
// Writes "<prefix><row>" into rows 1..count of a column, in one call.
void fillColumn(const CalcWorkbook& book, int column, int count, const QString& prefix);
// The texts of rows 1..rows, columns 1..columns.
std::vector<std::vector<QString>> contents(const CalcWorkbook& book, int rows, int columns);
// Selects a range (1-based, inclusive) through the controller, as a user's drag would.
void selectRange(const CalcWorkbook& book, int top, int left, int bottom, int right);
void protectActiveSheet(const CalcWorkbook& book);
// Runs the event loop until pred holds or the bound passes; returns pred().
bool waitFor(const std::function<bool()>& pred, int milliseconds);

class CalcSheetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<CalcOffice> office;
    std::shared_ptr<CalcApplication> app;
    std::shared_ptr<CalcWorkbook> book;
};

} // namespace nlw::calc::test
