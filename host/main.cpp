// The desktop host: one GTK window with a web view that shows the interface, served from the
// embedded file table under the content-security policy, plus the HostBridge commands.

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/content_type.h"
#include "host/embedded_files.h"
#include "host/identity.h"
#include "host/options.h"
#include "host/routing.h"
#include "host/print.h"
#include "host/save_file.h"

namespace vellumo::host {
namespace {

// The script message handler is registered under this name. It must agree with the "::vellumo"
// detail in the signal connected in openWindow and with webkit.messageHandlers.vellumo in the
// bridge script.
constexpr const char* kHandlerName = "vellumo";

// Runs before any page script. The bridge itself is a script message channel, not a network
// request, so the policy's connect-src needs nothing for it.
constexpr const char* kBridgeScript = R"JS((() => {
  'use strict';
  const handlers = globalThis.webkit && globalThis.webkit.messageHandlers;
  const channel = handlers && handlers.vellumo;
  if (!channel || 'HostBridge' in globalThis) return;
  const post = channel.postMessage.bind(channel);
  const asError = (e) => (e instanceof Error ? e : new Error(String(e)));
  const invoke = (command, args) =>
    new Promise((resolve, reject) => {
      let reply;
      try {
        reply = post({ command, args: args === undefined ? {} : args });
      } catch (e) {
        reject(asError(e));
        return;
      }
      Promise.resolve(reply).then(resolve, (e) => reject(asError(e)));
    });
  Object.defineProperty(globalThis, 'HostBridge', {
    value: Object.freeze({ invoke }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();)JS";

// Self-test fetch mode: request each path from the application's origin and describe the answer.
constexpr const char* kFetchProbe = R"JS(
  const out = [];
  for (const path of pathList.split('\n').filter((p) => p !== '')) {
    try {
      const response = await fetch(origin + path, { cache: 'no-store' });
      const body = await response.arrayBuffer();
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
      out.push({
        path,
        status: response.status,
        contentType: response.headers.get('content-type'),
        policy: response.headers.get('content-security-policy'),
        size: body.byteLength,
        sha256: Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join(''),
      });
    } catch (e) {
      out.push({ path, error: String(e) });
    }
  }
  return out;
)JS";

// A queued save-dialog request: the file name offered to the user, and the callback that receives
// the chosen path, or nullopt on cancel.
struct PendingChoice {
  std::string proposedName;
  ChooserDone done;
};

// Holds the state that every callback reaches through its gpointer user data. It lives on run's
// stack for the whole main loop, which is why the callbacks may keep its address.
struct Host {
  Options options;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  std::string startUri;
  // run returns this after gtk_main ends. handleSelfTestReport sets it to 0 or 1, and finish
  // overwrites it with the code it is given.
  int exitCode = 0;
  // Set once finish has quit the loop. Later finish calls from the timeout, a window destroy or a
  // load failure are then ignored, so the first code wins.
  bool finished = false;
  // Keeps the fetch probe to a single run, even if the page finishes loading more than once.
  bool probeStarted = false;
  // Only the first self_test_report is accepted; a second one is answered with an error.
  bool reported = false;

  // Test-only answers, honoured only in a self-test.
  std::optional<std::string> testSaveAnswer;    // a path, or "cancel"
  std::optional<std::string> testDialogAnswer;  // "ok" or "cancel"
  // finish reads pending and onIdle from this, so it can wait for test prints before quitting.
  PrintState printing;

  // One save dialog at a time; later requests wait their turn.
  std::deque<PendingChoice> choices;
  // True while a dialog or a test answer is outstanding. runNextChoice starts nothing while this
  // is set.
  bool choosing = false;

  // Every mode other than Run counts as a self-test. run returns for Version and Help before any
  // callback can use this.
  bool selfTest() const { return options.mode != Options::Mode::Run; }
};

// Flushes after each line, so the line appears even if the process ends right after it.
void logLine(const std::string& text) {
  std::fprintf(stderr, "vellumo: %s\n", text.c_str());
  std::fflush(stderr);
}

// Quits the main loop exactly once. While test prints are pending, it stores itself as
// printing.onIdle to be run again with the same code, and finished stays false. A second finish
// call in that time replaces the stored callback and therefore its code.
void finish(Host* host, int code) {
  if (host->finished) return;
  // A test print still being written is waited for, so its file is whole.
  if (host->printing.pending > 0) {
    host->printing.onIdle = [host, code] { finish(host, code); };
    return;
  }
  host->finished = true;
  host->exitCode = code;
  gtk_main_quit();
}

// ---- embedded files ----------------------------------------------------------------------

void serveRequest(WebKitURISchemeRequest* request, gpointer) {
  // A URI that tablePathFor does not map to a table path, or a path missing from the table, is
  // answered with 404.
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const auto path = tablePathFor(uri ? uri : "");
  const EmbeddedFile* file = path ? vellumo_app_files.find(*path) : nullptr;

  int status = 200;
  const char* reason = "OK";
  std::string type;
  // The body is heap-allocated so that the GBytes can take it over. The vector's buffer is served
  // without a copy and deleted by the free function when the last reference to the GBytes goes.
  auto body = std::make_unique<std::vector<std::uint8_t>>();
  if (!file) {
    status = 404;
    reason = "Not Found";
    type = "text/plain; charset=utf-8";
    const std::string text = "Not found\n";
    body->assign(text.begin(), text.end());
  } else if (auto data = decompress(*file)) {
    // The type comes from the table path, not from the request URI.
    type = std::string(contentTypeFor(file->path));
    *body = std::move(*data);
  } else {
    status = 500;
    reason = "Internal Server Error";
    type = "text/plain; charset=utf-8";
    const std::string text = "Damaged embedded file\n";
    body->assign(text.begin(), text.end());
    // The entry exists, but it does not decode to its recorded size.
    logLine(std::string("damaged embedded file ") + file->path);
  }

  const gsize size = body->size();
  // From here on, raw belongs to the GBytes, whose free function deletes the vector along with its
  // buffer.
  auto* raw = body.release();
  GBytes* bytes = g_bytes_new_with_free_func(
      raw->data(), size, [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, raw);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // The stream holds its own reference to the bytes, so dropping ours keeps the data alive until
  // the stream is done with it.
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  // Every answer, including 404 and 500, carries the policy, nosniff and no-cache headers. The
  // type is set both on the response and in the headers.
  soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  // Finishing hands the response to the request, so our reference is released.
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

// ---- save dialog -------------------------------------------------------------------------

void runNextChoice(Host* host);

// Clearing choosing before calling done lets done queue and start a next dialog itself. The final
// runNextChoice then starts anything queued in the meantime, and does nothing if a dialog is
// already open.
void endChoice(Host* host, const ChooserDone& done, std::optional<std::string> path) {
  host->choosing = false;
  done(std::move(path));
  runNextChoice(host);
}

// Heap context for the dialog's response signal. onChooserResponse takes ownership of it and
// deletes it.
struct NativeChoice {
  Host* host;
  ChooserDone done;
};

// The unique_ptr frees the context on every path. Any response other than accept yields nullopt,
// and so does accept without a local file name. The unref drops the reference that
// gtk_file_chooser_native_new created.
void onChooserResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<NativeChoice> choice(static_cast<NativeChoice*>(data));
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    // The returned file name is newly allocated; it is copied into path and then freed.
    if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      path = file;
      g_free(file);
    }
  }
  g_object_unref(dialog);
  endChoice(choice->host, choice->done, std::move(path));
}

// Pops and starts the oldest queued request, unless one is already running or the queue is empty.
void runNextChoice(Host* host) {
  if (host->choosing || host->choices.empty()) return;
  PendingChoice next = std::move(host->choices.front());
  host->choices.pop_front();
  host->choosing = true;

  // With a test answer set, no dialog opens. The answer arrives from an idle callback, so done is
  // never called inside the caller's own chooser call, just as with a real dialog.
  if (host->testSaveAnswer) {
    logLine("save dialog for \"" + next.proposedName + "\" answered by the test setting");
    // Moved to the heap because next is a local that dies when this function returns.
    auto* pending = new PendingChoice(std::move(next));
    struct Ctx {
      Host* host;
      PendingChoice* pending;
    };
    g_idle_add(
        [](gpointer p) -> gboolean {
          std::unique_ptr<Ctx> ctx(static_cast<Ctx*>(p));
          std::unique_ptr<PendingChoice> pending(ctx->pending);
          const std::string& answer = *ctx->host->testSaveAnswer;
          std::optional<std::string> path;
          // "cancel" cancels; any other text is taken as the chosen path. run has already refused
          // an empty value.
          if (answer != "cancel") path = answer;
          endChoice(ctx->host, pending->done, std::move(path));
          return G_SOURCE_REMOVE;
        },
        new Ctx{host, pending});
    return;
  }

  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(nullptr, GTK_WINDOW(host->window), GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // The user is asked before an existing file is overwritten. local_only limits the choice to
  // local files, for which gtk_file_chooser_get_filename returns a path.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  // Starts in the Documents folder when it exists, and otherwise in the home folder.
  if (!folder || !g_file_test(folder, G_FILE_TEST_IS_DIR)) folder = g_get_home_dir();
  gtk_file_chooser_set_current_folder(chooser, folder);
  gtk_file_chooser_set_current_name(chooser, next.proposedName.c_str());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // done moves into the heap context because next goes out of scope when this function returns.
  auto* choice = new NativeChoice{host, std::move(next.done)};
  g_signal_connect(dialog, "response", G_CALLBACK(onChooserResponse), choice);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// ---- bridge ------------------------------------------------------------------------------

std::optional<std::string> stringProperty(JSCValue* object, const char* name) {
  // Returns nullopt when the property is absent or not a string; a number is not converted. The
  // value returned by the property lookup is a new reference, released below.
  JSCValue* v = jsc_value_object_get_property(object, name);
  std::optional<std::string> out;
  if (v && jsc_value_is_string(v)) {
    // As bytes, so that a NUL inside the text is kept and reported rather than cutting it short.
    if (GBytes* bytes = jsc_value_to_string_as_bytes(v)) {
      gsize size = 0;
      const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
      out = std::string(data ? data : "", size);
      g_bytes_unref(bytes);
    } else {
      // A string value that yields no bytes is taken as empty.
      out = "";
    }
  }
  if (v) g_object_unref(v);
  return out;
}

// Answers are built in the context of the message they answer; a context of the host's own
// would start a second script engine in this process, which stops the web view from loading.
void replyBool(JSCContext* context, WebKitScriptMessageReply* reply, bool value) {
  JSCValue* v = jsc_value_new_boolean(context, value);
  webkit_script_message_reply_return_value(reply, v);
  g_object_unref(v);
}

// Both name and data must be strings. The answer comes only after the dialog and the write, so the
// reply and the message's context are referenced here and released in the outcome callback, after
// exactly one answer.
void handleSaveFile(Host* host, JSCValue* args, WebKitScriptMessageReply* reply) {
  const auto name = stringProperty(args, "name");
  const auto data = stringProperty(args, "data");
  if (!name || !data) {
    webkit_script_message_reply_return_error_message(reply, "save_file needs the text arguments name and data");
    return;
  }
  webkit_script_message_reply_ref(reply);
  JSCContext* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(args)));
  // Requests are queued rather than opened directly, so concurrent save_file calls get one dialog
  // each, in the order they arrived.
  Chooser chooser = [host](const std::string& proposed, ChooserDone done) {
    host->choices.push_back({proposed, std::move(done)});
    runNextChoice(host);
  };
  // Written resolves the page's promise with true and Cancelled resolves it with false. Failed
  // rejects it with the error text.
  saveFile(*name, *data, chooser, writeWholeFile, [host, reply, context](SaveOutcome outcome) {
    switch (outcome.kind) {
      case SaveOutcome::Kind::Written:
        replyBool(context, reply, true);
        break;
      case SaveOutcome::Kind::Cancelled:
        replyBool(context, reply, false);
        break;
      case SaveOutcome::Kind::Failed:
        // The error text is logged only in a self-test; it reaches the page in every mode.
        if (host->selfTest()) logLine("save_file failed: " + outcome.error);
        webkit_script_message_reply_return_error_message(reply, outcome.error.c_str());
        break;
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
}

// Reachable only in SelfTest mode. The result is printed to stdout as one JSON line, and the exit
// code becomes 0 only when result.ok is the boolean true. When result is missing, "null" is
// printed and the code is 1.
void handleSelfTestReport(Host* host, JSCValue* args, WebKitScriptMessageReply* reply) {
  if (host->reported) {
    webkit_script_message_reply_return_error_message(reply, "the self-test result was already reported");
    return;
  }
  host->reported = true;
  JSCValue* result = jsc_value_object_get_property(args, "result");
  bool ok = false;
  std::string json = "null";
  if (result && jsc_value_is_object(result)) {
    JSCValue* okValue = jsc_value_object_get_property(result, "ok");
    ok = okValue && jsc_value_is_boolean(okValue) && jsc_value_to_boolean(okValue);
    if (okValue) g_object_unref(okValue);
  }
  if (result) {
    if (gchar* text = jsc_value_to_json(result, 0)) {
      json = text;
      g_free(text);
    }
    g_object_unref(result);
  }
  std::fprintf(stdout, "%s\n", json.c_str());
  std::fflush(stdout);
  // The page is answered before the exit is scheduled.
  replyBool(jsc_value_get_context(args), reply, true);
  // Leave the reply a moment to reach the page before the loop stops.
  g_timeout_add(
      50,
      [](gpointer p) -> gboolean {
        auto* h = static_cast<Host*>(p);
        finish(h, h->exitCode);
        return G_SOURCE_REMOVE;
      },
      host);
  // This is set after the timeout is added but before it can fire, since the timeout only runs
  // from the main loop after this function returns. The timeout then passes the value set here to
  // finish.
  host->exitCode = ok ? 0 : 1;
}

// Every branch returns TRUE, which tells WebKit the reply is handled: it is answered at once, or
// later by handleSaveFile. A message must be an object with a string command and an args object.
gboolean onScriptMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto* host = static_cast<Host*>(data);
  if (!message || !jsc_value_is_object(message)) {
    webkit_script_message_reply_return_error_message(reply, "a host command must be an object");
    return TRUE;
  }
  const auto command = stringProperty(message, "command");
  if (!command) {
    webkit_script_message_reply_return_error_message(reply, "a host command needs a name");
    return TRUE;
  }
  JSCValue* args = jsc_value_object_get_property(message, "args");
  // Arrays are objects in JavaScript, so they are refused separately.
  if (!args || !jsc_value_is_object(args) || jsc_value_is_array(args)) {
    if (args) g_object_unref(args);
    webkit_script_message_reply_return_error_message(reply, "the arguments of a host command must be an object");
    return TRUE;
  }
  if (*command == "save_file") {
    handleSaveFile(host, args, reply);
  } else if (*command == "self_test_report" && host->options.mode == Options::Mode::SelfTest) {
    handleSelfTestReport(host, args, reply);
  } else {
    // At most 64 bytes of the name are echoed back in the error.
    std::string shown = command->substr(0, 64);
    const std::string text = "unknown host command '" + shown + "'";
    webkit_script_message_reply_return_error_message(reply, text.c_str());
  }
  // args is released after every dispatch. handleSaveFile keeps a reference to the context, not to
  // args.
  g_object_unref(args);
  return TRUE;
}

// ---- message dialogs ---------------------------------------------------------------------

void onMessageBoxResponse(GtkDialog* box, gint response, gpointer data) {
  auto* dialog = static_cast<WebKitScriptDialog*>(data);
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, response == GTK_RESPONSE_OK);
  }
  webkit_script_dialog_close(dialog);
  webkit_script_dialog_unref(dialog);
  gtk_widget_destroy(GTK_WIDGET(box));
}

// Only alert and confirm get a native box. Returning FALSE for prompts and other types leaves them
// to WebKit's default handling, and returning TRUE marks the dialog as answered later through the
// box.
gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* host = static_cast<Host*>(data);
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  const bool alert = type == WEBKIT_SCRIPT_DIALOG_ALERT;
  const char* message = webkit_script_dialog_get_message(dialog);
  GtkWidget* box = gtk_message_dialog_new(
      GTK_WINDOW(host->window), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      alert ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION, alert ? GTK_BUTTONS_OK : GTK_BUTTONS_OK_CANCEL, "%s",
      message ? message : "");
  gtk_window_set_title(GTK_WINDOW(box), kAppName);
  // The reference keeps the dialog alive past this handler, until the box is answered.
  webkit_script_dialog_ref(dialog);
  g_signal_connect(box, "response", G_CALLBACK(onMessageBoxResponse), dialog);
  gtk_widget_show(box);
  if (host->testDialogAnswer) {
    const bool okAnswer = *host->testDialogAnswer == "ok";
    logLine(std::string(alert ? "alert" : "confirm") + " dialog \"" + (message ? message : "") + "\" answered " +
            (okAnswer ? "ok" : "cancel") + " by the test setting");
    // The answer is stored on the box itself, so the timeout needs nothing but the box pointer.
    g_object_set_data(G_OBJECT(box), "vellumo-answer",
                      GINT_TO_POINTER(okAnswer ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL));
    // The box is really shown first, then answered as a person would.
    g_timeout_add(
        100,
        [](gpointer p) -> gboolean {
          auto* b = GTK_DIALOG(p);
          gtk_dialog_response(b, GPOINTER_TO_INT(g_object_get_data(G_OBJECT(b), "vellumo-answer")));
          return G_SOURCE_REMOVE;
        },
        box);
  }
  return TRUE;
}

// ---- navigation --------------------------------------------------------------------------

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      const std::string target = uri ? uri : "";
      // Only application addresses and the two about: pages may load in the view. Any other target
      // is refused, and the first 200 characters of it are logged.
      if (isAppAddress(target) || target == "about:blank" || target == "about:srcdoc") {
        webkit_policy_decision_use(decision);
      } else {
        logLine("refused navigation to " + target.substr(0, 200));
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // The application has one window.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    // A response the view cannot display is ignored, so it is never downloaded. Returning FALSE
    // for a supported type lets WebKit display it as usual.
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      // Files leave through save_file only; anything the view cannot show is not downloaded.
      if (!webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
  }
  // Any other decision type is left to WebKit's default handling.
  return FALSE;
}

// Cancels any download that starts despite the response policy.
void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  logLine("refused a download");
  webkit_download_cancel(download);
}

// Only a failure of the start page during a self-test ends the run, with code 2. Returning FALSE
// lets WebKit show its default error page.
gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  auto* host = static_cast<Host*>(data);
  if (host->selfTest() && uri && host->startUri == uri) {
    logLine(std::string("could not load ") + uri + ": " + (error ? error->message : "unknown error"));
    finish(host, 2);
  }
  return FALSE;
}

// A self-test ends with code 2. In normal use, the view reloads its current page in a new web
// process.
void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* host = static_cast<Host*>(data);
  logLine(reason == WEBKIT_WEB_PROCESS_CRASHED ? "the web process crashed" : "the web process ran out of memory");
  if (host->selfTest()) {
    finish(host, 2);
  } else {
    webkit_web_view_reload(view);
  }
}

// ---- self-test fetch ---------------------------------------------------------------------

void onProbeDone(GObject* source, GAsyncResult* result, gpointer data) {
  // A failed call ends with code 2. Otherwise the probe's array is printed as one JSON line and
  // the run ends with 0, whatever the individual statuses were; judging them is left to whoever
  // reads the output.
  auto* host = static_cast<Host*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!value) {
    logLine(std::string("fetch probe failed: ") + (error ? error->message : "unknown error"));
    if (error) g_error_free(error);
    finish(host, 2);
    return;
  }
  gchar* json = jsc_value_to_json(value, 0);
  std::fprintf(stdout, "%s\n", json ? json : "null");
  std::fflush(stdout);
  g_free(json);
  g_object_unref(value);
  finish(host, 0);
}

// In SelfTest mode, the status is checked once the load commits. A missing response gives status
// 0, which is not treated as a failure. The early return means the probe code below never runs in
// SelfTest mode.
void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* host = static_cast<Host*>(data);
  if (event == WEBKIT_LOAD_COMMITTED && host->options.mode == Options::Mode::SelfTest) {
    // A self-test page that is not in the table can never report: say so at once.
    WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
    if (status >= 400) {
      logLine("the self-test page " + host->options.page + " was answered with status " + std::to_string(status));
      finish(host, 2);
    }
    return;
  }
  // In fetch mode, the probe starts once the empty page has finished loading.
  if (event != WEBKIT_LOAD_FINISHED || host->options.mode != Options::Mode::SelfTestFetch) return;
  if (host->probeStarted) return;
  host->probeStarted = true;
  // Arrays cannot be passed as arguments: the paths go as one text, one path per line
  // (the command line refuses control characters in paths).
  std::string paths;
  // For example, the paths "/index.html" and "/app.js" become "/index.html\n/app.js\n". The script
  // splits on newlines and drops the empty last piece.
  for (const auto& p : host->options.fetchPaths) paths += p + "\n";
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&args, "{sv}", "pathList", g_variant_new_string(paths.c_str()));
  g_variant_builder_add(&args, "{sv}", "origin", g_variant_new_string(kOrigin));
  // The a{sv} dictionary becomes the function's named arguments, pathList and origin, which
  // kFetchProbe uses under those names.
  webkit_web_view_call_async_javascript_function(view, kFetchProbe, -1, g_variant_builder_end(&args), nullptr, nullptr,
                                                 nullptr, onProbeDone, host);
}

// ---- window ------------------------------------------------------------------------------

GList* loadIcons() {
  // Only entries named as PNG are used, and damaged ones are skipped. Each pixbuf gets its own
  // reference because the loader owns the one it returns, and the loader is released below.
  GList* icons = nullptr;
  for (std::size_t i = 0; i < vellumo_icon_files.count; ++i) {
    const EmbeddedFile& f = vellumo_icon_files.entries[i];
    if (contentTypeFor(f.path) != "image/png") continue;
    const auto data = decompress(f);
    if (!data) continue;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) continue;
    if (gdk_pixbuf_loader_write(loader, data->data(), data->size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
      if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) icons = g_list_append(icons, g_object_ref(pixbuf));
    } else {
      // The loader is closed on the failure path as well, before it is released.
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
  }
  return icons;
}

// Reads an environment variable that is honoured only in a self-test. Outside one, the variable is
// logged and ignored, so it never answers a dialog in normal use.
std::optional<std::string> testSetting(const Host& host, const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  if (!host.selfTest()) {
    logLine(std::string("ignoring ") + name + " outside a self-test");
    return std::nullopt;
  }
  return std::string(value);
}

// WebKit can open connections that no policy governs (link hints, preconnects before a navigation
// is decided). Every web request of the view goes through a proxy that is this process's own
// loopback socket, which closes whatever reaches it: nothing leaves the machine, not even a name
// lookup. Returns the proxy address, or nothing when no socket could be opened.
std::optional<std::string> startNetworkSink() {
  GSocketService* sink = g_socket_service_new();
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  // Port 0 has the system choose a free port; the real port is read back from bound.
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  GSocketAddress* bound = nullptr;
  GError* error = nullptr;
  const bool ok = g_socket_listener_add_address(G_SOCKET_LISTENER(sink), address, G_SOCKET_TYPE_STREAM,
                                                G_SOCKET_PROTOCOL_TCP, nullptr, &bound, &error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!ok) {
    logLine(std::string("cannot open the network sink: ") + (error ? error->message : "unknown error"));
    if (error) g_error_free(error);
    g_object_unref(sink);
    return std::nullopt;
  }
  const guint16 port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_signal_connect(sink, "incoming",
                   G_CALLBACK(+[](GSocketService*, GSocketConnection* connection, GObject*, gpointer) -> gboolean {
                     // Each connection is closed at once, unread. Returning TRUE marks it as
                     // handled.
                     g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
                     return TRUE;
                   }),
                   nullptr);
  g_socket_service_start(sink);
  return "http://127.0.0.1:" + std::to_string(port);  // the service lives as long as the process
}

// Builds the view in order: a data manager with storage and the proxy, a context that serves the
// scheme, a content manager carrying the bridge, settings, the window, and finally the view,
// before loading the start page. Returns false if the context, window or view cannot be created.
bool openWindow(Host* host) {
  // Storage belongs to the identifier: the interface's local store and project database persist here.
  gchar* dataDir = g_build_filename(g_get_user_data_dir(), kAppId, nullptr);
  gchar* cacheDir = g_build_filename(g_get_user_cache_dir(), kAppId, nullptr);
  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", dataDir, "base-cache-directory", cacheDir, nullptr);
  g_free(dataDir);
  g_free(cacheDir);
  // Without a sink, no proxy is configured.
  if (const auto sink = startNetworkSink()) {
    WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(sink->c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
    webkit_network_proxy_settings_free(proxy);
  }
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  if (!context) return false;
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, kScheme, serveRequest, host, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), kScheme);
  g_signal_connect(context, "download-started", G_CALLBACK(onDownloadStarted), host);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Registered with reply support, so postMessage in the bridge returns a promise for the host's
  // answer.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName, nullptr);
  g_signal_connect(content, "script-message-with-reply-received::vellumo", G_CALLBACK(onScriptMessage), host);
  // The bridge is injected at document start, into the top frame only, so HostBridge exists before
  // any page script runs.
  WebKitUserScript* bridge = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, bridge);
  webkit_user_script_unref(bridge);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // Peer connections bypass both the policy and the proxy; the interface has no use for them.
  webkit_settings_set_enable_webrtc(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, FALSE);

  host->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!host->window) {
    g_object_unref(settings);
    g_object_unref(content);
    g_object_unref(context);
    return false;
  }
  GtkWindow* window = GTK_WINDOW(host->window);
  gtk_widget_set_name(host->window, kWindowLabel);
  gtk_window_set_role(window, kWindowLabel);
  gtk_window_set_title(window, kAppName);
  gtk_window_set_default_size(window, kWindowWidth, kWindowHeight);
  GdkGeometry limits{};
  limits.min_width = kMinWindowWidth;
  limits.min_height = kMinWindowHeight;
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  if (GList* icons = loadIcons()) {
    gtk_window_set_icon_list(window, icons);
    gtk_window_set_default_icon_list(icons);
    g_list_free_full(icons, g_object_unref);
  }
  // A normal run exits with the current exitCode. finish ignores this call if the run has already
  // finished.
  g_signal_connect(host->window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer p) {
                     // A self-test whose window was closed before it reported has no result.
                     auto* h = static_cast<Host*>(p);
                     finish(h, h->selfTest() ? 2 : h->exitCode);
                   }),
                   host);

  // The view holds its own references to the context, the content manager and the settings, so the
  // local references are dropped.
  host->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_object_unref(context);
  if (!host->view) return false;
  g_signal_connect(host->view, "decide-policy", G_CALLBACK(onDecidePolicy), host);
  // Returning null from "create" refuses every new web view.
  g_signal_connect(host->view, "create",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* { return nullptr; }),
                   nullptr);
  g_signal_connect(host->view, "script-dialog", G_CALLBACK(onScriptDialog), host);
  g_signal_connect(host->view, "load-failed", G_CALLBACK(onLoadFailed), host);
  g_signal_connect(host->view, "load-changed", G_CALLBACK(onLoadChanged), host);
  g_signal_connect(host->view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), host);
  host->printing.parent = GTK_WINDOW(host->window);
  connectPrinting(host->view, &host->printing);
  gtk_container_add(GTK_CONTAINER(host->window), GTK_WIDGET(host->view));
  gtk_widget_show_all(host->window);

  // The HTML is loaded with the origin's root as its base URI. The page therefore belongs to the
  // application's origin, and its fetches are same-origin. onLoadFailed compares failures against
  // startUri.
  if (host->options.mode == Options::Mode::SelfTestFetch) {
    // An empty page of the application's origin from which the paths are requested.
    host->startUri = std::string(kOrigin) + "/";
    webkit_web_view_load_html(host->view, "<!doctype html><title>Vellumo</title>", host->startUri.c_str());
  } else {
    const std::string page = host->options.mode == Options::Mode::SelfTest ? host->options.page : kStartPage;
    host->startUri = *appAddressFor(page);
    webkit_web_view_load_uri(host->view, host->startUri.c_str());
  }
  return true;
}

int run(int argc, char** argv) {
  g_set_prgname(kAppId);
  g_set_application_name(kAppName);
  // GTK initialises before the options are parsed so that it removes its own arguments from argv.
  // Version and Help still work without a display.
  const bool haveDisplay = gtk_init_check(&argc, &argv);

  std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = parseOptions(args);
  if (const auto* err = std::get_if<OptionsError>(&parsed)) {
    std::fprintf(stderr, "vellumo-desktop: %s\n%s", err->message.c_str(), kUsage);
    return 2;
  }
  Host host;
  host.options = std::get<Options>(parsed);
  if (host.options.mode == Options::Mode::Version) {
    std::printf("%s %s\n", kAppName, kAppVersion);
    return 0;
  }
  if (host.options.mode == Options::Mode::Help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // In a self-test, failing to run (2) is kept apart from a reported failure (1).
  const int startFailure = host.selfTest() ? 2 : 1;
  if (!haveDisplay) {
    std::fprintf(stderr, "%s\n", kStartFailure);
    return startFailure;
  }
  host.testSaveAnswer = testSetting(host, "VELLUMO_TEST_SAVE_PATH");
  host.testDialogAnswer = testSetting(host, "VELLUMO_TEST_DIALOG");
  host.printing.testPdf = testSetting(host, "VELLUMO_TEST_PRINT_PDF");
  // An empty save path could never name a file, so it is refused at once.
  if (host.testSaveAnswer && host.testSaveAnswer->empty()) {
    std::fprintf(stderr, "vellumo-desktop: VELLUMO_TEST_SAVE_PATH must name a path or 'cancel'\n");
    return 2;
  }
  if (host.testDialogAnswer && *host.testDialogAnswer != "ok" && *host.testDialogAnswer != "cancel") {
    std::fprintf(stderr, "vellumo-desktop: VELLUMO_TEST_DIALOG must be 'ok' or 'cancel'\n");
    return 2;
  }

  if (!openWindow(&host)) {
    std::fprintf(stderr, "%s\n", kStartFailure);
    return startFailure;
  }
  if (host.selfTest()) {
    // The timeout applies only to self-tests and ends them with code 2. Passing &host is valid
    // because gtk_main runs inside this stack frame.
    g_timeout_add_seconds(
        static_cast<guint>(host.options.timeoutSeconds),
        [](gpointer p) -> gboolean {
          auto* h = static_cast<Host*>(p);
          logLine("self-test timed out after " + std::to_string(h->options.timeoutSeconds) + " s");
          finish(h, 2);
          return G_SOURCE_REMOVE;
        },
        &host);
  }
  gtk_main();
  // The code set by finish, or by handleSelfTestReport, before the loop stopped.
  return host.exitCode;
}

}  // namespace
}  // namespace vellumo::host

int main(int argc, char** argv) { return vellumo::host::run(argc, argv); }
