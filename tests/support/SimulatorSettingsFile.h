// The settings file of a console that connects by telnet to the gateway simulator, for the tests
// that run the whole console.
#pragma once

#include <QFile>
#include <QString>

// One saved connection to `host` with the device password, no update check at start-up; `extra`
// (whole sections) is appended.
inline bool WriteSimulatorSettings(const QString& path, const QString& password,
                                   const QString& host = QStringLiteral("127.0.0.1"),
                                   const QString& extra = QString()) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return false;
    }
    const QString text = QStringLiteral(
                             "[SavedConnectionsSection]\nItemIndex=0\nDescription0=Simulator\n"
                             "DeviceLayer0=dlWinsock\nIP0=%1\nComPort0=1\nBaudRate0=8\n"
                             "Pwd0=%2\nPwdEn0=1\n[GeneralSection]\nCheckForUpdatesOnStartUp=0\n")
                             .arg(host, password) +
                         extra;
    return file.write(text.toUtf8()) == text.toUtf8().size();
}
