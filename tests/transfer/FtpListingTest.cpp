// Detailed listing lines as the gateway (BusyBox), pyftpdlib, vsftpd and other Unix servers
// write them, and the local-name check for listed names.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include "source/transfer/FtpClient.h"
#include "source/transfer/FtpListing.h"

namespace {

// One expected split of a listing line, every column compared as text: an empty group means the
// line has no group column, and size keeps device forms such as "1, 3".
struct ListingCase {
    const char* line;
    const char* permissions;
    const char* owner;
    const char* group;
    const char* size;
    const char* month;
    const char* day;
    const char* time;
    const char* name;
    bool directory;
};

// gtest calls PrintTo to show a failing parameter; printing only the quoted raw line keeps the
// report short and makes escapes such as a trailing \r visible.
void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.line));
}

class FtpListingLineTest : public ::testing::TestWithParam<ListingCase> {};

// Every column must match exactly, so the third date column may be either a time or a year, and
// the name is compared after any trailing carriage return is dropped.
TEST_P(FtpListingLineTest, SplitsIntoColumns) {
    const ListingCase& c = GetParam();
    const auto entry = ParseFtpListingLine(c.line);
    ASSERT_TRUE(entry.has_value()) << c.line;
    EXPECT_EQ(entry->permissions, c.permissions);
    EXPECT_EQ(entry->owner, c.owner);
    EXPECT_EQ(entry->group, c.group);
    EXPECT_EQ(entry->size, c.size);
    EXPECT_EQ(entry->month, c.month);
    EXPECT_EQ(entry->day, c.day);
    EXPECT_EQ(entry->time, c.time);
    EXPECT_EQ(entry->name, c.name);
    EXPECT_EQ(entry->IsDirectory(), c.directory);
}

// The cases check that "selected\r" yields "selected", that "two  spaces.wav" keeps its double
// space (the name is the rest of the line), that a link's name stops before " -> ", that "1,   3"
// becomes "1, 3", and that a link is not a directory while a sticky-bit 't' directory still is.
INSTANTIATE_TEST_SUITE_P(
    UnixVariants, FtpListingLineTest,
    ::testing::Values(
        // BusyBox on the gateway
        ListingCase{"-rw-r--r--    1 root     root        81964 Jan  1 00:02 track0012.wav",
                    "-rw-r--r--", "root", "root", "81964", "Jan", "1", "00:02", "track0012.wav",
                    false},
        ListingCase{"drwxr-xr-x    2 root     root            0 Mar 14  2019 selected\r",
                    "drwxr-xr-x", "root", "root", "0", "Mar", "14", "2019", "selected", true},
        // pyftpdlib, vsftpd (numeric owners)
        ListingCase{"-rw-r--r--   1 root     root            6 Dec 12 21:23 a.txt", "-rw-r--r--",
                    "root", "root", "6", "Dec", "12", "21:23", "a.txt", false},
        ListingCase{"-rw-------    1 102      105          4321 Dec 12 21:24 two  spaces.wav",
                    "-rw-------", "102", "105", "4321", "Dec", "12", "21:24", "two  spaces.wav",
                    false},
        ListingCase{"drwxrwxrwx    3 0        0            60 Dec 12 09:00 new folder",
                    "drwxrwxrwx", "0", "0", "60", "Dec", "12", "09:00", "new folder", true},
        // no group column, links, devices, sticky bits, large sizes
        ListingCase{"-rw-r--r-- 1 owner 12345678901 Feb 29 2024 big.bin", "-rw-r--r--", "owner", "",
                    "12345678901", "Feb", "29", "2024", "big.bin", false},
        ListingCase{"lrwxrwxrwx    1 root     root           11 Jan  1 00:00 usb -> /mnt/sda1",
                    "lrwxrwxrwx", "root", "root", "11", "Jan", "1", "00:00", "usb", false},
        ListingCase{"crw-rw-rw-    1 root     root       1,   3 Jan  1 00:00 null", "crw-rw-rw-",
                    "root", "root", "1, 3", "Jan", "1", "00:00", "null", false},
        ListingCase{"drwxrwxrwt   10 root     root          200 Oct  5 12:30 tmp", "drwxrwxrwt",
                    "root", "root", "200", "Oct", "5", "12:30", "tmp", true}));

TEST(FtpListingLine, NonEntriesAreSkipped) {
    // Each line fails a different check: empty, the "total" header, plain words, too few columns,
    // a non-numeric size, and a complete line with no name.
    for (const char* line :
         {"", "total 12", "garbage line", "-rw-r--r-- 1 root root 12",
          "-rw-r--r-- 1 root root xx Jan 1 00:00 name", "-rw-r--r-- 1 root root 12 Jan 1 00:00"}) {
        // The line is streamed into the failure message so the failing input is named.
        EXPECT_FALSE(ParseFtpListingLine(line).has_value()) << line;
    }
}

// A link target may hold spaces; all the text after the arrow goes to link_target and the name
// keeps only what precedes it.
TEST(FtpListingLine, LinkTargetIsKeptApart) {
    const auto entry = ParseFtpListingLine("lrwxrwxrwx 1 root root 11 Jan 1 00:00 a -> b c");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, "a");
    EXPECT_EQ(entry->link_target, "b c");
    EXPECT_TRUE(entry->IsLink());
}

// A name passes only if it can be one entry in a local folder: no slash or backslash, no
// drive-style colon, not "." or "..", no ".." anywhere even mid-name ("x..y"), no newline, and not
// empty; a leading dot alone is allowed.
TEST(SafeLocalFileName, OnlyPlainNamesPass) {
    struct {
        const char* name;
        bool safe;
    } cases[] = {{"track0007.wav", true},
                 {"two words.wav", true},
                 {".hidden", true},
                 {"", false},
                 {".", false},
                 {"..", false},
                 {"../up", false},
                 {"a/b", false},
                 {"/etc/passwd", false},
                 {"a\\b", false},
                 {"C:evil", false},
                 {"x..y", false},
                 {"line\nbreak", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsSafeLocalFileName(c.name), c.safe) << c.name;
    }
}

}  // namespace

// Each cause gets its own words before libcurl's error buffer, which may hold an unrelated text
// left from earlier in the same operation.
TEST(FtpFailureReason, NamesTheRealCause) {
    // Text left in libcurl's error buffer by an earlier step; the rows show when it is used and
    // when it is passed over.
    const std::string stale = "sa_addr inet_ntop() failed with errno 97: Address family";
    // Each row gives a curl code, the server's last reply, and the reason expected.
    const struct {
        int code;
        const char* reply;
        std::string expected;
    } rows[] = {
        {CURLE_ABORTED_BY_CALLBACK, "226 Transfer complete.", "cancelled"},
        {CURLE_OPERATION_TIMEDOUT, "150 Opening data connection.",
         "timed out: the server stopped answering or sent too slowly"},
        {CURLE_PARTIAL_FILE, "226 Transfer complete.",
         "the transfer ended before the whole file had arrived"},
        {CURLE_PARTIAL_FILE, "426 Connection closed; transfer aborted.",
         "426 Connection closed; transfer aborted."},
        {CURLE_REMOTE_FILE_NOT_FOUND, "550 No such file.", "550 No such file."},
        {CURLE_COULDNT_CONNECT, "", stale},
    };
    // With CURLE_PARTIAL_FILE, a "226" reply claims success, so the reason uses its own words; a
    // "426" reply explains the failure and is returned verbatim; a connect failure with no reply
    // falls back to the error buffer.
    for (const auto& row : rows) {
        // SCOPED_TRACE tags each failure with its numeric code, since all rows share one loop.
        SCOPED_TRACE(row.code);
        EXPECT_EQ(FtpFailureReason(row.code, row.reply, stale), row.expected);
    }
    // With both reply and buffer empty, the reason falls back to libcurl's generic text for the
    // code.
    EXPECT_EQ(FtpFailureReason(CURLE_COULDNT_CONNECT, "", ""),
              curl_easy_strerror(CURLE_COULDNT_CONNECT));
}
