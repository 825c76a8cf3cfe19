// The memory CSV of CHIRP (the open-source radio programming tool) read as destinations. Columns
// are found by their header names in any order; files of older versions lack some of them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "source/destinations/CsvDestination.h"

namespace destinations_csv {

enum class ChirpColumn {
    Location,
    Name,
    Frequency,
    Duplex,
    Offset,
    Tone,
    rToneFreq,
    cToneFreq,
    DtcsCode,
    DtcsPolarity,
    RxDtcsCode,
    CrossMode,
    Mode,
    TStep,
    Skip,
    Power,
    Comment,
    URCALL,
    RPT1CALL,
    RPT2CALL,
    DVCODE,
};
inline constexpr std::size_t kChirpColumnCount = 21;

// Where each column is in the rows; nothing for a column the file lacks.
struct ChirpColumns {
    std::array<std::optional<std::size_t>, kChirpColumnCount> position{};
};

// The columns of a CHIRP header line (it names at least Location and Frequency); nothing for any
// other line.
std::optional<ChirpColumns> ReadChirpCsvHeader(std::string_view line);

// One memory row. Fields missing at the end of a short row are empty; columns the file lacks take
// CHIRP's defaults. What cannot be represented is refused with the reason, never guessed.
CsvRowResult ReadChirpCsvRow(const ChirpColumns& columns, std::string_view line);

}  // namespace destinations_csv
