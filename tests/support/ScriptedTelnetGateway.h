// A small scripted gateway on a loopback TCP port for tests and benchmarks that need a real socket:
// it logs the console in, starts the client, reports the command source, answers the
// synchronisation request and pings. The report and ping texts come from the caller.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "zir_345/crc.h"

class ScriptedTelnetGateway {
public:
    struct Script {
        std::string greeting = "\r\nblackfin login: ";
        // The full report sent after the sequence request that follows "N215 "; the gateway's
        // running remote-logging CRC is handed in so blocks can carry it.
        std::function<std::string(crc_t&)> report;
        // What a ping gets before the prompt (nothing by default).
        std::function<std::string(crc_t&)> ping_answer;
    };

    explicit ScriptedTelnetGateway(Script script) : script_(std::move(script)) {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
    }
    // The port listened on, 0 when none could be had.
    quint16 Listen() {
        return server_.listen(QHostAddress::LocalHost, 0) ? server_.serverPort() : 0;
    }

    int pings = 0;
    std::string password_seen;

private:
    void Accept() {
        socket_.reset(server_.nextPendingConnection());
        received_.clear();
        QObject::connect(socket_.get(), &QTcpSocket::readyRead, socket_.get(), [this] { Read(); });
        Send(script_.greeting);
    }
    void Send(const std::string& text) {
        socket_->write(text.data(), static_cast<qint64>(text.size()));
    }
    // Tokens are taken from the front of what arrived, wherever TCP split or joined the writes;
    // anything else ending in a line break is the password.
    void Read() {
        const QByteArray data = socket_->readAll();
        received_.append(data.constData(), static_cast<std::size_t>(data.size()));
        static const std::regex command(
            "^(root\\r\\n|client no-carriage-returns\\r\\n|!N214 [01]!|!N215 !|N236 \\d+!|"
            "!N223 !|[^\\r\\n!]*\\r\\n|\\r)");
        std::smatch match;
        while (std::regex_search(received_, match, command)) {
            const std::string token = match[1];
            received_.erase(0, token.size());
            if (token == "root\r\n") {
                Send("Password: ");
            } else if (token == "client no-carriage-returns\r\n") {
                Send("client started\nZORA>");
            } else if (token == "!N214 1!") {
                Send("Remote logging on for (telnet 1).\nZORA>");
            } else if (token.rfind("N236 ", 0) == 0) {
                Send(script_.report(crc_) + "\nZORA>");
            } else if (token == "!N223 !") {
                ++pings;
                Send((script_.ping_answer ? script_.ping_answer(crc_) : std::string()) + "\nZORA>");
            } else if (token.back() == '\n') {
                password_seen = token.substr(0, token.size() - 2);
                Send("\r\nroot:/> ");
            }
        }
    }

    Script script_;
    QTcpServer server_;
    std::unique_ptr<QTcpSocket> socket_;
    std::string received_;
    crc_t crc_;  // the gateway's running remote-logging CRC
};
