#include "ui/BrowserView.h"

namespace nlw::ui {

// Placeholder until the network-backed view lands: it records the address and reports nothing.
BrowserView::BrowserView(QWidget* parent) : QTextBrowser(parent) {}
BrowserView::~BrowserView() = default;

void BrowserView::navigate(const QString& address) { requested_ = address; }

} // namespace nlw::ui
