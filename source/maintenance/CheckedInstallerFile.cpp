// Size and SHA-256 read from the descriptor itself.
#include "source/maintenance/CheckedInstallerFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

// Size of each pread block (64 KiB). The buffer is allocated once and reused for the whole file.
constexpr size_t kReadBytes = 64 * 1024;

// Turns the errno left by open into the end of a refusal sentence. ELOOP is what O_NOFOLLOW yields
// when the last path component is a symbolic link.
std::string OpenFailure(int error) {
    switch (error) {
        case ELOOP:
            return "is a symbolic link";
        case ENOENT:
            return "is missing";
        default:
            return std::string("cannot be opened (") + std::strerror(error) + ")";
    }
}

// pread leaves the descriptor's offset alone for whoever reads it next.
std::optional<Sha256Digest> Sha256Of(int descriptor, std::uint64_t& bytes) {
    // libsodium must be initialised before hashing. A failure here comes back as nullopt, which
    // Check reports as a read failure.
    if (sodium_init() < 0) {
        return std::nullopt;
    }
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<unsigned char> block(kReadBytes);
    // bytes serves as the read offset and ends as the total hashed, so Check can compare it with
    // the signed size. A zero return ends the file, and EINTR retries the same offset.
    for (bytes = 0;;) {
        const ssize_t got =
            ::pread(descriptor, block.data(), block.size(), static_cast<off_t>(bytes));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        crypto_hash_sha256_update(&state, block.data(), static_cast<unsigned long long>(got));
        bytes += static_cast<std::uint64_t>(got);
    }
    Sha256Digest digest;
    crypto_hash_sha256_final(&state, digest.data());
    return digest;
}

}  // namespace

CheckedInstallerFile::CheckedInstallerFile(const std::string& path,
                                           const InstallerFacts& signed_facts)
    : path_(path) {
    // O_NOFOLLOW refuses a link at the last path component. O_CLOEXEC keeps the descriptor out of
    // started programs unless it is handed on explicitly.
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // errno is read directly after a failed open, before any other call can change it. When open
    // succeeds, the refusal comes from Check instead.
    refusal_ =
        descriptor_ < 0 ? "the installer " + path + " " + OpenFailure(errno) : Check(signed_facts);
    // Only a matching file keeps its descriptor, so Descriptor() is -1 whenever Refusal() is
    // non-empty.
    if (!refusal_.empty() && descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

CheckedInstallerFile::~CheckedInstallerFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

std::string CheckedInstallerFile::Check(const InstallerFacts& signed_facts) {
    struct stat status {};
    // fstat on the descriptor describes the file actually opened, even if the path is replaced
    // afterwards.
    if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        return "the installer " + path_ + " is not a plain file";
    }
    // The size is compared before hashing, so a wrong-sized file is refused unread. For example,
    // 1000 bytes against a signed 1024 gives "the installer is 1000 bytes, the signed manifest
    // says 1024".
    if (static_cast<std::uint64_t>(status.st_size) != signed_facts.size) {
        return "the installer is " + std::to_string(status.st_size) +
               " bytes, the signed manifest says " + std::to_string(signed_facts.size);
    }
    std::uint64_t bytes = 0;
    const auto digest = Sha256Of(descriptor_, bytes);
    if (!digest) {
        return "the installer " + path_ + " cannot be read (" + std::strerror(errno) + ")";
    }
    // The file may have grown or shrunk while it was read.
    if (bytes != signed_facts.size ||
        sodium_memcmp(digest->data(), signed_facts.sha256.data(), digest->size()) != 0) {
        // sodium_memcmp compares the digests in time independent of where they differ. A size
        // change during the read also lands here.
        return "the installer's SHA-256 does not match the signed manifest";
    }
    return {};
}
