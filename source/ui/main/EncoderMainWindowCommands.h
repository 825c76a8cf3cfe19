// Sends the main window's commands through the console's CommandEncoder.
#pragma once

#include "source/encoder/CommandEncoder.h"
#include "source/ui/main/MainWindowCommands.h"

// Implements MainWindowCommands by passing each call, arguments unchanged, to the CommandEncoder
// method of the same name. It keeps no state and adds no checks, so whatever the encoder does with
// a value is exactly what the main window's command gets.
class EncoderMainWindowCommands final : public MainWindowCommands {
public:
    explicit EncoderMainWindowCommands(CommandEncoder& encoder) : encoder_(encoder) {}

    void Patch(int operation, int second_value, int target_kind, int target_number,
               const std::string& port_text) override {
        encoder_.Patch(operation, second_value, target_kind, target_number, port_text);
    }
    void SelectGroupSet(int position) override { encoder_.SelectGroupSet(position); }
    void RenameGroupSet(int group_set, const std::string& name) override {
        encoder_.RenameGroupSet(group_set, name);
    }
    void ResetPortTimeout(int port0) override { encoder_.ResetPortTimeout(port0); }
    void SelectDestination(int port, int destination_number) override {
        encoder_.SelectDestination(port, destination_number);
    }
    void PttOn(int console_port, int timeout_seconds) override {
        encoder_.PttOn(console_port, timeout_seconds);
    }
    void PttOff(int console_port) override { encoder_.PttOff(console_port); }
    void EditPageMacro(int destination_index, int sub_command, const std::string& text) override {
        encoder_.EditPageMacro(destination_index, sub_command, text);
    }
    void SaveSettings() override { encoder_.SaveSettings(); }
    void ResetGateway() override { encoder_.ResetGateway(); }

private:
    // A reference, not an owned object: the encoder given to the constructor must outlive this
    // adapter, and every forwarded call goes to that one encoder.
    CommandEncoder& encoder_;
};
