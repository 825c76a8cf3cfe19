// Double fork: the started program is nobody's child, so it outlives the console and never waits
// as a zombie. A close-on-exec pipe reports whether the exec succeeded.
#include "source/maintenance/PosixInstallerStarter.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

extern char** environ;

namespace {

// Between fork and exec only async-signal-safe calls: the console has other threads.
void PrepareChild() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // An ignored SIGPIPE would survive the exec.
    signal(SIGPIPE, SIG_DFL);
    setsid();
}

void ReportFailure(int report) {
    const int error = errno;
    (void)!write(report, &error, sizeof error);
}

template <typename Exec>
bool StartDetached(Exec exec) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        PrepareChild();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            exec();
            ReportFailure(report[1]);
            _exit(127);
        }
        if (grandchild < 0) {
            ReportFailure(report[1]);
        }
        _exit(0);
    }
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return false;
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // Nothing to read: the exec closed the pipe. Something: the exec's errno.
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    return got == 0;
}

}  // namespace

PosixInstallerStarter::PosixInstallerStarter(std::string opener) : opener_(std::move(opener)) {}

bool PosixInstallerStarter::RunProgram(int descriptor, const std::string& path) {
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    return StartDetached([&] {
        // A script's interpreter reads it again through /dev/fd: it must stay open across exec.
        fcntl(descriptor, F_SETFD, 0);
        fexecve(descriptor, argv, environ);
    });
}

bool PosixInstallerStarter::OpenWithDesktop(const std::string& path) {
    char* const argv[] = {const_cast<char*>(opener_.c_str()), const_cast<char*>(path.c_str()),
                          nullptr};
    return StartDetached([&] { execvp(argv[0], argv); });
}
