// The signed manifest's reading, and where an update goes and how it is offered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "source/maintenance/UpdateManifest.h"
#include "source/maintenance/UpdatePlacement.h"

namespace {

using ::testing::HasSubstr;

// 64 hex digits whose second half repeats the first in upper case, so checking byte 31 shows that
// upper-case hex is read.
const std::string kDigest = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";

struct ManifestCase {
    const char* name;
    std::string text;
    const char* error;  // empty: read
};

void PrintTo(const ManifestCase& row, std::ostream* out) {
    *out << row.name;
}

class UpdateManifestTest : public ::testing::TestWithParam<ManifestCase> {};

TEST_P(UpdateManifestTest, ReadOrRefusedWithTheReason) {
    std::string error;
    const auto manifest = ParseUpdateManifest(GetParam().text, error);
    // An empty error in the row means the text must be read successfully.
    if (std::string(GetParam().error).empty()) {
        ASSERT_TRUE(manifest) << error;
        EXPECT_EQ(manifest->version, "3.19.0.2");
        EXPECT_EQ(manifest->installer, "zoratovix_amd64.deb");
        EXPECT_EQ(manifest->facts.size, 4817296u);
        // Checks the first, a middle and the last byte of the 32-byte digest.
        EXPECT_EQ(manifest->facts.sha256[0], 0x00);
        EXPECT_EQ(manifest->facts.sha256[9], 0x99);
        EXPECT_EQ(manifest->facts.sha256[31], 0xff);
    } else {
        EXPECT_FALSE(manifest);
        EXPECT_THAT(error, HasSubstr(GetParam().error));
    }
}

// The defaults make a complete manifest; each case changes one field.
std::string Manifest(const std::string& version = "3.19.0.2", const std::string& size = "4817296",
                     const std::string& digest = kDigest) {
    return "version=" + version + "\ninstaller=zoratovix_amd64.deb\nsize=" + size +
           "\nsha256=" + digest + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateManifestTest,
    ::testing::Values(
        ManifestCase{"Complete", Manifest(), ""},
        ManifestCase{"CommentsBlankLinesAndUnknownKeysSkipped",
                     "# update manifest\n\n" + Manifest() + "released=2024-05-01\n", ""},
        ManifestCase{"NoFinalLineEnd", Manifest().substr(0, Manifest().size() - 1), ""},
        ManifestCase{"CrLfLineEnds", "version=3.19.0.2\r\n" + Manifest().substr(17),
                     "the version is not"},
        ManifestCase{"VersionWithALetter", Manifest("3.19a"), "the version is not"},
        ManifestCase{"FiveVersionNumbers", Manifest("3.19.0.2.1"), "the version is not"},
        ManifestCase{"EmptyVersionNumber", Manifest("3..19"), "the version is not"},
        ManifestCase{"SignedSize", Manifest("3.19.0.2", "+5"), "the size is not"},
        ManifestCase{"SizeBeyond64Bits", Manifest("3.19.0.2", "18446744073709551616"),
                     "the size is not"},
        ManifestCase{"ShortDigest", Manifest("3.19.0.2", "5", kDigest.substr(1)),
                     "the sha256 is not"},
        ManifestCase{"DigestNotHex", Manifest("3.19.0.2", "5", "g" + kDigest.substr(1)),
                     "the sha256 is not"},
        ManifestCase{"KeyTwice", Manifest() + "version=3.20\n", "\"version\" is given twice"},
        ManifestCase{"KeyMissing", "version=3.19\ninstaller=a.deb\nsize=5\n",
                     "\"sha256\" is missing"},
        ManifestCase{"LineWithoutEquals", Manifest() + "garbage\n", "not key=value"}),
    [](const auto& info) { return std::string(info.param.name); });

// Paths are resolved before being compared, so /tmp/../usr/bin counts as /usr/bin. A folder that
// does not exist cannot be written, so it also counts as packaged.
TEST(UpdatePlacementTest, SystemFoldersAndFoldersNotWritableArePackaged) {
    const TempDir writable;
    EXPECT_EQ(InstallKindOf("/usr/bin"), InstallKind::kPackaged);
    EXPECT_EQ(InstallKindOf("/usr/local/bin"), InstallKind::kPackaged);
    EXPECT_EQ(InstallKindOf("/tmp/../usr/bin"), InstallKind::kPackaged);
    EXPECT_EQ(InstallKindOf((writable / "missing").string()), InstallKind::kPackaged);
    EXPECT_EQ(InstallKindOf(writable.Path().string()), InstallKind::kRunFromFolder);
}

// Only the ending counts: zoratovix.deb.run contains .deb but does not end in it.
TEST(UpdatePlacementTest, OnlyADebianPackageGoesToThePackageInstaller) {
    EXPECT_EQ(HandoverKindFor("zoratovix_amd64.deb"), HandoverKind::kPackageInstaller);
    EXPECT_EQ(HandoverKindFor("ZoraTovix_Installer"), HandoverKind::kRunAtExit);
    EXPECT_EQ(HandoverKindFor("zoratovix.deb.run"), HandoverKind::kRunAtExit);
}

}  // namespace
