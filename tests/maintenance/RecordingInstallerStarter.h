// Records what the update would start or hand on instead of starting it; a program's bytes are
// read from the descriptor it would be started from.
#pragma once

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "PeerProcess.h"
#include "source/maintenance/InstallerStarter.h"

class RecordingInstallerStarter final : public InstallerStarter {
public:
    struct Start {
        std::string how;  // "run" or "open"
        std::string path;
        std::vector<std::uint8_t> content;
    };
    std::vector<Start> starts;
    bool succeed = true;
    // Runs first: the file swapped at the last moment.
    std::function<void()> before_start;

    bool RunProgram(int descriptor, const std::string& path) override {
        if (before_start) {
            before_start();
        }
        starts.push_back({"run", path, ReadDescriptor(descriptor)});
        return succeed;
    }
    bool OpenWithDesktop(const std::string& path) override {
        if (before_start) {
            before_start();
        }
        starts.push_back({"open", path, ReadFile(path)});
        return succeed;
    }

private:
    static std::vector<std::uint8_t> ReadDescriptor(int descriptor) {
        std::vector<std::uint8_t> content;
        std::uint8_t block[4096];
        ssize_t got;
        for (off_t offset = 0; (got = ::pread(descriptor, block, sizeof block, offset)) > 0;
             offset += got) {
            content.insert(content.end(), block, block + got);
        }
        return content;
    }
};
