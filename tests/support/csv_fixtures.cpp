/*
 * Test helpers that write and read raw files, parse bytes into a competition with a chosen
 * separator, and build semicolon-separated run-order text.
 */
#include "tests/support/csv_fixtures.h"

#include <fstream>
#include <sstream>

std::unique_ptr<TCompetition> Parse(std::string_view bytes, char sep, TReadStats* stats) {
    auto c = std::make_unique<TCompetition>();
    c->Sep = sep;
    // The separator must be set before parsing so ParseRunOrder sees it; stats is passed through
    // unchanged.
    ParseRunOrder(bytes, *c, stats);
    return c;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    // Binary mode keeps "\r\n" bytes exactly as given, and trunc replaces any earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string CrossedClassFile(int n, std::string_view rider, std::string_view horse) {
    std::string file;
    for (int k = 0; k < n; ++k) {
        // Both numbers stay in 1..20 and repeat with period 20; for example k=3 gives jk=2 and
        // cv=14.
        const std::string jk = std::to_string(1 + k * 7 % 20);
        const std::string cv = std::to_string(1 + k * 11 % 20);
        // Each row reads "jk;riderjk;cv;horsecv" with a fixed ';' separator and CRLF endings.
        file.append(jk).append(";").append(rider).append(jk).append(";");
        file.append(cv).append(";").append(horse).append(cv).append("\r\n");
    }
    return file;
}
