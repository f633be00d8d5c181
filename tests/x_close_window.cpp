// Asks a top-level window, found by the start of its title, to close, as a window manager's
// close button does (WM_DELETE_WINDOW). Exit status 0 when the window was found (and asked).
//   x_close_window [--find] TITLE-PREFIX
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <string>

namespace {

std::string Title(Display* d, Window w) {
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return title;
}

Window Find(Display* d, Window w, const std::string& prefix) {
    if (Title(d, w).rfind(prefix, 0) == 0) return w;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && found == 0; ++i)
        found = Find(d, children[i], prefix);
    if (children != nullptr) XFree(children);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    const bool findOnly = argc == 3 && std::strcmp(argv[1], "--find") == 0;
    if (argc != 2 && !findOnly) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 3;
    const Window w = Find(d, DefaultRootWindow(d), argv[argc - 1]);
    if (w != 0 && !findOnly) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
        XFlush(d);
    }
    XCloseDisplay(d);
    return w != 0 ? 0 : 1;
}
