// A search under way: the copy it works on, its thread, and what the window reads of it.
#pragma once

#include "engine/search.h"
#include "ui/mainform.h"

#include <atomic>
#include <memory>
#include <thread>

struct TMainForm::TSearchRun {
    std::unique_ptr<TCompetition> Work;
    std::thread Thread;
    std::atomic<bool> Cancel{false};
    std::atomic<bool> Done{false};
    std::atomic<int> Permille{0};
    std::atomic<int64_t> Best{0};
    TSearchResult Result; // written by the thread before it sets Done
};
