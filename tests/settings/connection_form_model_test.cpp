// The connection settings window's behaviour, driven without a window.
#include "source/settings/ConnectionFormModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "source/settings/GatewayAddress.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;

// Runs the connection settings model with no window, against FakeHost, which stands in for both
// the link console and the window. FakeHost records every call as one text event and serves a
// settable port list, whether that list can be read, and whether a reconnect is authorized. Each
// scenario loads a SavedConnectionList and may run an operator action on the model. Event
// recording is cleared in between, so only the action's calls are checked. A scenario without an
// action checks what loading alone did. The SavedConnection helpers fill the seven fields in
// order: name, device layer, address, COM port, baud-rate item, password and remember flag.
class FakeHost final : public ConnectionFormConsole, public ConnectionFormWindow {
public:
    // Hands out the configured ports even when it reports them unreadable, so a test can check
    // that what was found is still listed. port_reads counts every call.
    bool ListSerialPorts(std::vector<std::string>& devices) override {
        ++port_reads;
        devices = ports;
        return ports_readable;
    }
    void ShowError(const std::string& text) override { Record("ShowError " + text); }
    void SetLinkComPort(int n) override { Record("SetLinkComPort " + std::to_string(n)); }
    void SetLinkBaudRate(int baud) override { Record("SetLinkBaudRate " + std::to_string(baud)); }
    void SetLinkTcpAddress(const std::string& a) override { Record("SetLinkTcpAddress " + a); }
    // Only the two kinds used here are told apart; any kind other than dlWinsock is recorded as
    // Serial.
    void SetLinkPortKind(LinkPortKind kind) override {
        Record(kind == LinkPortKind::dlWinsock ? "SetLinkPortKind Tcp" : "SetLinkPortKind Serial");
    }
    void CloseLink() override { Record("CloseLink"); }
    void StartConnecting() override { Record("StartConnecting"); }
    void StopConnecting() override { Record("StopConnecting"); }
    bool AuthorizeReconnect() override {
        Record("AuthorizeReconnect");
        return authorized;
    }
    void SetVoipConnected(bool on) override { Record(on ? "VoipConnected 1" : "VoipConnected 0"); }
    void SetVoipEnabled(bool on) override { Record(on ? "VoipEnabled 1" : "VoipEnabled 0"); }
    void WaitBeforeClosingLink() override { Record("Wait"); }
    void LogVerbose(const std::string& line) override { Record("Log " + line); }
    void CloseWindow() override { Record("CloseWindow"); }

    void Record(std::string event) { events.push_back(std::move(event)); }

    std::vector<std::string> ports;
    bool ports_readable = true;
    int port_reads = 0;
    bool authorized = true;
    std::vector<std::string> events;
};

SavedConnection Serial(std::string name, std::string com_port = "1", std::string pwd = "pw",
                       std::string pwd_en = "1") {
    // The baud-rate field holds a combo item index, not a rate. In the scenarios here, item "8"
    // reaches the link as 115200 and item "3" as 9600.
    return {name, "dlWin32", "0.0.0.0", com_port, "8", pwd, pwd_en};
}

SavedConnection Telnet(std::string name, std::string ip, std::string pwd = "pw",
                       std::string pwd_en = "1") {
    // A Telnet entry still carries COM port "1" and baud-rate item "8"; only the layer and the
    // address set it apart from a serial one.
    return {name, "dlWinsock", ip, "1", "8", pwd, pwd_en};
}

struct Scenario {
    const char* name;
    SavedConnectionList loaded;
    std::vector<std::string> ports;
    // Optional operator action. When it is null, the test keeps the events recorded during loading
    // so check can inspect them.
    std::function<void(ConnectionFormModel&, FakeHost&)> act;
    std::function<void(const ConnectionFormModel&, const FakeHost&)> check;
};

void PrintTo(const Scenario& c, std::ostream* os) {
    *os << c.name;
}

class ConnectionFormScenarioTest : public testing::TestWithParam<Scenario> {};

TEST_P(ConnectionFormScenarioTest, BehavesAsTheOperatorExpects) {
    const Scenario& scenario = GetParam();
    FakeHost host;
    host.ports = scenario.ports;
    ConnectionFormModel model(host, host);
    model.LoadSavedConnections(scenario.loaded);
    // Clearing the events here separates the calls made by LoadSavedConnections from those made by
    // the action.
    if (scenario.act) {
        host.events.clear();
        scenario.act(model, host);
    }
    scenario.check(model, host);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ConnectionFormScenarioTest,
    testing::Values(
        Scenario{
            "FirstStartHoldsOneSerialDefaultEntry",
            {},
            {},
            nullptr,
            [](const ConnectionFormModel& m, const FakeHost& h) {
                const auto& c = m.Controls();
                EXPECT_THAT(c.SavedSettingsItems, ElementsAre("Default", "New Save"));
                EXPECT_EQ(c.SavedSettingsIndex, 0);
                EXPECT_EQ(m.ConnectionTypeText(), "Serial");
                EXPECT_EQ(m.ComNumber(), 1);
                EXPECT_EQ(c.BaudRateText, "115200");
                EXPECT_EQ(c.IPAddress, "0.0.0.0");
                EXPECT_TRUE(c.RememberPassword);
                EXPECT_EQ(m.Password(), "*7086");
                // An empty list is replaced by one default-constructed entry at index 0, so a
                // fresh default equals SavedConnection{}.
                EXPECT_EQ(m.SavedConnections(), (SavedConnectionList{0, {SavedConnection{}}}));
                // Loading alone already tells the link which port and kind to use, with no window
                // shown.
                EXPECT_THAT(h.events, IsSupersetOf({"SetLinkComPort 1", "SetLinkPortKind Serial"}));
            }},
        Scenario{"NewSaveTwiceMakesDefault1ThenDefault2",
                 {0, {Serial("Default")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) {
                     // Index 1 is "New Save" while one entry exists, and choosing it appends
                     // Default1. After that, "New Save" sits at index 2, so the second call
                     // appends Default2.
                     m.drpdwnSavedSettingsSelect(1);
                     m.drpdwnSavedSettingsSelect(2);
                 },
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     EXPECT_THAT(m.Controls().SavedSettingsItems,
                                 ElementsAre("Default", "Default1", "Default2", "New Save"));
                     EXPECT_EQ(m.Controls().SavedSettingsIndex, 2);
                     EXPECT_EQ(m.SavedConnections().ItemIndex, 2);
                     EXPECT_EQ(m.SavedConnections().entries.size(), 3u);
                 }},
        Scenario{"NewSaveSkipsNamesAlreadyTaken",
                 {0, {Serial("Default1"), Serial("Default")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) { m.drpdwnSavedSettingsSelect(2); },
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     // Default1 already exists, so the first free suffix is 2; the new name goes
                     // to index 2, just before "New Save".
                     EXPECT_EQ(m.Controls().SavedSettingsItems[2], "Default2");
                 }},
        Scenario{"SelectedNewSaveOnLoadCreatesAnEntry",
                 {1, {Serial("Default")}},
                 {},
                 nullptr,
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     // A saved index equal to the entry count points at "New Save", so loading
                     // creates Default1 and selects it.
                     EXPECT_THAT(m.Controls().SavedSettingsItems,
                                 ElementsAre("Default", "Default1", "New Save"));
                     EXPECT_EQ(m.Controls().SavedSettingsIndex, 1);
                 }},
        Scenario{"IndexBeyondTheListSelectsTheFirstEntry",
                 {5, {Serial("A"), Serial("B")}},
                 {},
                 nullptr,
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     // With only two entries, index 5 is out of range and loading falls back to
                     // entry 0.
                     EXPECT_EQ(m.Controls().SavedSettingsIndex, 0);
                     EXPECT_EQ(m.Controls().Description, "A");
                 }},
        Scenario{"LastUsedTelnetConnectionIsRestored",
                 {1, {Serial("Bench"), Telnet("Tower", "10.0.0.9", "tower-pw")}},
                 {},
                 nullptr,
                 [](const ConnectionFormModel& m, const FakeHost& h) {
                     EXPECT_EQ(m.Controls().SavedSettingsIndex, 1);
                     EXPECT_EQ(m.ConnectionTypeText(), "Telnet");
                     EXPECT_EQ(m.IPAddress(), "10.0.0.9");
                     EXPECT_EQ(m.Password(), "tower-pw");
                     EXPECT_TRUE(m.Controls().AddressVisible);
                     EXPECT_FALSE(m.Controls().SerialFieldsVisible);
                     EXPECT_TRUE(m.Controls().PasswordVisible);
                     // Restoring a Telnet entry sends its address and the TCP kind to the link
                     // during loading.
                     EXPECT_THAT(h.events, IsSupersetOf({"SetLinkTcpAddress 10.0.0.9",
                                                         "SetLinkPortKind Tcp"}));
                 }},
        Scenario{"SavedComPort3SelectsCom3AndConnectsOnIt",
                 {0, {Serial("Bench", "3")}},
                 {"/dev/ttyS0", "/dev/ttyS5", "/dev/ttyUSB0", "/dev/ttyS2"},
                 [](ConnectionFormModel& m, FakeHost&) { m.DoneButtonClick(); },
                 [](const ConnectionFormModel& m, const FakeHost& h) {
                     std::vector<std::string> names;
                     for (const auto& port : m.Controls().ComPorts) {
                         names.push_back(ComPortName(port.ComNumber));
                     }
                     // Ports ttyS0, ttyS5, ttyUSB0 and ttyS2 become COM1, COM6, COM101 and COM3.
                     // The combo lists them in text order of the COM names, so COM101 comes before
                     // COM3.
                     EXPECT_THAT(names, ElementsAre("COM1", "COM101", "COM3", "COM6"));
                     EXPECT_EQ(m.ComPortText(), "COM3");
                     // The whole Reconnect sequence for a serial entry, in order: authorize, drop
                     // VoIP, pause, log, close the link, set port, baud rate and kind, start
                     // connecting, disable VoIP, close the window.
                     EXPECT_THAT(
                         h.events,
                         ElementsAre("AuthorizeReconnect", "VoipConnected 0", "Wait",
                                     "Log Closing serial port.", "CloseLink", "SetLinkComPort 3",
                                     "SetLinkBaudRate 115200", "SetLinkPortKind Serial",
                                     "StartConnecting", "VoipEnabled 0", "CloseWindow"));
                 }},
        Scenario{"AbsentComPortSelectsNothingButStillConnects",
                 {0, {Serial("Bench", "4")}},
                 {"/dev/ttyS0"},
                 [](ConnectionFormModel& m, FakeHost&) { m.DoneButtonClick(); },
                 [](const ConnectionFormModel& m, const FakeHost& h) {
                     // COM4 is absent from the port list, so the combo shows no selection. The
                     // saved number is still used to connect.
                     EXPECT_EQ(m.Controls().ComPortIndex, -1);
                     EXPECT_THAT(h.events, Contains("SetLinkComPort 4"));
                     EXPECT_THAT(h.events, Contains("StartConnecting"));
                 }},
        Scenario{"ChoosingCom3Stores3",
                 {0, {Serial("Bench", "1")}},
                 {"/dev/ttyS0", "/dev/ttyS2"},
                 [](ConnectionFormModel& m, FakeHost&) { m.ComPortComboSelect(1); },
                 [](const ConnectionFormModel& m, const FakeHost& h) {
                     // Item 1 of the two-port list (COM1, COM3) is COM3, and its number is stored
                     // as the text "3".
                     EXPECT_EQ(m.ComNumber(), 3);
                     EXPECT_EQ(m.SavedConnections().entries[0].ComPort, "3");
                     EXPECT_EQ(m.ComPortText(), "COM3");
                     // Choosing a port applies it to the link at once, with only the port call and
                     // no reconnect.
                     EXPECT_THAT(h.events, ElementsAre("SetLinkComPort 3"));
                 }},
        Scenario{"UncheckingRememberEmptiesTheFieldAndTypedPasswordIsNotPutBack",
                 {0, {Serial("A"), Serial("B", "1", "b-pw")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) {
                     // Unchecking Remember clears the field, and a password typed afterwards is
                     // still stored into entry A with the remember flag "0".
                     m.cboxRememberPsswdClick(false);
                     EXPECT_EQ(m.Password(), "");
                     m.edtPasswordChange("typed");
                     EXPECT_EQ(m.SavedConnections().entries[0].Pwd, "typed");
                     EXPECT_EQ(m.SavedConnections().entries[0].PwdEn, "0");
                     m.drpdwnSavedSettingsSelect(1);
                     // Switching to B shows B's own remembered password.
                     EXPECT_EQ(m.Password(), "b-pw");
                     m.drpdwnSavedSettingsSelect(0);
                 },
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     EXPECT_FALSE(m.Controls().RememberPassword);
                     // Neither the typed password nor B's remembered one is offered for A.
                     EXPECT_EQ(m.Password(), "");
                     // B's remembered password is not overwritten by anything that was typed for
                     // A.
                     EXPECT_EQ(m.SavedConnections().entries[1].Pwd, "b-pw");
                 }},
        // A password typed for one gateway is never sent to another, whatever path selects it.
        Scenario{"TypedPasswordStaysWithItsUnrememberedEntryWhenAnotherIsChosen",
                 {0, {Telnet("A", "10.0.0.1", "", "0"), Telnet("B", "10.0.0.2", "", "0")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) {
                     m.edtPasswordChange("a-secret");
                     // A's typed password is not carried over into B's empty field or into B's
                     // stored entry.
                     m.drpdwnSavedSettingsSelect(1);
                 },
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     EXPECT_EQ(m.Password(), "");
                     EXPECT_EQ(m.SavedConnections().entries[1].Pwd, "");
                 }},
        Scenario{"TypedPasswordStaysWithItsUnrememberedEntryWhenItIsDeleted",
                 {0, {Telnet("A", "10.0.0.1", "", "0"), Telnet("B", "10.0.0.2", "", "0")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) {
                     m.edtPasswordChange("a-secret");
                     // Deleting A selects B, now at index 0, and B's empty stored password stays
                     // empty.
                     m.LMDButton1Click();
                 },
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     EXPECT_EQ(m.Controls().Description, "B");
                     EXPECT_EQ(m.Password(), "");
                     EXPECT_EQ(m.SavedConnections().entries[0].Pwd, "");
                 }},
        Scenario{"TypedPasswordIsNotGivenToANewSave",
                 {0, {Telnet("A", "10.0.0.1", "", "0")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) {
                     m.edtPasswordChange("a-secret");
                     m.drpdwnSavedSettingsSelect(1);  // "New Save"
                 },
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     // A new save takes the new-entry password, as
                     // NewEntriesTakeTheConfiguredDevicePassword shows, not the text typed for A.
                     EXPECT_EQ(m.Password(), "*7086");
                     EXPECT_EQ(m.SavedConnections().entries[1].Pwd, "*7086");
                 }},
        Scenario{
            "LoadingAgainDoesNotKeepTheTypedPassword",
            {0, {Telnet("A", "10.0.0.1", "", "0")}},
            {},
            [](ConnectionFormModel& m, FakeHost&) {
                m.edtPasswordChange("a-secret");
                // Loading a fresh list drops any password typed for the entries before it.
                m.LoadSavedConnections({0, {Telnet("B", "10.0.0.2", "", "0")}});
            },
            [](const ConnectionFormModel& m, const FakeHost&) { EXPECT_EQ(m.Password(), ""); }},
        // A 9600-baud gateway connects at start without the operator opening the window.
        Scenario{"LoadingGivesTheLinkTheSavedBaudRate",
                 {0, {SavedConnection{"Slow", "dlWin32", "0.0.0.0", "2", "3", "", "1"}}},
                 {},
                 nullptr,
                 [](const ConnectionFormModel&, const FakeHost& h) {
                     // The saved item "3" reaches the link as 9600 during loading alone.
                     EXPECT_THAT(h.events, Contains("SetLinkBaudRate 9600"));
                 }},
        Scenario{"EditsAreStoredIntoTheSelectedEntry",
                 {0, {Serial("A")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) {
                     m.eDescriptionChange("Renamed");
                     // Choosing Telnet stores "dlWinsock" into the entry's layer; selecting
                     // baud-rate item 3 stores the text "3".
                     m.ConnectionTypeComboSelect(kConnectionTypeTelnetIndex);
                     m.ConnectionIPAddressEditorChange("192.168.1.20");
                     m.BaudRateComboSelect(3);
                     m.edtPasswordChange("new");
                 },
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     EXPECT_THAT(m.Controls().SavedSettingsItems,
                                 ElementsAre("Renamed", "New Save"));
                     EXPECT_EQ(m.SavedConnections().entries[0],
                               (SavedConnection{"Renamed", "dlWinsock", "192.168.1.20", "1", "3",
                                                "new", "1"}));
                 }},
        Scenario{"TypedBaudRateMatchingNoItemStoresMinusOne",
                 {0, {Serial("A")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) {
                     m.BaudRateComboTextEdited("230400");
                     // A description edit with the unchanged name follows the typed rate, and then
                     // the stored baud-rate field is checked. A typed rate that matches no combo
                     // item is kept as "-1".
                     m.eDescriptionChange("A");
                 },
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     EXPECT_EQ(m.SavedConnections().entries[0].BaudRate, "-1");
                 }},
        Scenario{"SerialTypeHidesAddressAndPassword",
                 {0, {Telnet("A", "10.0.0.1")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) {
                     m.ConnectionTypeComboSelect(kConnectionTypeSerialIndex);
                 },
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     // Choosing Serial stores "dlWin32" and swaps the address and password
                     // controls for the serial ones.
                     EXPECT_EQ(m.SavedConnections().entries[0].DeviceLayer, "dlWin32");
                     EXPECT_FALSE(m.Controls().AddressVisible);
                     EXPECT_TRUE(m.Controls().SerialFieldsVisible);
                     EXPECT_FALSE(m.Controls().PasswordVisible);
                 }},
        Scenario{"DeletingTheLastEntrySelectsThePreviousOne",
                 {2, {Serial("A"), Serial("B"), Serial("C")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) { m.LMDButton1Click(); },
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     EXPECT_THAT(m.Controls().SavedSettingsItems,
                                 ElementsAre("A", "B", "New Save"));
                     // Deleting the last of three entries leaves index 2 past the end, so the
                     // selection moves back to B at index 1.
                     EXPECT_EQ(m.Controls().SavedSettingsIndex, 1);
                     EXPECT_EQ(m.Controls().Description, "B");
                 }},
        Scenario{"DeletingAMiddleEntrySelectsTheOneNowInItsPlace",
                 {1, {Serial("A"), Serial("B"), Serial("C")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) { m.LMDButton1Click(); },
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     EXPECT_THAT(m.Controls().SavedSettingsItems,
                                 ElementsAre("A", "C", "New Save"));
                     // Deleting B at index 1 keeps the index, which now holds C; the saved list's
                     // index follows the combo.
                     EXPECT_EQ(m.Controls().SavedSettingsIndex, 1);
                     EXPECT_EQ(m.SavedConnections().ItemIndex, 1);
                 }},
        Scenario{"DeletingTheOnlyEntryMakesAFreshDefault",
                 {0, {Telnet("Only", "1.2.3.4")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) { m.LMDButton1Click(); },
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     // Deleting the only entry brings back the same single default entry as a
                     // first start.
                     EXPECT_EQ(m.SavedConnections(), (SavedConnectionList{0, {SavedConnection{}}}));
                     EXPECT_THAT(m.Controls().SavedSettingsItems,
                                 ElementsAre("Default", "New Save"));
                 }},
        Scenario{"ReconnectTelnetWithEmptyAddressOnlyCloses",
                 {0, {Telnet("A", "")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) { m.DoneButtonClick(); },
                 [](const ConnectionFormModel&, const FakeHost& h) {
                     // A Telnet entry with an empty address closes the link and the window but
                     // sends no address and never starts connecting.
                     EXPECT_THAT(h.events, ElementsAre("AuthorizeReconnect", "VoipConnected 0",
                                                       "Wait", "Log Closing serial port.",
                                                       "CloseLink", "CloseWindow"));
                 }},
        Scenario{"ReconnectTelnetConnectsToTheAddress",
                 {0, {Telnet("A", "10.1.1.1")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) { m.DoneButtonClick(); },
                 [](const ConnectionFormModel&, const FakeHost& h) {
                     // The Telnet Reconnect sequence sends no VoipEnabled event, unlike the serial
                     // one.
                     EXPECT_THAT(h.events,
                                 ElementsAre("AuthorizeReconnect", "VoipConnected 0", "Wait",
                                             "Log Closing serial port.", "CloseLink",
                                             "SetLinkTcpAddress 10.1.1.1", "SetLinkPortKind Tcp",
                                             "StartConnecting", "CloseWindow"));
                 }},
        Scenario{"PartialAddressIsNeverStored",
                 {0, {Telnet("A", "10.1.1.1")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) {
                     m.ConnectionIPAddressEditorChange("192.168.1");
                 },
                 [](const ConnectionFormModel& m, const FakeHost&) {
                     // The editor shows the partial text while the entry keeps its last complete
                     // address.
                     EXPECT_EQ(m.SavedConnections().entries[0].IP, "10.1.1.1");
                     EXPECT_EQ(m.Controls().IPAddress, "192.168.1");
                 }},
        Scenario{"ReconnectWithPartialAddressIsRefusedAndTheWindowStays",
                 {0, {Telnet("A", "10.1.1.1")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost& h) {
                     m.ConnectionIPAddressEditorChange("10.0.0.");
                     h.events.clear();
                     m.DoneButtonClick();
                 },
                 [](const ConnectionFormModel& m, const FakeHost& h) {
                     // A partial address is refused after authorization. Nothing is closed and
                     // there is no CloseWindow, so the window stays open.
                     EXPECT_THAT(h.events,
                                 ElementsAre("AuthorizeReconnect",
                                             "ShowError " + RefusedAddressText("10.0.0.")));
                     EXPECT_EQ(m.SavedConnections().entries[0].IP, "10.1.1.1");
                 }},
        Scenario{"ClosingWithPartialAddressTellsAndKeepsTheSavedOne",
                 {0, {Telnet("A", "10.1.1.1")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost& h) {
                     m.ConnectionIPAddressEditorChange("192.168.1");
                     h.events.clear();
                     m.FormClose();
                 },
                 [](const ConnectionFormModel& m, const FakeHost& h) {
                     // On close, the refusal text is followed by the address that is kept, and the
                     // editor is set back to it.
                     EXPECT_THAT(h.events,
                                 ElementsAre("ShowError " + RefusedAddressText("192.168.1") +
                                             "\nThe address stays \"10.1.1.1\"."));
                     EXPECT_EQ(m.Controls().IPAddress, "10.1.1.1");
                     EXPECT_EQ(m.SavedConnections().entries[0].IP, "10.1.1.1");
                 }},
        Scenario{"ReconnectTelnetConnectsToAHostName",
                 {0, {Telnet("A", "10.1.1.1")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) {
                     m.ConnectionIPAddressEditorChange("gw");
                     m.DoneButtonClick();
                 },
                 [](const ConnectionFormModel& m, const FakeHost& h) {
                     EXPECT_THAT(h.events, Contains("SetLinkTcpAddress gw"));
                     EXPECT_THAT(h.events, Contains("StartConnecting"));
                     // A single-word host name counts as complete, so it is stored and used to
                     // connect.
                     EXPECT_EQ(m.SavedConnections().entries[0].IP, "gw");
                 }},
        Scenario{"ReconnectRefusedDoesNothing",
                 {0, {Telnet("A", "10.1.1.1")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost& h) {
                     h.authorized = false;
                     m.DoneButtonClick();
                 },
                 [](const ConnectionFormModel&, const FakeHost& h) {
                     // When authorization is refused, the click stops right after asking.
                     EXPECT_THAT(h.events, ElementsAre("AuthorizeReconnect"));
                 }},
        Scenario{"ReconnectSerialWithUnreadableBaudRateStartsNothing",
                 {0, {Serial("A")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) {
                     m.BaudRateComboTextEdited("fast");
                     m.DoneButtonClick();
                 },
                 [](const ConnectionFormModel&, const FakeHost& h) {
                     // A baud rate that does not parse as a number is logged and no connection
                     // starts, but the window still closes.
                     EXPECT_THAT(h.events, Not(Contains("StartConnecting")));
                     EXPECT_THAT(h.events, Contains("Log Baud rate \"fast\" is not a number."));
                     EXPECT_EQ(h.events.back(), "CloseWindow");
                 }},
        Scenario{"ReconnectSerialUsesATypedBaudRate",
                 {0, {Serial("A")}},
                 {},
                 [](ConnectionFormModel& m, FakeHost&) {
                     m.BaudRateComboTextEdited(" 230400 ");
                     m.DoneButtonClick();
                 },
                 [](const ConnectionFormModel&, const FakeHost& h) {
                     // Surrounding spaces are ignored when the typed rate is read.
                     EXPECT_THAT(h.events, Contains("SetLinkBaudRate 230400"));
                     EXPECT_THAT(h.events, Contains("StartConnecting"));
                 }},
        Scenario{"ShowingStopsConnectingAndReportsUnreadablePortList",
                 {0, {Serial("A", "2")}},
                 {"/dev/ttyS1"},
                 [](ConnectionFormModel& m, FakeHost& h) {
                     h.ports_readable = false;
                     m.FormShow();
                 },
                 [](const ConnectionFormModel& m, const FakeHost& h) {
                     // Showing the window re-reads the ports: the read failure is reported first,
                     // and then connecting stops.
                     EXPECT_THAT(h.events, ElementsAre("ShowError Error detecting COM ports!",
                                                       "StopConnecting"));
                     // The fake still returned /dev/ttyS1, so COM2 appears even though the read
                     // reported failure.
                     EXPECT_EQ(m.ComPortText(), "COM2");  // what was found is still listed
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionFormModelTest, NewEntriesTakeTheConfiguredDevicePassword) {
    FakeHost host;
    ConnectionFormModel model(host, host);
    // Must be set before loading, since the default entry is created during LoadSavedConnections.
    model.SetNewEntryPassword("site-default");
    model.LoadSavedConnections({});
    EXPECT_EQ(model.SavedConnections().entries[0].Pwd, "site-default");
    EXPECT_EQ(model.Password(), "site-default");
}

TEST(ConnectionFormModelTest, LoadingReadsTheDevicesOnceAndShowingReadsThemAgain) {
    FakeHost host;
    host.ports = {"/dev/ttyUSB0"};
    ConnectionFormModel model(host, host);
    model.LoadSavedConnections({0, {Serial("A", "102")}});
    EXPECT_EQ(host.port_reads, 1);
    // Only /dev/ttyUSB0 (COM101) is present at load, so the saved COM102 has no matching combo
    // item.
    EXPECT_EQ(model.Controls().ComPortIndex, -1);

    // Plugged in after the start: the window lists it when opened.
    host.ports.push_back("/dev/ttyUSB1");
    // FormShow reads the devices a second time. /dev/ttyUSB1 now takes 102, so the saved COM102
    // can be shown.
    model.FormShow();
    EXPECT_EQ(host.port_reads, 2);
    EXPECT_EQ(model.ComPortText(), "COM102");
}

}  // namespace
