// QAudioSink / QAudioSource over the VoIP rings.
#include "source/audio/qt/QtVoipSound.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QLoggingCategory>
#include <QMediaDevices>

#include "source/audio/VoipAudioFormat.h"

Q_LOGGING_CATEGORY(lcVoipSound, "zoratovix.voip.sound")

namespace {

// What the sink holds beyond the ring's play position: small, so the ring stays the jitter buffer.
constexpr int kSinkBufferBytes = 4 * voip::kChunkBytes;
constexpr int kSourceBufferBytes = 2 * voip::kChunkBytes;

}  // namespace

qint64 PlaybackRingDevice::bytesAvailable() const {
    return (ring_.Playing() ? voip::kRingBytes : 0) + QIODevice::bytesAvailable();
}

qint64 PlaybackRingDevice::readData(char* data, qint64 max_size) {
    const std::size_t read =
        ring_.Read(reinterpret_cast<std::uint8_t*>(data), static_cast<std::size_t>(max_size));
    bytes_read_ += read;
    return static_cast<qint64>(read);
}

qint64 CaptureRingDevice::writeData(const char* data, qint64 size) {
    ring_.Write(reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size));
    return size;
}

QAudioFormat QtVoipSound::Format() {
    QAudioFormat format;
    format.setSampleRate(voip::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

QtVoipSound::QtVoipSound(PlaybackRing& playback, CaptureRing& capture, QObject* parent)
    : QObject(parent), playback_device_(playback), capture_device_(capture) {
    output_ = QMediaDevices::defaultAudioOutput();
    if (output_.isNull()) {
        reason_ = "No sound output device was found, so VoIP is not available.";
        qCWarning(lcVoipSound) << "no audio output device: VoIP unavailable";
        return;
    }
    sink_ = std::make_unique<QAudioSink>(output_, Format());
    sink_->setBufferSize(kSinkBufferBytes);
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State) {
        if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) {
            Report(QStringLiteral("Sound output error %1").arg(int(sink_->error())));
        }
    });
    playback_device_.open(QIODevice::ReadOnly);

    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull()) {
        qCWarning(lcVoipSound) << "no audio input device: push-to-talk audio is not sent";
    } else {
        source_ = std::make_unique<QAudioSource>(input, Format());
        source_->setBufferSize(kSourceBufferBytes);
        capture_device_.open(QIODevice::WriteOnly);
    }
    qCInfo(lcVoipSound) << "output" << output_.description() << "input"
                        << (input.isNull() ? QString("none") : input.description());
}

QtVoipSound::~QtVoipSound() {
    if (source_) {
        source_->stop();
    }
    if (sink_) {
        sink_->stop();
    }
}

std::string QtVoipSound::OutputDeviceName() const {
    return output_.description().toStdString();
}

void QtVoipSound::StartOutput() {
    if (sink_ && sink_->state() != QAudio::ActiveState) {
        sink_->start(&playback_device_);
    }
}

void QtVoipSound::StopOutput() {
    if (sink_) {
        sink_->stop();
    }
}

void QtVoipSound::StartCapture() {
    if (source_ && source_->state() != QAudio::ActiveState) {
        source_->start(&capture_device_);
    }
}

void QtVoipSound::StopCapture() {
    if (source_) {
        source_->stop();
    }
}

bool QtVoipSound::CaptureRunning() const {
    return source_ && source_->state() == QAudio::ActiveState;
}

bool QtVoipSound::OutputRunning() const {
    return sink_ && (sink_->state() == QAudio::ActiveState || sink_->state() == QAudio::IdleState);
}

void QtVoipSound::Report(const QString& text) {
    qCWarning(lcVoipSound) << text;
    if (errors_) {
        errors_(text.toStdString());
    }
}
