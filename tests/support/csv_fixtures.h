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
