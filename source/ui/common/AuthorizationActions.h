// Numbers of the operator actions that may need a password before they run.
#pragma once

namespace access_action {
constexpr int kReconnect = 0;
constexpr int kChangeGroupSet = 1;
constexpr int kDragAndDrop = 2;
constexpr int kChangeChannel = 3;
constexpr int kResetZora = 4;
constexpr int kEditPasswordSettings = 5;
constexpr int kEditMainPreferences = 6;
constexpr int kEditGroupSetName = 7;
constexpr int kEditPortGroupSettings = 8;
constexpr int kEditMacros = 9;
constexpr int kEditDestinationSettings = 10;
constexpr int kEditVoipSettings = 11;
constexpr int kEditZoraIpSettings = 12;
constexpr int kChangeConsolePort = 13;
constexpr int kAccessTerminal = 14;
constexpr int kUpdateFirmware = 15;
constexpr int kSaveSettingsOnZora = 16;
}  // namespace access_action
