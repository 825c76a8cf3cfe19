// QAudioSink / QAudioSource over the VoIP rings.
#include "source/audio/qt/QtVoipSound.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <algorithm>

#include "source/audio/VoipAudioFormat.h"

Q_LOGGING_CATEGORY(lcVoipSound, "zoratovix.voip.sound")

namespace {

// The latency asked of the sound server. The buffer it then keeps (80 ms for this request) is
// the most that what is heard may lag the play position; it leaves room for a late tick. (The
// server's default of 500 ms left the voice a quarter of a second late.)
constexpr int kSinkBufferBytes = 15 * voip::kChunkBytes;  // 120 ms
constexpr int kSourceBufferBytes = 2 * voip::kChunkBytes;

}  // namespace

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
    : QObject(parent), playback_(playback), capture_device_(capture) {
    feed_timer_.setTimerType(Qt::PreciseTimer);
    feed_timer_.setInterval(kFeedIntervalMs);
    connect(&feed_timer_, &QTimer::timeout, this, &QtVoipSound::Feed);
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
    if (!sink_ || output_device_ != nullptr) {
        return;
    }
    // The clock starts when playback is asked for (the first chunk came), not after the sound
    // server answered, so the play position keeps its distance to the chunks that follow.
    clock_.start();
    bytes_since_start_ = 0;
    output_device_ = sink_->start();
    if (output_device_ == nullptr) {
        Report(QStringLiteral("The sound output could not be started."));
        return;
    }
    // The sink starts with the lead as silence, so the play position starts at the ring's offset
    // 0 and then moves exactly with the clock.
    feed_buffer_.fill(0);
    bytes_written_ = std::max<qint64>(
        output_device_->write(reinterpret_cast<const char*>(feed_buffer_.data()), kLeadBytes), 0);
    feed_timer_.start();
    if (clock_listener_ != nullptr) {
        clock_listener_->OnPlayClockStarted();
    }
}

void QtVoipSound::StopOutput() {
    const bool was_running = output_device_ != nullptr;
    feed_timer_.stop();
    output_device_ = nullptr;
    if (sink_) {
        sink_->stop();
    }
    if (was_running && clock_listener_ != nullptr) {
        clock_listener_->OnPlayClockStopped();
    }
}

// Takes what the clock says is due from the ring and hands it to the sink.
void QtVoipSound::Feed() {
    if (output_device_ == nullptr) {
        return;
    }
    // Chunks that arrived since the last tick are placed first, against the play position they
    // would have met on arrival.
    if (clock_listener_ != nullptr) {
        clock_listener_->OnPlayClockTick();
    }
    if (output_device_ == nullptr) {
        return;
    }
    const std::int64_t due = clock_.elapsed() * voip::kBytesPerSecond / 1000 - bytes_since_start_;
    // The play position follows the clock whatever the sink takes: like a sound card's cursor it
    // never waits. What the sink has no room for is lost (counted), not delayed: when the sound
    // server already holds its whole buffer (it stalled, or its clock is slower than ours), this
    // tick's bytes are dropped whole, so what is heard never falls further behind the play
    // position than that buffer, and the queue settles a tick lower.
    const std::int64_t count =
        std::clamp<std::int64_t>(due, 0, feed_buffer_.size()) & ~std::int64_t{1};
    if (count == 0) {
        return;
    }
    const std::size_t read = playback_.Read(feed_buffer_.data(), static_cast<std::size_t>(count));
    const bool fits = sink_->bytesFree() >= static_cast<qsizetype>(read);
    const qint64 taken =
        fits ? std::max<qint64>(
                   output_device_->write(reinterpret_cast<const char*>(feed_buffer_.data()),
                                         static_cast<qint64>(read)),
                   0)
             : 0;
    bytes_not_taken_ += read - static_cast<std::uint64_t>(taken);
    bytes_written_ += taken;
    bytes_played_ += read;
    bytes_since_start_ += static_cast<std::int64_t>(read);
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

std::int64_t QtVoipSound::BytesQueuedInSink() const {
    if (!sink_ || output_device_ == nullptr) {
        return 0;
    }
    // Written since the sink started, less what it reports as played.
    const std::int64_t played = sink_->processedUSecs() * voip::kBytesPerSecond / 1000000;
    return std::max<std::int64_t>(bytes_written_ - played, 0);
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
