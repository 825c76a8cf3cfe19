// The main window's commands through the real CommandEncoder over the real mirror: the texts the
// link is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DeviceMirrorSettings.h"
#include "source/mirror/DeviceMirror.h"
#include "zir_345/PersistenceBuffer.h"

namespace {

class TextSink final : public CommandSink {
public:
    std::vector<std::string> texts;
    bool enabled = true;
    void SendCommand(std::string_view text, bool) override {
        if (enabled) {
            texts.emplace_back(text);
        }
    }
    bool SendingEnabled() const override { return enabled; }
    void SetSendingEnabled(bool on) override { enabled = on; }
};

TEST(EncoderAdaptor, EveryMainWindowCommandHasItsText) {
    DeviceMirror mirror;
    DeviceMirrorSettings settings(mirror);
    PersistenceBuffer buffer;
    TextSink sink;
    CommandEncoder encoder(sink, settings, buffer);

    encoder.Patch(0, 0, 0, 2, "03");
    encoder.Patch(5, 0, 0, 0, "012");
    encoder.SelectGroupSet(6);
    encoder.RenameGroupSet(3, "Night shift");
    encoder.ResetPortTimeout(3);
    encoder.SelectDestination(2, 10);
    encoder.PttOn(5, 2);
    encoder.PttOff(5);
    encoder.EditPageMacro(7, 9, "2,5");
    encoder.EditPageMacro(7, 8, "2");
    encoder.SaveSettings();
    encoder.ResetGateway();
    EXPECT_EQ(sink.texts,
              (std::vector<std::string>{"N017 0 0 0 02 03 !", "N017 5 0 0 00 012 !", "N239 0 6",
                                        "N239 1 3 \"Night shift\"", "N089 04", "N224  02 1 010",
                                        "N208 05 1 200", "N208 05 0", "N235 008 9 2,5",
                                        "N235 008 8 2", "N207  1", "035!"}));

    sink.texts.clear();
    {
        DisableSendingZirCommandsUntilExitScope_t scope(sink);
        encoder.Patch(0, 0, 0, 2, "03");
    }
    EXPECT_TRUE(sink.texts.empty());
}

}  // namespace
