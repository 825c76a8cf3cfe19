// The update check against a small web server on loopback serving Version.txt, an installer and
// its signature, made here with a throwaway Ed25519 key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "PeerProcess.h"
#include "source/maintenance/UpdateCheck.h"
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
    const char* name;
    const char* own;
    const char* newest;
    VersionOrder expected;
};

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

class RecordingUpdateView final : public UpdateCheckView {
public:
    std::vector<std::string> lines;
    std::vector<std::string> questions;
    bool answer = true;
    bool visible = false;

    void AddLine(const std::string& line) override { lines.push_back(line); }
    void AppendText(const std::string& text) override { lines.back() += text; }
    void MakeVisible() override { visible = true; }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        questions.push_back(caption + ": " + text);
        return answer;
    }
};

struct KeyPair {
    unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
    unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
    KeyPair() { crypto_sign_keypair(public_key, secret_key); }
    std::string PublicBase64() const {
        char text[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES,
                                            sodium_base64_VARIANT_ORIGINAL)];
        sodium_bin2base64(text, sizeof text, public_key, sizeof public_key,
                          sodium_base64_VARIANT_ORIGINAL);
        return text;
    }
    std::vector<std::uint8_t> Sign(const std::vector<std::uint8_t>& content) const {
        std::vector<std::uint8_t> signature(crypto_sign_BYTES);
        crypto_sign_detached(signature.data(), nullptr, content.data(), content.size(), secret_key);
        return signature;
    }
};

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

constexpr const char* kInstaller = "ZoraTovix_Installer";

class UpdateCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }

    void SetUp() override {
        installer_ = PatternBytes(4096 * 9 + 5);
        WriteFile(site_ / "Version.txt", Bytes("3.19"));
        WriteFile(site_ / kInstaller, installer_);
        WriteFile(site_ / (std::string(kInstaller) + ".sig"), key_.Sign(installer_));
        config_.public_key = key_.PublicBase64();
        config_.installer_name = kInstaller;
        config_.own_version = "3.18";
        config_.executable_folder = executable_folder_.Path().string();
        config_.executable_name = "ZoraTovix";
        config_.temp_folder = temp_.Path().string();
    }

    // Starts the site's server; its address becomes the update folder.
    std::string Serve(std::vector<std::string> extra = {}, bool tls = false) {
        std::vector<std::string> argv = {Python(), ZT_UPDATE_SERVER_SCRIPT, site_.Path().string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        PeerProcess::Options options;
        options.argv = argv;
        options.pipe_stdio = true;
        servers_.push_back(std::make_unique<PeerProcess>(options));
        const std::string banner = servers_.back()->ReadLine();
        std::smatch match;
        EXPECT_TRUE(std::regex_search(banner, match, std::regex("port ([0-9]+)"))) << banner;
        const std::string folder =
            std::string(tls ? "https" : "http") + "://127.0.0.1:" + match[1].str() + "/";
        config_.folder_url = folder;
        return folder;
    }

    UpdateCheckResult Check() {
        UpdateCheck check(http_, view_);
        const UpdateCheckResult result = check.Run(config_);
        installer_path_ = check.InstallerPath();
        return result;
    }

    TempDir site_;
    TempDir executable_folder_;
    TempDir temp_;
    KeyPair key_;
    std::vector<std::uint8_t> installer_;
    std::vector<std::unique_ptr<PeerProcess>> servers_;
    NoEventPump pump_;
    HttpClient http_{pump_};
    RecordingUpdateView view_;
    UpdateCheckConfig config_;
    std::string installer_path_;
};

TEST_F(UpdateCheckTest, SameVersionNeedsNoUpdateAndWritesEveryStep) {
    WriteFile(site_ / "Version.txt", Bytes("3.18"));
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

TEST_F(UpdateCheckTest, VersionFileEndingInCrLfNeedsNoUpdate) {
    WriteFile(site_ / "Version.txt", Bytes("3.19\r\n"));
    Serve();
    EXPECT_EQ(Check(), UpdateCheckResult::kNoUpdateRequired);
    EXPECT_THAT(view_.questions, IsEmpty());
}

TEST_F(UpdateCheckTest, GoodSignatureOffersAndPlacesTheInstaller) {
    WriteFile(site_ / "Version.txt", Bytes("3.19\n"));
    WriteFile(executable_folder_ / kInstaller, Bytes("the previous installer"));
    Serve();
    EXPECT_EQ(Check(), UpdateCheckResult::kSuccess);
    EXPECT_THAT(view_.questions,
                ElementsAre("Update is available: An update of ZoraTovix is now available. "
                            "Proceed with the update?"));
    EXPECT_TRUE(view_.visible);
    EXPECT_THAT(view_.lines, Contains("Downloading new version..."));  // blocks 1, 5 and 9
    EXPECT_THAT(view_.lines, Contains("  - Downloaded 36869 bytes"));
    EXPECT_EQ(view_.lines.back(), "FINISHED");
    const fs::path placed = executable_folder_ / kInstaller;
    EXPECT_EQ(installer_path_, placed.string());
    EXPECT_EQ(ReadFile(placed), installer_);
    EXPECT_NE(fs::status(placed).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(ReadFile(executable_folder_ / "OldExecutable.bak"), Bytes("the previous installer"));
    EXPECT_THAT(Names(temp_.Path()), IsEmpty());
}

TEST_F(UpdateCheckTest, DecliningLeavesNothingOnDisk) {
    Serve();
    view_.answer = false;
    EXPECT_EQ(Check(), UpdateCheckResult::kAbortedOrNotWritten);
    EXPECT_EQ(view_.lines.back(), "  -Update aborted");
    EXPECT_THAT(Names(executable_folder_.Path()), IsEmpty());
    EXPECT_THAT(Names(temp_.Path()), IsEmpty());
    EXPECT_TRUE(installer_path_.empty());
}

TEST_F(UpdateCheckTest, UnreachableServerIsAnInternetFailure) {
    config_.folder_url = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/";
    EXPECT_EQ(Check(), UpdateCheckResult::kInternetFailure);
    EXPECT_EQ(view_.lines.back(), "  -Error: Internet Connection Failure");
}

TEST_F(UpdateCheckTest, InstallerThatCannotBePlacedStaysInTheTemporaryFolder) {
    Serve();
    config_.executable_folder = (executable_folder_ / "missing").string();
    EXPECT_EQ(Check(), UpdateCheckResult::kAbortedOrNotWritten);
    EXPECT_EQ(view_.lines.back(), "  -Error: Failed writing file to disk");
    ASSERT_THAT(Names(temp_.Path()), ::testing::SizeIs(1));
    const fs::path left = temp_.Path() / Names(temp_.Path())[0] / kInstaller;
    EXPECT_EQ(ReadFile(left), installer_);
}

// An installer that cannot be trusted is refused with the reason and leaves nothing behind.
class UpdateRefusalTest;

struct RefusalCase {
    const char* name;
    void (UpdateRefusalTest::*prepare)();
    const char* reason;
    bool asked;  // whether the download was offered before the refusal
};

void PrintTo(const RefusalCase& row, std::ostream* out) {
    *out << row.name;
}

class UpdateRefusalTest : public UpdateCheckTest,
                          public ::testing::WithParamInterface<RefusalCase> {
public:
    void SignWithAnotherKey() {
        const KeyPair other;
        WriteFile(site_ / (std::string(kInstaller) + ".sig"), other.Sign(installer_));
    }
    void RemoveSignature() { fs::remove(site_ / (std::string(kInstaller) + ".sig")); }
    void ForgetKey() { config_.public_key.clear(); }
    void DamageKey() { config_.public_key = "not a key"; }
    void ChangeInstaller() {
        auto changed = installer_;
        changed[100] ^= 1;
        WriteFile(site_ / kInstaller, changed);
    }
    void ForgetInstallerName() { config_.installer_name = "../ZoraTovix_Installer"; }
};

TEST_P(UpdateRefusalTest, RefusedWithTheReasonAndNothingOnDisk) {
    (this->*GetParam().prepare)();
    Serve();
    EXPECT_EQ(Check(), UpdateCheckResult::kRefused);
    EXPECT_THAT(view_.lines.back(), HasSubstr("-Error: Update refused: "));
    EXPECT_THAT(view_.lines.back(), HasSubstr(GetParam().reason));
    EXPECT_EQ(view_.questions.size(), GetParam().asked ? 1u : 0u);
    EXPECT_THAT(Names(executable_folder_.Path()), IsEmpty());
    EXPECT_THAT(Names(temp_.Path()), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateRefusalTest,
    ::testing::Values(
        RefusalCase{"SignedByAnotherKey", &UpdateRefusalTest::SignWithAnotherKey,
                    "signature does not match", true},
        RefusalCase{"InstallerChangedAfterSigning", &UpdateRefusalTest::ChangeInstaller,
                    "signature does not match", true},
        RefusalCase{"SignatureMissing", &UpdateRefusalTest::RemoveSignature,
                    "ZoraTovix_Installer.sig) is missing", false},
        RefusalCase{"NoKeySet", &UpdateRefusalTest::ForgetKey, "UpdatePublicKey", false},
        RefusalCase{"KeyNotBase64", &UpdateRefusalTest::DamageKey, "not a base64 Ed25519", true},
        RefusalCase{"InstallerNameWithAFolder", &UpdateRefusalTest::ForgetInstallerName,
                    "InstallerFileName", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- https that falls back to http --------------------------------------------------------

class UpdateOverTlsTest : public UpdateCheckTest {
protected:
    void SetUp() override {
        UpdateCheckTest::SetUp();
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
            (certificate_ / "key.pem").string() + "' -out '" +
            (certificate_ / "cert.pem").string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        http_.SetCertificateAuthorityFile((certificate_ / "cert.pem").string());
        plain_folder_ = Serve();
    }
    void ServeTls(std::vector<std::string> redirect) {
        std::vector<std::string> extra = {"--tls", (certificate_ / "cert.pem").string(),
                                          (certificate_ / "key.pem").string()};
        extra.insert(extra.end(), redirect.begin(), redirect.end());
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
    ServeTls({"--redirect", "/Version.txt", plain_folder_ + "Version.txt"});
    EXPECT_EQ(Check(), UpdateCheckResult::kRefused);
    EXPECT_THAT(view_.lines.back(), HasSubstr("redirected from https to plain http"));
    EXPECT_THAT(view_.questions, IsEmpty());
}

TEST_F(UpdateOverTlsTest, InstallerRedirectedToHttpIsRefusedAndLeavesNothing) {
    ServeTls({"--redirect", std::string("/") + kInstaller, plain_folder_ + kInstaller});
    EXPECT_EQ(Check(), UpdateCheckResult::kRefused);
    EXPECT_THAT(view_.lines.back(), HasSubstr("redirected from https to plain http"));
    EXPECT_THAT(Names(executable_folder_.Path()), IsEmpty());
    EXPECT_THAT(Names(temp_.Path()), IsEmpty());
}

}  // namespace
