// Loading and saving the console's preferences through the settings file.
#include "source/settings/ApplicationSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "source/settings/SavedConnectionPasswords.h"
#include "source/settings/SettingsFile.h"
#include "tests/settings/TempFolder.h"
#include "tests/support/FakeSecretStore.h"

namespace {

// Each test gets its own temporary folder. LoadFrom writes a settings text there and loads it, and
// SaveAndRead saves and returns what landed in the file.
class ApplicationSettingsTest : public testing::Test {
protected:
    // The file sits two folders deep inside the temporary folder.
    std::filesystem::path SettingsPath() const {
        return folder_.Path() / "Arvola" / "Tovix" / "ZoraTovixSettings.ini";
    }
    // settings holds the starting values. A value the file rejects keeps the starting one, which
    // the CPTTTimeout test further down relies on.
    ApplicationSettings LoadFrom(const std::string& text, ApplicationSettings settings = {}) {
        // The nested folders do not exist in a fresh temporary folder, so they are created before
        // writing.
        std::filesystem::create_directories(SettingsPath().parent_path());
        WriteTextFile(SettingsPath(), text);
        // Open is called after the text is written so that the load sees it.
        file_.Open();
        LoadApplicationSettings(file_, settings, &store_, log_);
        return settings;
    }
    std::string SaveAndRead(const ApplicationSettings& settings) {
        // The save result is checked here, so every caller also fails when a save does not
        // succeed.
        EXPECT_TRUE(SaveApplicationSettings(file_, settings, &store_, log_));
        return ReadTextFile(SettingsPath());
    }

    // folder_ is declared before file_, whose initializer calls SettingsPath and so needs folder_
    // already built.
    TempFolder folder_;
    SettingsFile file_{SettingsPath().string()};
    // Saved-connection passwords go to this store, not into the file.
    FakeSecretStore store_;
    RecordingSettingsLog log_;
};

// The exact text a first save writes with one default connection: every section with its default
// values and Pwd0 left empty, while the password itself goes to the store.
const char* const kFirstRunFile =
    "[SavedConnectionsSection]\n"
    "ItemIndex=0\n"
    "Description0=Default\n"
    "DeviceLayer0=dlWin32\n"
    "IP0=0.0.0.0\n"
    "ComPort0=1\n"
    "BaudRate0=8\n"
    "Pwd0=\n"
    "PwdEn0=1\n"
    "\n"
    "[ConsoleSection]\n"
    "ConsolePortC=5\n"
    "\n"
    "[GeneralSection]\n"
    "UseMultiple=0\n"
    "UseOldRadioPropsForm=0\n"
    "CheckForUpdatesOnStartUp=1\n"
    "PasswordTimeoutLength=10\n"
    "DefaultDevicePassword=*7086\n"
    "NormalPingTime=3\n"
    "MaxPingsWithoutPrompt=2\n"
    "MaxPingsWithoutCRC=20\n"
    "MaxConnectionResponseTime=2\n"
    "CPTTTimeout=2\n"
    "TutorialUrl=\n"
    "SoftwareUpdatesUrl=\n"
    "SupportMail=\n"
    "UpdateFolderUrl=\n"
    "UpdatePublicKey=\n"
    "InstallerFileName=\n"
    "PublicAddressUrl=\n"
    "\n"
    "[Form1Settings]\n"
    "TreeWidth=260\n"
    "Top=0\n"
    "Left=0\n"
    "Width=1020\n"
    "Height=724\n"
    "\n"
    "[DVRSection]\n"
    "AudioEditorPath=\n"
    "\n"
    "[VOIPSection]\n"
    "BuiltInVoIPEn=0\n"
    "PlaybackLatency=7\n"
    "CaptureLatency=7\n"
    "ConnectViaInternetNotLan=0\n"
    "FirewallIP=0.0.0.0\n"
    "\n"
    "[CommunicationsFormSettings]\n"
    "MaxLines=100\n"
    "ShowTimeStamps=0\n"
    "\n"
    "[ConnectionStatusFormSettings]\n"
    "Top=0\n"
    "Left=0\n"
    "Width=248\n"
    "Height=441\n"
    "\n"
    "[AdvancedRadioPropertiesFormSettings]\n"
    "Top=0\n"
    "Left=0\n"
    "Width=343\n"
    "Height=325\n";

TEST_F(ApplicationSettingsTest, FirstRunCreatesTheFileWithEverySectionAtExit) {
    // Open succeeds even though no file exists yet.
    ASSERT_TRUE(file_.Open());
    ApplicationSettings settings;
    LoadApplicationSettings(file_, settings, &store_, log_);
    // Even with no file, the status window's width starts at its minimum.
    EXPECT_EQ(settings.ConnectionStatusForm.Width, kConnectionStatusFormMinimumWidth);
    EXPECT_TRUE(settings.SavedConnections.entries.empty());

    // Saving writes this connection's fields under index 0, with ItemIndex 0.
    settings.SavedConnections.entries.push_back(SavedConnection{});  // the window's "Default"
    EXPECT_EQ(SaveAndRead(settings), kFirstRunFile);
    // The default device password is kept in the store under a key made from the settings path and
    // the connection index.
    EXPECT_EQ(store_.secrets[SavedConnectionSecretKey(SettingsPath().string(), 0)], "*7086");
}

// Every value is set away from its default where loading allows it. The status width stays at the
// minimum and CPTTTimeout stays at 99, because loading replaces other widths and the range rows
// ignore 150 but take 99.
TEST_F(ApplicationSettingsTest, SavedFileLoadsBackToTheSameValues) {
    ApplicationSettings settings;
    settings.SavedConnections = {
        0, {SavedConnection{"Lab", "dlWinsock", "10.1.2.3", "4", "7", "secret", "1"}}};
    settings.ConsolePortC = 12;
    settings.PasswordTimeoutLength = 11;
    settings.UseMultiple = true;
    settings.UseOldRadioPropsForm = true;
    settings.CheckForUpdatesOnStartUp = false;
    settings.NormalPingTime = 4;
    settings.MaxPingsWithoutPrompt = 5;
    settings.MaxPingsWithoutCRC = 6;
    settings.MaxConnectionResponseTime = 7;
    settings.CPTTTimeout = 99;
    settings.DefaultDevicePassword = "site";
    settings.TreeWidth = 300;
    settings.MainForm = {1, 2, 3, 4};
    settings.ConnectionStatusForm = {5, 6, kConnectionStatusFormMinimumWidth, 8};
    settings.AdvancedRadioPropertiesForm = {9, 10, 11, 12};
    settings.AudioEditorPath = "/usr/bin/audacity";
    // This stays on after loading only because the saved connection uses dlWinsock. With dlWin32
    // or with no connection it is read as off.
    settings.BuiltInVoIPEn = true;
    settings.PlaybackLatency = 3;
    settings.CaptureLatency = 4;
    settings.FirewallIP = "1.2.3.4";
    settings.ConnectViaInternetNotLan = true;
    settings.MaxLines = 500;
    settings.ShowTimeStamps = true;
    settings.TutorialUrl = "https://tutorial.example/zora";
    settings.SoftwareUpdatesUrl = "https://updates.example/tovix/";
    settings.SupportMail = "support@example.com";
    settings.UpdateFolderUrl = "https://updates.example/ftp/zora/zora_tovix/newest/";
    settings.UpdatePublicKey = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";
    settings.InstallerFileName = "ZoraTovix_Installer";
    // Report sizes are keyed by GatewayReportKey, one entry for each gateway.
    settings.FullReportSizes = {{GatewayReportKey(true, "10.1.2.3"), 463012},
                                {GatewayReportKey(false, "COM4"), 1200}};
    const std::string text = SaveAndRead(settings);

    // Loading the saved text must give back every value, and saving again must give the same
    // bytes.
    EXPECT_EQ(LoadFrom(text), settings);
    EXPECT_EQ(SaveAndRead(settings), text);
}

// Unknown text is kept where it stood: the leading comment, FutureKey, the whole unknown section
// with its comment, and Zeta ahead of ConsolePortC.
TEST_F(ApplicationSettingsTest, UnknownSectionsKeysAndCommentsSurviveInTheirPlaces) {
    const std::string text =
        "; written by a newer console\n"
        "\n"
        "[GeneralSection]\n"
        "FutureKey=abc\n"
        "NormalPingTime=3\n"
        "\n"
        "[FutureSection]\n"
        "Alpha=1\n"
        "\n"
        "; note\n"
        "Beta=two words\n"
        "\n"
        "[SavedConnectionsSection]\n"
        "ItemIndex=0\n"
        "\n"
        "[ConsoleSection]\n"
        "Zeta=9\n"
        "ConsolePortC=3\n";
    const ApplicationSettings settings = LoadFrom(text);
    const std::string saved = SaveAndRead(settings);
    // Known keys missing from a section are added after the ones present. NormalPingTime therefore
    // keeps its first place and the rest of GeneralSection follows in the usual order. Only the
    // part before SavedConnectionsSection is compared exactly.
    EXPECT_EQ(saved.substr(0, saved.find("[SavedConnectionsSection]")),
              "; written by a newer console\n"
              "\n"
              "[GeneralSection]\n"
              "FutureKey=abc\n"
              "NormalPingTime=3\n"
              "UseMultiple=0\n"
              "UseOldRadioPropsForm=0\n"
              "CheckForUpdatesOnStartUp=1\n"
              "PasswordTimeoutLength=10\n"
              "DefaultDevicePassword=*7086\n"
              "MaxPingsWithoutPrompt=2\n"
              "MaxPingsWithoutCRC=20\n"
              "MaxConnectionResponseTime=2\n"
              "CPTTTimeout=2\n"
              "TutorialUrl=\n"
              "SoftwareUpdatesUrl=\n"
              "SupportMail=\n"
              "UpdateFolderUrl=\n"
              "UpdatePublicKey=\n"
              "InstallerFileName=\n"
              "PublicAddressUrl=\n"
              "\n"
              "[FutureSection]\n"
              "Alpha=1\n"
              "\n"
              "; note\n"
              "Beta=two words\n"
              "\n");
    // Only the order inside the console section is checked here, wherever the section lands in the
    // file.
    EXPECT_NE(saved.find("[ConsoleSection]\nZeta=9\nConsolePortC=3\n"), std::string::npos);
    // A second load and save changes nothing.
    EXPECT_EQ(SaveAndRead(LoadFrom(saved)), saved);
}

// One file text, and a predicate that the loaded settings must satisfy.
struct ValueCase {
    const char* name;
    std::string file;
    std::function<bool(const ApplicationSettings&)> holds;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class ApplicationSettingsValueTest : public ApplicationSettingsTest,
                                     public testing::WithParamInterface<ValueCase> {};

TEST_P(ApplicationSettingsValueTest, ReadsTheValueOrTheDefault) {
    EXPECT_TRUE(GetParam().holds(LoadFrom(GetParam().file)));
}

// Texts that are not numbers keep the default: fast leaves the ping time at 3, and yes leaves the
// update check on. Any nonzero integer counts as true for a flag. A console port of -2 or 13 is
// read as 0. CPTTTimeout 150 is ignored while 99 is taken. Built-in VoIP is read as on only when
// the saved connection uses dlWinsock.
INSTANTIATE_TEST_SUITE_P(
    Values, ApplicationSettingsValueTest,
    testing::Values(
        ValueCase{"EmptyFileGivesDefaults", "",
                  [](const auto& s) {
                      ApplicationSettings expected;
                      // An empty file still sets the status window's width to its minimum.
                      // Everything else keeps the values of a default-built object.
                      expected.ConnectionStatusForm.Width = kConnectionStatusFormMinimumWidth;
                      return s == expected;
                  }},
        ValueCase{"UnreadableIntegerGivesDefault", "[GeneralSection]\nNormalPingTime=fast\n",
                  [](const auto& s) { return s.NormalPingTime == 3; }},
        ValueCase{"UnreadableBoolGivesDefault", "[GeneralSection]\nCheckForUpdatesOnStartUp=yes\n",
                  [](const auto& s) { return s.CheckForUpdatesOnStartUp; }},
        ValueCase{"NonZeroBoolIsTrue", "[GeneralSection]\nUseMultiple=2\n",
                  [](const auto& s) { return s.UseMultiple; }},
        ValueCase{"ZeroBoolIsFalse", "[GeneralSection]\nCheckForUpdatesOnStartUp=0\n",
                  [](const auto& s) { return !s.CheckForUpdatesOnStartUp; }},
        ValueCase{"NegativeConsolePortIsNone", "[ConsoleSection]\nConsolePortC=-2\n",
                  [](const auto& s) { return s.ConsolePortC == 0; }},
        ValueCase{"ConsolePortBeyondTwelveIsNone", "[ConsoleSection]\nConsolePortC=13\n",
                  [](const auto& s) { return s.ConsolePortC == 0; }},
        ValueCase{"CpttTimeout150IsIgnored", "[GeneralSection]\nCPTTTimeout=150\n",
                  [](const auto& s) { return s.CPTTTimeout == 2; }},
        ValueCase{"CpttTimeout99IsTaken", "[GeneralSection]\nCPTTTimeout=99\n",
                  [](const auto& s) { return s.CPTTTimeout == 99; }},
        ValueCase{"StatusWindowOpensAtItsMinimumWidth",
                  "[ConnectionStatusFormSettings]\nTop=10\nLeft=20\nWidth=700\nHeight=458\n",
                  [](const auto& s) {
                      // The stored width of 700 is replaced by the minimum, 248, while Top, Left
                      // and Height are read as written.
                      return s.ConnectionStatusForm == FormGeometry{10, 20, 248, 458};
                  }},
        ValueCase{"MissingGeometryKeysGiveDefaults", "[Form1Settings]\nWidth=800\n",
                  [](const auto& s) {
                      // Only Width is in the file. Top and Left fall back to 0 and Height to 724,
                      // the defaults shown in kFirstRunFile.
                      return s.MainForm == FormGeometry{0, 0, 800, 724};
                  }},
        ValueCase{"BuiltInVoipOffWithSerialConnection",
                  "[SavedConnectionsSection]\nItemIndex=0\nDescription0=A\nDeviceLayer0=dlWin32\n"
                  "IP0=1.2.3.4\nComPort0=1\nBaudRate0=8\nPwd0=\nPwdEn0=1\n"
                  "[VOIPSection]\nBuiltInVoIPEn=1\n",
                  [](const auto& s) { return !s.BuiltInVoIPEn; }},
        ValueCase{"BuiltInVoipOnWithTcpConnection",
                  "[SavedConnectionsSection]\nItemIndex=0\nDescription0=A\nDeviceLayer0=dlWinsock\n"
                  "IP0=1.2.3.4\nComPort0=1\nBaudRate0=8\nPwd0=\nPwdEn0=1\n"
                  "[VOIPSection]\nBuiltInVoIPEn=1\n",
                  [](const auto& s) { return s.BuiltInVoIPEn; }},
        ValueCase{"BuiltInVoipOffWithNoConnection", "[VOIPSection]\nBuiltInVoIPEn=1\n",
                  [](const auto& s) { return !s.BuiltInVoIPEn; }},
        ValueCase{"WebAddressesTakenAsWritten",
                  "[GeneralSection]\nTutorialUrl=https://t.example/a b\n"
                  "SoftwareUpdatesUrl=https://u.example/\nSupportMail=help@example.com\n",
                  [](const auto& s) {
                      // Values after '=' are kept whole, including the space inside the tutorial
                      // address.
                      return s.TutorialUrl == "https://t.example/a b" &&
                             s.SoftwareUpdatesUrl == "https://u.example/" &&
                             s.SupportMail == "help@example.com";
                  }},
        ValueCase{"ReportSizesOfEachGatewayWithoutUnusableOnes",
                  "[FullReportSizes]\ntcp:10.0.0.7=460000\nserial:COM1=9000\n"
                  "tcp:10.0.0.8=-5\ntcp:10.0.0.9=big\n",
                  [](const auto& s) {
                      // Sizes that are negative or not a number are dropped, so only the two
                      // usable gateways remain.
                      return s.FullReportSizes ==
                             std::map<std::string, int>{{"tcp:10.0.0.7", 460000},
                                                        {"serial:COM1", 9000}};
                  }},
        ValueCase{"TextsAreTakenAsWritten",
                  "[DVRSection]\nAudioEditorPath=/opt/edit me\n[VOIPSection]\nFirewallIP=8.8.4.4\n",
                  [](const auto& s) {
                      return s.AudioEditorPath == "/opt/edit me" && s.FirewallIP == "8.8.4.4";
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The location keeps its text, except that '=', ';', '[', ']' and the space each become '_', so
// gw=1;[x] y gives gw_1__x__y. Dots, colons and slashes stay.
TEST(GatewayReportKeyTest, KindAndLocationWithIniUnsafeCharactersReplaced) {
    EXPECT_EQ(GatewayReportKey(true, "192.168.1.20"), "tcp:192.168.1.20");
    EXPECT_EQ(GatewayReportKey(false, "/dev/ttyUSB0"), "serial:/dev/ttyUSB0");
    EXPECT_EQ(GatewayReportKey(true, "gw=1;[x] y"), "tcp:gw_1__x__y");
}

// field points at the int member to check, so one table covers several settings. logged says
// whether some log line should name the key.
struct RangeCase {
    const char* key;
    const char* value;
    int ApplicationSettings::*field;
    int expected;
    bool logged;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.key << "=" << c.value;
}

class ApplicationSettingsRangeTest : public ApplicationSettingsTest,
                                     public testing::WithParamInterface<RangeCase> {};

// A 0 s ping interval floods the link; a negative one switches keep-alive off unseen.
TEST_P(ApplicationSettingsRangeTest, TimesOutsideTheirRangeFallBackToTheDefaultWithALogRow) {
    const RangeCase& row = GetParam();
    // Each row writes a single key into GeneralSection, with everything else absent.
    const ApplicationSettings settings =
        LoadFrom(std::string("[GeneralSection]\n") + row.key + "=" + row.value + "\n");
    EXPECT_EQ(settings.*row.field, row.expected);
    // A row counts as logged when any log line contains the key's name.
    const bool logged = std::any_of(log_.lines.begin(), log_.lines.end(), [&row](const auto& l) {
        return l.find(row.key) != std::string::npos;
    });
    EXPECT_EQ(logged, row.logged);
}

// From these rows: the ping time takes 1 to 3600 with 3 as the default. The response time takes
// 3600. CPTTTimeout takes 1 but not 0, -3 or 150. MaxPingsWithoutCRC takes 1000. Accepted values
// write no log line.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ApplicationSettingsRangeTest,
    testing::Values(
        RangeCase{"NormalPingTime", "0", &ApplicationSettings::NormalPingTime, 3, true},
        RangeCase{"NormalPingTime", "-5", &ApplicationSettings::NormalPingTime, 3, true},
        RangeCase{"NormalPingTime", "1", &ApplicationSettings::NormalPingTime, 1, false},
        RangeCase{"NormalPingTime", "3601", &ApplicationSettings::NormalPingTime, 3, true},
        RangeCase{"MaxPingsWithoutPrompt", "0", &ApplicationSettings::MaxPingsWithoutPrompt, 2,
                  true},
        RangeCase{"MaxPingsWithoutCRC", "-1", &ApplicationSettings::MaxPingsWithoutCRC, 20, true},
        RangeCase{"MaxPingsWithoutCRC", "1000", &ApplicationSettings::MaxPingsWithoutCRC, 1000,
                  false},
        RangeCase{"MaxConnectionResponseTime", "0", &ApplicationSettings::MaxConnectionResponseTime,
                  2, true},
        RangeCase{"MaxConnectionResponseTime", "3600",
                  &ApplicationSettings::MaxConnectionResponseTime, 3600, false},
        RangeCase{"PasswordTimeoutLength", "-10", &ApplicationSettings::PasswordTimeoutLength, 10,
                  true},
        RangeCase{"CPTTTimeout", "0", &ApplicationSettings::CPTTTimeout, 2, true},
        RangeCase{"CPTTTimeout", "-3", &ApplicationSettings::CPTTTimeout, 2, true},
        RangeCase{"CPTTTimeout", "1", &ApplicationSettings::CPTTTimeout, 1, false},
        RangeCase{"CPTTTimeout", "150", &ApplicationSettings::CPTTTimeout, 2, true}),
    [](const auto& info) {
        // Test names allow only letters, digits and underscores, so a minus sign becomes m:
        // NormalPingTime=-5 is named NormalPingTime_m5.
        std::string value = info.param.value;
        std::replace(value.begin(), value.end(), '-', 'm');
        return std::string(info.param.key) + "_" + value;
    });

// A rejected CPTTTimeout keeps the value the settings held before loading, 7 here, not the default
// 2.
TEST_F(ApplicationSettingsTest, IgnoredCpttTimeoutKeepsThePreviousValueAndWritesItBack) {
    ApplicationSettings previous;
    previous.CPTTTimeout = 7;
    const ApplicationSettings settings = LoadFrom("[GeneralSection]\nCPTTTimeout=150\n", previous);
    EXPECT_EQ(settings.CPTTTimeout, 7);
    EXPECT_NE(SaveAndRead(settings).find("CPTTTimeout=7\n"), std::string::npos);
}

TEST_F(ApplicationSettingsTest, BuiltInVoipReadAsOffIsSavedAsZero) {
    // With no saved connection the flag is read as off, so the 1 in the file is replaced by 0 on
    // save.
    const ApplicationSettings settings = LoadFrom("[VOIPSection]\nBuiltInVoIPEn=1\n");
    EXPECT_NE(SaveAndRead(settings).find("BuiltInVoIPEn=0\n"), std::string::npos);
}

TEST_F(ApplicationSettingsTest, UnwritableFileIsReportedNotClaimedSaved) {
    std::filesystem::create_directories(SettingsPath());  // a folder where the file should be
    // Open's result is not checked here. Only the save must report failure.
    file_.Open();
    ApplicationSettings settings;
    // Save returns false, and its last log line says the file could not be written.
    EXPECT_FALSE(SaveApplicationSettings(file_, settings, &store_, log_));
    ASSERT_FALSE(log_.lines.empty());
    EXPECT_NE(log_.lines.back().find("could not be written"), std::string::npos);
}

}  // namespace
