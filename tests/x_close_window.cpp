// Asks a top-level window, found by the start of its title, to close, as a window manager's
// close button does (WM_DELETE_WINDOW). Exit status 0 when the window was found (and asked).
//   x_close_window [--find] TITLE-PREFIX
#include "tests/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    const bool findOnly = argc == 3 && std::strcmp(argv[1], "--find") == 0;
    if (argc != 2 && !findOnly) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 3;
    const std::vector<Window> titled = WindowsTitled(d, argv[argc - 1]);
    const Window w = titled.empty() ? 0 : titled.front();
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
