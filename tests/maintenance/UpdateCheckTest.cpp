// The update check against a small web server on loopback serving Version.txt, an installer and
// its manifest, signed here with a throwaway Ed25519 key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "UpdateCheckFixture.h"
#include "source/maintenance/VersionCompare.h"
#include "source/transfer/HttpClient.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// ---- the version rules --------------------------------------------------------------------

struct VersionCase {
    // Used both by PrintTo and as the generated test name, so it must hold only letters, digits or
    // underscores, as gtest requires.
    const char* name;
    const char* own;
    // The text as served in Version.txt, so some rows end it with a line end to test how those are
    // handled.
    const char* newest;
    VersionOrder expected;
};

// Makes a failing row print by its name rather than as raw struct bytes.
void PrintTo(const VersionCase& row, std::ostream* out) {
    *out << row.name;
}

class VersionCompareTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCompareTest, OwnVersionAgainstTheNewest) {
    EXPECT_EQ(CompareWithNewest(GetParam().own, GetParam().newest), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCompareTest,
    ::testing::Values(
        VersionCase{"AllFourEqual", "1.2.3.4", "1.2.3.4", VersionOrder::kSame},
        VersionCase{"MissingPartsCountAsZero", "1.2.9.9", "1.3", VersionOrder::kOlder},
        VersionCase{"ShorterEqualsZeroFilled", "3.18", "3.18.0.0", VersionOrder::kSame},
        VersionCase{"LastNumberDecides", "1.2.3.4", "1.2.3.5", VersionOrder::kOlder},
        VersionCase{"NumbersNotText", "3.9", "3.18", VersionOrder::kOlder},
        VersionCase{"OwnNewer", "3.19", "3.18", VersionOrder::kNewer},
        VersionCase{"SingleLineEndAccepted", "3.18", "3.19\n", VersionOrder::kOlder},
        VersionCase{"CrLfMakesNewestInvalid", "3.18", "3.19\r\n", VersionOrder::kInvalid},
        VersionCase{"FivePiecesInvalid", "3.18", "3.19.0.0.1", VersionOrder::kInvalid},
        VersionCase{"LetterInsideAPieceInvalid", "3.18", "3.1x9", VersionOrder::kInvalid},
        VersionCase{"OwnInvalid", "3..18x9", "3.19", VersionOrder::kInvalid}),
    [](const auto& info) { return std::string(info.param.name); });

struct OwnVersionCase {
    int numbers[4];
    const char* expected;
};

void PrintTo(const OwnVersionCase& row, std::ostream* out) {
    *out << row.numbers[0] << "," << row.numbers[1] << "," << row.numbers[2] << ","
         << row.numbers[3];
}

class OwnVersionTextTest : public ::testing::TestWithParam<OwnVersionCase> {};

TEST_P(OwnVersionTextTest, FormattedByItsNonZeroNumbers) {
    const auto& n = GetParam().numbers;
    EXPECT_EQ(FormatConsoleVersion(n[0], n[1], n[2], n[3]), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnVersionTextTest,
                         ::testing::Values(OwnVersionCase{{3, 18, 0, 0}, "3.18"},
                                           OwnVersionCase{{3, 18, 0, 2}, "3.18.0.2"},
                                           OwnVersionCase{{1, 2, 3, 4}, "1.2.3.4"},
                                           OwnVersionCase{{0, 0, 0, 0}, ""}));

// ---- the check against a web server -------------------------------------------------------

class UpdateCheckTest : public UpdateCheckFixture {};

// Pins the whole step log of 13 lines. No question is asked because nothing is offered.
TEST_F(UpdateCheckTest, SameVersionNeedsNoUpdateAndWritesEveryStep) {
    // The first argument becomes Version.txt and the second the signed manifest's version, as the
    // VersionFileDisagrees reason below shows.
    Publish("3.18", "3.18");
    Serve();
    EXPECT_EQ(Check(), UpdateCheckResult::kNoUpdateRequired);
    EXPECT_THAT(
        view_.lines,
        ElementsAre("Checking for update", "Opening Internet connection", "  -Success",
                    "Establishing Session", "  -Success", "Downloading newest Version Info",
                    "  -Success", "Determining version of your executable", "  -Success",
                    "Comparing your version with newest version", "  - Update version: 3.18",
                    "  - Your version  : 3.18", "  -No update required"));
    EXPECT_THAT(view_.questions, IsEmpty());
}

// The own version is 3.18 (see the log above), so 3.19 would be an update. The \r\n makes the
// served text invalid (see CrLfMakesNewestInvalid), and the check then ends with no update and no
// question instead of a refusal.
TEST_F(UpdateCheckTest, VersionFileEndingInCrLfNeedsNoUpdate) {
    Publish("3.19\r\n", "3.19");
    Serve();
    EXPECT_EQ(Check(), UpdateCheckResult::kNoUpdateRequired);
    EXPECT_THAT(view_.questions, IsEmpty());
}

TEST_F(UpdateCheckTest, GoodManifestOffersAndPlacesTheInstallerBesideTheExecutable) {
    Publish("3.19\n", "3.19.0.0");
    // A file already at the target shows that it is moved aside to OldExecutable.bak rather than
    // overwritten and lost.
    WriteFile(executable_folder_ / kInstaller, Bytes("the previous installer"));
    Serve();
    EXPECT_EQ(Check(), UpdateCheckResult::kSuccess);
    EXPECT_THAT(view_.questions,
                ElementsAre("Update is available: An update of ZoraTovix is now available. "
                            "Proceed with the update?"));
    EXPECT_TRUE(view_.visible);
    // Skips the 12 lines up to and including the two version lines, which match the no-update log
    // above, and pins what follows.
    EXPECT_THAT(std::vector<std::string>(view_.lines.begin() + 12, view_.lines.end()),
                ElementsAre("  -Success", "Checking the signed manifest", "  -Success",
                            "Downloading new version...",  // blocks 1, 5 and 9
                            "  - Downloaded 36869 bytes",
                            "Checking the installer against the signed manifest", "  -Success",
                            "FINISHED"));
    const fs::path placed = executable_folder_ / kInstaller;
    // placed_ records where the check put the installer and the facts it verified; the handover
    // tests start from it.
    EXPECT_EQ(placed_.path, placed.string());
    EXPECT_EQ(placed_.facts.size, installer_.size());
    EXPECT_EQ(ReadFile(placed), installer_);
    // An installer run from the executable's folder must carry the owner's execute bit.
    EXPECT_NE(fs::status(placed).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(ReadFile(executable_folder_ / "OldExecutable.bak"), Bytes("the previous installer"));
    // The download folder in the temporary folder is removed once the file has been moved.
    EXPECT_THAT(Names(temp_.Path()), IsEmpty());
    // The cache folder is used only by packaged installs and is not even created here.
    EXPECT_FALSE(fs::exists(config_.cache_folder));
}

TEST_F(UpdateCheckTest, PackagedInstallKeepsThePackageInTheCacheFolder) {
    config_.installer_name = "zoratovix_amd64.deb";
    // The site must serve the file under the same name, because the signed manifest names its
    // installer and a manifest for another name is refused.
    site_.UseInstallerName(config_.installer_name);
    Publish("3.19", "3.19");
    config_.install_kind = InstallKind::kPackaged;
    Serve();
    EXPECT_EQ(Check(), UpdateCheckResult::kSuccess);
    const fs::path placed = fs::path(config_.cache_folder) / "zoratovix_amd64.deb";
    EXPECT_EQ(placed_.path, placed.string());
    EXPECT_EQ(ReadFile(placed), installer_);
    // A package handed to the package installer is not made executable, unlike the run-from-folder
    // installer.
    EXPECT_EQ(fs::status(placed).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_THAT(Names(config_.cache_folder), ElementsAre("zoratovix_amd64.deb"));
    EXPECT_THAT(Names(executable_folder_.Path()), IsEmpty());
    EXPECT_THAT(Names(temp_.Path()), IsEmpty());
    EXPECT_EQ(view_.lines.back(), "FINISHED");
}

// scripts/sign-update with these arguments; its output is read line by line.
std::unique_ptr<PeerProcess> SignUpdate(std::vector<std::string> arguments) {
    // The script is run through bash, so it needs no execute bit; ZT_SIGN_UPDATE_SCRIPT gives its
    // path.
    PeerProcess::Options options;
    options.argv = {"bash", ZT_SIGN_UPDATE_SCRIPT};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    // Piped output is what lets the tests call ReadLine on the process.
    options.pipe_stdio = true;
    return std::make_unique<PeerProcess>(options);
}

// What the maker's release script writes is what the console accepts.
TEST_F(UpdateCheckTest, FolderSignedWithTheReleaseScriptIsAccepted) {
    // Keys go into their own temporary folder, apart from the served site.
    const TempDir keys;
    const std::string key = (keys / "update-key.pem").string();
    // The first output line of "new-key" is taken as the public key the check verifies against.
    // The exit status is checked only after that line is read.
    const auto new_key = SignUpdate({"new-key", key});
    config_.public_key = new_key->ReadLine();
    ASSERT_EQ(new_key->Wait(), 0);
    // Removes the files the fixture generated, so only what the script writes is served; the
    // installer stays and is the file the script signs.
    for (const std::string& name : {std::string(kVersionFileName), site_.ManifestName(),
                                    site_.ManifestName() + kSignatureSuffix}) {
        fs::remove(site_.Folder() / name);
    }
    ASSERT_EQ(SignUpdate({"sign", key, "3.19.0.1", (site_.Folder() / kInstaller).string()})->Wait(),
              0);
    Serve();
    EXPECT_EQ(Check(), UpdateCheckResult::kSuccess);
    EXPECT_THAT(view_.lines, Contains("  - Update version: 3.19.0.1"));
    EXPECT_EQ(ReadFile(placed_.path), installer_);
}

TEST_F(UpdateCheckTest, DecliningLeavesNothingOnDisk) {
    Serve();
    // Answering no to the offer must abort before anything is written or placed.
    view_.answer = false;
    EXPECT_EQ(Check(), UpdateCheckResult::kAbortedOrNotWritten);
    EXPECT_EQ(view_.lines.back(), "  -Update aborted");
    EXPECT_THAT(Names(executable_folder_.Path()), IsEmpty());
    EXPECT_THAT(Names(temp_.Path()), IsEmpty());
    EXPECT_TRUE(placed_.path.empty());
}

TEST_F(UpdateCheckTest, UnreachableServerIsAnInternetFailure) {
    // Nothing listens on that port, so the very first connection step fails.
    config_.folder_url = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/";
    EXPECT_EQ(Check(), UpdateCheckResult::kInternetFailure);
    EXPECT_EQ(view_.lines.back(), "  -Error: Internet Connection Failure");
}

TEST_F(UpdateCheckTest, InstallerThatCannotBePlacedStaysInTheTemporaryFolder) {
    Serve();
    // Points the executable folder at a subfolder that does not exist, so the final move fails.
    config_.executable_folder = (executable_folder_ / "missing").string();
    EXPECT_EQ(Check(), UpdateCheckResult::kAbortedOrNotWritten);
    EXPECT_EQ(view_.lines.back(), "  -Error: Failed writing file to disk");
    ASSERT_THAT(Names(temp_.Path()), ::testing::SizeIs(1));
    // The download stays as temp/<the only entry>/<installer name>, still holding the verified
    // bytes.
    const fs::path left = temp_.Path() / Names(temp_.Path())[0] / kInstaller;
    EXPECT_EQ(ReadFile(left), installer_);
}

// An update that cannot be trusted is refused with the reason and leaves nothing behind.
class UpdateRefusalTest;

// One way of spoiling the update. prepare runs on the fixture before Serve, and reason is a
// substring the last log line must contain.
struct RefusalCase {
    const char* name;
    void (UpdateRefusalTest::*prepare)();
    const char* reason;
    bool asked;  // whether the download was offered before the refusal
};

void PrintTo(const RefusalCase& row, std::ostream* out) {
    *out << row.name;
}

class UpdateRefusalTest : public UpdateCheckFixture,
                          public ::testing::WithParamInterface<RefusalCase> {
public:
    // Builds a manifest text with the real installer's name and bytes, so only the version can
    // differ from a genuine one.
    std::string Manifest(const std::string& version) {
        return ManifestFor(version, kInstaller, installer_);
    }
    // A freshly made key pair signs a correct manifest, but that key is not the configured one.
    void SignWithAnotherKey() {
        const UpdateKeyPair other;
        site_.PublishManifest(Manifest("3.19"), other.Sign(Manifest("3.19")));
    }
    // The maker signed 3.19; someone made it read 3.20 to have it offered over 3.19.
    void ManifestChangedAfterSigning() {
        // Version.txt also says 3.20, so the two files agree and only the signature check can
        // catch the change.
        Publish("3.20", "3.19");
        site_.PublishManifest(Manifest("3.20"), key_.Sign(Manifest("3.19")));
    }
    void ChangeInstaller() {
        auto changed = installer_;
        // Flipping one bit keeps the size the same, so only the SHA-256 differs; this is found
        // only after the download, so the question was already asked.
        changed[100] ^= 1;
        WriteFile(site_.Folder() / kInstaller, changed);
    }
    void LengthenInstaller() {
        auto longer = installer_;
        // One extra byte: 36869 + 1 = 36870, the numbers in the expected reason.
        longer.push_back(0);
        WriteFile(site_.Folder() / kInstaller, longer);
    }
    // An old installer with its own genuine manifest, served as the newest.
    void ReplayOlderSignedRelease() { Publish("3.19", "3.17"); }
    void SignOwnVersion() { Publish("3.19", "3.18.0.0"); }
    // 3.20 is newer than 3.18 and passes that check, which leaves the disagreement with
    // Version.txt as the reason.
    void VersionFileDisagrees() { Publish("3.19", "3.20"); }
    void ManifestForAnotherInstaller() {
        // The signature is genuine, but the manifest names a file other than the configured
        // installer.
        const std::string manifest = ManifestFor("3.19", "Other_Installer", installer_);
        site_.PublishManifest(manifest, key_.Sign(manifest));
    }
    void DamageManifest() {
        // The manifest is correctly signed but has no sha256 line, so it is refused while being
        // read.
        const std::string manifest = "version=3.19\ninstaller=ZoraTovix_Installer\nsize=5\n";
        site_.PublishManifest(manifest, key_.Sign(manifest));
    }
    void RemoveManifest() { fs::remove(site_.Folder() / site_.ManifestName()); }
    void RemoveSignature() {
        fs::remove(site_.Folder() / (site_.ManifestName() + kSignatureSuffix));
    }
    // With no key, the reason names the UpdatePublicKey setting.
    void ForgetKey() { config_.public_key.clear(); }
    void DamageKey() { config_.public_key = "not a key"; }
    // A name with a parent-folder part is refused, and the reason names the InstallerFileName
    // setting.
    void ForgetInstallerName() { config_.installer_name = "../ZoraTovix_Installer"; }
};

// Applies the row's member-function pointer to this fixture before Serve, so changes to the site
// folder are what gets served.
TEST_P(UpdateRefusalTest, RefusedWithTheReasonAndNothingOnDisk) {
    (this->*GetParam().prepare)();
    Serve();
    EXPECT_EQ(Check(), UpdateCheckResult::kRefused);
    EXPECT_THAT(view_.lines.back(), HasSubstr("-Error: Update refused: "));
    EXPECT_THAT(view_.lines.back(), HasSubstr(GetParam().reason));
    // Only the two cases about the installer's bytes reach the question, since those checks need
    // the download. Every other case is refused before anything is offered.
    EXPECT_EQ(view_.questions.size(), GetParam().asked ? 1u : 0u);
    EXPECT_THAT(Names(executable_folder_.Path()), IsEmpty());
    EXPECT_THAT(Names(temp_.Path()), IsEmpty());
    EXPECT_TRUE(placed_.path.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateRefusalTest,
    ::testing::Values(
        RefusalCase{"SignedByAnotherKey", &UpdateRefusalTest::SignWithAnotherKey,
                    "signature does not match", false},
        RefusalCase{"ManifestChangedAfterSigning", &UpdateRefusalTest::ManifestChangedAfterSigning,
                    "signature does not match", false},
        RefusalCase{"InstallerChangedAfterSigning", &UpdateRefusalTest::ChangeInstaller,
                    "SHA-256 does not match the signed manifest", true},
        RefusalCase{"InstallerOfAnotherSize", &UpdateRefusalTest::LengthenInstaller,
                    "the installer is 36870 bytes, the signed manifest says 36869", true},
        RefusalCase{"OlderSignedReleaseReplayed", &UpdateRefusalTest::ReplayOlderSignedRelease,
                    "the signed version 3.17 is not newer than yours", false},
        RefusalCase{"SignedVersionIsOwn", &UpdateRefusalTest::SignOwnVersion,
                    "the signed version 3.18.0.0 is not newer than yours", false},
        RefusalCase{"VersionFileDisagrees", &UpdateRefusalTest::VersionFileDisagrees,
                    "Version.txt says 3.19, the signed manifest 3.20", false},
        RefusalCase{"ManifestForAnotherInstaller", &UpdateRefusalTest::ManifestForAnotherInstaller,
                    "is for Other_Installer, not for ZoraTovix_Installer", false},
        RefusalCase{"ManifestUnreadable", &UpdateRefusalTest::DamageManifest,
                    "cannot be read: \"sha256\" is missing", false},
        RefusalCase{"ManifestMissing", &UpdateRefusalTest::RemoveManifest,
                    "(ZoraTovix_Installer.manifest) is missing", false},
        RefusalCase{"SignatureMissing", &UpdateRefusalTest::RemoveSignature,
                    "(ZoraTovix_Installer.manifest.sig) is missing", false},
        RefusalCase{"NoKeySet", &UpdateRefusalTest::ForgetKey, "UpdatePublicKey", false},
        RefusalCase{"KeyNotBase64", &UpdateRefusalTest::DamageKey, "not a base64 Ed25519", false},
        RefusalCase{"InstallerNameWithAFolder", &UpdateRefusalTest::ForgetInstallerName,
                    "InstallerFileName", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- https that falls back to http --------------------------------------------------------

class UpdateOverTlsTest : public UpdateCheckFixture {
protected:
    void SetUp() override {
        UpdateCheckFixture::SetUp();
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
            (certificate_ / "key.pem").string() + "' -out '" +
            (certificate_ / "cert.pem").string() + "' >/dev/null 2>&1";
        // Streams the command into the failure message.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // Makes the client accept this certificate as an authority, so the TLS server's
        // certificate verifies.
        http_.SetCertificateAuthorityFile((certificate_ / "cert.pem").string());
        // Starts a plain http server first; its folder URL is the target of the redirect cases.
        plain_folder_ = Serve();
    }
    void ServeTls(std::vector<std::string> redirect) {
        std::vector<std::string> extra = {"--tls", (certificate_ / "cert.pem").string(),
                                          (certificate_ / "key.pem").string()};
        extra.insert(extra.end(), redirect.begin(), redirect.end());
        // The redirect arguments map a path on the TLS server to the same file on the plain server
        // from SetUp.
        Serve(extra, true);
    }

    TempDir certificate_;
    std::string plain_folder_;
};

TEST_F(UpdateOverTlsTest, HttpsFolderWorks) {
    ServeTls({});
    EXPECT_EQ(Check(), UpdateCheckResult::kSuccess);
    EXPECT_EQ(ReadFile(executable_folder_ / kInstaller), installer_);
}

TEST_F(UpdateOverTlsTest, VersionRedirectedToHttpIsRefused) {
    // The first download is redirected, so the check is refused before any question.
    ServeTls({"--redirect", "/Version.txt", plain_folder_ + "Version.txt"});
    EXPECT_EQ(Check(), UpdateCheckResult::kRefused);
    EXPECT_THAT(view_.lines.back(), HasSubstr("redirected from https to plain http"));
    EXPECT_THAT(view_.questions, IsEmpty());
}

TEST_F(UpdateOverTlsTest, ManifestRedirectedToHttpIsRefused) {
    ServeTls({"--redirect", "/" + site_.ManifestName(), plain_folder_ + site_.ManifestName()});
    EXPECT_EQ(Check(), UpdateCheckResult::kRefused);
    EXPECT_THAT(view_.lines.back(), HasSubstr("redirected from https to plain http"));
    EXPECT_THAT(view_.questions, IsEmpty());
}

// The installer is redirected only at download time, after the manifest was read over https, and
// still nothing may remain on disk.
TEST_F(UpdateOverTlsTest, InstallerRedirectedToHttpIsRefusedAndLeavesNothing) {
    ServeTls({"--redirect", std::string("/") + kInstaller, plain_folder_ + kInstaller});
    EXPECT_EQ(Check(), UpdateCheckResult::kRefused);
    EXPECT_THAT(view_.lines.back(), HasSubstr("redirected from https to plain http"));
    EXPECT_THAT(Names(executable_folder_.Path()), IsEmpty());
    EXPECT_THAT(Names(temp_.Path()), IsEmpty());
}

}  // namespace
