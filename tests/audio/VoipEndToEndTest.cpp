// The console as the executable wires it, with VoIP enabled, against the gateway simulator on
// loopback and a PulseAudio server of the test's own (see with_pulseaudio.sh): the route command,
// the simulator's tone played through the real sound output, push-to-talk audio leaving only while
// the button is held, strangers' datagrams counted, and the route switched off at closing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>
#include <cstdlib>
#include <memory>

#include "source/app/CommandLine.h"
#include "source/app/ConsoleApplication.h"
#include "source/app/ConsoleVoip.h"
#include "source/ui/main/Main.h"
#include "tests/support/ConsoleOnSimulator.h"
#include "tests/support/EveryCaseMustRun.h"
#include "tests/support/GatewaySimulator.h"

namespace {

constexpr int kWaitMs = 30000;
const char* const kDevicePassword = "voip-Pw#7";
// The console keeps 127.0.0.1 for its side of the VoIP port; the simulator takes another
// loopback address for the same port number.
const char* const kGatewayHost = "127.0.0.2";

int FreeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

bool Eventually(const std::function<bool()>& done, int timeout_ms = kWaitMs) {
    QDeadlineTimer deadline(timeout_ms);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(50);
    }
    return true;
}

class VoipEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        if (const char* reason = std::getenv("ZT_NO_SOUND_SERVER")) {
            // The test script installs the sound server: there, its absence is a failure.
            ASSERT_FALSE(EveryCaseMustRun())
                << "no sound server for the real audio path: " << reason;
            GTEST_SKIP() << "no sound server for the real audio path: " << reason;
        }
        ASSERT_TRUE(directory_.isValid());
        port_ = FreeUdpPort();
        ASSERT_GT(port_, 0);
        const QString port = QString::number(port_);
        ASSERT_TRUE(simulator_.Start(
            {"--host", kGatewayHost, "--voip-port", port, "--voip-console-port", port}))
            << simulator_.Error();
        ASSERT_TRUE(simulator_.Request({{"cmd", "voip_faults"}, {"always", true}})
                        .value("faults")
                        .toObject()
                        .value("always")
                        .toBool());
        const QString settings = directory_.filePath("ZoraTovixSettings.ini");
        ASSERT_TRUE(WriteSimulatorSettings(
            settings, kDevicePassword, kGatewayHost,
            "[VOIPSection]\nBuiltInVoIPEn=1\nPlaybackLatency=7\nCaptureLatency=7\n"));
        const CommandLineOptions options =
            SimulatorConsoleOptions(settings, simulator_, {"--voip-port", std::to_string(port_)});
        ASSERT_TRUE(options.error.empty()) << options.error;
        console_ = std::make_unique<ConsoleApplication>(options);
        console_->Show();
    }

    VoIPManager_t& Manager() { return console_->Voip().Manager(); }

    // The console's datagrams the simulator has received so far: all, or those carrying sound
    // (a sample beyond ±1000).
    int DatagramsFromConsole(const char* counter = "datagrams") {
        const QJsonObject received = simulator_.Request({{"cmd", "voip"}})["received"].toObject();
        return received.value(QStringLiteral("127.0.0.1:%1").arg(port_))
            .toObject()[counter]
            .toInt();
    }

    bool WaitForCommand(const QString& text) {
        return Eventually([&] {
            seen_ += simulator_.TakeCommands();
            return seen_.contains(text);
        });
    }

    QTemporaryDir directory_;
    GatewaySimulator simulator_{kDevicePassword};
    std::unique_ptr<ConsoleApplication> console_;
    MessageBoxWatch boxes_;
    QStringList seen_;
    int port_ = 0;
};

TEST_F(VoipEndToEnd, ToneIsPlayedPushToTalkSendsOnlyWhileHeldAndClosingSwitchesTheRouteOff) {
    ASSERT_FALSE(Manager().UnavailableReason().size()) << Manager().UnavailableReason();

    // Connected and synchronised: the gateway is told where the console's audio goes.
    ASSERT_TRUE(WaitForCommand("N222 0 2 127.0.0.1")) << seen_.join(" | ").toStdString();
    EXPECT_TRUE(Manager().IsStreaming());

    // The tone arrives and the real sound output takes it from the ring (two seconds of it; how
    // fast and how late is measured by the VoIP benchmark).
    ASSERT_TRUE(Eventually([&] { return Manager().Playback().Playing(); }));
    const auto read_before = console_->Voip().Sound().BytesPlayed();
    EXPECT_TRUE(Eventually([&] {
        return console_->Voip().Sound().BytesPlayed() - read_before >= 2u * voip::kBytesPerSecond;
    })) << "the sound output took "
        << console_->Voip().Sound().BytesPlayed() - read_before << " bytes of the ring";
    bool tone = false;
    for (int i = 0; i + 1 < 2048; i += 2) {
        std::int16_t sample = 0;
        std::memcpy(&sample, Manager().Playback().Bytes() + i, 2);
        tone = tone || std::abs(sample) > 3000;
    }
    EXPECT_TRUE(tone) << "no tone in the playback ring";
    EXPECT_EQ(Manager().Counters().address, 0);
    EXPECT_EQ(Manager().Counters().fragment, 0);
    EXPECT_EQ(console_->Voip().ConnectionLabel(), QString("VoIP Connection: %1").arg(kGatewayHost));

    // Nothing is sent until push-to-talk is held, and nothing after it is let go.
    EXPECT_EQ(DatagramsFromConsole(), 0);
    auto* ptt = console_->MainWindow().findChild<QPushButton*>("btnPushToTalk");
    ASSERT_NE(ptt, nullptr);
    ptt->pressed();
    EXPECT_TRUE(Manager().IsCapturing());
    ASSERT_TRUE(Eventually([&] { return DatagramsFromConsole() >= 50; }, 5000))
        << "captured " << Manager().SentDatagrams() << " datagrams";
    // The microphone hears the sound output: the gateway's tone went through the real sink and
    // comes back as captured audio.
    EXPECT_TRUE(Eventually([&] { return DatagramsFromConsole("loud") >= 10; }, 5000))
        << DatagramsFromConsole("loud") << " of " << DatagramsFromConsole() << " carry sound";
    ptt->released();
    EXPECT_FALSE(Manager().IsCapturing());
    // Every datagram sent has arrived, and while half a second more of the tone is played (the
    // capture clock would have ticked dozens of times) none follows.
    const std::uint32_t sent_at_release = Manager().SentDatagrams();
    EXPECT_TRUE(Eventually([&] { return DatagramsFromConsole() == int(sent_at_release); }, 5000))
        << DatagramsFromConsole() << " of " << sent_at_release << " datagrams arrived";
    const auto played_at_release = console_->Voip().Sound().BytesPlayed();
    EXPECT_TRUE(Eventually([&] {
        return console_->Voip().Sound().BytesPlayed() - played_at_release >=
               voip::kBytesPerSecond / 2u;
    }));
    EXPECT_EQ(Manager().SentDatagrams(), sent_at_release);
    EXPECT_EQ(DatagramsFromConsole(), int(sent_at_release));

    // Datagrams of a stranger and oversize ones are counted, never played.
    const QJsonObject faults =
        simulator_.Request({{"cmd", "voip_faults"}, {"foreign", 1.0}, {"oversize", 1.0}})
            .value("faults")
            .toObject();
    ASSERT_EQ(faults.value("foreign").toDouble(), 1.0);
    ASSERT_EQ(faults.value("oversize").toDouble(), 1.0);
    EXPECT_TRUE(Eventually(
        [&] { return Manager().Counters().address > 10 && Manager().Counters().fragment > 10; },
        5000));
    ASSERT_TRUE(simulator_.Request({{"cmd", "voip_faults"}, {"foreign", 0.0}, {"oversize", 0.0}})
                    .value("ok")
                    .toBool());

    // Closing the main window switches the route off before the link closes.
    seen_.clear();
    console_->MainWindow().close();
    EXPECT_TRUE(WaitForCommand("N222 0 0")) << seen_.join(" | ").toStdString();
    EXPECT_FALSE(Manager().IsStreaming());
    EXPECT_TRUE(boxes_.Texts().isEmpty()) << boxes_.Texts().join(" | ").toStdString();
}

}  // namespace
