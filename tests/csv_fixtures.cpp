/*
 * Helpers for the running-order file tests. Parse reads bytes into a fresh TCompetition with a
 * chosen separator. Tables flattens the rider and horse tables and the passage links into vectors
 * that compare and print. ExpectConsistent checks each table against the passages that point into
 * it, and ReadFile and WriteFile move raw bytes to and from disk in binary mode.
 */
#include "tests/csv_fixtures.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

std::unique_ptr<TCompetition> Parse(std::string_view bytes, char sep, TReadStats* stats) {
    auto c = std::make_unique<TCompetition>();
    // The separator is set before ParseRunOrder runs, which receives only the competition and no
    // separator of its own.
    c->Sep = sep;
    ParseRunOrder(bytes, *c, stats);
    return c;
}

namespace {

// Only the first count entries are copied; the rest of the fixed MaxJk array is ignored.
std::vector<TTables::TEntry> Entries(const std::array<TParticipant, MaxJk>& table, int32_t count) {
    std::vector<TTables::TEntry> out;
    for (int32_t i = 0; i < count; ++i)
        out.emplace_back(table[i].Num, table[i].Count, std::string(table[i].Name.View()));
    return out;
}

void ExpectTableConsistent(const TCompetition& c, const std::array<TParticipant, MaxJk>& table,
                           int32_t count, int32_t TPassage::*link) {
    ASSERT_GE(count, 0);
    ASSERT_LE(count, c.NbPass);
    // refs counts how many passages point at each entry. Each entry's Count must equal that count
    // and be at least 1, so no entry goes unused. Num must rise strictly, which also rules out
    // duplicates, and must never be -1.
    std::vector<int32_t> refs(static_cast<std::size_t>(count), 0);
    for (int32_t k = 0; k < c.NbPass; ++k) {
        const int32_t i = c.Passes[k].*link;
        ASSERT_GE(i, 0);
        ASSERT_LT(i, count);
        ++refs[static_cast<std::size_t>(i)];
    }
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0) {
            EXPECT_LT(table[i - 1].Num, table[i].Num);
        }
        EXPECT_NE(table[i].Num, -1);
        EXPECT_EQ(table[i].Count, refs[static_cast<std::size_t>(i)]);
        EXPECT_GE(table[i].Count, 1);
    }
}

} // namespace

TTables Tables(const TCompetition& c) {
    TTables t{Entries(c.Jks, c.NbJk), Entries(c.Cvs, c.NbCv), {}};
    for (int32_t k = 0; k < c.NbPass; ++k)
        t.Passes.emplace_back(c.Passes[k].Jk, c.Passes[k].Cv);
    return t;
}

void ExpectConsistent(const TCompetition& c) {
    ASSERT_GE(c.NbPass, 0);
    ASSERT_LE(c.NbPass, MaxPass);
    ExpectTableConsistent(c, c.Jks, c.NbJk, &TPassage::Jk);
    ExpectTableConsistent(c, c.Cvs, c.NbCv, &TPassage::Cv);
}

void WriteFile(const std::string& path, std::string_view bytes) {
    // trunc replaces any earlier file, and binary mode writes the bytes without line-ending
    // translation.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
