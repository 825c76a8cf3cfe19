// The sound devices of the VoIP audio: the system's default output plays the playback ring (the
// ring is the jitter buffer), the default input records into the capture ring (the source pushes
// into it). Without an output device VoIP is unavailable, not fatal.
//
// The play position: a clock started with playback says how many bytes are due (16000 a second);
// every 20 ms the bytes due are taken from the ring's play position on and written to the sink,
// which was started with a short lead of silence. So the ring's read cursor is the play position:
// it starts at offset 0 and moves with the clock in 20 ms steps. What is heard follows it by what
// the sound server holds (at most its small buffer: what does not fit is dropped) plus the
// device's own latency. Ticks of 20 ms rather than 10 halve the console's wake-ups and the sound
// server's messages; a chunk is never placed against a later position than it met on arrival.
#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "source/audio/CaptureRing.h"
#include "source/audio/PlaybackRing.h"
#include "source/audio/VoipHooks.h"
#include "source/audio/qt/PlayClockListener.h"

class QAudioSink;
class QAudioSource;

// The source's push device: appends to the capture ring.
class CaptureRingDevice final : public QIODevice {
public:
    explicit CaptureRingDevice(CaptureRing& ring) : ring_(ring) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    CaptureRing& ring_;
};

class QtVoipSound final : public QObject, public VoipSound, public PlaybackOutput {
    Q_OBJECT
public:
    QtVoipSound(PlaybackRing& playback, CaptureRing& capture, QObject* parent = nullptr);
    ~QtVoipSound() override;

    // Panel 2 of the VoIP window: the sound devices' errors.
    void SetErrorListener(std::function<void(const std::string&)> listener) {
        errors_ = std::move(listener);
    }
    // Hears the play clock (the VoIP socket reads its datagrams on its ticks).
    void SetClockListener(PlayClockListener* listener) { clock_listener_ = listener; }

    bool PlaybackAvailable() const override { return sink_ != nullptr; }
    std::string UnavailableReason() const override { return reason_; }
    void StartCapture() override;
    void StopCapture() override;
    void StartOutput() override;
    void StopOutput() override;

    bool CaptureRunning() const;
    bool OutputRunning() const;
    // Bytes taken from the ring for the sound output since start-up.
    std::uint64_t BytesPlayed() const { return bytes_played_; }
    // Of those, the bytes the sink had no room for (dropped, never heard).
    std::uint64_t BytesNotTaken() const { return bytes_not_taken_; }
    // Bytes the sound server holds and has not played yet: how far what is heard lags the play
    // position (the device's own latency comes on top).
    std::int64_t BytesQueuedInSink() const;
    std::string OutputDeviceName() const;

    static QAudioFormat Format();

    static constexpr std::int64_t kLeadBytes = 4 * voip::kChunkBytes;  // 32 ms
    static constexpr int kFeedIntervalMs = 20;

private:
    void Report(const QString& text);
    void Feed();

    PlaybackRing& playback_;
    CaptureRingDevice capture_device_;
    QIODevice* output_device_ = nullptr;  // the sink's, while it runs
    QTimer feed_timer_;
    QElapsedTimer clock_;
    std::uint64_t bytes_played_ = 0;
    std::uint64_t bytes_not_taken_ = 0;
    std::int64_t bytes_since_start_ = 0;  // taken from the ring since playback started
    std::int64_t bytes_written_ = 0;      // handed to the sink since it started, lead included
    std::array<std::uint8_t, voip::kRingBytes> feed_buffer_{};
    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<QAudioSource> source_;
    QAudioDevice output_;
    std::string reason_;
    std::function<void(const std::string&)> errors_;
    PlayClockListener* clock_listener_ = nullptr;
};
