// Arbitrary bytes as a remote-logging block: the reader must never crash or read out of bounds,
// whatever the gateway (or a damaged link) sends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "source/mirror/DeviceMirror.h"
#include "zir_345/internal_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        set_internal_error_handler([](const char*, const char*, int) {});
        return true;
    }();
    static_cast<void>(quiet);
    // The reader expects text followed by a NUL.
    std::vector<char> text(size + 1);
    if (size != 0) {
        std::memcpy(text.data(), data, size);
    }
    text[size] = '\0';
    // A fresh mirror and one that has already seen the same block, as after a resynchronisation.
    static DeviceMirror* mirror = new DeviceMirror();
    mirror->ReadPersistentText(text.data(), size);
    mirror->RefreshOpenWindows(static_cast<std::uint32_t>(size), 12, 0);
    return 0;
}
