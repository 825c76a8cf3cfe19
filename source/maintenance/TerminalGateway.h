// What the terminal needs from the gateway side: the update counter of the link, the counter the
// gateway reports back for this console, and a way to send the operator's command text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class TerminalGateway {
public:
    virtual ~TerminalGateway() = default;

    // The link's update (sequence) counter as it stands now.
    virtual std::uint16_t UpdateCounter() const = 0;
    // The processed-update counter the gateway reports for this console's command source; empty
    // while the command source is not known.
    virtual std::optional<std::uint16_t> ProcessedCounter() const = 0;
    // Sends the text as a framed command followed by the sequence request (expect update).
    virtual void SendCommandText(std::string_view text) = 0;
    // A typed command the frame check refused: the operator is told, as for any refused text.
    virtual void ReportRefusedCommand(std::string_view reason) = 0;
};
