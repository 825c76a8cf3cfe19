// The destination windows offscreen over the real device mirror and the real encoder on a fake
// link: the grid, the editor and the new page window share one cursor, as in the console.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "source/destinations/DestinationCursor.h"
#include "source/destinations/ui/IndividualDestForm.h"
#include "source/destinations/ui/NewPageForm.h"
#include "source/destinations/ui/TabbedDestinations.h"
#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DeviceMirrorSettings.h"
#include "source/mirror/DeviceMirror.h"
#include "tests/support/FakeCommandSink.h"
#include "zir_345/PersistenceBuffer.h"

// Destination 5 a channel, 6 empty, 7 a frequency with a page; the rest empty.
inline constexpr std::string_view kDestinationsReport =
    "<destination_container=\n[destination_types]\ni[4]=rad_ch\ni[6]=rad_fr\n\n"
    "[destinations]\ni[4]={pt=0x7,de=\"Fire\",pg={},ch=0xC}\n"
    "i[6]={pt=0xFFF,de=\"Marine\",pg={i[0]={cmd=0x28,data=\"0200010500\"}},rx=0x8BBB7C0,"
    "tx=0x8B3C880,pw=l,bw=n,st=c,sr=rt,cf=0x3E8,dc=023}\n}>\n";

class DestinationWindowsTest : public ::testing::Test {
protected:
    DestinationWindowsTest() {
        Read(kDestinationsReport);
        mirror->AddObserver(&new_page);
        mirror->AddObserver(&editor);
        mirror->AddObserver(&grid);
    }
    ~DestinationWindowsTest() override {
        mirror->RemoveObserver(&grid);
        mirror->RemoveObserver(&editor);
        mirror->RemoveObserver(&new_page);
    }

    void Read(std::string_view text) { mirror->ReadPersistentText(text.data(), text.size()); }

    // The texts sent so far, forgetting them.
    std::vector<std::string> Take() {
        std::vector<std::string> texts = sink.Texts();
        sink.Clear();
        return texts;
    }

    // Makes the window the active one, so focus changes raise their events as on a desktop.
    static void Activate(QWidget& window) {
        window.show();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        QApplication::processEvents();
    }

    std::unique_ptr<DeviceMirror> mirror = std::make_unique<DeviceMirror>();
    FakeCommandSink sink;
    DeviceMirrorSettings mirrored{*mirror};
    PersistenceBuffer buffer;
    CommandEncoder encoder{sink, mirrored, buffer};
    DestinationCursor cursor;
    std::vector<std::pair<QString, QString>> refusals;
    int editor_shown = 0;
    int grid_shown = 0;
    TNewPageForm new_page{encoder, cursor, mirror->after_page_hang_time};
    TIndividualDestForm editor{mirror->destination_container,
                               encoder,
                               sink,
                               cursor,
                               new_page,
                               [this] { ++grid_shown; },
                               [this](const QString& field, const QString& reason) {
                                   refusals.push_back({field, reason});
                               }};
    TTabbedDestinations grid{mirror->destination_container,
                             encoder,
                             sink,
                             cursor,
                             [this] { ++editor_shown; },
                             {},
                             [this](const QString& field, const QString& reason) {
                                 refusals.push_back({field, reason});
                             }};
};
