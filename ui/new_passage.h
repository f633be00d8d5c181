// A passage typed by hand, and what the dialog that asks for it knows of the order.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

struct TNewPassageInput {
    int32_t JkNum = 0;
    QString JkName;
    int32_t CvNum = 0;
    QString CvName;
};

struct TNewPassageRequest {
    // The name of the rider (horse) with this bib number; nothing when there is none.
    std::function<std::optional<QString>(int32_t num)> RiderName;
    std::function<std::optional<QString>(int32_t num)> HorseName;
    // The running-order file's separator in use: a rider's name cannot hold it.
    char Separator = ';';
};
