// The frequency table CSV window on the offscreen platform, with stand-in dialogs.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/destinations/FrequencyCsvFormat.h"
#include "source/destinations/ui/ImportExportFrequencyCSVForm.h"
#include "tests/support/EncoderOverFakeSink.h"
#include "tests/support/FakeAuthorizer.h"
#include "zir_345/destination_container.h"

namespace {

// Replaces the file pickers and message boxes. Each picker returns the name the test set, and an
// empty name acts as a cancelled dialog. Every message and question is recorded, and Confirm gives
// the same answer to every question.
class ScriptedDialogs final : public FrequencyCsvDialogs {
public:
    QString OpenFileName(QWidget*) override { return open_name; }
    QString SaveFileName(QWidget*) override { return save_name; }
    void ShowMessage(QWidget*, const QString& text) override { messages.push_back(text); }
    bool Confirm(QWidget*, const QString& text, bool) override {
        questions.push_back(text);
        return answer;
    }

    QString open_name;
    QString save_name;
    bool answer = true;
    std::vector<QString> messages;
    std::vector<QString> questions;
};

class ImportExportFrequencyCSVFormTest : public testing::Test {
protected:
    ImportExportFrequencyCSVFormTest() {
        form.SetDialogs(&dialogs);
        // The lambda sets the kind before fetching the entry, so the static_cast to the radio
        // channel type is valid. Container index 1 is destination 2 in the export and import
        // checks below.
        auto& channel = static_cast<destination_radio_channel_t&>(*[this] {
            destinations.set_destination_type(1, destination_t::DESTINATION_RADIO_CHANNEL_T);
            return destinations.get_destination(1);
        }());
        channel.set_channel_number(4);
        channel.set_description("Fire");
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. A missing child still returns null, and the failure names it.
    template <class T>
    T* Child(const char* name) {
        T* child = form.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QString Path(const char* name) const { return QDir(folder.path()).filePath(name); }
    void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as empty, so a missing file fails the comparison instead
    // of the read failing.
    QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    EncoderOverFakeSink encoder;
    destination_container_t destinations;
    FakeAuthorizer authorizer;
    ScriptedDialogs dialogs;
    // Declared last because members are built in declaration order and the form is built from the
    // encoder, destinations and authorizer.
    TImportExportFrequencyCSVForm form{encoder.encoder, destinations, authorizer};
};

// Choosing the second tab before the first showing checks that showing resets it to the first tab
// at 428 by 366. The log button then grows the window to 700 by 600 and switches to the log tab.
TEST_F(ImportExportFrequencyCSVFormTest, FirstShowingTakesTheMinimumSizeAndTheExportTab) {
    Child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Frequency Table CSV Import/Export");
    EXPECT_EQ(form.size(), QSize(428, 366));
    EXPECT_EQ(Child<QTabWidget>("PageControl1")->currentIndex(), 0);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    form.ShowLogButtonClick();
    EXPECT_EQ(form.size(), QSize(700, 600));
    EXPECT_EQ(Child<QTabWidget>("PageControl1")->currentIndex(), 1);
}

TEST_F(ImportExportFrequencyCSVFormTest, ExportWritesTheChosenFileOnly) {
    Child<QSpinBox>("FromEdit")->setValue(2);
    Child<QSpinBox>("ToEdit")->setValue(3);
    dialogs.save_name = Path("plan.csv");
    form.ExportButtonClick();
    // The export holds rows for destinations 2 and 3. Destination 2 is channel 4 Fire with ports
    // 1-12, though the fixture never set its ports. Destination 3 is empty and exports as ten
    // commas. The progress bar ends at 2.
    EXPECT_EQ(ReadFile(Path("plan.csv")).toStdString(),
              destinations_csv::FrequencyCsvHeader() + "4,,,,,,,,\"1-12\",Fire,\r\n,,,,,,,,,,\r\n");
    EXPECT_EQ(Child<QProgressBar>("ExportProgressBar")->value(), 2);

    // Cancelled: the file named last time stays as it is.
    WriteFile(Path("plan.csv"), "keep");
    dialogs.save_name.clear();
    form.ExportButtonClick();
    EXPECT_EQ(ReadFile(Path("plan.csv")), "keep");
    EXPECT_TRUE(dialogs.messages.empty());
}

// The reversed range 5 to 4 is refused with a message and nothing is written. The second click has
// a valid range but names a folder that does not exist.
TEST_F(ImportExportFrequencyCSVFormTest, ExportRefusals) {
    Child<QSpinBox>("FromEdit")->setValue(5);
    Child<QSpinBox>("ToEdit")->setValue(4);
    form.ExportButtonClick();
    dialogs.save_name = Path("missing-folder/plan.csv");
    Child<QSpinBox>("ToEdit")->setValue(5);
    form.ExportButtonClick();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0],
              "The end of the range of destinations must be greater than the beginning");
    EXPECT_EQ(dialogs.messages[1],
              "Error opening file " + Path("missing-folder/plan.csv") + " for writing.");
}

TEST_F(ImportExportFrequencyCSVFormTest, ImportLogsLinesAndShowsTheErrorPanel) {
    WriteFile(Path("in.csv"),
              "Channel,RX Freq,TX Freq,RF Pwr,Bandwidth,CTCSS Freq,DCS Code,Subaudible RX/TX,"
              "Enabled for ports,Description,\r\n08,,,,,,,,,Bad,\r\n3,,,,,,,,,Caf\xE9,\r\n");
    dialogs.open_name = Path("in.csv");
    Child<QSpinBox>("StartEdit")->setValue(2);
    form.show();
    form.ImportButtonClick();
    // Ten CaughtUp rounds drive the import through every row of the file.
    for (int block = 0; block < 10; ++block) {
        form.CaughtUp();
    }
    ASSERT_EQ(dialogs.questions.size(), 1u);  // destination 2 is a channel
    EXPECT_EQ(encoder.Texts(), (std::vector<std::string>{"N225 003 0 \"1\"", "N226 003 0 3",
                                                         "N225 003 1 \"Caf\xE9\""}));
    const QStringList log = form.LogText().split('\n');
    EXPECT_EQ(log.value(2), "In line 2: invalid channel of \"08\"");
    EXPECT_EQ(log.value(5), "Import completed with errors");
    EXPECT_TRUE(form.ErrorPanelVisible());
    EXPECT_EQ(Child<QLabel>("ErrorLabel")->text(),
              "Import errors detected.  \r\nSee log for details.");
    // A new showing hides the panel again.
    form.hide();
    form.show();
    EXPECT_FALSE(form.ErrorPanelVisible());
}

TEST_F(ImportExportFrequencyCSVFormTest, ImportAsksForDestinationEditingRights) {
    dialogs.open_name = Path("in.csv");
    WriteFile(dialogs.open_name, "1,,,,,,,,,A,\r\n");
    // With the right refused, the authorizer is asked once, nothing is sent and the import returns
    // to Idle.
    authorizer.refused.insert(AccessAction::EditDestinationSettings);
    form.ImportButtonClick();
    form.CaughtUp();
    form.CaughtUp();
    EXPECT_EQ(authorizer.asked, std::vector<AccessAction>{AccessAction::EditDestinationSettings});
    EXPECT_TRUE(encoder.Texts().empty());
    EXPECT_EQ(form.Import().CurrentState(), destinations_csv::FrequencyCsvImport::State::Idle);
}

TEST_F(ImportExportFrequencyCSVFormTest, SaveSettingsRunsTheMainWindowsCommand) {
    int saves = 0;
    // The callback counts its calls, so one button click must run the supplied command exactly
    // once.
    form.SetSaveSettings([&] { ++saves; });
    Child<QPushButton>("SaveSettingsButton")->click();
    EXPECT_EQ(saves, 1);
}

}  // namespace
