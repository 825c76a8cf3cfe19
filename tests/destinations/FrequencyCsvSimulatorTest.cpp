// Export and import against the gateway simulator over loopback telnet.
#include <QJsonArray>
#include <string>

#include "source/destinations/FrequencyCsvFormat.h"
#include "tests/destinations/SimulatorCsvPlan.h"
#include "tests/integration/SimulatorFixture.h"

namespace {

using csv_simulator::CoreImport;
using csv_simulator::FillSimulator;

class FrequencyCsvAgainstSimulator : public integration::SimulatorFixture {
protected:
    void SetUp() override {
        SimulatorFixture::SetUp();
        // A fatal failure inside the helper would only return from the helper. Wrapping it makes
        // SetUp stop too, and gtest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(ConnectAndSynchronise());
    }
    QJsonArray GatewayDestinations() { return gateway.Get("destination_container").toArray(); }
    // Waits until the mirror holds what the gateway holds.
    void WaitForMirror() {
        // Compares the console's mirror with the gateway's own container, so later checks on the
        // mirror see what the gateway holds.
        ASSERT_TRUE(Eventually([this] { return MirrorDifferencesFromGateway().empty(); },
                               "the mirror to hold the gateway's destinations"));
    }
};

// Round trip: the table filled one way is exported, then the simulator is refilled the other way
// so the import has something to change. Importing at destination 1 must restore both the gateway
// and a byte-identical export.
TEST_F(FrequencyCsvAgainstSimulator, AnExportImportedAtTheSameStartReproducesTheTable) {
    FillSimulator(gateway, true);
    WaitForMirror();
    const QJsonArray planned = GatewayDestinations();
    const std::string exported =
        destinations_csv::FrequencyCsvExport(console->mirror.destination_container, 1, 999);

    FillSimulator(gateway, false);
    WaitForMirror();
    CoreImport import(*console);
    ASSERT_GE(import.Run(exported, 1), 0) << console->Describe();
    EXPECT_EQ(import.host.log.back(), "Import completed successfully (no errors detected)");
    EXPECT_TRUE(import.host.questions.empty());  // nothing to overwrite
    EXPECT_EQ(GatewayDestinations(), planned);
    // A re-export from the mirror only reflects the import once the mirror has caught up with the
    // gateway.
    WaitForMirror();
    EXPECT_EQ(destinations_csv::FrequencyCsvExport(console->mirror.destination_container, 1, 999),
              exported);
}

// The CHIRP rows are imported starting at destination 201, so the first row lands at index 200 and
// the third at index 202.
TEST_F(FrequencyCsvAgainstSimulator, ChirpRowsBecomeDestinations) {
    const std::string chirp =
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
        "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL\n"
        "1,W1AW,146.940000,-,0.600000,Tone,100.0,88.5,023,NN,FM,5.00,,,,,\n"
        "2,Air,121.500000,,0.000000,,88.5,88.5,023,NN,AM,5.00,,,,,\n"
        "3,DCS Ops,443.500000,+,5.000000,DTCS,88.5,88.5,754,NN,NFM,5.00,,,,,\n";
    CoreImport import(*console);
    import.host.answers = {true};
    ASSERT_GE(import.Run(chirp, 201), 0) << console->Describe();
    EXPECT_EQ(import.host.log.back(), "Import completed with errors");
    const QJsonArray destinations = GatewayDestinations();
    const QJsonObject w1aw = destinations[200].toObject();
    EXPECT_EQ(w1aw.value("rx").toInt(), 146940000);
    // Duplex - with offset 0.6 MHz gives 146.94 minus 0.6 = 146.34 MHz, stored in hertz. The third
    // row's + 5.0 on 443.5 gives the 448500000 checked below.
    EXPECT_EQ(w1aw.value("tx").toInt(), 146340000);
    EXPECT_EQ(w1aw.value("st").toInt(), 1);
    // The 100.0 Hz tone is stored in tenths of a hertz, as 1000.
    EXPECT_EQ(w1aw.value("cf").toInt(), 1000);
    EXPECT_EQ(w1aw.value("sr").toInt(), 1);
    EXPECT_EQ(w1aw.value("de").toString(), "W1AW");
    const QJsonObject dcs = destinations[202].toObject();
    EXPECT_EQ(dcs.value("tx").toInt(), 448500000);
    EXPECT_EQ(dcs.value("dc").toString(), "754");
    EXPECT_EQ(dcs.value("bw").toInt(), 0);
}

}  // namespace
