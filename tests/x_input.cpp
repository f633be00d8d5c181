/*
 * Test helpers that work on the X display directly: key symbol constants, a wait for a window
 * manager, a count of viewable windows by title, a dock panel that reserves room at the bottom of
 * the screen, and keyboard and mouse input faked with XTest. The free functions open a connection
 * and close it before returning, while TXPanel and TXInput hold their own for their lifetime and
 * close it in the destructor. When TXInput has no usable connection, Key, Type, MoveTo, Click and
 * Drag return without sending anything. Each of these ends with an XSync, so the server has
 * handled the events before the call returns.
 */
#include "tests/x_input.h"
#include "tests/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace XKey {
const unsigned long Control = XK_Control_L;
const unsigned long Shift = XK_Shift_L;
const unsigned long KeypadPlus = XK_KP_Add;
const unsigned long Equal = XK_equal;
const unsigned long Tab = XK_Tab;
const unsigned long Escape = XK_Escape;
const unsigned long Return = XK_Return;
const unsigned long Delete = XK_Delete;
const unsigned long Alt = XK_Alt_L;
const unsigned long Up = XK_Up;
const unsigned long Down = XK_Down;
const unsigned long LetterE = XK_e;
const unsigned long LetterD = XK_d;
const unsigned long Right = XK_Right;
} // namespace XKey

// Checks the root window for _NET_SUPPORTING_WM_CHECK every 100 ms: with ms = 250 it checks at 0,
// 100 and 200 ms, then gives up.
bool WaitForWindowManager(int ms) {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return false;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    bool found = false;
    for (int waited = 0; !found && waited <= ms; waited += 100) {
        int count = 0;
        Atom* atoms = XListProperties(d, DefaultRootWindow(d), &count);
        for (int i = 0; i < count; ++i)
            found = found || atoms[i] == check;
        if (atoms != nullptr) XFree(atoms);
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XCloseDisplay(d);
    return found;
}

int ShownWindows(std::string_view prefix) {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 0;
    int n = 0;
    for (const Window w : WindowsTitled(d, prefix)) {
        XWindowAttributes a{};
        // Only IsViewable counts, so a window that is unmapped, or whose ancestor is unmapped, is
        // not shown.
        if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) ++n;
    }
    XCloseDisplay(d);
    return n;
}

// If the display cannot be opened, Display stays null, no window is made and the destructor does
// nothing.
TXPanel::TXPanel(int height) : Display(XOpenDisplay(nullptr)) {
    if (Display == nullptr) return;
    const int screen = DefaultScreen(Display);
    const int width = DisplayWidth(Display, screen);
    // The window's top edge sits `height` pixels above the bottom of the screen: on a 600-pixel
    // screen with height 32, y is 568.
    const int top = DisplayHeight(Display, screen) - height;
    Dock = XCreateSimpleWindow(Display, RootWindow(Display, screen), 0, top,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                               BlackPixel(Display, screen), BlackPixel(Display, screen));
    const Atom dock = XInternAtom(Display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(Display, Dock, XInternAtom(Display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
    // Left, right, top, bottom, then where along each edge: the bottom, across the screen.
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    XChangeProperty(Display, Dock, XInternAtom(Display, "_NET_WM_STRUT_PARTIAL", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(strut),
                    12);
    // Takes only the first four values of the same array (left, right, top, bottom), for window
    // managers that read this older property.
    XChangeProperty(Display, Dock, XInternAtom(Display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
    XMapWindow(Display, Dock);
    // Waits until the window is mapped with its properties set, before the constructor returns.
    XSync(Display, False);
}

TXPanel::~TXPanel() {
    if (Display == nullptr) return;
    XDestroyWindow(Display, Dock);
    XCloseDisplay(Display);
}

TXInput::TXInput() : Display(XOpenDisplay(nullptr)) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Keeps the connection only when XTest is present, so Connected() tells whether input can be
    // sent at all.
    if (Display != nullptr && !XTestQueryExtension(Display, &event, &error, &major, &minor)) {
        XCloseDisplay(Display);
        Display = nullptr;
    }
}

TXInput::~TXInput() {
    if (Display != nullptr) XCloseDisplay(Display);
}

// Does not check Display itself. The public methods check it before they call this.
void TXInput::Send(unsigned long key, bool down) {
    const KeyCode code = XKeysymToKeycode(Display, key);
    XTestFakeKeyEvent(Display, code, down ? True : False, CurrentTime);
}

// Waits until the server has handled every request, so that its events are on their way.
void TXInput::Sync() {
    XSync(Display, False);
}

void TXInput::Key(unsigned long key, std::initializer_list<unsigned long> held) {
    if (Display == nullptr) return;
    for (const unsigned long h : held)
        Send(h, true);
    Send(key, true);
    Send(key, false);
    for (auto h = std::rbegin(held); h != std::rend(held); ++h)
        Send(*h, false);
    Sync();
}

void TXInput::Type(std::string_view text) {
    for (const char c : text)
        Key(static_cast<unsigned char>(c)); // Latin-1 characters are their own key symbols
}

void TXInput::MoveTo(QPoint global) {
    if (Display == nullptr) return;
    XTestFakeMotionEvent(Display, -1, global.x(), global.y(), CurrentTime);
    Sync();
}

void TXInput::Click(QPoint global, std::initializer_list<unsigned long> held) {
    if (Display == nullptr) return;
    MoveTo(global);
    for (const unsigned long h : held)
        Send(h, true);
    // Button 1 is the left button. It is pressed and released with any held keys still down.
    XTestFakeButtonEvent(Display, 1, True, CurrentTime);
    XTestFakeButtonEvent(Display, 1, False, CurrentTime);
    for (auto h = std::rbegin(held); h != std::rend(held); ++h)
        Send(*h, false);
    Sync();
}

void TXInput::Drag(QPoint from, QPoint to, int steps) {
    if (Display == nullptr) return;
    MoveTo(from);
    XTestFakeButtonEvent(Display, 1, True, CurrentTime);
    Sync();
    for (int i = 1; i <= steps; ++i) {
        // QPoint division rounds: from (0,0) to (100,0) in 3 steps gives x 33, 67, then exactly
        // 100. With steps at 0 or below, the button is released where it was pressed.
        MoveTo(from + (to - from) * i / steps);
        // Pauses between moves, so the application sees each one as a separate motion event.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XTestFakeButtonEvent(Display, 1, False, CurrentTime);
    Sync();
}
