// Arbitrary bytes as a remote-logging block: the reader must never crash or read out of bounds,
// whatever the gateway (or a damaged link) sends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "source/mirror/DeviceMirror.h"
#include "zir_345/internal_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Whatever arrives on the link, no internal rule may break: stop on the first report.
    static const bool strict = [] {
        set_internal_error_handler([](const char* rule, const char* file, int line) {
            std::fprintf(stderr, "internal error: %s at %s:%d\n", rule, file, line);
            std::abort();
        });
        return true;
    }();
    static_cast<void>(strict);
    // The reader expects text followed by a NUL.
    std::vector<char> text(size + 1);
    if (size != 0) {
        std::memcpy(text.data(), data, size);
    }
    text[size] = '\0';
    // Read twice into a fresh mirror: the second pass meets its own values (last-seen copies,
    // existing destinations), as after a resynchronisation. Each input stands on its own.
    // Built in place: a fresh heap block of this size per input would be mapped and unmapped.
    alignas(DeviceMirror) static unsigned char storage[sizeof(DeviceMirror)];
    DeviceMirror* mirror = new (storage) DeviceMirror();
    mirror->ReadPersistentText(text.data(), size);
    mirror->RefreshOpenWindows(0, 12, 0);
    mirror->ReadPersistentText(text.data(), size);
    mirror->RefreshOpenWindows(static_cast<std::uint32_t>(size) + 1, 12, 0);
    mirror->~DeviceMirror();
    return 0;
}
