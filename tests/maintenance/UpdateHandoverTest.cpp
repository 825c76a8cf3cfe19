// After a check against the loopback server: the installer started at exit and the package handed
// to the package installer, each checked again just before, from the descriptor that is started.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RecordingInstallerStarter.h"
#include "UpdateCheckFixture.h"
#include "source/maintenance/UpdateHandover.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Ends in .deb, so HandoverKindFor picks the package installer and the check places it in the
// cache folder.
constexpr const char* kPackage = "zoratovix_amd64.deb";

class UpdateHandoverFixture : public UpdateCheckFixture {
protected:
    // A checked and placed installer of that name; a .deb as a packaged install keeps it.
    void CheckFor(const std::string& installer_name) {
        config_.installer_name = installer_name;
        site_.UseInstallerName(installer_name);
        Publish("3.19", "3.19");
        // Uses the same rule as the code under test, so a .deb is always checked as a packaged
        // install.
        if (HandoverKindFor(installer_name) == HandoverKind::kPackageInstaller) {
            config_.install_kind = InstallKind::kPackaged;
        }
        Serve();
        // An ASSERT in a void helper returns only from the helper, so the calling test keeps
        // running and shows further failures.
        ASSERT_EQ(Check(), UpdateCheckResult::kSuccess);
        // Cleared so the handover tests count only the questions asked during the handover.
        view_.questions.clear();
    }
    void ReplacePlaced(const std::vector<std::uint8_t>& content) {
        // Writes a sibling and renames it over the path, which puts a different file at the path
        // in one step; a descriptor already open on the old file still reads the old bytes.
        const fs::path swapped = placed_.path + ".new";
        WriteFile(swapped, content);
        fs::rename(swapped, placed_.path);
    }
    std::vector<std::uint8_t> Changed() {
        auto changed = installer_;
        // Flipping the low bit of byte 4096 keeps the size, so only the SHA-256 differs.
        changed[4096] ^= 1;
        return changed;
    }

    // Records each start request instead of starting anything, and can be told to fail or to run a
    // hook first.
    RecordingInstallerStarter starter_;
};

// ---- what changed between the check and the handover ----------------------------------------

class TamperedInstaller : public UpdateHandoverFixture {
public:
    void SameSizeOtherBytes() { ReplacePlaced(Changed()); }
    void Truncated() {
        // Keeps the first 100 bytes, which matches the "100 bytes" in the expected reason.
        ReplacePlaced(std::vector<std::uint8_t>(installer_.begin(), installer_.begin() + 100));
    }
    // Even to a file with the signed bytes: what the path names must be the file itself.
    void SymbolicLink() {
        const fs::path elsewhere = temp_ / "elsewhere";
        WriteFile(elsewhere, installer_);
        fs::remove(placed_.path);
        // The link is refused even though its target holds the signed bytes.
        fs::create_symlink(elsewhere, placed_.path);
    }
    void Removed() { fs::remove(placed_.path); }
};

struct TamperCase {
    const char* name;
    void (TamperedInstaller::*tamper)();
    const char* reason;
};

void PrintTo(const TamperCase& row, std::ostream* out) {
    *out << row.name;
}

// The same four changes are shared by the run-at-exit suite and the package suite.
const TamperCase kTamperCases[] = {
    {"SameSizeOtherBytes", &TamperedInstaller::SameSizeOtherBytes,
     "the installer's SHA-256 does not match the signed manifest"},
    {"Truncated", &TamperedInstaller::Truncated,
     "the installer is 100 bytes, the signed manifest says 36869"},
    {"ReplacedBySymbolicLink", &TamperedInstaller::SymbolicLink, "is a symbolic link"},
    {"Removed", &TamperedInstaller::Removed, "is missing"},
};

class RunAtExitTamperTest : public TamperedInstaller,
                            public ::testing::WithParamInterface<TamperCase> {};

TEST_P(RunAtExitTamperTest, RefusedAndNothingStarted) {
    CheckFor(kInstaller);
    (this->*GetParam().tamper)();
    // RunPlacedInstaller returns an empty string on success and the refusal text otherwise.
    EXPECT_THAT(RunPlacedInstaller(placed_, starter_), HasSubstr(GetParam().reason));
    EXPECT_THAT(starter_.starts, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RunAtExitTamperTest, ::testing::ValuesIn(kTamperCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PackageTamperTest : public TamperedInstaller,
                          public ::testing::WithParamInterface<TamperCase> {};

// The refusal must be the last log line, with no question asked, so the recheck happens before the
// command and the offer are shown.
TEST_P(PackageTamperTest, RefusedBeforeTheCommandIsShownAndNothingOpened) {
    CheckFor(kPackage);
    (this->*GetParam().tamper)();
    EXPECT_FALSE(OfferPackage(placed_, starter_, view_));
    EXPECT_THAT(view_.lines.back(), StartsWith("  -Error: Update refused: "));
    EXPECT_THAT(view_.lines.back(), HasSubstr(GetParam().reason));
    EXPECT_THAT(view_.questions, IsEmpty());
    EXPECT_THAT(starter_.starts, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PackageTamperTest, ::testing::ValuesIn(kTamperCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the installer started at exit -----------------------------------------------------------

class RunAtExitTest : public UpdateHandoverFixture {};

TEST_F(RunAtExitTest, StartsTheSignedBytesEvenWhenThePathIsSwappedAtTheLastMoment) {
    CheckFor(kInstaller);
    // The hook swaps the path after it was checked and just before the start. The recorded content
    // still holds the original bytes, so what is started comes from the descriptor that was opened
    // earlier, not from the path.
    starter_.before_start = [this] { ReplacePlaced(Changed()); };
    EXPECT_EQ(RunPlacedInstaller(placed_, starter_), "");
    ASSERT_THAT(starter_.starts, SizeIs(1));
    // A run-at-exit installer is started as "run"; a package is given to "open" instead.
    EXPECT_EQ(starter_.starts[0].how, "run");
    EXPECT_EQ(starter_.starts[0].path, (executable_folder_ / kInstaller).string());
    EXPECT_EQ(starter_.starts[0].content, installer_);
    EXPECT_EQ(ReadFile(placed_.path), Changed());  // the swap happened, and was not what ran
}

TEST_F(RunAtExitTest, InstallerThatCannotStartSaysSo) {
    CheckFor(kInstaller);
    // When the start fails, the returned text names the placed path.
    starter_.succeed = false;
    EXPECT_EQ(RunPlacedInstaller(placed_, starter_),
              "the installer " + placed_.path + " could not be started");
}

// ---- the package handed to the package installer ---------------------------------------------

class PackageOfferTest : public UpdateHandoverFixture {};

TEST_F(PackageOfferTest, ShowsTheAptCommandAndOpensThePackageOnYes) {
    CheckFor(kPackage);
    const std::string package = (fs::path(config_.cache_folder) / kPackage).string();
    EXPECT_TRUE(OfferPackage(placed_, starter_, view_));
    // The last three log lines: FINISHED, a terminal command for the package, and the note that it
    // was opened.
    EXPECT_THAT(
        std::vector<std::string>(view_.lines.end() - 3, view_.lines.end()),
        ElementsAre("FINISHED", "To install it from a terminal: sudo apt install " + package,
                    "  - Opened with the package installer"));
    EXPECT_THAT(view_.questions,
                ElementsAre("Complete...: The new version's package has been downloaded and "
                            "checked.\nDo you wish to open it with the package installer now?"));
    ASSERT_THAT(starter_.starts, SizeIs(1));
    EXPECT_EQ(starter_.starts[0].how, "open");
    EXPECT_EQ(starter_.starts[0].path, package);
    EXPECT_EQ(starter_.starts[0].content, installer_);
}

TEST_F(PackageOfferTest, DecliningKeepsTheCommandAndOpensNothing) {
    CheckFor(kPackage);
    // After a no, the command stays as the last line, nothing is opened and the package is left as
    // it was.
    view_.answer = false;
    EXPECT_FALSE(OfferPackage(placed_, starter_, view_));
    EXPECT_THAT(view_.lines.back(), HasSubstr("To install it from a terminal: sudo apt install "));
    EXPECT_THAT(starter_.starts, IsEmpty());
    EXPECT_EQ(ReadFile(placed_.path), installer_);
}

TEST_F(PackageOfferTest, PackageReplacedWhileTheQuestionStoodIsNotOpened) {
    CheckFor(kPackage);
    // The swap happens while the question is shown, so a yes still leads to a fresh check that
    // refuses with the standard refusal line.
    view_.while_asked = [this] { ReplacePlaced(Changed()); };
    EXPECT_FALSE(OfferPackage(placed_, starter_, view_));
    EXPECT_THAT(view_.questions, SizeIs(1));
    EXPECT_EQ(view_.lines.back(),
              UpdateRefusedLine("the installer's SHA-256 does not match the signed manifest"));
    EXPECT_THAT(starter_.starts, IsEmpty());
}

TEST_F(PackageOfferTest, PackageInstallerThatCannotStartPointsToTheCommand) {
    CheckFor(kPackage);
    // When xdg-open cannot start, the error points the user to the terminal command printed above.
    starter_.succeed = false;
    EXPECT_FALSE(OfferPackage(placed_, starter_, view_));
    EXPECT_EQ(view_.lines.back(),
              "  -Error: The package installer could not be started (xdg-open); use the "
              "command above");
}

struct CommandCase {
    const char* name;
    const char* path;
    const char* command;
};

void PrintTo(const CommandCase& row, std::ostream* out) {
    *out << row.name;
}

class AptCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(AptCommandTest, PastesIntoAShellAsItStands) {
    EXPECT_EQ(AptInstallCommand(GetParam().path), GetParam().command);
}

// Quotes are added only when needed. A single quote inside the path is closed, escaped and
// reopened as '\'', and within single quotes the shell does not expand $(...).
INSTANTIATE_TEST_SUITE_P(
    Cases, AptCommandTest,
    ::testing::Values(
        CommandCase{"PlainPathAsItIs", "/home/op/.cache/ZoraTovix/zoratovix_3.19-1_amd64.deb",
                    "sudo apt install /home/op/.cache/ZoraTovix/zoratovix_3.19-1_amd64.deb"},
        CommandCase{"SpaceQuoted", "/home/op/my cache/z.deb",
                    "sudo apt install '/home/op/my cache/z.deb'"},
        CommandCase{"QuoteAndDollarKeptLiteral", "/home/o'brien/$(reboot).deb",
                    "sudo apt install '/home/o'\\''brien/$(reboot).deb'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
