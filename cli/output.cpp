/*
 * Writes a message prefixed with the tool's name to standard error, or text to standard output,
 * where a failed write becomes exit code 1.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

int SayLine(int code, std::string_view message) {
    std::string text = "concours-cli: ";
    text.append(message).push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
    return code;
}

int PrintOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Flushing first brings out a write error that buffering would otherwise hold back.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return SayLine(1, "standard output: " + std::generic_category().message(errno));
    return 0;
}
