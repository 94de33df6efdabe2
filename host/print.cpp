// The page's print requests go to WebKit's print operation.
#include "host/print.h"

#include <cstdio>
#include <utility>

namespace vellumo::host {
namespace {

// Flushed at once, so each message is visible even if the process ends soon after.
void note(const std::string& text) {
  std::fprintf(stderr, "vellumo: %s\n", text.c_str());
  std::fflush(stderr);
}

// Handles the operation's "failed" signal; a null error is reported as an unknown error.
void onFailed(WebKitPrintOperation*, GError* error, gpointer) {
  note(std::string("printing failed: ") + (error ? error->message : "unknown error"));
}

// Runs on "finished" for a test print. When the last pending print finishes, onIdle is moved out
// of the state with std::exchange before it is called. It therefore runs only once, and a later
// finish finds it empty.
void onTestFinished(WebKitPrintOperation*, gpointer data) {
  auto* state = static_cast<PrintState*>(data);
  note("printed to " + state->testPdf.value_or(""));
  if (state->pending > 0) --state->pending;
  if (state->pending == 0 && state->onIdle) std::exchange(state->onIdle, nullptr)();
}

// Handles the view's "print" signal; returning TRUE marks the request as handled here. Without
// testPdf the dialog is shown. With testPdf the page prints straight to that PDF with A4 paper and
// zero margins.
gboolean onPrint(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  auto* state = static_cast<PrintState*>(data);
  g_signal_connect(operation, "failed", G_CALLBACK(onFailed), state);
  if (!state->testPdf) {
    // The platform's dialog: the person picks a printer or a file, or cancels.
    webkit_print_operation_run_dialog(operation, state->parent);
    return TRUE;
  }
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  // If the path cannot be converted to a file URI, no output URI is set.
  gchar* uri = g_filename_to_uri(state->testPdf->c_str(), nullptr, nullptr);
  if (uri) {
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
  }
  // The page sets its own paper size and no margins, as the dialog's "None" margins would.
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size(setup, a4);
  gtk_paper_size_free(a4);
  gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_MM);
  webkit_print_operation_set_print_settings(operation, settings);
  webkit_print_operation_set_page_setup(operation, setup);
  // The local references are dropped once the objects have been handed to the operation.
  g_object_unref(settings);
  g_object_unref(setup);
  // Counted before printing starts, so the decrement in onTestFinished has a matching increment.
  ++state->pending;
  g_signal_connect(operation, "finished", G_CALLBACK(onTestFinished), state);
  note("printing to " + *state->testPdf + " by the test setting");
  webkit_print_operation_print(operation);
  return TRUE;
}

}  // namespace

// state is used by pointer in every handler, so it must outlive the view's print requests.
void connectPrinting(WebKitWebView* view, PrintState* state) {
  g_signal_connect(view, "print", G_CALLBACK(onPrint), state);
}

}  // namespace vellumo::host
