// The gate every protected operator action passes before it runs. Windows receive an Authorizer
// from their creator; access control decides (and may ask for a password), tests pass a fake.
#pragma once

// The protected actions; the value is the action's bit in the gateway's user and administrator
// action masks.
enum class AccessAction : int {
    Reconnect = 0,
    ChangeGroupSet = 1,
    DragAndDrop = 2,
    ChangeChannel = 3,
    ResetZora = 4,
    EditPasswordSettings = 5,
    EditMainPreferences = 6,
    EditGroupSetName = 7,
    EditPortGroupSettings = 8,
    EditMacros = 9,
    EditDestinationSettings = 10,
    EditVoipSettings = 11,
    EditZoraIpSettings = 12,
    ChangeConsolePort = 13,
    AccessTerminal = 14,
    UpdateFirmware = 15,
    SaveSettingsOnZora = 16,
};

inline constexpr int kAccessActionCount = 17;

class Authorizer {
public:
    virtual ~Authorizer() = default;
    // True when the action may run now; may ask the operator for a password first.
    virtual bool Authorize(AccessAction action) = 0;
    // The administrator password whatever the masks (unless remembered): for windows that show
    // or change secrets no protected action covers.
    virtual bool AuthorizeAdministrator() = 0;
    // "Update Firmware" for recovering a gateway stuck in its boot loader: with no access
    // settings ever read from it in this run there is no password to check, and it passes.
    virtual bool AuthorizeSerialRecovery() = 0;
};

// Every action may run: the console's behaviour while no access control is wired in.
class PermitAllAuthorizer final : public Authorizer {
public:
    bool Authorize(AccessAction) override { return true; }
    bool AuthorizeAdministrator() override { return true; }
    bool AuthorizeSerialRecovery() override { return true; }
};
