// Stand-ins for the terminal's gateway side and window host: the gateway counts updates the way
// the device link does and records the command texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "source/maintenance/TerminalSession.h"

class FakeTerminalGateway final : public TerminalGateway {
public:
    std::uint16_t UpdateCounter() const override { return update_counter; }
    std::optional<std::uint16_t> ProcessedCounter() const override { return processed; }
    void SendCommandText(std::string_view text) override {
        sent.emplace_back(text);
        ++update_counter;
    }
    void ReportRefusedCommand(std::string_view reason) override { refusals.emplace_back(reason); }
    // The gateway has processed everything sent so far.
    void CatchUp() { processed = update_counter; }

    std::uint16_t update_counter = 0;
    std::optional<std::uint16_t> processed = 0;
    std::vector<std::string> sent;
    std::vector<std::string> refusals;
};

class FakeTerminalHost final : public TerminalHost {
public:
    void CloseTerminal() override { ++close_requests; }
    std::int64_t NowMs() const override { return now_ms; }

    int close_requests = 0;
    std::int64_t now_ms = 0;
};
