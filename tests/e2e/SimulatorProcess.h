// The gateway simulator as a child process: free loopback ports, its own state directory and
// device password, driven through its JSON control port, stopped with SIGTERM at the end.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTcpSocket>
#include <QTemporaryDir>

class SimulatorProcess {
public:
    explicit SimulatorProcess(QString password);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // Starts it and waits for the LISTENING line; false with Error() set otherwise.
    bool Start(const QStringList& extra_arguments = {});
    void Stop();
    QString Error() const { return error_; }
    QString Output();

    int TelnetPort() const { return telnet_port_; }
    int FtpPort() const { return ftp_port_; }

    // One control-port request; on no answer an object with "ok" false and "error".
    QJsonObject Request(const QJsonObject& request);
    QJsonValue Get(const QString& name);
    QJsonValue Get(const QString& name, int index);
    void Set(const QString& name, int index, const QJsonValue& value);
    // Received command texts since the last call, oldest first; the log is cleared.
    QStringList TakeCommands();
    QJsonObject Fault(const QString& kind, const QJsonObject& extra = {});

private:
    QTemporaryDir directory_;
    QProcess process_;
    QTcpSocket control_;
    QString password_;
    QString error_;
    QByteArray output_;
    int telnet_port_ = 0;
    int ftp_port_ = 0;
    int control_port_ = 0;
};
