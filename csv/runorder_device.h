// The load on any open Qt device, so that a read failing midway can be shown to lose nothing.
#pragma once

#include "runorder_file.h"

#include <QIODevice>

#include <string>

// Reads an open device to its end into bytes; on a read error returns false with its text.
bool ReadDevice(QIODevice& device, std::string& bytes, std::string& error);

// LoadRunOrder on an open device; name stands for the file in the error text.
TFileResult LoadRunOrder(QIODevice& device, const std::string& name, TCompetition& c,
                         TReadStats* stats = nullptr);
