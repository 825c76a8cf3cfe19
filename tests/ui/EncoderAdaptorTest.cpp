// The main window's commands through the real CommandEncoder: the texts the link is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/encoder/DeviceMirrorSettings.h"
#include "source/mirror/DeviceMirror.h"
#include "source/ui/main/EncoderMainWindowCommands.h"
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
    EncoderMainWindowCommands commands(encoder);

    commands.Patch(0, 0, 0, 2, "03");
    commands.Patch(5, 0, 0, 0, "012");
    commands.SelectGroupSet(6);
    commands.RenameGroupSet(3, "Night shift");
    commands.ResetPortTimeout(3);
    commands.SelectDestination(2, 10);
    commands.PttOn(5, 2);
    commands.PttOff(5);
    commands.EditPageMacro(7, 9, "2,5");
    commands.EditPageMacro(7, 8, "2");
    commands.SaveSettings();
    commands.ResetGateway();
    EXPECT_EQ(sink.texts,
              (std::vector<std::string>{"N017 0 0 0 02 03 !", "N017 5 0 0 00 012 !", "N239 0 6",
                                        "N239 1 3 \"Night shift\"", "N089 04", "N224  02 1 010",
                                        "N208 05 1 200", "N208 05 0", "N235 008 9 2,5",
                                        "N235 008 8 2", "N207  1", "035!"}));

    sink.texts.clear();
    {
        DisableSendingZirCommandsUntilExitScope_t scope(sink);
        commands.Patch(0, 0, 0, 2, "03");
    }
    EXPECT_TRUE(sink.texts.empty());
}

}  // namespace
