// Ed25519 checks with libsodium.
#include "source/maintenance/UpdateCheckSignature.h"

#include <sodium.h>

#include <optional>
#include <vector>

namespace {

// Returns the text without leading and trailing spaces, tabs, CRs and LFs; text made only of these
// gives an empty string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Takes the bytes only when the trimmed text decodes to exactly `size` bytes. A 32-byte key is 44
// base64 characters and a 64-byte signature is 88. Inner whitespace is refused, since no
// characters are set to be ignored.
std::optional<std::vector<unsigned char>> DecodeBase64(const std::string& text, size_t size) {
    std::vector<unsigned char> bytes(size);
    size_t length = 0;
    const std::string trimmed = Trimmed(text);
    // The buffer is exactly `size` long, so longer data fails the decode. Shorter data decodes but
    // is refused by the length test.
    if (sodium_base642bin(bytes.data(), bytes.size(), trimmed.data(), trimmed.size(), nullptr,
                          &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != size) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

SignatureVerdict VerifyDetachedSignature(const std::string& signed_content,
                                         const std::string& signature_file_content,
                                         const std::string& public_key_base64) {
    // sodium_init returns 1 when libsodium is already initialised, so calling this again is fine.
    // Only a negative result stops the check.
    if (sodium_init() < 0) {
        return SignatureVerdict::kMismatch;  // no way to check is no reason to trust
    }
    // The key is judged before the signature, so without a key the verdict is kNoKey whatever the
    // signature file holds.
    if (Trimmed(public_key_base64).empty()) {
        return SignatureVerdict::kNoKey;
    }
    const auto key = DecodeBase64(public_key_base64, crypto_sign_PUBLICKEYBYTES);
    if (!key) {
        return SignatureVerdict::kBadKey;
    }
    std::optional<std::vector<unsigned char>> signature;
    // Exactly 64 bytes are taken as a raw signature. Base64 of 64 bytes is 88 characters, so the
    // two forms cannot be mistaken for each other.
    if (signature_file_content.size() == crypto_sign_BYTES) {
        signature.emplace(signature_file_content.begin(), signature_file_content.end());
    } else {
        signature = DecodeBase64(signature_file_content, crypto_sign_BYTES);
    }
    if (!signature) {
        return SignatureVerdict::kBadSignature;
    }
    const auto* content = reinterpret_cast<const unsigned char*>(signed_content.data());
    // A zero result means the signature is valid for these exact manifest bytes. Any other result
    // is a mismatch.
    return crypto_sign_verify_detached(signature->data(), content, signed_content.size(),
                                       key->data()) == 0
               ? SignatureVerdict::kGood
               : SignatureVerdict::kMismatch;
}

std::string SignatureVerdictText(SignatureVerdict verdict) {
    switch (verdict) {
        case SignatureVerdict::kGood:
            return "signature verified";
        case SignatureVerdict::kNoKey:
            return "no update signing key is set (UpdatePublicKey in the settings file)";
        case SignatureVerdict::kBadKey:
            return "the update signing key (UpdatePublicKey in the settings file) is not a "
                   "base64 Ed25519 public key";
        case SignatureVerdict::kBadSignature:
            return "the manifest's signature file is damaged";
        case SignatureVerdict::kMismatch:
            return "the manifest's signature does not match; it was not made by the holder of "
                   "the update signing key";
    }
    // Reached only for a value outside the enum's five cases.
    return {};
}
