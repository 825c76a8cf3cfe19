// What the device mirror tells the windows: the change notifications raised while a remote-logging
// block is read, and the refresh hooks run once the gateway has caught up with this console.
#pragma once

#include <string_view>

// Every operation defaults to doing nothing, so a window implements only what it shows. Hooks are
// called on the user-interface thread from inside the reader; a window that is hidden still
// updates its controls on a notification so it is current when shown.
class MirrorObserver {
public:
    virtual ~MirrorObserver() = default;

    // ---- change notifications (while a block is read) -------------------------------------

    // Any mirrored variable's line or section has just been read (whether or not its value
    // converted); its own notification, if it has one, follows. For diagnostics and tests.
    virtual void VariableRead(std::string_view key) { static_cast<void>(key); }

    // port_active was read: the push-to-talk controller re-evaluates (port activity changed).
    virtual void PortActivityChanged() {}
    // tones_active was read: the page controller re-evaluates (tones changed).
    virtual void TonesChanged() {}
    // The name of group 0..4 differs from the last one seen: the group properties window updates
    // its caption for that group.
    virtual void GroupNameChanged(int group, std::string_view name) {
        static_cast<void>(group);
        static_cast<void>(name);
    }
    // NetworkConfigStruct was read; also the network window's part of the refresh after a block.
    virtual void RefreshNetworkSettings() {}
    // The programming entry / exit codes (commands 557 and 558), each offered only when its code
    // length is not 0.
    virtual void ShowProgrammingEntryCode(std::string_view code) { static_cast<void>(code); }
    virtual void ShowProgrammingExitCode(std::string_view code) { static_cast<void>(code); }
    // installed_ports or destination_container was read; also the last step of the refresh.
    virtual void RefreshMainView() {}
    // destination_container was read (grid, editor, side panel, then RefreshMainView, in that
    // order); the grid and the editor are also refreshed after a block.
    virtual void RefreshDestinationsGrid() {}
    virtual void RefreshDestinationEditor() {}
    // Rebuilds the destination list of SelectedPort and redraws the side panel for it.
    virtual void RebuildSelectedPortDestinations() {}
    // The resource type of port 0..11 changed: the side panel is redrawn if it is SelectedPort.
    virtual void ResourceTypeChanged(int port) { static_cast<void>(port); }
    // The current destination of port 0..11 changed. Both calls come inside a scope that keeps
    // commands from being sent: the grid shows destination_number (index + 1), then the side
    // panel is redrawn if the port is SelectedPort.
    virtual void ShowDestinationInGrid(int destination_number) {
        static_cast<void>(destination_number);
    }
    virtual void CurrentDestinationChanged(int port) { static_cast<void>(port); }
    // user_personalities was read: the personalities window rebuilds its list.
    virtual void RebuildPersonalitiesList() {}
    // after_page_hang_time was read: the new-page window's AfterPageHangTimeEdit shows the text
    // (seconds, one decimal).
    virtual void ShowAfterPageHangTime(std::string_view text) { static_cast<void>(text); }

    // ---- refresh after a block in which the gateway caught up (each acts only if visible) ---

    // Clears the "Updating..." panel of the status bar.
    virtual void ClearUpdatingStatus() {}
    virtual void RefreshGroupSetsBox() {}
    virtual void RefreshAdvancedRadioProperties() {}
    // RefreshDestinationEditor, RefreshDestinationsGrid (above)
    virtual void RefreshMacroEditor() {}
    virtual void RefreshCommandSettings() {}
    virtual void RefreshIOSettings() {}
    virtual void RefreshGroupProperties() {}
    // RefreshNetworkSettings and the programming codes (above)
    virtual void RefreshVoIPRouting() {}
    // RefreshMainView (above)
};
