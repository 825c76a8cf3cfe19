// The real device mirror and the real encoder over a fake command sink for the settings windows,
// and a watcher that answers the message boxes they show.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DeviceMirrorSettings.h"
#include "source/mirror/DeviceMirror.h"
#include "tests/support/FakeCommandSink.h"
#include "zir_345/PersistenceBuffer.h"

// Closes every message box shown while it lives, keeping its text.
class MessageBoxCloser {
public:
    MessageBoxCloser() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->isVisible()) {
                texts.push_back(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        timer_.start();
    }
    std::vector<QString> texts;

private:
    QTimer timer_;
};

class PortConfigWindowsTest : public ::testing::Test {
protected:
    void Read(std::string_view text) { mirror->ReadPersistentText(text.data(), text.size()); }
    std::vector<std::string> Sent() const { return sink.Texts(); }
    std::vector<std::string> TakeSent() {
        std::vector<std::string> texts = sink.Texts();
        sink.Clear();
        return texts;
    }

    MessageBoxCloser message_boxes;
    std::unique_ptr<DeviceMirror> mirror = std::make_unique<DeviceMirror>();
    DeviceMirrorSettings mirrored{*mirror};
    FakeCommandSink sink;
    PersistenceBuffer buffer;
    CommandEncoder encoder{sink, mirrored, buffer};
};
