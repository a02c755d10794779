#pragma once
// The UDF tab of the picker: its handlers are frmPasteLogicFnc's (UdfTab.cpp holds them);
// this header holds what they share with the tests.
#include <QString>

class QListWidget;

namespace nlw::picker {

// The text of the list's selected entry; "" when no entry is selected.
QString selectedEntryText(const QListWidget* list);

} // namespace nlw::picker
