// Remembered device passwords go to the secret store, never into the settings file.
#include "source/settings/SavedConnectionPasswords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "source/settings/ApplicationSettings.h"
#include "source/settings/SettingsFile.h"
#include "tests/settings/TempFolder.h"
#include "tests/support/FakeSecretStore.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Two entries with passwords in clear text. Entry 0 is remembered (PwdEn0=1) and entry 1 is not
// (PwdEn1=0).
const char* const kOlderFile =
    "[SavedConnectionsSection]\n"
    "ItemIndex=0\n"
    "Description0=Site A\nDeviceLayer0=dlWinsock\nIP0=10.0.0.1\nComPort0=1\nBaudRate0=8\n"
    "Pwd0=plain-a\nPwdEn0=1\n"
    "Description1=Site B\nDeviceLayer1=dlWinsock\nIP1=10.0.0.2\nComPort1=1\nBaudRate1=8\n"
    "Pwd1=plain-b\nPwdEn1=0\n";

// Three remembered entries whose Pwd lines are empty, so their passwords can only come from the
// secret store.
const char* const kThreeRemembered =
    "[SavedConnectionsSection]\n"
    "ItemIndex=0\n"
    "Description0=Site A\nDeviceLayer0=dlWinsock\nIP0=10.0.0.1\nComPort0=1\nBaudRate0=8\n"
    "Pwd0=\nPwdEn0=1\n"
    "Description1=Site B\nDeviceLayer1=dlWinsock\nIP1=10.0.0.2\nComPort1=1\nBaudRate1=8\n"
    "Pwd1=\nPwdEn1=1\n"
    "Description2=Site C\nDeviceLayer2=dlWinsock\nIP2=10.0.0.3\nComPort2=1\nBaudRate2=8\n"
    "Pwd2=\nPwdEn2=1\n";

// Each Load and Save opens a fresh SettingsFile on the same path, so every round trip goes through
// the disk. The store and the log outlive those calls and carry state from one step of a test to
// the next.
class SavedConnectionPasswordsTest : public testing::Test {
protected:
    std::string Path() const { return (folder_.Path() / "ZoraTovixSettings.ini").string(); }
    // Keys are built from the same settings path, so they match the keys that load and save use
    // for entry n.
    std::string Key(size_t n) const { return SavedConnectionSecretKey(Path(), n); }

    ApplicationSettings Load(SecretStore* store) {
        SettingsFile file(Path());
        EXPECT_TRUE(file.Open());
        ApplicationSettings settings;
        LoadApplicationSettings(file, settings, store, log_);
        return settings;
    }
    // Expects the save to succeed, then returns the text actually on disk, so callers can check
    // that no clear-text password reached it.
    std::string Save(const ApplicationSettings& settings, SecretStore* store) {
        SettingsFile file(Path());
        EXPECT_TRUE(file.Open());
        EXPECT_TRUE(SaveApplicationSettings(file, settings, store, log_));
        return ReadTextFile(Path());
    }
    std::string AllLogLines() const {
        std::string all;
        for (const auto& line : log_.lines) {
            all += line + "\n";
        }
        return all;
    }

    TempFolder folder_;
    FakeSecretStore store_;
    RecordingSettingsLog log_;
};

// Load still yields "plain-a" from the file. Save then blanks both Pwd lines but keeps each PwdEn.
// Only the remembered entry 0 lands in the store; "plain-b" is dropped. With the store working,
// nothing is logged.
TEST_F(SavedConnectionPasswordsTest, PlainPasswordOfAnOlderFileMovesToTheStoreAtSave) {
    WriteTextFile(Path(), kOlderFile);
    const ApplicationSettings settings = Load(&store_);
    EXPECT_EQ(settings.SavedConnections.entries[0].Pwd, "plain-a");

    const std::string text = Save(settings, &store_);
    EXPECT_THAT(text, HasSubstr("Pwd0=\nPwdEn0=1\n"));
    EXPECT_THAT(text, HasSubstr("Pwd1=\nPwdEn1=0\n"));
    EXPECT_THAT(text, Not(HasSubstr("plain")));
    EXPECT_EQ(store_.secrets, (std::map<std::string, std::string>{{Key(0), "plain-a"}}));

    const ApplicationSettings reloaded = Load(&store_);
    EXPECT_EQ(reloaded.SavedConnections.entries[0].Pwd, "plain-a");
    // Not remembered: kept for the session it was typed in, never stored.
    EXPECT_EQ(reloaded.SavedConnections.entries[1].Pwd, "");
    EXPECT_TRUE(log_.lines.empty()) << AllLogLines();
}

// A console that restarts unattended after a power cut must still connect.
TEST_F(SavedConnectionPasswordsTest, WithoutASecretStoreRememberedPasswordsGoToAnOwnerOnlyFile) {
    // With the store unavailable, save writes a separate file beside the settings, readable and
    // writable by the owner only, holding no clear text. One log line names that file at save and
    // another at the next load. Loading with a null store reads it too.
    WriteTextFile(Path(), kOlderFile);
    store_.available = false;
    ApplicationSettings settings = Load(&store_);
    const std::string text = Save(settings, &store_);

    EXPECT_THAT(text, Not(HasSubstr("plain")));
    const auto password_file = folder_.Path() / "ZoraTovixPasswords";
    ASSERT_TRUE(std::filesystem::exists(password_file));
    EXPECT_EQ(std::filesystem::status(password_file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_THAT(ReadTextFile(password_file), Not(HasSubstr("plain")));
    ASSERT_EQ(log_.lines.size(), 1u) << AllLogLines();
    EXPECT_THAT(log_.lines[0], HasSubstr(password_file.string()));

    log_.lines.clear();
    settings = Load(&store_);
    EXPECT_EQ(settings.SavedConnections.entries[0].Pwd, "plain-a");
    // Entry 1 was not remembered, so it is absent from that file as well.
    EXPECT_EQ(settings.SavedConnections.entries[1].Pwd, "");  // not remembered: not kept
    ASSERT_EQ(log_.lines.size(), 1u) << AllLogLines();
    EXPECT_THAT(log_.lines[0], HasSubstr(password_file.string()));
    EXPECT_EQ(Load(nullptr).SavedConnections.entries[0].Pwd, "plain-a");  // built without one
    EXPECT_THAT(AllLogLines(), Not(HasSubstr("plain")));
}

// The first save falls back to the password file. The second, with the store back, moves "plain-a"
// under Key(0) and deletes the file.
TEST_F(SavedConnectionPasswordsTest, PasswordsMoveIntoTheSecretStoreOnceItIsThere) {
    WriteTextFile(Path(), kOlderFile);
    store_.available = false;
    Save(Load(&store_), &store_);
    store_.available = true;
    Save(Load(&store_), &store_);
    EXPECT_EQ(store_.secrets, (std::map<std::string, std::string>{{Key(0), "plain-a"}}));
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "ZoraTovixPasswords"));
}

// A locked keyring at start-up must not turn into deleted passwords at exit, and is waited for
// once, not once per connection.
TEST_F(SavedConnectionPasswordsTest, LockedStoreAtStartLosesNothingAndIsAskedOnce) {
    // Three remembered entries but only one store read. After that refusal the rest are not tried.
    // Each entry comes back with an empty Pwd and PasswordUnknown set, and one log line lists all
    // three descriptions.
    WriteTextFile(Path(), kThreeRemembered);
    store_.secrets = {{Key(0), "pw-a"}, {Key(1), "pw-b"}, {Key(2), "pw-c"}};
    store_.locked = true;
    const ApplicationSettings settings = Load(&store_);
    EXPECT_EQ(store_.reads, 1);
    EXPECT_EQ(settings.SavedConnections.entries[1].Pwd, "");
    EXPECT_TRUE(settings.SavedConnections.entries[1].PasswordUnknown);
    EXPECT_THAT(AllLogLines(), HasSubstr("\"Site A\", \"Site B\", \"Site C\""));

    store_.locked = false;  // unlocked by the time the console closes
    // Once the store is unlocked, a save of entries whose password is unknown must leave the
    // store's copies as they are, not overwrite them with the empty Pwd.
    Save(settings, &store_);
    EXPECT_EQ(store_.secrets, (std::map<std::string, std::string>{
                                  {Key(0), "pw-a"}, {Key(1), "pw-b"}, {Key(2), "pw-c"}}));
    EXPECT_EQ(Load(&store_).SavedConnections.entries[2].Pwd, "pw-c");
}

// A password changed while the keyring was locked at exit is not lost, nor replaced by the older
// one the keyring still holds once it is unlocked again.
TEST_F(SavedConnectionPasswordsTest, PasswordChangedWhileTheStoreIsLockedWinsOverTheStoresCopy) {
    // The first save cannot reach the store, yet after unlocking the next load returns "new", not
    // the store's "old". The following save puts "new" in the store and leaves no password file
    // behind.
    WriteTextFile(Path(), kThreeRemembered);
    store_.secrets = {{Key(0), "old"}};
    ApplicationSettings settings = Load(&store_);
    ASSERT_EQ(settings.SavedConnections.entries[0].Pwd, "old");
    settings.SavedConnections.entries[0].Pwd = "new";
    store_.locked = true;
    Save(settings, &store_);

    store_.locked = false;
    settings = Load(&store_);
    EXPECT_EQ(settings.SavedConnections.entries[0].Pwd, "new");
    Save(settings, &store_);
    EXPECT_EQ(store_.secrets, (std::map<std::string, std::string>{{Key(0), "new"}}));
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "ZoraTovixPasswords"));
}

// Deleting the first connection moves the others up: their secrets must move with them.
TEST_F(SavedConnectionPasswordsTest, SecretsNotReadAtStartFollowTheirEntryAfterADelete) {
    WriteTextFile(Path(), kThreeRemembered);
    store_.secrets = {{Key(0), "pw-a"}, {Key(1), "pw-b"}, {Key(2), "pw-c"}};
    store_.locked = true;
    ApplicationSettings settings = Load(&store_);
    // Entries 1 and 2 become 0 and 1 while their passwords are still unknown. The save must fetch
    // each secret by its old position, so Key(0) ends as "pw-b", Key(1) as "pw-c", and Key(2) is
    // removed.
    settings.SavedConnections.entries.erase(settings.SavedConnections.entries.begin());
    store_.locked = false;
    Save(settings, &store_);
    EXPECT_EQ(store_.secrets,
              (std::map<std::string, std::string>{{Key(0), "pw-b"}, {Key(1), "pw-c"}}));
}

// The settings file names the gateways; secrets written for a file that was not saved would be
// paired with the wrong ones at the next start.
TEST_F(SavedConnectionPasswordsTest, SecretsAreLeftAloneWhenTheSettingsFileCannotBeWritten) {
    // The settings file is replaced by a folder, so the save fails and returns false. The store
    // keeps all three secrets, although the first entry was deleted.
    WriteTextFile(Path(), kThreeRemembered);
    store_.secrets = {{Key(0), "pw-a"}, {Key(1), "pw-b"}, {Key(2), "pw-c"}};
    ApplicationSettings settings = Load(&store_);
    settings.SavedConnections.entries.erase(settings.SavedConnections.entries.begin());
    SettingsFile file(Path());
    ASSERT_TRUE(file.Open());
    std::filesystem::remove(Path());
    std::filesystem::create_directory(Path());  // nothing can be renamed over it
    EXPECT_FALSE(SaveApplicationSettings(file, settings, &store_, log_));
    EXPECT_EQ(store_.secrets, (std::map<std::string, std::string>{
                                  {Key(0), "pw-a"}, {Key(1), "pw-b"}, {Key(2), "pw-c"}}));
}

// A stray line in the section must not cost the connections or their secrets.
TEST_F(SavedConnectionPasswordsTest, DamagedSectionKeepsEntriesAndSecrets) {
    // The stray line is logged by name and dropped at save. The three entries and their secrets
    // are untouched.
    WriteTextFile(Path(), std::string(kThreeRemembered) + "Stray=1\n");
    store_.secrets = {{Key(0), "pw-a"}, {Key(1), "pw-b"}, {Key(2), "pw-c"}};
    const ApplicationSettings settings = Load(&store_);
    ASSERT_EQ(settings.SavedConnections.entries.size(), 3u);
    EXPECT_THAT(AllLogLines(), HasSubstr("Stray"));
    const std::string text = Save(settings, &store_);
    EXPECT_THAT(text, HasSubstr("Description2=Site C\n"));
    EXPECT_THAT(text, Not(HasSubstr("Stray")));
    EXPECT_EQ(store_.secrets, (std::map<std::string, std::string>{
                                  {Key(0), "pw-a"}, {Key(1), "pw-b"}, {Key(2), "pw-c"}}));
}

TEST_F(SavedConnectionPasswordsTest, ForgottenEmptiedAndDeletedEntriesLeaveNothingInTheStore) {
    // Key(2) is left over from an earlier run with no matching entry on file.
    store_.secrets = {{Key(0), "old-0"}, {Key(1), "old-1"}, {Key(2), "old-2"}};
    WriteTextFile(Path(), kOlderFile);  // two entries on file, three secrets from an earlier run
    ApplicationSettings settings = Load(&store_);
    settings.SavedConnections.entries[0].Pwd.clear();  // remembered but emptied
    settings.SavedConnections.entries[1].PwdEn = "0";
    settings.SavedConnections.entries.push_back(SavedConnection{});
    // Entry 0 is emptied and entry 1 forgotten, so their keys go. Only the newly appended default
    // entry leaves a secret, under Key(2), replacing "old-2".
    Save(settings, &store_);
    EXPECT_EQ(store_.secrets, (std::map<std::string, std::string>{{Key(2), "*7086"}}));

    settings.SavedConnections.entries.pop_back();  // deleted in the window
    // Deleting that last entry removes its key, leaving the store empty.
    Save(settings, &store_);
    EXPECT_TRUE(store_.secrets.empty());
}

// A value changed in the store after the save is what the next load returns, so every load
// consults the store.
TEST_F(SavedConnectionPasswordsTest, RememberedPasswordComesBackFromTheStore) {
    WriteTextFile(Path(), kOlderFile);
    Save(Load(&store_), &store_);
    store_.secrets[Key(0)] = "changed elsewhere";
    EXPECT_EQ(Load(&store_).SavedConnections.entries[0].Pwd, "changed elsewhere");
}

// The older section uses the letter keys a to g, in the same order as the seven named fields: f
// holds the password and g the remember flag. Save keeps that section's name and keys, blanks f,
// and moves "old-secret" under Key(0).
TEST_F(SavedConnectionPasswordsTest, OlderSectionKeepsItsValuesButLosesItsClearPasswords) {
    WriteTextFile(Path(),
                  "[ConnectionsSection]\n"
                  "a=Old\nb=dlWinsock\nc=10.0.0.3\nd=1\ne=8\nf=old-secret\ng=1\n");
    const ApplicationSettings settings = Load(&store_);
    ASSERT_EQ(settings.SavedConnections.entries.size(), 1u);
    const std::string text = Save(settings, &store_);
    EXPECT_THAT(text, HasSubstr("[ConnectionsSection]\n"
                                "a=Old\nb=dlWinsock\nc=10.0.0.3\nd=1\ne=8\nf=\ng=1\n"));
    EXPECT_THAT(text, Not(HasSubstr("old-secret")));
    EXPECT_EQ(store_.secrets[Key(0)], "old-secret");
}

// The key is the settings file's absolute path with ".." removed, followed by "#SavedConnection"
// and the entry number. A relative path is resolved against the current folder.
TEST(SavedConnectionSecretKeyTest, KeyNamesTheSettingsFileAndTheEntry) {
    EXPECT_EQ(SavedConnectionSecretKey("/home/op/a.ini", 3), "/home/op/a.ini#SavedConnection3");
    EXPECT_EQ(SavedConnectionSecretKey("/home/op/x/../a.ini", 0),
              "/home/op/a.ini#SavedConnection0");
    EXPECT_EQ(SavedConnectionSecretKey("a.ini", 1),
              (std::filesystem::current_path() / "a.ini").string() + "#SavedConnection1");
}

}  // namespace
