#pragma once
// One status report copied off the pipeline's worker, to be handled later on the
// thread that owns the screen (the window's posted message 2024, the console's queue).
#include <cstdint>
#include <string>

struct StatusRecord {
    int32_t code = 0;
    double value = 0.0;
    std::wstring text;
};
