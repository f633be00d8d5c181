// What the day's commands write: a line on standard error, and their output on standard output,
// a failed write being a failure of the command.
#pragma once

#include <string>
#include <string_view>

// "concours-cli: MESSAGE" on standard error, the bytes as they are; returns `code`.
int SayLine(int code, std::string_view message);
// The text on standard output; 0 when it was written, else 1 after saying why.
int PrintOut(const std::string& text);
