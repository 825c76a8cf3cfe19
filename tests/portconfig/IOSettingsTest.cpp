// The IO settings window offscreen over the real mirror and encoder: the 16-row table from a
// prepared mirror (sending nothing), and double-click toggling of outputs.
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include "source/portconfig/IoSettingsLogic.h"
#include "source/portconfig/ui/IOSettings.h"
#include "tests/portconfig/PortConfigWindowsFixture.h"

namespace {

// Cell backgrounds: lime for High, sky blue for Low.
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

class IOSettingsTest : public PortConfigWindowsTest {
protected:
    // Rows 0 and 2, whose bits are set in 0x05, read Low, while rows 1 and 3 read High; so a set
    // output bit shows as Low. Input bits read directly: 0xF5 gives High, Low, High, Low for rows
    // 0 to 3. Each analog value is scaled by its decimal places: 1234 with 2 gives "12.34", -5
    // with 1 gives "-0.5", 0 with 3 gives "0.000" and 12 with 0 gives "12".
    IOSettingsTest() {
        Read(
            "<output_line_mirror=0x05>\n<input_high_not_low=0xF5>\n"
            "[current_calibrated_value]\ni[0]=1234\ni[1]=-5\ni[2]=0\ni[3]=12\n"
            "[decimal_places]\ni[0]=2\ni[1]=1\ni[2]=3\ni[3]=0\n");
        mirror->AddObserver(&window);
        window.show();
        QTest::qWaitForWindowExposed(&window);
    }
    ~IOSettingsTest() override { mirror->RemoveObserver(&window); }

    // Reads the background colour a cell paints.
    static QColor Colour(const QLabel* cell) { return cell->palette().color(QPalette::Window); }

    TIOSettings window{*mirror, encoder, sink};
};

struct RowCase {
    int row;
    const char* output;
    const char* input;
    const char* analog;
};

// Prints the row one-based, as the window numbers it.
void PrintTo(const RowCase& c, std::ostream* out) {
    *out << "row " << c.row + 1;
}

class IOSettingsRows : public IOSettingsTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(IOSettingsRows, ShowTheMirroredStates) {
    const RowCase& c = GetParam();
    EXPECT_EQ(window.OutputCell(c.row)->text(), c.output);
    // Rows past kOutputCount show "-" for the output and claim no state, so no colour is checked
    // there.
    if (c.row < io_settings::kOutputCount) {
        EXPECT_EQ(Colour(window.OutputCell(c.row)), QString(c.output) == "High" ? kLime : kSkyBlue);
    }
    EXPECT_EQ(window.DigitalInputCell(c.row)->text(), c.input);
    EXPECT_EQ(Colour(window.DigitalInputCell(c.row)),
              QString(c.input) == "High" ? kLime : kSkyBlue);
    EXPECT_EQ(window.AnalogInputCell(c.row)->text(), c.analog);
    EXPECT_TRUE(Sent().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, IOSettingsRows,
    ::testing::Values(RowCase{0, "Low", "High", "12.34"}, RowCase{1, "High", "Low", "-0.5"},
                      RowCase{2, "Low", "High", "0.000"}, RowCase{3, "High", "Low", "12"},
                      RowCase{7, "High", "High", "0"},
                      // Beyond the 8-bit masks.
                      // Beyond the gateway's 8 outputs: no state is claimed.
                      RowCase{8, "-", "Low", "0"}, RowCase{15, "-", "Low", "0"}));

// Rows are 24 pixels apart from an offset of 2, so row 4 starts at y = 98. The numbering runs up
// to the label "16".
TEST_F(IOSettingsTest, HasTheTableAndOneVisiblePage) {
    EXPECT_EQ(window.windowTitle(), "IOSettings");
    EXPECT_EQ(window.width(), 428);
    auto* pages = window.findChild<QTabWidget*>("PageControl");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->count(), 4);
    EXPECT_TRUE(pages->isTabVisible(0));
    EXPECT_EQ(pages->tabText(0), "Summary");
    for (int page = 1; page < 4; ++page) {
        EXPECT_FALSE(pages->isTabVisible(page));
    }
    EXPECT_EQ(window.OutputCell(4)->geometry(), QRect(46, 24 * 4 + 2, 103, 22));
    EXPECT_EQ(window.findChild<QLabel*>("Num16")->text(), "16");
}

// Output 2 shows High, so a double-click sends N093 2 and turns it Low. Output 1 shows Low, so it
// sends N094 1 and turns High. The cell changes at once, without waiting for the mirror.
TEST_F(IOSettingsTest, DoubleClickTogglesTheOutputAtOnce) {
    QTest::mouseDClick(window.OutputCell(1), Qt::LeftButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"N093 2"});
    EXPECT_EQ(window.OutputCell(1)->text(), "Low");
    EXPECT_EQ(Colour(window.OutputCell(1)), kSkyBlue);
    QTest::mouseDClick(window.OutputCell(0), Qt::LeftButton);
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"N093 2", "N094 1"}));
    EXPECT_EQ(window.OutputCell(0)->text(), "High");
}

// Rows 8, 12 and 15 keep "-" and a tooltip, and a double-click sends nothing for them.
TEST_F(IOSettingsTest, OutputsPastTheEighthSendNothing) {
    for (int row : {8, 12, 15}) {
        QTest::mouseDClick(window.OutputCell(row), Qt::LeftButton);
        EXPECT_EQ(window.OutputCell(row)->text(), "-");
        EXPECT_FALSE(window.OutputCell(row)->toolTip().isEmpty());
    }
    EXPECT_TRUE(Sent().empty());
}

// The mirror still reports output 2 High, so the refresh undoes the toggle. After the read the two
// double-clicks toggle from the High the cell still shows, sending N093 2 then N094 2. Only the
// refresh brings in the mirror's Low.
TEST_F(IOSettingsTest, TheNextRefreshCorrectsAToggleTheGatewayDidNotMake) {
    QTest::mouseDClick(window.OutputCell(1), Qt::LeftButton);
    window.RefreshIOSettings();  // the gateway still reports output 2 high
    EXPECT_EQ(window.OutputCell(1)->text(), "High");
    Read("<output_line_mirror=0x07>\n");  // now it reports it low
    QTest::mouseDClick(window.OutputCell(1), Qt::LeftButton);
    QTest::mouseDClick(window.OutputCell(1), Qt::LeftButton);
    window.RefreshIOSettings();
    EXPECT_EQ(window.OutputCell(1)->text(), "Low");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"N093 2", "N093 2", "N094 2"}));
}

TEST_F(IOSettingsTest, ARefreshShowsNewInputsAndSendsNothing) {
    // 0x02 sets only bit 1, so input 1 reads Low and input 2 reads High. Row 3 has 0 decimal
    // places, so -250 shows unscaled.
    Read("<input_high_not_low=0x02>\n[current_calibrated_value]\ni[3]=-250\n");
    window.RefreshIOSettings();
    EXPECT_EQ(window.DigitalInputCell(0)->text(), "Low");
    EXPECT_EQ(window.DigitalInputCell(1)->text(), "High");
    EXPECT_EQ(window.AnalogInputCell(3)->text(), "-250");
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
