// The real device mirror and the real encoder over a fake command sink, and a way to act on the
// next modal window (prompts and message boxes run nested event loops).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "source/access/DeviceMirrorAccess.h"
#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DeviceMirrorSettings.h"
#include "source/mirror/DeviceMirror.h"
#include "tests/support/FakeCommandSink.h"
#include "zir_345/PersistenceBuffer.h"

// Runs action on the next modal widget of type T once it is the active modal widget.
template <class T>
void WhenModal(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (widget == nullptr || !widget->isVisible()) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        action(widget);
    });
    timer->start();
}

// Answers every message box shown while it lives, keeping its text; the answer is the front of
// answers, or OK once they are used up.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            texts.push_back(box->text());
            QMessageBox::StandardButton answer = QMessageBox::Ok;
            if (!answers.empty()) {
                answer = answers.front();
                answers.erase(answers.begin());
            }
            box->button(answer)->click();
        });
        timer_.start();
    }

    std::vector<QString> texts;
    std::vector<QMessageBox::StandardButton> answers;

private:
    QTimer timer_;
};

class AccessWindowsTest : public ::testing::Test {
protected:
    void Read(std::string_view text) { mirror->ReadPersistentText(text.data(), text.size()); }

    std::vector<std::string> SentTexts() const {
        std::vector<std::string> texts;
        for (const auto& command : sink.sent) {
            texts.push_back(command.text);
        }
        return texts;
    }

    MessageBoxAnswerer message_boxes;
    std::unique_ptr<DeviceMirror> mirror = std::make_unique<DeviceMirror>();
    DeviceMirrorSettings mirrored{*mirror};
    DeviceMirrorAccessSettings access_settings{*mirror};
    DeviceMirrorCommandSettings command_settings{*mirror};
    FakeCommandSink sink;
    PersistenceBuffer buffer;
    CommandEncoder encoder{sink, mirrored, buffer};
};
