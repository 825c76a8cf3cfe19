// The Qt serial adaptor carries a YMODEM send to lrzsz rb through a socat pty pair, and the
// user-interface thread's timers keep running while it waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSerialPort>
#include <QTimer>
#include <thread>

#include "PeerProcess.h"
#include "source/transfer/YmodemSender.h"
#include "source/transfer/qt/QtEventPump.h"
#include "source/transfer/qt/QtSerialBytePort.h"

namespace {

TEST(QtSerialBytePort, YmodemToRbKeepsTheEventLoopAlive) {
    TempDir dir;
    TempDir inbox;
    const auto console_end = dir / "console";
    const auto gateway_end = dir / "gateway";
    PeerProcess::Options socat_options;
    // socat joins two ptys and links them at fixed paths: QSerialPort opens the console end and rb
    // gets the gateway end, so bytes written at one end come out at the other.
    socat_options.argv = {"socat", "pty,raw,echo=0,link=" + console_end.string(),
                          "pty,raw,echo=0,link=" + gateway_end.string()};
    PeerProcess socat(socat_options);
    // The links appear only once socat is running, so this polls up to 200 × 25 ms = 5 s before
    // the assertion below reports a missing pair.
    for (int wait = 0; wait < 200 && !(std::filesystem::exists(console_end) &&
                                       std::filesystem::exists(gateway_end));
         ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(std::filesystem::exists(gateway_end)) << "socat made no pty pair";

    // O_NOCTTY keeps the pty from becoming the test process's controlling terminal.
    const int gateway_fd = ::open(gateway_end.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(gateway_fd, 0);
    PeerProcess::Options rb_options;
    rb_options.argv = {"rb"};
    rb_options.working_dir = inbox.Path();
    rb_options.stdin_stdout_fd = gateway_fd;
    PeerProcess rb(rb_options);

    QSerialPort serial;
    // canonical resolves the symlink, so QSerialPort gets the real pty device path rather than the
    // link.
    serial.setPortName(QString::fromStdString(std::filesystem::canonical(console_end).string()));
    serial.setBaudRate(QSerialPort::Baud115200);
    ASSERT_TRUE(serial.open(QIODevice::ReadWrite)) << serial.errorString().toStdString();

    // The timer callbacks only run if the event loop keeps being serviced while SendFile blocks,
    // so a positive count shows the pump did that.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);

    const auto data = PatternBytes(100 * 1024 + 7);
    WriteFile(dir / "zora-firmware.bin", data);
    QtEventPump pump;
    QtSerialBytePort port(serial, pump);
    YmodemSender sender(port);
    EXPECT_EQ(sender.SendFile((dir / "zora-firmware.bin").string()), YmodemResult::kSuccess);
    EXPECT_EQ(rb.Wait(), 0);
    EXPECT_EQ(ReadFile(inbox / "zora-firmware.bin"), data);
    EXPECT_GT(ticks, 0);  // rb alone waits a second before it starts
    serial.close();
    ::close(gateway_fd);
}

}  // namespace
