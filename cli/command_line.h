// The command line split into options and arguments, byte for byte as the program was given it
// (a file name need not be valid UTF-8).
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TOptionSpec {
    std::string_view Name; // the long name, used as "--name"
    char Short = 0;        // the one-letter name, used as "-x"; 0 for none
    bool TakesValue = false;
    bool Repeatable = false; // may be given more than once; otherwise a second use is an error
};

class TCommandLine {
  public:
    std::vector<std::string> Arguments; // what is not an option, in order

    [[nodiscard]] bool Has(std::string_view name) const { return Values.contains(name); }
    // Every value of an option in the order given; one empty value per use of a flag.
    [[nodiscard]] const std::vector<std::string>& All(std::string_view name) const;
    // The value of an option given once; empty when it was not given.
    [[nodiscard]] const std::string& Value(std::string_view name) const;

    std::map<std::string, std::vector<std::string>, std::less<>> Values; // by long name
};

// Splits args (without the program's name): "--name VALUE", "--name=VALUE", "-x VALUE", "-xVALUE"
// and flags; "--" ends the options. False with a one-line message for an unknown option, a
// missing or unexpected value, and a second use of an option that is not repeatable.
bool ParseCommandLine(std::span<const char* const> args, std::span<const TOptionSpec> known,
                      TCommandLine& out, std::string& error);
