#pragma once
// Edit Cell, owned by the picker: reads the host's active cell and reopens its statement on its
// page with the values filled in, choosing in the picker's lists as clicks would; Paste on that
// page then writes over the cell.
#include <QString>

#include <functional>

namespace nlw::pages {
class StatementPage;
}
namespace nlw::catalogue {
class StatementCatalogue;
}

namespace nlw::picker {

class frmPasteLogicFnc;
class UdfFunctionCache;

class EditCell {
public:
    using Preparation = std::function<void(pages::StatementPage&)>;

    // Chooses in the picker's lists; looks a cell's text up in the catalogue and the functions.
    EditCell(frmPasteLogicFnc& picker, UdfFunctionCache& functions,
             const catalogue::StatementCatalogue& catalogue)
        : picker_(picker), functions_(functions), catalogue_(catalogue)
    {
    }
    EditCell(const EditCell&) = delete;
    EditCell& operator=(const EditCell&) = delete;

    // The Edit Cell button (and Ctrl+E).
    void run();
    // What the page about to be shown is prepared with: the cell's text and where it goes;
    // empty unless Edit Cell opens the page.
    Preparation takePreparation();

private:
    // Hands the page the text it is to read back, and where that goes.
    using ReadBack = std::function<void(pages::StatementPage&, const QString& text)>;
    // A statement of the catalogue, or a call of a function of this application's files; false
    // when the text is neither.
    bool editStatement(const QString& text, const ReadBack& prepare);
    bool editFunctionCall(const QString& text, const ReadBack& prepare);
    void showMessage(const QString& message);

    frmPasteLogicFnc& picker_;
    UdfFunctionCache& functions_;
    const catalogue::StatementCatalogue& catalogue_;
    Preparation preparation_;
};

} // namespace nlw::picker
