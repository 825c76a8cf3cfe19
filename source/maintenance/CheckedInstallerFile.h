// An installer opened without following links and read whole against what the signed manifest
// says of it. It keeps the descriptor it was read through, so whatever is started or handed on
// afterwards is the file that was checked, not whatever the path names by then.
#pragma once

#include <string>

#include "source/maintenance/UpdateManifest.h"

class CheckedInstallerFile {
public:
    CheckedInstallerFile(const std::string& path, const InstallerFacts& signed_facts);
    ~CheckedInstallerFile();
    CheckedInstallerFile(const CheckedInstallerFile&) = delete;
    CheckedInstallerFile& operator=(const CheckedInstallerFile&) = delete;

    bool Matches() const { return refusal_.empty(); }
    // Why the file is not the signed one; empty when it is.
    const std::string& Refusal() const { return refusal_; }
    // Open (close-on-exec) while the file matches, else -1.
    int Descriptor() const { return descriptor_; }
    const std::string& Path() const { return path_; }

private:
    std::string Check(const InstallerFacts& signed_facts);

    std::string path_;
    int descriptor_ = -1;
    std::string refusal_;
};
