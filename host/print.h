#pragma once
// Printing the page: the page's print request opens the platform's print dialog; in a
// self-test a named PDF file can be printed to instead, without a dialog.
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

namespace vellumo::host {

struct PrintState {
  GtkWindow* parent = nullptr;
  // Test-only: print every request to this PDF file without a dialog.
  std::optional<std::string> testPdf;
  // Test prints not finished yet, and what to do once none are left.
  int pending = 0;
  std::function<void()> onIdle;
};

void connectPrinting(WebKitWebView* view, PrintState* state);

}  // namespace vellumo::host
