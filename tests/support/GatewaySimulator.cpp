// Child process and control-port client of the gateway simulator.
#include "tests/support/GatewaySimulator.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

// Both limits are in milliseconds: one for starting and connecting, one for each control-port
// reply.
constexpr int kStartTimeoutMs = 20000;
constexpr int kReplyTimeoutMs = 20000;

}  // namespace

// Only stores the password; nothing runs until Start.
GatewaySimulator::GatewaySimulator(std::string password) : password_(std::move(password)) {}

// Ends the child process whenever the object goes, even after a failed or missing Start.
GatewaySimulator::~GatewaySimulator() {
    Stop();
}

// Steps run in order: write the password file, start the interpreter on the script, read its
// LISTENING line to learn the ports, then connect the control port. Any failed step stores a
// reason in error_ and returns false.
bool GatewaySimulator::Start(const QStringList& extra_arguments) {
    if (!directory_.isValid()) {
        error_ = "no temporary directory";
        return false;
    }
    // The password goes through a file so it never shows in the process list.
    const QString password_file = directory_.filePath("device-password");
    QFile file(password_file);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write((password_ + "\n").c_str()) != static_cast<qint64>(password_.size() + 1)) {
        error_ = "cannot write the password file";
        return false;
    }
    file.close();

    QStringList arguments{ZT_SIMULATOR_SCRIPT,
                          "--host",
                          "127.0.0.1",
                          "--state-dir",
                          directory_.filePath("state"),
                          "--password-file",
                          password_file,
                          "--reset-seconds",
                          "0.3",
                          "--autoboot-seconds",
                          "0.1"};
    arguments += extra_arguments;
    // Separate channels keep stderr out of the stdout lines parsed for LISTENING; Diagnostics
    // reads stderr on its own.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(ZT_PYTHON_EXECUTABLE, arguments);
    if (!process_.waitForStarted(kStartTimeoutMs)) {
        error_ = "the simulator did not start: " + process_.errorString().toStdString();
        return false;
    }
    return ReadListeningLine() && ConnectControlPort();
}

bool GatewaySimulator::ReadListeningLine() {
    // For example, "LISTENING telnet=4001 ftp=4002 control=4003 serial=/dev/pts/5" gives ports
    // 4001, 4002 and 4003 and the device /dev/pts/5. The serial part is optional, and any line
    // that does not match is discarded.
    static const QRegularExpression listening(R"(^LISTENING telnet=(\d+) ftp=(\d+) control=(\d+))");
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        while (process_.canReadLine()) {
            const QString line = QString::fromLatin1(process_.readLine()).trimmed();
            const QRegularExpressionMatch match = listening.match(line);
            if (match.hasMatch()) {
                telnet_port_ = static_cast<quint16>(match.captured(1).toUInt());
                ftp_port_ = static_cast<quint16>(match.captured(2).toUInt());
                control_port_ = static_cast<quint16>(match.captured(3).toUInt());
                static const QRegularExpression serial(R"( serial=(\S+))");
                const QRegularExpressionMatch device = serial.match(line);
                if (device.hasMatch()) {
                    serial_device_ = device.captured(1).toStdString();
                }
                return true;
            }
        }
        // A process that has already ended can no longer print the line, so the wait stops early
        // and reports its stderr. Otherwise it polls in 100 ms steps until the deadline.
        if (process_.state() == QProcess::NotRunning) {
            error_ = "the simulator ended before listening: " + Diagnostics();
            return false;
        }
        process_.waitForReadyRead(100);
    }
    error_ = "no LISTENING line from the simulator: " + Diagnostics();
    return false;
}

bool GatewaySimulator::ConnectControlPort() {
    // Uses the port taken from the LISTENING line, so this must run after ReadListeningLine
    // succeeds.
    control_.connectToHost(QHostAddress::LocalHost, control_port_);
    if (!control_.waitForConnected(kStartTimeoutMs)) {
        error_ = "control port: " + control_.errorString().toStdString();
        return false;
    }
    return true;
}

void GatewaySimulator::Stop() {
    // The control socket is dropped first. When the process is not running, Stop returns here, so
    // a second call does nothing more.
    control_.abort();
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    // Allows 10 s for a clean end, then kills and waits up to 5 s more.
    process_.terminate();  // SIGTERM: the simulator closes its ports and ends
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

// One compact JSON object per line in each direction, and the reply is the next full line. No
// reply before the deadline, a dropped connection, or a reply that is not an object all give an
// object with ok false and an error text.
QJsonObject GatewaySimulator::Request(const QJsonObject& request) {
    QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact);
    line += '\n';
    control_.write(line);
    QDeadlineTimer deadline(kReplyTimeoutMs);
    while (!control_.canReadLine()) {
        if (deadline.hasExpired() || control_.state() != QAbstractSocket::ConnectedState) {
            return {{"ok", false}, {"error", "no reply from the control port"}};
        }
        control_.waitForReadyRead(100);
    }
    QJsonParseError parse_error;
    const QJsonDocument reply = QJsonDocument::fromJson(control_.readLine(), &parse_error);
    if (!reply.isObject()) {
        return {{"ok", false}, {"error", "unreadable reply: " + parse_error.errorString()}};
    }
    return reply.object();
}

// A failed request carries no "value", so Get then returns an undefined QJsonValue.
QJsonValue GatewaySimulator::Get(const QString& name) {
    return Request({{"cmd", "get"}, {"name", name}}).value("value");
}

QJsonValue GatewaySimulator::Get(const QString& name, int index) {
    return Request({{"cmd", "get"}, {"name", name}, {"index", index}}).value("value");
}

// The reply is dropped, so a refused set goes unreported.
void GatewaySimulator::Set(const QString& name, int index, const QJsonValue& value) {
    Request({{"cmd", "set"}, {"name", name}, {"index", index}, {"value", value}});
}

QJsonObject GatewaySimulator::Dump() {
    return Request({{"cmd", "dump"}}).value("state").toObject();
}

// Entries held back by an earlier CommandsBeforeMarker come first, then the fresh log. The request
// clears the log on the simulator's side, so no entry is returned twice.
QJsonArray GatewaySimulator::TakeCommandLog() {
    QJsonArray log = std::exchange(held_back_, {});
    for (const QJsonValue& entry :
         Request({{"cmd", "log"}, {"clear", true}}).value("commands").toArray()) {
        log.append(entry);
    }
    return log;
}

std::optional<QStringList> GatewaySimulator::CommandsBeforeMarker(
    const std::function<void(const std::string&)>& write, int timeout_ms) {
    // The counter makes each marker tag differ from every earlier one, so an old marker cannot end
    // this wait.
    const QString tag = QStringLiteral("N223 marker-%1").arg(++markers_sent_);
    write("!" + tag.toStdString() + "!");
    QJsonArray log;
    QDeadlineTimer deadline(timeout_ms);
    while (true) {
        for (const QJsonValue& entry : TakeCommandLog()) {
            log.append(entry);
        }
        const auto marker = std::find_if(log.begin(), log.end(), [&](const QJsonValue& entry) {
            return entry.toObject().value("text").toString() == tag;
        });
        if (marker != log.end()) {
            const QString source = (*marker).toObject().value("source").toString();
            QStringList before;
            for (auto it = log.begin(); it != marker; ++it) {
                const QJsonObject entry = it->toObject();
                const QString text = entry.value("text").toString();
                // Only entries from the marker's own source are kept, and entries whose trimmed
                // text is exactly "N223" are left out. Entries after the marker are held back for
                // the next take.
                if (entry.value("source").toString() == source && text.trimmed() != "N223") {
                    before << text;
                }
            }
            for (auto it = marker + 1; it != log.end(); ++it) {
                held_back_.append(*it);
            }
            return before;
        }
        // On timeout every collected entry is held back, so the next take still sees it.
        if (deadline.hasExpired()) {
            held_back_ = log;
            return std::nullopt;
        }
        // A local event loop rather than a sleep, so timers and sockets in this thread keep
        // running between polls.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Keeps only each entry's text, dropping its source.
QStringList GatewaySimulator::TakeCommands() {
    QStringList texts;
    for (const QJsonValue& entry : TakeCommandLog()) {
        texts << entry.toObject().value("text").toString();
    }
    return texts;
}

// The extra fields are copied first, so cmd and kind overwrite any keys of the same name in extra.
QJsonObject GatewaySimulator::Fault(const QString& kind, const QJsonObject& extra) {
    QJsonObject request = extra;
    request.insert("cmd", "fault");
    request.insert("kind", kind);
    return Request(request);
}

// stderr accumulates: each call appends what arrived since the last one and returns all of it so
// far.
std::string GatewaySimulator::Diagnostics() {
    stderr_text_ += process_.readAllStandardError().toStdString();
    return stderr_text_;
}
