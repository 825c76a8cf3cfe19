// A full table of 999 destinations for the simulator, and an import run through the console core
// against it: shared by the round-trip test and the import benchmark.
#pragma once

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <string>

#include "source/destinations/FrequencyCsvImport.h"
#include "tests/destinations/CsvImportFakes.h"
#include "tests/integration/ConsoleCore.h"
#include "tests/support/GatewaySimulator.h"

namespace csv_simulator {

// Destination number (1..999) of a varied table: empty entries, channels and frequencies with
// no sub-audible signalling, CTCSS or DCS, every power, bandwidth and direction, Latin-1 text.
// Fields a row of the table cannot carry keep the gateway's defaults.
inline QJsonValue PlannedDestination(int number) {
    const int i = number - 1;
    const int ports = (i * 37) % 0x0FFF + 1;
    const QString description = QString(i % 7 == 0 ? "Caf\u00e9 %1" : "Dest %1").arg(number);
    switch (i % 5) {
        case 0:
            return QJsonValue::Null;
        case 1:
            return QJsonObject{{"kind", 1},
                               {"pt", ports},
                               {"de", description},
                               {"pg", QJsonArray()},
                               {"ch", i % 26}};
        default: {
            const int signalling = i % 5 - 2;  // none, CTCSS, DCS
            const int tones[] = {670, 885, 1000, 1318, 2503};
            const char* codes[] = {"023", "754", "131", "047"};
            const int rx = 136000000 + i * 12500;
            return QJsonObject{{"kind", 2},
                               {"pt", ports},
                               {"de", description},
                               {"pg", QJsonArray()},
                               {"rx", rx},
                               {"tx", i % 3 == 0 ? rx : rx + 600000},
                               {"pw", i % 4},
                               {"bw", i % 3},
                               {"st", signalling},
                               {"sr", signalling == 0 ? 2 : i % 3},
                               {"cf", signalling == 1 ? tones[i % 5] : 1000},
                               {"dc", signalling == 2 ? codes[i % 4] : "023"}};
        }
    }
}

// Sets every destination of the simulator, empty ones first so no old field stays behind.
inline void FillSimulator(GatewaySimulator& gateway, bool planned) {
    for (int number = 1; number <= 999; ++number) {
        gateway.Set("destination_container", number - 1, QJsonValue::Null);
        if (planned) {
            gateway.Set("destination_container", number - 1, PlannedDestination(number));
        }
    }
}

// Runs an import of the file's text at start through the console core, as the import window
// does: stepped by the link's caught-up calls, going on at once after steps that sent nothing.
class CoreImport {
public:
    explicit CoreImport(integration::ConsoleCore& console)
        : console_(console), import_(console.encoder, console.mirror.destination_container, host) {
        console.central.mirror_hooks.SetFrequencyImportStep([this] { import_.CaughtUp(); });
        import_.SetCaughtUpProbe([this] { return console_.IsConnected() && console_.CaughtUp(); });
    }
    ~CoreImport() { console_.central.mirror_hooks.SetFrequencyImportStep({}); }

    // Milliseconds to the end of the import; -1 when it did not end in time.
    qint64 Run(const std::string& text, int start, int timeout_ms = 120000) {
        host.files["plan.csv"] = text;
        QElapsedTimer timer;
        timer.start();
        import_.Request("plan.csv", start);
        const bool ended = integration::RunEventsUntil(
            [this] {
                return import_.CurrentState() == destinations_csv::FrequencyCsvImport::State::Idle;
            },
            timeout_ms);
        return ended ? timer.elapsed() : -1;
    }

    RecordingImportHost host;

private:
    integration::ConsoleCore& console_;
    destinations_csv::FrequencyCsvImport import_;
};

}  // namespace csv_simulator
