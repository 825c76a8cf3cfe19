// The update manifest's detached Ed25519 signature ("<manifest>.sig", 64 bytes raw or base64
// text), checked against the maker's public key (base64, 32 bytes) before anything it names is
// believed.
#pragma once

#include <string>

enum class SignatureVerdict {
    kGood,
    kNoKey,         // no public key is set
    kBadKey,        // the key is not base64 of 32 bytes
    kBadSignature,  // the signature file is neither 64 bytes nor base64 of 64 bytes
    kMismatch,      // the manifest is not what the key's owner signed
};

SignatureVerdict VerifyDetachedSignature(const std::string& signed_content,
                                         const std::string& signature_file_content,
                                         const std::string& public_key_base64);

// Why a manifest was refused, for the update window.
std::string SignatureVerdictText(SignatureVerdict verdict);
