// The encoder operations the main window sends. CommandEncoder provides them through an adaptor;
// tests record them.
#pragma once

#include <string>

class MainWindowCommands {
public:
    virtual ~MainWindowCommands() = default;

    // "N017 %d %d %d %02d %s !": operation, second value, target kind (0 group, 1 port),
    // target number, port text.
    virtual void Patch(int operation, int second_value, int target_kind, int target_number,
                       const std::string& port_text) = 0;
    virtual void SelectGroupSet(int position) = 0;                            // "N239 0 %d"
    virtual void RenameGroupSet(int group_set, const std::string& name) = 0;  // "N239 1 %d \"%s\""
    virtual void ResetPortTimeout(int port0) = 0;                             // "N089 %02d"
    virtual void SelectDestination(int port, int destination_number) = 0;     // "N224  %02d 1 %03d"
    virtual void PttOn(int console_port,
                       int timeout_seconds) = 0;  // "N208 %02d 1 %d", seconds x 100
    virtual void PttOff(int console_port) = 0;    // "N208 %02d 0"
    virtual void EditPageMacro(int destination_index, int sub_command,
                               const std::string& text) = 0;  // "N235 %03d %01d %s"
    virtual void SaveSettings() = 0;                          // "N207  1"
    virtual void ResetGateway() = 0;                          // "035!"
};
