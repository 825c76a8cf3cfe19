// The main window's commands through the real CommandEncoder over the real mirror: the texts the
// link is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DeviceMirrorSettings.h"
#include "source/mirror/DeviceMirror.h"
#include "tests/support/FakeCommandSink.h"
#include "zir_345/PersistenceBuffer.h"

namespace {

TEST(EncoderAdaptor, EveryMainWindowCommandHasItsText) {
    DeviceMirror mirror;
    DeviceMirrorSettings settings(mirror);
    PersistenceBuffer buffer;
    FakeCommandSink sink;
    // Each call below adds exactly one text to the sink, in call order, so the expected list pairs
    // with the calls one to one.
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
    // The texts trace back to the arguments: Patch's fourth argument comes out as two digits (2
    // gives "02", 0 gives "00") and its string as given; ResetPortTimeout(3) gives "04";
    // EditPageMacro's first argument 7 gives "008".
    EXPECT_EQ(sink.Texts(),
              (std::vector<std::string>{"N017 0 0 0 02 03 !", "N017 5 0 0 00 012 !", "N239 0 6",
                                        "N239 1 3 \"Night shift\"", "N089 04", "N224  02 1 010",
                                        "N208 05 1 200", "N208 05 0", "N235 008 9 2,5",
                                        "N235 008 8 2", "N207  1", "035!"}));

    sink.Clear();
    {
        // While this guard lives the sink records nothing, so the same Patch that produced the
        // first text above must leave the list empty.
        DisableSendingZirCommandsUntilExitScope_t scope(sink);
        encoder.Patch(0, 0, 0, 2, "03");
    }
    EXPECT_TRUE(sink.Texts().empty());
}

}  // namespace
