/*
 * Finds the windows of an X display by the start of their _NET_WM_NAME title. WindowsTitled starts
 * at the root window, and Collect walks the tree depth first. Collect tests each window's title
 * with WindowTitle before it visits that window's children, so parents come out before their
 * children.
 */
#include "tests/x_windows.h"

namespace {

void Collect(Display* d, Window w, std::string_view prefix, std::vector<Window>& found) {
    if (WindowTitle(d, w).starts_with(prefix)) found.push_back(w);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    // When XQueryTree fails, this branch stops and its children are not visited.
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
    for (unsigned int i = 0; i < n; ++i)
        Collect(d, children[i], prefix, found);
    if (children != nullptr) XFree(children);
}

} // namespace

std::string WindowTitle(Display* d, Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // At most 1024 32-bit units of UTF8_STRING are read, and count gives the number of items
    // returned.
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return title;
}

std::vector<Window> WindowsTitled(Display* d, std::string_view prefix) {
    std::vector<Window> found;
    Collect(d, DefaultRootWindow(d), prefix, found);
    return found;
}
