// The maker's update folder for the update tests: Version.txt, an installer and its manifest,
// signed with a throwaway Ed25519 key, served by update_server.py on loopback.
#pragma once

#include <sodium.h>

#include <regex>
#include <string>
#include <vector>

#include "PeerProcess.h"
#include "source/maintenance/UpdateCheck.h"

// Each construction makes a new signing key pair, so signatures from one site instance verify only
// against that instance's public key.
struct UpdateKeyPair {
    unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
    unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
    UpdateKeyPair() { crypto_sign_keypair(public_key, secret_key); }
    std::string PublicBase64() const {
        // The buffer size comes from libsodium's length macro, which includes the terminating NUL
        // that `sodium_bin2base64` writes.
        char text[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES,
                                            sodium_base64_VARIANT_ORIGINAL)];
        sodium_bin2base64(text, sizeof text, public_key, sizeof public_key,
                          sodium_base64_VARIANT_ORIGINAL);
        return text;
    }
    // This makes a detached signature of exactly `crypto_sign_BYTES` over the manifest text as
    // given.
    std::vector<std::uint8_t> Sign(const std::string& content) const {
        std::vector<std::uint8_t> signature(crypto_sign_BYTES);
        crypto_sign_detached(signature.data(), nullptr,
                             reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                             secret_key);
        return signature;
    }
};

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The manifest the maker would sign for these installer bytes.
inline std::string ManifestFor(const std::string& version, const std::string& installer_name,
                               const std::vector<std::uint8_t>& installer) {
    // The manifest has four newline-terminated lines: version, installer name, byte count and
    // lowercase hex SHA-256. For a 10000-byte installer the third line is "size=10000".
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, installer.data(), installer.size());
    char hex[2 * crypto_hash_sha256_BYTES + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return "version=" + version + "\ninstaller=" + installer_name +
           "\nsize=" + std::to_string(installer.size()) + "\nsha256=" + hex + "\n";
}

class SignedUpdateSite {
public:
    explicit SignedUpdateSite(std::string installer_name)
        : installer_name_(std::move(installer_name)) {}
    // Before publishing.
    void UseInstallerName(std::string name) { installer_name_ = std::move(name); }

    // Version.txt, the installer, and the manifest signed by `signer`.
    void Publish(const std::string& version_text, const std::string& manifest,
                 const std::vector<std::uint8_t>& installer, const UpdateKeyPair& signer) {
        // The installer is written under the current installer name, and the signature file is the
        // manifest name plus the signature suffix.
        WriteFile(folder_ / kVersionFileName, Bytes(version_text));
        WriteFile(folder_ / installer_name_, installer);
        PublishManifest(manifest, signer.Sign(manifest));
    }
    // Kept separate from `Publish` so a manifest can be written with any signature.
    void PublishManifest(const std::string& manifest, const std::vector<std::uint8_t>& signature) {
        WriteFile(folder_ / ManifestName(), Bytes(manifest));
        WriteFile(folder_ / (ManifestName() + kSignatureSuffix), signature);
    }

    // Starts the server; its address is the update folder.
    std::string Serve(const std::vector<std::string>& extra = {}, bool tls = false) {
        std::vector<std::string> argv = {Python(), ZT_UPDATE_SERVER_SCRIPT,
                                         folder_.Path().string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        PeerProcess::Options options;
        options.argv = argv;
        options.pipe_stdio = true;
        // Each call adds one more server, kept in `servers_` until the site is destroyed.
        servers_.push_back(std::make_unique<PeerProcess>(options));
        const std::string banner = servers_.back()->ReadLine();
        std::smatch match;
        if (!std::regex_search(banner, match, std::regex("port ([0-9]+)"))) {
            throw std::runtime_error("update server: " + banner);
        }
        return std::string(tls ? "https" : "http") + "://127.0.0.1:" + match[1].str() + "/";
    }

    const std::filesystem::path& Folder() const { return folder_.Path(); }
    // The name derives from the current installer name, so `UseInstallerName` must come before
    // `Publish`.
    std::string ManifestName() const { return installer_name_ + kManifestSuffix; }

private:
    std::string installer_name_;
    TempDir folder_;
    std::vector<std::unique_ptr<PeerProcess>> servers_;
};
