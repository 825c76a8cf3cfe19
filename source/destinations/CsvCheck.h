// "--check-csv FILE": what a frequency plan would become, without a gateway.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace destinations_csv {

// Exit statuses of the check.
inline constexpr int kCheckAllRowsMap = 0;
inline constexpr int kCheckSomeRowsRefused = 1;
inline constexpr int kCheckFileUnreadable = 2;

// Files larger than this are not frequency plans (999 rows of 1023 characters fit easily).
inline constexpr std::size_t kMaxCsvFileSize = 4 * 1024 * 1024;

// Writes the native CSV of every row that maps to out, one "In line N: ..." per refused row to
// errors; returns 0 when none was refused, 1 otherwise.
int CheckCsvText(std::string_view bytes, std::ostream& out, std::ostream& errors);

// The same for a file; 2 (and a message on errors) when it cannot be read.
int CheckCsvFile(const std::string& path, std::ostream& out, std::ostream& errors);

// The whole file, or false with the reason when it cannot be read (or is not a plausible plan).
bool ReadCsvFile(const std::string& path, std::string* bytes, std::string* reason);

}  // namespace destinations_csv
