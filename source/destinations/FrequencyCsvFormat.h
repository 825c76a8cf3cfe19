// The console's own frequency table CSV: export of destinations and reading of its rows.
// Lines end with CR LF and every field, the last one too, is followed by ",".
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "source/destinations/CsvDestination.h"

class destination_t;
class destination_container_t;

namespace destinations_csv {

inline constexpr int kMaxChannelNumber = 25;

// "Channel,RX Freq,...,Description,\r\n".
std::string FrequencyCsvHeader();
// One destination; an empty one is ",,,,,,,,,,\r\n".
std::string FrequencyCsvLine(const destination_t& destination);
// Header and destinations first..last (1..999) of the container; progress, when given, hears the
// index (number - 1) of each destination written.
std::string FrequencyCsvExport(const destination_container_t& container, int first, int last,
                               const std::function<void(int index)>& progress = {});

// A line holding both "Channel" and "Description" (when it is the first line).
bool IsFrequencyCsvHeader(std::string_view line);

// One data row, every check run; numbers in C notation ("010" is 8, "08" is refused).
CsvRowResult ReadFrequencyCsvRow(std::string_view line);

}  // namespace destinations_csv
