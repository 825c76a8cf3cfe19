// The gateway simulator as a child process for the integration and end-to-end tests: started on
// free loopback ports with its own state directory and password file, driven through its JSON
// control port, and stopped with SIGTERM when the object goes away.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>

class GatewaySimulator {
public:
    explicit GatewaySimulator(std::string password = "it-Pw#42");
    ~GatewaySimulator();
    GatewaySimulator(const GatewaySimulator&) = delete;
    GatewaySimulator& operator=(const GatewaySimulator&) = delete;

    // Starts the simulator and waits for its LISTENING line; false with Error() set otherwise.
    bool Start(const QStringList& extra_arguments = {});
    void Stop();
    const std::string& Error() const { return error_; }

    quint16 TelnetPort() const { return telnet_port_; }
    quint16 FtpPort() const { return ftp_port_; }
    // The pseudo-terminal of the serial console (started with --serial-pty).
    const std::string& SerialDevice() const { return serial_device_; }
    const std::string& DevicePassword() const { return password_; }
    // The gateway's file system on disk (settings file, FTP root, DVR tracks, USB drive, the flash
    // partition "dev/mtdblock3").
    QString StateDirectory() const { return directory_.filePath("state"); }

    // One control-port request; the reply object, or one with "ok" false and the reason in
    // "error" when the simulator did not answer.
    QJsonObject Request(const QJsonObject& request);
    QJsonValue Get(const QString& name);
    QJsonValue Get(const QString& name, int index);
    void Set(const QString& name, int index, const QJsonValue& value);
    // Every variable by name.
    QJsonObject Dump();
    // The texts of the commands received since the last clearing, oldest first (with their source
    // label), and clears the log.
    QJsonArray TakeCommandLog();
    // The same, the texts only.
    QStringList TakeCommands();
    // Proves what a console has sent up to now: `write` puts a ping with a unique tag on the
    // console's own link (raw text) after the actions under test; the link is one ordered stream,
    // so once the gateway has logged the tag, everything written before it has arrived. Runs the
    // event loop while it waits. Returns what that connection sent before the tag, its keep-alive
    // pings left out, and clears it from the log (what came after the tag stays); nothing when
    // the tag did not arrive in time.
    std::optional<QStringList> CommandsBeforeMarker(
        const std::function<void(const std::string&)>& write, int timeout_ms = 30000);
    // A fault on every connection; extra fields (count, on ...) as the control port takes them.
    QJsonObject Fault(const QString& kind, const QJsonObject& extra = {});
    // The simulator's stderr so far, for failure messages.
    std::string Diagnostics();

private:
    bool ReadListeningLine();
    bool ConnectControlPort();

    QTemporaryDir directory_;
    QProcess process_;
    QTcpSocket control_;
    std::string password_;
    std::string error_;
    std::string stderr_text_;
    quint16 telnet_port_ = 0;
    quint16 ftp_port_ = 0;
    std::string serial_device_;
    // Log entries taken while looking for a marker that came after it, for the next taking.
    QJsonArray held_back_;
    int markers_sent_ = 0;
    quint16 control_port_ = 0;
};
