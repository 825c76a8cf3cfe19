// The update folder's signed manifest: the one text the maker signs, so the version that decides
// "newer" and the installer that is offered cannot be paired other than the maker paired them.
//
//   version=3.19.0.0
//   installer=zoratovix_3.19.0_amd64.deb
//   size=4817296
//   sha256=<64 hexadecimal digits>
//
// One "key=value" per line, line ends "\n"; empty lines and lines starting with "#" are skipped,
// keys this console does not know are skipped (a later manifest may add some), a key given twice
// is refused.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

using Sha256Digest = std::array<unsigned char, 32>;

// What the manifest says of the installer's bytes.
struct InstallerFacts {
    std::uint64_t size = 0;
    Sha256Digest sha256{};
};

struct UpdateManifest {
    std::string version;  // one to four decimal numbers joined by "."
    std::string installer;
    InstallerFacts facts;
};

// Nothing when the text is not a manifest; `error` then says why.
std::optional<UpdateManifest> ParseUpdateManifest(const std::string& text, std::string& error);
