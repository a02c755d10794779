/*
 * Puts the session's texts into the picker and the six statement pages. The picker is driven by a
 * table of control names and ids, the pages by the accessors of StatementPage, and both end by
 * handing their description panes the same text table. ApplyCaptions runs it all for one session,
 * and installApplyCaptions makes the three entry points reachable through CaptionPass. Texts are
 * looked up during the pass, so a text table loaded later needs another run.
 */
#include "text/ApplyCaptions.h"

#include "text/CaptionPass.h"

#include "pages/LGF02.h"
#include "pages/LGF06.h"
#include "pages/SingleEntryPages.h"
#include "picker/frmPasteLogicFnc.h"
#include "text/PaneTexts.h"
#include "ui/Controls.h"
#include "ui/FormRegistry.h"
#include "ui/Twips.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace nlw {

namespace {
// A control by objectName ("" for the form itself) or a tab of SSTab1, and its text id.
struct Caption {
    const char* control;
    int id;
    // Index of the tab to caption, from 0; -1 means that the entry is for a control or the form.
    int tab = -1;
};

void write(ui::Form& form, const Caption& caption)
{
    const TextTable& texts = form.session().textTable;
    if (caption.tab >= 0) {
        // Without an SSTab1 the entry is skipped and the remaining ones still apply.
        if (auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("SSTab1")))
            tabs->setTabText(caption.tab, texts.text(caption.id));
        return;
    }
    QWidget* target =
        *caption.control ? ui::control(&form, QString::fromLatin1(caption.control)) : &form;
    ui::setCaption(target, texts.text(caption.id));
}

// Tab entries also have an empty control name, and reach the tab rather than the form because
// write tests tab first.
const Caption PickerCaptions[] = {
    {"", 2000},
    {"Label1", 2202},
    {"Label2", 2204},
    {"Label3", 2203},
    {"cmdMore", 2003},
    {"cmdBack", 2001},
    {"cmdNext", 2005},
    {"cmdOk", 2006},
    {"cmdCancel", 2002},
    {"", 2501, 0},
    {"", 2000},
    {"LabelLgl", 2202},
    {"Label2Lgl", 2204},
    {"Label3Lgl", 2203},
    {"cmdMoreLgl", 2010},
    {"cmdBackLgl", 2001},
    {"cmdNextLgl", 2005},
    {"cmdOkLgl", 2006},
    {"cmdCancelLgl", 2002},
    {"", 2502, 1},
};

template <class Page> void captionPage(WizardSession& session)
{
    applyPageCaptions(ui::form<Page>(session));
}
} // namespace

void applyPickerCaptions(picker::frmPasteLogicFnc& picker)
{
    for (const Caption& caption : PickerCaptions)
        write(picker, caption);
    applyPaneTexts(picker, picker.session().textTable);
}

void applyPageCaptions(pages::StatementPage& page)
{
    using pages::PageKind;
    const PageKind kind = page.kind();
    const auto text = [&texts = page.session().textTable](int id) { return texts.text(id); };
    ui::setCaption(&page, text(2000));
    if (kind != PageKind::LGF05 && kind != PageKind::LGF06)
        ui::setCaption(page.txtEqu(), text(2201));
    ui::setCaption(page.descriptionLabel(), text(2203));
    // LGF06 takes 2010, the id that the picker gives cmdMoreLgl; the other pages take 2003, as the
    // picker's cmdMore does.
    ui::setCaption(page.cmdMore(), text(kind == PageKind::LGF06 ? 2010 : 2003));
    ui::setCaption(page.cmdBack(), text(2001));
    ui::setCaption(page.cmdNext(), text(2005));
    ui::setCaption(page.cmdOk(), text(2007));
    ui::setCaption(page.cmdCancel(), text(2002));
    ui::setCaption(page.cmdSample(), text(2008));
    applyPaneTexts(page, page.session().textTable);
}

void installApplyCaptions()
{
    installCaptionPass({ApplyCaptions,
                        [](QWidget& picker) {
                            // The cast is unchecked: the widget given to applyPicker must be a
                            // frmPasteLogicFnc.
                            applyPickerCaptions(static_cast<picker::frmPasteLogicFnc&>(picker));
                        },
                        [](pages::StatementPage& page) { applyPageCaptions(page); }});
}

void ApplyCaptions(WizardSession& session)
{
    auto& picker = ui::form<picker::frmPasteLogicFnc>(session);
    // The design's size, grown by the search row above the tabs.
    ui::setFormSizeTwips(&picker, 9390, 5820 + picker::SearchRowTwips);
    applyPickerCaptions(picker);
    captionPage<pages::LGF01>(session);
    captionPage<pages::LGF02>(session);
    captionPage<pages::LGF03>(session);
    captionPage<pages::LGF04>(session);
    captionPage<pages::LGF05>(session);
    captionPage<pages::LGF06>(session);
}

} // namespace nlw
