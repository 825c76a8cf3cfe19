// The installer's detached Ed25519 signature ("<installer>.sig", 64 bytes raw or base64 text),
// checked against the maker's public key (base64, 32 bytes) before the installer is offered.
#pragma once

#include <string>

enum class SignatureVerdict {
    kGood,
    kNoKey,         // no public key is set
    kBadKey,        // the key is not base64 of 32 bytes
    kBadSignature,  // the signature file is neither 64 bytes nor base64 of 64 bytes
    kMismatch,      // the installer is not what the key's owner signed
    kUnreadableFile,
};

SignatureVerdict VerifyInstallerSignature(const std::string& installer_path,
                                          const std::string& signature_file_content,
                                          const std::string& public_key_base64);

// Why an installer was refused, for the update window.
std::string SignatureVerdictText(SignatureVerdict verdict);
