// The gateway's full report generated for the benchmarks, for programs added with
// zt_add_report_benchmark (it sets ZT_FULL_REPORT_PATH).
#pragma once

#include <fstream>
#include <iterator>
#include <string>

// The generated full report, read once; empty when the file is missing.
inline const std::string& FullReport() {
    static const std::string report = [] {
        std::ifstream file(ZT_FULL_REPORT_PATH, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return report;
}
