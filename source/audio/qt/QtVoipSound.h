// The sound devices of the VoIP audio: the system's default output plays the playback ring (the
// sink pulls from it; the ring is the jitter buffer), the default input records into the capture
// ring (the source pushes into it). Without an output device VoIP is unavailable, not fatal.
#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QIODevice>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "source/audio/CaptureRing.h"
#include "source/audio/PlaybackRing.h"
#include "source/audio/VoipHooks.h"

class QAudioSink;
class QAudioSource;

// The sink's pull device: reads the ring from the play position on.
class PlaybackRingDevice final : public QIODevice {
public:
    explicit PlaybackRingDevice(PlaybackRing& ring) : ring_(ring) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    std::uint64_t BytesRead() const { return bytes_read_; }

protected:
    qint64 readData(char* data, qint64 max_size) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    PlaybackRing& ring_;
    std::uint64_t bytes_read_ = 0;
};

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

    bool PlaybackAvailable() const override { return sink_ != nullptr; }
    std::string UnavailableReason() const override { return reason_; }
    void StartCapture() override;
    void StopCapture() override;
    void StartOutput() override;
    void StopOutput() override;

    bool CaptureRunning() const;
    bool OutputRunning() const;
    const PlaybackRingDevice& PlaybackDevice() const { return playback_device_; }
    std::string OutputDeviceName() const;

    static QAudioFormat Format();

private:
    void Report(const QString& text);

    PlaybackRingDevice playback_device_;
    CaptureRingDevice capture_device_;
    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<QAudioSource> source_;
    QAudioDevice output_;
    std::string reason_;
    std::function<void(const std::string&)> errors_;
};
