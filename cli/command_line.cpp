/*
 * Splits the arguments into options and plain arguments against a table of known options.
 * ParseCommandLine walks the arguments once, handing each word that starts with "--" to ParseLong
 * and any other dash word to ParseShort. Both look the option up in the table and pass each use to
 * Record, which stores the value under the option's long name in the TCommandLine's map. ParseLong
 * and ParseShort may advance the shared index i to take the next argument as a value. The first
 * error ends the walk, leaving out partly filled and error set.
 */
#include "cli/command_line.h"

#include <algorithm>

namespace {

// A linear search in table order, so if two entries share a name the first one wins.
const TOptionSpec* FindLong(std::span<const TOptionSpec> known, std::string_view name) {
    const auto it = std::find_if(known.begin(), known.end(),
                                 [name](const TOptionSpec& s) { return s.Name == name; });
    return it == known.end() ? nullptr : &*it;
}

// Letters come from C strings and are never 0, so an option without a one-letter name (Short 0) is
// never matched.
const TOptionSpec* FindShort(std::span<const TOptionSpec> known, char letter) {
    const auto it = std::find_if(known.begin(), known.end(),
                                 [letter](const TOptionSpec& s) { return s.Short == letter; });
    return it == known.end() ? nullptr : &*it;
}

// One use of an option; false when it is a second use of an option that is not repeatable.
bool Record(const TOptionSpec& option, std::string value, TCommandLine& out, std::string& error) {
    // operator[] creates the option's list on its first use; a non-empty list means an earlier
    // use.
    std::vector<std::string>& values = out.Values[std::string(option.Name)];
    if (!values.empty() && !option.Repeatable) {
        error = "Option '--" + std::string(option.Name) + "' is given more than once.";
        return false;
    }
    values.push_back(std::move(value));
    return true;
}

// "--name", "--name=VALUE", or "--name VALUE" taking the next argument.
bool ParseLong(std::span<const char* const> args, std::size_t& i,
               std::span<const TOptionSpec> known, TCommandLine& out, std::string& error) {
    const std::string_view arg = args[i];
    const std::size_t assign = arg.find('=');
    // The name is the text between "--" and the first '='. For example "--seed=7" gives "seed" and
    // the value "7", while "--seed" alone runs to the end of the argument.
    const std::string name(arg.substr(2, assign == std::string_view::npos ? arg.npos : assign - 2));
    const TOptionSpec* option = FindLong(known, name);
    if (option == nullptr) {
        error = "Unknown option '" + name + "'.";
        return false;
    }
    std::string value;
    if (assign != std::string_view::npos) {
        if (!option->TakesValue) {
            error = "Unexpected value after '--" + name + "'.";
            return false;
        }
        // Everything after the first '=' is the value, further '=' signs included.
        value = arg.substr(assign + 1);
    } else if (option->TakesValue) {
        if (i + 1 >= args.size()) {
            error = "Missing value after '--" + name + "'.";
            return false;
        }
        // The next argument is taken whatever it looks like, so "--output -" stores "-". The index
        // is advanced so the caller's loop skips the value.
        value = args[++i];
    }
    return Record(*option, std::move(value), out, error);
}

// "-x", several letters at once, or "-xVALUE", "-x=VALUE", "-x VALUE" for one that takes a value.
bool ParseShort(std::span<const char* const> args, std::size_t& i,
                std::span<const TOptionSpec> known, TCommandLine& out, std::string& error) {
    const std::string_view arg = args[i];
    // Each letter is an option until one takes a value, and the rest of the argument is that
    // value. For example "-jofile", with j a flag and o taking a value, records j and gives o
    // "file".
    for (std::size_t k = 1; k < arg.size(); ++k) {
        const TOptionSpec* option = FindShort(known, arg[k]);
        if (option == nullptr) {
            error = "Unknown option '" + std::string(1, arg[k]) + "'.";
            return false;
        }
        if (!option->TakesValue) {
            if (!Record(*option, {}, out, error)) return false;
            continue;
        }
        std::string value;
        if (k + 1 < arg.size()) {
            // A single '=' right after the letter is dropped, so "-o=x" and "-ox" both give "x",
            // and "-o==x" gives "=x".
            value = arg.substr(arg[k + 1] == '=' ? k + 2 : k + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            error = "Missing value after '-" + std::string(1, arg[k]) + "'.";
            return false;
        }
        // Returns at once, because the rest of the argument was consumed as this letter's value.
        return Record(*option, std::move(value), out, error);
    }
    return true;
}

} // namespace

const std::vector<std::string>& TCommandLine::All(std::string_view name) const {
    // A static empty list gives absent options a reference that stays valid.
    static const std::vector<std::string> None;
    const auto it = Values.find(name);
    return it == Values.end() ? None : it->second;
}

const std::string& TCommandLine::Value(std::string_view name) const {
    static const std::string Empty;
    const std::vector<std::string>& values = All(name);
    // The last use wins; a non-repeatable option has only one.
    return values.empty() ? Empty : values.back();
}

bool ParseCommandLine(std::span<const char* const> args, std::span<const TOptionSpec> known,
                      TCommandLine& out, std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // "-" alone is an argument: the usual name of the standard input.
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            out.Arguments.emplace_back(arg);
        } else if (arg == "--") {
            // "--" itself is not stored anywhere.
            optionsEnded = true;
        } else if (arg.starts_with("--")) {
            if (!ParseLong(args, i, known, out, error)) return false;
        } else if (!ParseShort(args, i, known, out, error)) {
            return false;
        }
    }
    return true;
}
