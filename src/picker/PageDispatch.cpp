#include "picker/PageDispatch.h"

#include "base/Logging.h"
#include "base/Trim.h"
#include "catalogue/PageKind.h"
#include "entry/PasteToSheet.h"
#include "entry/WizardSession.h"
#include "host/HelpLauncher.h"
#include "host/RecentUse.h"
#include "pages/LGF02.h"
#include "pages/SingleEntryPages.h"
#include "pages/StatementNumbers.h"
#include "picker/WizardHelp.h"
#include "picker/frmPasteLogicFnc.h"
#include "ui/BrowserView.h"
#include "ui/FormRegistry.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <type_traits>

namespace nlw::picker {

namespace {

template <class Page> void openPage(frmPasteLogicFnc& picker, std::int16_t top, std::int16_t left)
{
    const auto& state = picker.session();
    const auto& record = state.statementRecord;
    // Touching the page loads it when it was closed since the picker's load.
    Page& page = ui::form<Page>(picker.session());
    linkPageToPicker(page);
    page.setTop(top);
    page.setLeft(left);
    page.frmSet()->setTitle(record.statementName());
    // LGF02 labels each of its rows when it builds them.
    if constexpr (!std::is_same_v<Page, pages::LGF02>)
        page.funcName()->setText(QStringLiteral("Value : "));
    page.lbdetail()->navigate(helpFolderAddress(state.serverUrl, record.descriptionPage()));
    if constexpr (std::is_same_v<Page, pages::LGF01>) {
        page.cmbValue()->clear();
        const int count = pages::recordCount(record.valueCountText());
        for (int i = 1; i <= count; ++i)
            page.cmbValue()->insertItem(i - 1, record.option(i));
        // The list offers the values; the field stays empty until the user picks or types.
        page.cmbValue()->setCurrentIndex(-1);
        page.cmbValue()->clearEditText();
    }
    if constexpr (std::is_same_v<Page, pages::LGF02>)
        page.BuildValueRows();
    page.setRecentEntry({host::RecentEntry::Kind::Statement, record.statementName(), QString()});
    page.setEditTarget(std::nullopt);
    if (auto prepare = picker.takePagePreparation())
        prepare(page);

    showPage(picker, page);
}

void deliverWithoutPage(frmPasteLogicFnc& picker)
{
    auto& state = picker.session();
    const auto& record = state.statementRecord;
    const QString sample = trimBlanks(record.sample());
    QString text = sample.isEmpty() ? trimBlanks(record.statementName()) : sample;
    const QString mode = sample.isEmpty() ? QStringLiteral("1") : QStringLiteral("2");
    const host::RecentEntry used{host::RecentEntry::Kind::Statement, record.statementName(),
                                 QString()};
    if (state.otherModuleSet()) {
        host::rememberRecentUse(used);
        state.returnText = text;
        ui::unloadForm(picker);
        return;
    }
    try {
        PasteToSheet(state, text, mode);
        host::rememberRecentUse(used);
    } catch (const std::exception& e) {
        // Nothing was written (a protected sheet, no sheet recorded); the picker stays as it
        // was and shows no message.
        qCWarning(logForms) << "the picker's paste wrote nothing:" << e.what();
        QApplication::beep();
    }
}

} // namespace

void showPage(frmPasteLogicFnc& picker, pages::StatementPage& page)
{
    // Owned as the picker is, by the host's window: without an owner of its own the page
    // would drop behind the host window at the first click into the sheet.
    if (QWindow* pickerWindow = picker.windowHandle()) {
        QWindow* owner = pickerWindow->transientParent();
        page.winId();
        if (QWindow* pageWindow = page.windowHandle())
            pageWindow->setTransientParent(owner ? owner : pickerWindow);
    }
    if (picker.session().otherModuleSet()) {
        // Modal, and the picker hidden meanwhile as in worksheet mode: the page runs inside
        // the picker's Next, and the picker's modal call shows it again if the page closes
        // without a result (PickerPresenter.cpp).
        QPointer<frmPasteLogicFnc> guard(&picker);
        picker.hide();
        page.showModal();
        // Closed by Ctrl+E: Edit Cell runs now that the page is gone, from the picker's Next.
        if (guard && guard->takeEditCellAfterPage())
            guard->cmdEdit_Click();
        // The page has closed. A desktop would now activate the picker again; not every
        // platform does, so the picker applies its Activate rule itself (at most once: an
        // unloading picker ignores activation).
        if (guard)
            guard->applyActivateRule();
        return;
    }
    page.showModeless();
    picker.hide();
}

void linkPageToPicker(pages::StatementPage& page)
{
    using pages::StatementPage;
    // A page stays loaded between openings; each opening links it afresh, never twice.
    QObject::disconnect(&page, &StatementPage::positionHandedOver, nullptr, nullptr);
    QObject::disconnect(&page, &StatementPage::pickerWanted, nullptr, nullptr);
    QObject::disconnect(&page, &StatementPage::helpRequested, nullptr, nullptr);
    QObject::disconnect(&page, &StatementPage::editCellWanted, nullptr, nullptr);
    QObject::connect(&page, &StatementPage::positionHandedOver, &page,
                     [&page](std::int16_t top, std::int16_t left) {
                         // Touching the picker loads it when it is not loaded, as every form
                         // does.
                         auto& picker = ui::form<frmPasteLogicFnc>(page.session());
                         picker.setTop(top);
                         picker.setLeft(left);
                     });
    // In module mode the picker's modal call shows it again once the page has closed.
    QObject::connect(&page, &StatementPage::pickerWanted, &page, [&page] {
        if (!page.session().otherModuleSet())
            ui::form<frmPasteLogicFnc>(page.session()).show();
    });
    QObject::connect(&page, &StatementPage::helpRequested, &page,
                     [&page] { openWizardHelp(&page); });
    QObject::connect(&page, &StatementPage::editCellWanted, &page, [&page] {
        auto& picker = ui::form<frmPasteLogicFnc>(page.session());
        // A modal page runs inside the picker's Next, which runs Edit Cell once the page's
        // loop is over (showPage).
        if (page.session().otherModuleSet()) {
            picker.askEditCellAfterPage();
            return;
        }
        picker.show();
        // Once the page is gone, from the picker's events.
        QTimer::singleShot(0, &picker, [picker = QPointer<frmPasteLogicFnc>(&picker)] {
            if (picker && !picker->isUnloading())
                picker->cmdEdit()->click();
        });
    });
}

void dispatchStatement(frmPasteLogicFnc& picker)
{
    if (!picker.recordReady())
        return;
    const std::int16_t top = ui::toTwips16(picker.top());
    const std::int16_t left = ui::toTwips16(picker.left());
    const StatementRecord& record = picker.session().statementRecord;
    const QString code = record.pageKind();
    const auto kind = catalogue::parsePageKind(code);
    if (!kind || !catalogue::isCataloguePageKind(*kind)) {
        // The catalogue check names such a statement; Next and Paste do nothing.
        qCWarning(logForms) << "statement" << record.statementName()
                            << "names no page the picker opens:" << code;
        return;
    }
    switch (*kind) {
    case catalogue::PageKind::LGF01:
        return openPage<pages::LGF01>(picker, top, left);
    case catalogue::PageKind::LGF02:
        return openPage<pages::LGF02>(picker, top, left);
    case catalogue::PageKind::LGF03:
        return openPage<pages::LGF03>(picker, top, left);
    case catalogue::PageKind::LGF04:
        return openPage<pages::LGF04>(picker, top, left);
    case catalogue::PageKind::LGF05:
        return openPage<pages::LGF05>(picker, top, left);
    case catalogue::PageKind::LGS01:
        return deliverWithoutPage(picker);
    case catalogue::PageKind::LGF06:
        return;
    }
}

} // namespace nlw::picker
