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
    // The gateway's file system (its settings file under mnt/permanent/settings).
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
    quint16 control_port_ = 0;
};
