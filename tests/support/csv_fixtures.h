// Helpers shared by the running-order file tests.
#pragma once

#include "csv/runorder.h"
#include "tests/support/tables.h"

#include <memory>
#include <string>
#include <string_view>

// A fresh competition read from bytes with separator sep.
std::unique_ptr<TCompetition> Parse(std::string_view bytes, char sep = ';',
                                    TReadStats* stats = nullptr);

// The whole of a file, and a file made of these bytes.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);

// A running-order file of n passages on 20 riders and 20 horses, each crossing the others
// (rider 1 + 7k mod 20 on horse 1 + 11k mod 20): names are the prefixes and the bib number.
std::string CrossedClassFile(int n, std::string_view rider, std::string_view horse);
