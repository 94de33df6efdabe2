// Test helper: waits for a top-level window with a given title on the X display, prints what a
// window manager would see of it (size, minimum size, class, role, icon) and can save a PNG
// screenshot of it.
//
// usage: vellumo-xprobe --title TITLE [--timeout SECONDS] [--delay SECONDS] [--png FILE] [--close]
// --close then asks the window to close, as a window manager's close button does.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Returns the window's title, preferring the UTF-8 _NET_WM_NAME property and falling back to
// WM_NAME; an empty string means neither is set. The length 1024 is counted in 32-bit units, so up
// to 4096 bytes of title are read.
std::string windowTitle(Display* d, Window w) {
  Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data) {
    out.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    return out;
  }
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    out = name;
    XFree(name);
  }
  return out;
}

// Depth-first search below root for the first viewable window whose title equals title exactly,
// where 0 means none was found. A child that does not match is searched in turn. XQueryTree writes
// the root back into the parameter, which is not read again.
Window findWindow(Display* d, Window root, const std::string& title) {
  Window parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    XWindowAttributes attrs;
    if (XGetWindowAttributes(d, children[i], &attrs) && attrs.map_state == IsViewable &&
        windowTitle(d, children[i]) == title) {
      found = children[i];
    } else {
      found = findWindow(d, children[i], title);
    }
  }
  if (children) XFree(children);
  return found;
}

// Reads a property of any type as raw bytes. Only the item count is copied, so for 8-bit text such
// as WM_WINDOW_ROLE it is the text itself, and it is empty when the property is missing.
std::string textProperty(Display* d, Window w, const char* name) {
  Atom atom = XInternAtom(d, name, False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, w, atom, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    out.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return out;
}

// True when the property exists with at least one item; only the first four 32-bit units are
// fetched, which is enough to tell presence without reading a whole icon.
bool hasProperty(Display* d, Window w, const char* name) {
  Atom atom = XInternAtom(d, name, False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const bool ok =
      XGetWindowProperty(d, w, atom, 0, 4, False, AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && count > 0;
  if (data) XFree(data);
  return ok;
}

// Captures the window's pixels and saves them as an RGB PNG without alpha. Each pixel value is
// split into red, green and blue by the image's masks, each shifted down by its count of trailing
// zero bits; a red mask of 0xff0000 gives a shift of 16.
bool screenshot(Display* d, Window w, int width, int height, const char* file) {
  XImage* image = XGetImage(d, w, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return false;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  // Pixbuf rows may be padded, so each row is found by the row stride rather than by width times
  // three.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      guchar* out = pixels + y * stride + x * 3;
      out[0] = static_cast<guchar>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
      out[1] = static_cast<guchar>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
      out[2] = static_cast<guchar>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
    }
  }
  XDestroyImage(image);
  const bool ok = gdk_pixbuf_save(pixbuf, file, "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  return ok;
}

}  // namespace

// Reads the options, waits for the display and then for the window, and prints its properties as
// key=value lines. It can also save a screenshot and ask the window to close. Exit status 0 means
// success, 1 no window or no screenshot, and 2 a usage error or no display.
int main(int argc, char** argv) {
  std::string title;
  double timeout = 30, delay = 0;
  const char* png = nullptr;
  bool close = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--title" && i + 1 < argc) {
      title = argv[++i];
    } else if (a == "--timeout" && i + 1 < argc) {
      // atof gives 0 for text that is not a number; a timeout of 0 allows only one search before
      // giving up.
      timeout = std::atof(argv[++i]);
    } else if (a == "--delay" && i + 1 < argc) {
      delay = std::atof(argv[++i]);
    } else if (a == "--png" && i + 1 < argc) {
      png = argv[++i];
    } else if (a == "--close") {
      close = true;
    } else {
      std::fprintf(stderr, "usage: vellumo-xprobe --title TITLE [--timeout S] [--delay S] [--png FILE] [--close]\n");
      return 2;
    }
  }
  // Windows come and go while the tree is walked; a vanished one is simply not the one sought.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  // The virtual display may still be starting up (or resetting after its last client left).
  Display* d = XOpenDisplay(nullptr);
  // Up to 50 further tries 100 ms apart, about five seconds in all.
  for (int tries = 0; !d && tries < 50; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    d = XOpenDisplay(nullptr);
  }
  if (!d) {
    std::fprintf(stderr, "vellumo-xprobe: no display\n");
    return 2;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  Window w = 0;
  // Walks the whole tree every 100 ms until the window appears or the deadline has passed.
  while (!(w = findWindow(d, DefaultRootWindow(d), title))) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "vellumo-xprobe: no window titled \"%s\"\n", title.c_str());
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The wait comes before any property is read, so the size, hints and screenshot all describe the
  // window after it.
  std::this_thread::sleep_for(std::chrono::duration<double>(delay));
  XWindowAttributes attrs;
  XGetWindowAttributes(d, w, &attrs);
  XSizeHints hints{};
  long supplied = 0;
  // hints starts zeroed, so its flags are empty when no hints are found; only PMinSize is read
  // below.
  XGetWMNormalHints(d, w, &hints, &supplied);
  XClassHint cls{};
  std::string className, instanceName;
  // The class strings belong to Xlib, so they are copied into std::string before being freed.
  if (XGetClassHint(d, w, &cls)) {
    className = cls.res_class ? cls.res_class : "";
    instanceName = cls.res_name ? cls.res_name : "";
    if (cls.res_name) XFree(cls.res_name);
    if (cls.res_class) XFree(cls.res_class);
  }
  std::printf("title=%s\nsize=%dx%d\n", windowTitle(d, w).c_str(), attrs.width, attrs.height);
  if (hints.flags & PMinSize) std::printf("min=%dx%d\n", hints.min_width, hints.min_height);
  std::printf("name=%s\nclass=%s\nrole=%s\nicon=%s\n", instanceName.c_str(), className.c_str(),
              textProperty(d, w, "WM_WINDOW_ROLE").c_str(), hasProperty(d, w, "_NET_WM_ICON") ? "yes" : "no");
  if (png && !screenshot(d, w, attrs.width, attrs.height, png)) {
    std::fprintf(stderr, "vellumo-xprobe: could not save %s\n", png);
    return 1;
  }
  if (close) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW is the request a window manager
    // sends for its close button; the window itself decides whether to close.
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    // Sends the queued request to the server at once.
    XFlush(d);
  }
  XCloseDisplay(d);
  return 0;
}
