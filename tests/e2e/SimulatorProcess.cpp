// Starting, driving and stopping the simulator for the console's end-to-end tests.
#include "tests/e2e/SimulatorProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

// Keeps the password only in memory; Start writes it to a file in the temporary directory, and the
// child process gets just the path to that file.
SimulatorProcess::SimulatorProcess(QString password) : password_(std::move(password)) {}

// Stopping here means a test that returns early or fails an assertion still ends the child and
// closes the control socket when the object goes out of scope.
SimulatorProcess::~SimulatorProcess() {
    Stop();
}

bool SimulatorProcess::Start(const QStringList& extra_arguments) {
    // QTemporaryDir creates its directory when it is constructed, and it can fail. Without it
    // there is nowhere to put the password file or the state directory, so Start stops here with
    // Error() set.
    if (!directory_.isValid()) {
        error_ = "no temporary directory";
        return false;
    }
    // The password goes through a file so it never shows in the process list.
    QFile password_file(directory_.filePath("device-password"));
    if (!password_file.open(QIODevice::WriteOnly)) {
        error_ = "cannot write the password file";
        return false;
    }
    // The password is written as UTF-8 and ends with a newline. The file is closed before the
    // process starts, so the child reads its full contents.
    password_file.write(password_.toUtf8() + "\n");
    password_file.close();

    // The script path and interpreter path come from build-time macros. The simulator listens on
    // loopback, keeps its state under the temporary directory, and uses short reset and autoboot
    // delays so tests that reset the device do not wait long.
    QStringList arguments{QStringLiteral(ZT_SIMULATOR_SCRIPT),
                          "--host",
                          "127.0.0.1",
                          "--state-dir",
                          directory_.filePath("state"),
                          "--password-file",
                          password_file.fileName(),
                          "--reset-seconds",
                          "0.3",
                          "--autoboot-seconds",
                          "0.1"};
    // Extra arguments come after the defaults, so a test can add options without rebuilding the
    // fixed list.
    arguments += extra_arguments;
    // Merging stderr into stdout lets the search for the LISTENING line, and the output shown in
    // failure messages, see everything the child printed.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral(ZT_PYTHON_PATH), arguments);
    if (!process_.waitForStarted(10000)) {
        error_ = "the simulator did not start: " + process_.errorString();
        return false;
    }
    // The regex is static, so it is compiled once across all instances. Its three captures give
    // the telnet, FTP and control ports, in that order, from the line the simulator prints once
    // its sockets are open.
    static const QRegularExpression listening(R"(LISTENING telnet=(\d+) ftp=(\d+) control=(\d+))");
    const QDeadlineTimer deadline(20000);
    // The loop waits at most 20 seconds in total. Each wait lasts at most 200 ms, so the loop
    // notices quickly when the child has exited. The whole accumulated output is matched again on
    // every pass, so a LISTENING line that arrives split across two reads is still found.
    while (!deadline.hasExpired()) {
        process_.waitForReadyRead(200);
        output_ += process_.readAll();
        const auto match = listening.match(QString::fromUtf8(output_));
        if (match.hasMatch()) {
            telnet_port_ = match.captured(1).toInt();
            ftp_port_ = match.captured(2).toInt();
            control_port_ = match.captured(3).toInt();
            // The control connection can only be opened after the port has been parsed. Request,
            // Get, Set, TakeCommands and Fault all depend on this socket.
            control_.connectToHost("127.0.0.1", static_cast<quint16>(control_port_));
            if (!control_.waitForConnected(5000)) {
                error_ = "control port: " + control_.errorString();
                return false;
            }
            return true;
        }
        // A child that has exited will never print the line, so the loop stops before the
        // deadline. Output already read is kept for the error text.
        if (process_.state() == QProcess::NotRunning) {
            break;
        }
    }
    error_ = "no LISTENING line; output:\n" + QString::fromUtf8(output_);
    return false;
}

void SimulatorProcess::Stop() {
    // abort drops the control connection at once, without flushing pending writes. This lets Stop
    // run even when a request is still waiting.
    control_.abort();
    if (process_.state() != QProcess::NotRunning) {
        // On Unix, terminate sends SIGTERM so the simulator can shut down cleanly. If it is still
        // running after 5 seconds, kill forces it to stop, followed by a short wait so the process
        // is reaped.
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
}

// Anything the child printed since the last read is appended first, so the returned text includes
// output produced after Start returned.
QString SimulatorProcess::Output() {
    output_ += process_.readAll();
    return QString::fromUtf8(output_);
}

QJsonObject SimulatorProcess::Request(const QJsonObject& request) {
    // Each request is one line of compact JSON with a trailing newline, and the simulator answers
    // each one with a single line.
    control_.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + "\n");
    control_.waitForBytesWritten(5000);
    QByteArray line;
    const QDeadlineTimer deadline(10000);
    // Reading continues until the collected bytes end in a newline or 10 seconds have passed. A
    // failed 200 ms wait just loops again until the deadline, so a silent simulator makes this
    // call block for the full 10 seconds.
    while (!line.endsWith('\n') && !deadline.hasExpired()) {
        if (!control_.canReadLine() && !control_.waitForReadyRead(200)) {
            continue;
        }
        line += control_.readLine();
    }
    // An empty or cut-off line, or a reply that is not a JSON object, fails this check and
    // produces the fallback object instead.
    const QJsonDocument reply = QJsonDocument::fromJson(line);
    if (!reply.isObject()) {
        return {{"ok", false}, {"error", "no answer from the control port"}};
    }
    return reply.object();
}

// When the request fails, the fallback object has no "value" key, so the caller gets an undefined
// QJsonValue rather than an error.
QJsonValue SimulatorProcess::Get(const QString& name) {
    return Request({{"cmd", "get"}, {"name", name}}).value("value");
}

QJsonValue SimulatorProcess::Get(const QString& name, int index) {
    return Request({{"cmd", "get"}, {"name", name}, {"index", index}}).value("value");
}

// The reply is discarded, so a refused set is only visible through a later Get.
void SimulatorProcess::Set(const QString& name, int index, const QJsonValue& value) {
    Request({{"cmd", "set"}, {"name", name}, {"index", index}, {"value", value}});
}

QStringList SimulatorProcess::TakeCommands() {
    QStringList texts;
    // The request also asks the simulator to clear its log, so each call returns only the commands
    // received since the previous call. A reply without a "commands" array gives an empty list.
    const QJsonArray log = Request({{"cmd", "log"}, {"clear", true}}).value("commands").toArray();
    for (const QJsonValue& entry : log) {
        texts << entry.toObject().value("text").toString();
    }
    return texts;
}

QJsonObject SimulatorProcess::Fault(const QString& kind, const QJsonObject& extra) {
    // The caller's extra fields are copied first, so "cmd" and "kind" always override any keys
    // with the same names in extra.
    QJsonObject request = extra;
    request.insert("cmd", "fault");
    request.insert("kind", kind);
    return Request(request);
}
