#include "tests/support/csv_fixtures.h"

#include <fstream>
#include <sstream>

std::unique_ptr<TCompetition> Parse(std::string_view bytes, char sep, TReadStats* stats) {
    auto c = std::make_unique<TCompetition>();
    c->Sep = sep;
    ParseRunOrder(bytes, *c, stats);
    return c;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
