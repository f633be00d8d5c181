// The command lines of the README and of docs/ run as a reader would type them, in a copy of
// examples/, and print what the text shows.
//
// How a document shows a session: in a fenced block (``` or ~~~), a line that starts with "$ " is
// a command; a command line ending with "\" goes on with the next line; the lines after it, up to
// the next "$ " line or the end of the block, are its output (standard output and standard error
// together, as a terminal shows them). Commands that start with "concours-cli" are run with
// /bin/sh in a fresh copy of examples/ per document, one after the other, the built tool first on
// the PATH, under LC_ALL=fr_FR.UTF-8 (with the C library's French messages where the build could
// make that locale). A command that shows no output must only exit with 0; one
// that shows output must print exactly that. "$ echo $?" right after a command gives its exit
// status, which is otherwise 0. Other "$ " lines (cd, lp, sudo ...) are shown, not run. A
// "$ concours-cli" line outside a fenced block is an error: it would escape this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Prompt = "$ ";
constexpr std::string_view Tool = "concours-cli";
constexpr std::string_view StatusCommand = "echo $?";
constexpr const char* Locale = "LC_ALL=fr_FR.UTF-8";

// One "$ " line of a document, with the lines shown after it.
struct TShownCommand {
    int Line = 0; // 1-based line of the "$ " in the document
    std::string Command;
    std::vector<std::string> Output;
};

struct TDocProblem {
    int Line = 0;
    std::string Text;
};

struct TParsedDoc {
    std::vector<TShownCommand> Commands;
    std::vector<TDocProblem> Problems;
};

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::size_t Indent(std::string_view line) {
    const std::size_t n = line.find_first_not_of(' ');
    return n == std::string_view::npos ? line.size() : n;
}

// "```" or "~~~" after at most three blanks, as Markdown reads a fence; empty when none.
std::string_view Fence(std::string_view line) {
    const std::size_t indent = Indent(line);
    if (indent > 3 && indent != line.size()) return {};
    const std::string_view rest = line.substr(indent);
    for (std::string_view fence : {"```", "~~~"})
        if (rest.starts_with(fence)) return fence;
    return {};
}

TParsedDoc ParseDoc(std::string_view text) {
    TParsedDoc doc;
    const std::vector<std::string> lines = SplitLines(text);
    std::string_view fence; // the open fence, empty outside a block
    std::size_t blockIndent = 0;
    TShownCommand* current = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const int number = static_cast<int>(i) + 1;
        if (fence.empty()) {
            if (const std::string_view open = Fence(line); !open.empty()) {
                fence = open;
                blockIndent = Indent(line);
            } else if (line.substr(Indent(line))
                           .starts_with(std::string(Prompt) + std::string(Tool))) {
                doc.Problems.push_back(
                    {number, "a command outside a fenced block is never run: put it in ```"});
            }
            continue;
        }
        if (Fence(line) == fence) {
            fence = {};
            current = nullptr;
            continue;
        }
        // Lines of a block in a list item are indented as its fence is.
        const std::string_view content = line.substr(std::min(blockIndent, Indent(line)));
        if (!content.starts_with(Prompt)) {
            if (current != nullptr) current->Output.emplace_back(content);
            continue;
        }
        doc.Commands.push_back({number, std::string(content.substr(Prompt.size())), {}});
        current = &doc.Commands.back();
        // "\" at the end goes on with the next line, as the shell reads it.
        while (current->Command.ends_with('\\') && i + 1 < lines.size()) {
            current->Command += '\n';
            current->Command += lines[++i];
        }
    }
    if (!fence.empty())
        doc.Problems.push_back({static_cast<int>(lines.size()), "a fenced block is not closed"});
    return doc;
}

struct TRunResult {
    int Status = -1;
    std::string Output;
};

// The command by /bin/sh in `folder`, the built tool's folder first on the PATH, standard output
// and standard error into one pipe.
TRunResult RunShell(const std::string& command, const fs::path& folder) {
    const std::string script = "cd '" + folder.string() + "' || exit 125\n" + command;
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    const fs::path tool(CONCOURS_CLI_PATH);
    const char* path = std::getenv("PATH");
    std::vector<std::string> env{"PATH=" + tool.parent_path().string() + ":" +
                                     (path != nullptr ? path : "/usr/bin:/bin"),
                                 Locale};
    // The C library's messages in French too, where the tests' own French locale could be made:
    // the pages must read the same on a French desktop.
    const fs::path locales(CONCOURS_TEST_LOCALES);
    if (fs::exists(locales / "fr_FR.UTF-8")) env.push_back("LOCPATH=" + locales.string());
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("PATH=") && !entry.starts_with("LC_") &&
            !entry.starts_with("LANG=") && !entry.starts_with("LANGUAGE=") &&
            !entry.starts_with("LOCPATH="))
            env.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {-1, "pipe: " + std::string(std::strerror(errno))};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr,
                                      const_cast<char* const*>(argv), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    TRunResult result;
    char buffer[65536];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.Output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    if (spawned != 0) return {-1, "posix_spawn: " + std::string(std::strerror(spawned))};
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string Quote(std::string_view line) {
    std::string quoted(1, '"');
    quoted.append(line).push_back('"');
    return quoted;
}

// The first line that differs, then the whole output as the tool printed it.
std::string Difference(const std::vector<std::string>& shown, const std::vector<std::string>& got,
                       const std::string& output) {
    std::ostringstream text;
    const std::size_t common = std::min(shown.size(), got.size());
    std::size_t k = 0;
    while (k < common && shown[k] == got[k])
        ++k;
    text << "output line " << k + 1 << ": the text shows "
         << (k < shown.size() ? Quote(shown[k]) : "no more line") << ", the tool printed "
         << (k < got.size() ? Quote(got[k]) : "no more line") << "\nwhole output:\n"
         << output;
    return text.str();
}

// Runs every concours-cli command of `text` in `folder`; what differs from the text, by line.
std::vector<TDocProblem> CheckDoc(std::string_view text, const fs::path& folder) {
    TParsedDoc doc = ParseDoc(text);
    std::vector<TDocProblem> problems = std::move(doc.Problems);
    for (std::size_t i = 0; i < doc.Commands.size(); ++i) {
        const TShownCommand& c = doc.Commands[i];
        if (!c.Command.starts_with(std::string(Tool) + " ")) continue;
        const TRunResult run = RunShell(c.Command, folder);
        const std::string where = "$ " + c.Command + "\n";
        if (!c.Output.empty()) {
            const std::vector<std::string> got = SplitLines(run.Output);
            if (got != c.Output)
                problems.push_back({c.Line, where + Difference(c.Output, got, run.Output)});
        }
        // The exit status: shown by "echo $?" right after the command, else 0.
        std::string wanted = "0";
        int statusLine = c.Line;
        if (i + 1 < doc.Commands.size() && doc.Commands[i + 1].Command == StatusCommand) {
            const TShownCommand& echo = doc.Commands[i + 1];
            wanted = echo.Output.size() == 1 ? echo.Output.front() : "(one line expected)";
            statusLine = echo.Line;
        }
        if (std::to_string(run.Status) != wanted)
            problems.push_back({statusLine, where + "exit status " + std::to_string(run.Status) +
                                                ", the text shows " + wanted + "\noutput:\n" +
                                                run.Output});
    }
    return problems;
}

// A fresh copy of examples/ in a folder of its own, removed at the end.
class TExamplesCopy {
  public:
    TExamplesCopy() {
        std::string pattern = (fs::temp_directory_path() / "concours-doc-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        Folder = pattern;
        fs::copy(fs::path(CONCOURS_SOURCE_DIR) / "examples", Folder, fs::copy_options::recursive);
    }
    ~TExamplesCopy() {
        std::error_code ignored;
        if (!Folder.empty()) fs::remove_all(Folder, ignored);
    }
    TExamplesCopy(const TExamplesCopy&) = delete;
    TExamplesCopy& operator=(const TExamplesCopy&) = delete;

    fs::path Folder;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pages a reader is sent to: the front page, the engineer's guide and docs/.
std::vector<std::string> Documents() {
    const fs::path root(CONCOURS_SOURCE_DIR);
    std::vector<std::string> docs{"README.md", "CONTRIBUTING.md"};
    std::vector<std::string> inDocs;
    for (const fs::directory_entry& e : fs::directory_iterator(root / "docs"))
        if (e.path().extension() == ".md") inDocs.push_back("docs/" + e.path().filename().string());
    std::sort(inDocs.begin(), inDocs.end());
    docs.insert(docs.end(), inDocs.begin(), inDocs.end());
    return docs;
}

// One test over every page, listed when it runs, so that a page added later is checked at once.
TEST(DocExamples, EveryCommandRunsAsShown) {
    for (const std::string& doc : Documents()) {
        SCOPED_TRACE(doc);
        const fs::path path = fs::path(CONCOURS_SOURCE_DIR) / doc;
        ASSERT_TRUE(fs::exists(path)) << path;
        const TExamplesCopy copy;
        ASSERT_FALSE(copy.Folder.empty());
        for (const TDocProblem& p : CheckDoc(ReadFile(path), copy.Folder))
            ADD_FAILURE_AT(path.c_str(), p.Line) << p.Text;
    }
}

// The README's first hour, typed from the repository's root after ./run.sh: its line that puts
// the tool on the PATH names the folder where the build (build/release) puts the tool.
TEST(DocExamples, TheReadmePutsTheBuiltToolOnThePath) {
    const fs::path root(CONCOURS_SOURCE_DIR);
    const fs::path tool(CONCOURS_CLI_PATH);
    if (tool.parent_path() != root / "build" / "release" / "cli")
        GTEST_SKIP() << "a build in " << tool.parent_path() << ", not the one ./run.sh makes";
    const TParsedDoc doc = ParseDoc(ReadFile(root / "README.md"));
    constexpr std::string_view Export = "export PATH=\"$PWD/";
    const auto line =
        std::find_if(doc.Commands.begin(), doc.Commands.end(),
                     [&](const TShownCommand& c) { return c.Command.starts_with(Export); });
    ASSERT_NE(line, doc.Commands.end()) << "the README puts no folder on the PATH";
    const std::string folder =
        line->Command.substr(Export.size(), line->Command.find(':') - Export.size());
    std::error_code error;
    EXPECT_TRUE(fs::equivalent(root / folder / Tool, tool, error)) << line->Command;
    // Before any concours-cli line of the README.
    const auto first =
        std::find_if(doc.Commands.begin(), doc.Commands.end(),
                     [](const TShownCommand& c) { return c.Command.starts_with(Tool); });
    EXPECT_LT(line, first);
}

TEST(DocTranscript, CommandsOutputsContinuationsAndStatus) {
    const TParsedDoc doc = ParseDoc("Texte\n"
                                    "```console\n"
                                    "$ concours-cli segment 6 4\n"
                                    "8 5\n"
                                    "$ concours-cli startlist a.csv \\\n"
                                    "      --public\n"
                                    "$ echo $?\n"
                                    "2\n"
                                    "```\n"
                                    "- item\n"
                                    "  ```\n"
                                    "  $ cd examples\n"
                                    "  ```\n");
    EXPECT_TRUE(doc.Problems.empty());
    ASSERT_EQ(doc.Commands.size(), 4U);
    EXPECT_EQ(doc.Commands[0].Line, 3);
    EXPECT_EQ(doc.Commands[0].Output, std::vector<std::string>{"8 5"});
    EXPECT_EQ(doc.Commands[1].Command, "concours-cli startlist a.csv \\\n      --public");
    EXPECT_TRUE(doc.Commands[1].Output.empty());
    EXPECT_EQ(doc.Commands[2].Command, "echo $?");
    EXPECT_EQ(doc.Commands[2].Output, std::vector<std::string>{"2"});
    EXPECT_EQ(doc.Commands[3].Line, 12);
    EXPECT_EQ(doc.Commands[3].Command, "cd examples");
}

TEST(DocTranscript, CommandOutsideABlockOrUnclosedBlockIsReported) {
    const TParsedDoc outside = ParseDoc("Lancer :\n\n    $ concours-cli stats engages.csv\n");
    ASSERT_EQ(outside.Problems.size(), 1U);
    EXPECT_EQ(outside.Problems[0].Line, 3);
    const TParsedDoc unclosed = ParseDoc("```\n$ concours-cli segment 6 4\n");
    ASSERT_EQ(unclosed.Problems.size(), 1U);
    EXPECT_EQ(unclosed.Problems[0].Line, 2);
}

// The check itself fails where the text and the tool part: an output, a status.
TEST(DocTranscript, WrongOutputAndStatusAreReportedAtTheirLines) {
    const TExamplesCopy copy;
    ASSERT_FALSE(copy.Folder.empty());
    const std::vector<TDocProblem> problems = CheckDoc("```\n"
                                                       "$ concours-cli segment 6 4\n"
                                                       "8 5\n"
                                                       "$ concours-cli segment 6 4\n"
                                                       "8 6\n"
                                                       "$ concours-cli segment 6\n"
                                                       "$ concours-cli segment 300 4\n"
                                                       "$ echo $?\n"
                                                       "2\n"
                                                       "```\n",
                                                       copy.Folder);
    ASSERT_EQ(problems.size(), 2U);
    EXPECT_EQ(problems[0].Line, 4);
    EXPECT_NE(problems[0].Text.find("the text shows \"8 6\", the tool printed \"8 5\""),
              std::string::npos)
        << problems[0].Text;
    EXPECT_EQ(problems[1].Line, 6);
    EXPECT_NE(problems[1].Text.find("exit status 2, the text shows 0"), std::string::npos)
        << problems[1].Text;
}

} // namespace
