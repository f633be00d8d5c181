// The windows of an X display found by their titles, for the tests on a real X server.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <string_view>
#include <vector>

// The window's title as a window manager shows it (_NET_WM_NAME, UTF-8); empty when it has none.
std::string WindowTitle(Display* d, Window w);

// Every window of the display whose title starts with `prefix`, parents before their children.
std::vector<Window> WindowsTitled(Display* d, std::string_view prefix);
