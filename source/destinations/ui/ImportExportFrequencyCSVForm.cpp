// Frequency table CSV window: export tab, import tab with its log and error panel.
#include "source/destinations/ui/ImportExportFrequencyCSVForm.h"

#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "source/access/Authorizer.h"
#include "source/destinations/CsvCheck.h"
#include "source/destinations/FrequencyCsvFormat.h"
#include "source/ui/common/GatewayText.h"
#include "zir_345/destination_container.h"

namespace {

// Used both as the window title and as the caption of every warning box that ShowMessage opens.
const QString kCaption = QStringLiteral("Frequency Table CSV Import/Export");
// Two filter entries separated by ";;", as QFileDialog expects; the first one, CSV only, is
// selected when a dialog opens.
const QString kCsvFilter = QStringLiteral("CSV files (*.csv);;All files (*)");

// These are the Qt dialogs. The form builds them once as default_dialogs_ and uses them whenever
// SetDialogs has not supplied others.
class QtFrequencyCsvDialogs final : public FrequencyCsvDialogs {
public:
    QString OpenFileName(QWidget* parent) override {
        // QFileDialog returns an empty string when the operator cancels, and ImportButtonClick
        // treats that as doing nothing.
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Import"), QString(),
                                            kCsvFilter);
    }
    QString SaveFileName(QWidget* parent) override {
        // A dialog object is used instead of the static helper so that the accept mode and default
        // suffix can be set before it runs.
        QFileDialog dialog(parent, QStringLiteral("Export"), QString(), kCsvFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets ".csv" added, so "freqs" is saved as "freqs.csv".
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        // Cancelling, or accepting with no file selected, both come back as an empty name, which
        // is the one value ExportButtonClick checks for.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return QString();
        }
        return dialog.selectedFiles().constFirst();
    }
    void ShowMessage(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Warning, kCaption, text, QMessageBox::Ok, parent);
        // Plain text, so a file name or message containing angle brackets is shown literally and
        // not read as rich text.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    bool Confirm(QWidget* parent, const QString& text, bool warning) override {
        // The warning flag changes only the icon; both variants offer Yes and No, and any result
        // other than Yes returns false.
        QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Question,
                        QStringLiteral("Confirm Import..."), text,
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Yes;
    }
};

// The spin box keeps its value within 1 to MAX_DESTINATIONS and clamps a starting value passed
// outside that range.
QSpinBox* NumberEdit(const char* name, int value, QWidget* parent) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(1, MAX_DESTINATIONS);
    edit->setValue(value);
    return edit;
}

// Each control gets an object name, so it can be found by findChild.
QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

// Qt::Window makes the form a top-level window of its own, kept above other windows, even when it
// has a parent. import_ gets the form itself as the host it reports to through the private
// overrides below.
TImportExportFrequencyCSVForm::TImportExportFrequencyCSVForm(
    CommandEncoder& encoder, const destination_container_t& destinations, Authorizer& authorizer,
    QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      destinations_(destinations),
      authorizer_(authorizer),
      import_(encoder, destinations, *this),
      default_dialogs_(std::make_unique<QtFrequencyCsvDialogs>()) {
    setObjectName("ImportExportFrequencyCSVForm");
    setWindowTitle(kCaption);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* export_tab = new QWidget(PageControl1);
    export_tab->setObjectName("ExportTab");
    auto* import_tab = new QWidget(PageControl1);
    import_tab->setObjectName("ImportTab");
    // Both tabs must be built before the connects below, because the control pointers they fill
    // start out null.
    BuildExportTab(export_tab);
    BuildImportTab(import_tab);
    PageControl1->addTab(export_tab, QStringLiteral("Export"));
    PageControl1->addTab(import_tab, QStringLiteral("Import"));
    layout->addWidget(PageControl1);

    connect(PageControl1, &QTabWidget::currentChanged, this,
            &TImportExportFrequencyCSVForm::PageControl1Change);
    // Changing either end of the export range clears the bar left by the previous export, so a
    // full bar never stands for a different range.
    connect(FromEdit, &QSpinBox::valueChanged, this,
            &TImportExportFrequencyCSVForm::RangeEditChange);
    connect(ToEdit, &QSpinBox::valueChanged, this, &TImportExportFrequencyCSVForm::RangeEditChange);
    connect(ExportButton, &QPushButton::clicked, this,
            &TImportExportFrequencyCSVForm::ExportButtonClick);
    connect(ImportButton, &QPushButton::clicked, this,
            &TImportExportFrequencyCSVForm::ImportButtonClick);
    connect(SaveSettingsButton, &QPushButton::clicked, this,
            &TImportExportFrequencyCSVForm::SaveSettingsButtonClick);
    connect(ShowLogButton, &QPushButton::clicked, this,
            &TImportExportFrequencyCSVForm::ShowLogButtonClick);
    // The error panel's button and the tab's own Show Log button share one handler.
    connect(ErrorShowLogButton, &QPushButton::clicked, this,
            &TImportExportFrequencyCSVForm::ShowLogButtonClick);
    connect(CloseButton, &QPushButton::clicked, this,
            &TImportExportFrequencyCSVForm::CloseButtonClick);
}

TImportExportFrequencyCSVForm::~TImportExportFrequencyCSVForm() = default;

void TImportExportFrequencyCSVForm::BuildExportTab(QWidget* tab) {
    auto* grid = new QGridLayout(tab);
    grid->addWidget(new QLabel(QStringLiteral("Export destinations from"), tab), 0, 0);
    // The defaults, 1 and MAX_DESTINATIONS, select the whole table.
    FromEdit = NumberEdit("FromEdit", 1, tab);
    grid->addWidget(FromEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("to"), tab), 0, 2);
    ToEdit = NumberEdit("ToEdit", MAX_DESTINATIONS, tab);
    grid->addWidget(ToEdit, 0, 3);
    ExportButton = Button("ExportButton", QStringLiteral("Export"), tab);
    grid->addWidget(ExportButton, 1, 0, 1, 4, Qt::AlignLeft);
    ExportProgressBar = new QProgressBar(tab);
    ExportProgressBar->setObjectName("ExportProgressBar");
    grid->addWidget(ExportProgressBar, 2, 0, 1, 4);
    // The empty last row takes the spare height, so the controls stay at the top of the tab.
    grid->setRowStretch(3, 1);
}

void TImportExportFrequencyCSVForm::BuildImportTab(QWidget* tab) {
    auto* layout = new QVBoxLayout(tab);
    auto* start_row = new QHBoxLayout;
    start_row->addWidget(new QLabel(QStringLiteral("Import destinations starting with:"), tab));
    StartEdit = NumberEdit("StartEdit", 1, tab);
    start_row->addWidget(StartEdit);
    start_row->addStretch(1);
    layout->addLayout(start_row);

    auto* buttons = new QHBoxLayout;
    ImportButton = Button("ImportButton", QStringLiteral("Import"), tab);
    SaveSettingsButton = Button("SaveSettingsButton", QStringLiteral("Save Settings"), tab);
    ShowLogButton = Button("ShowLogButton", QStringLiteral("Show Log"), tab);
    CloseButton = Button("CloseButton", QStringLiteral("Close"), tab);
    for (QPushButton* button : {ImportButton, SaveSettingsButton, ShowLogButton, CloseButton}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    ImportProgressBar = new QProgressBar(tab);
    ImportProgressBar->setObjectName("ImportProgressBar");
    layout->addWidget(ImportProgressBar);

    // Hidden until the import calls ShowErrorPanel; showEvent hides it again each time the window
    // is shown.
    ErrorPanel = new QFrame(tab);
    ErrorPanel->setObjectName("ErrorPanel");
    ErrorPanel->setFrameShape(QFrame::StyledPanel);
    auto* panel_layout = new QHBoxLayout(ErrorPanel);
    auto* error_label =
        new QLabel(QStringLiteral("Import errors detected.  \r\nSee log for details."), ErrorPanel);
    error_label->setObjectName("ErrorLabel");
    error_label->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    panel_layout->addWidget(error_label, 1);
    ErrorShowLogButton = Button("ErrorShowLogButton", QStringLiteral("Show Log"), ErrorPanel);
    panel_layout->addWidget(ErrorShowLogButton);
    ErrorPanel->hide();
    layout->addWidget(ErrorPanel);

    // Read-only and unwrapped, so each logged line stays on one line; stretch 1 gives it the tab's
    // spare height.
    LogMemo = new QPlainTextEdit(tab);
    LogMemo->setObjectName("LogMemo");
    LogMemo->setReadOnly(true);
    LogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(LogMemo, 1);
}

// An injected set wins. The form does not own it, so it must outlive the form or be replaced
// first.
FrequencyCsvDialogs& TImportExportFrequencyCSVForm::Dialogs() {
    return dialogs_ != nullptr ? *dialogs_ : *default_dialogs_;
}

// Before the first show the window is set to its minimum size, so the centring below works with
// that size. For example, a 428×366 frame over a main window centred at (800, 500) ends with its
// top-left near (586, 317).
void TImportExportFrequencyCSVForm::ShowCentredOn(const QWidget* main_window) {
    if (!shown_before_) {
        resize(kMinimumWidth, kMinimumHeight);
    }
    if (main_window != nullptr) {
        QRect frame = frameGeometry();
        frame.moveCenter(main_window->frameGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

// Only the first show sets the size and selects the Export tab. Every show clears the export bar
// and hides the error panel, leaving the import bar and the log as they were.
void TImportExportFrequencyCSVForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_before_) {
        shown_before_ = true;
        resize(kMinimumWidth, kMinimumHeight);
        PageControl1->setCurrentIndex(0);
    }
    ResetProgress(ExportProgressBar);
    ErrorPanel->hide();
}

// A range of 0..100 with value 0 empties the bar, whatever range an export or import set before.
void TImportExportFrequencyCSVForm::ResetProgress(QProgressBar* bar) {
    bar->setRange(0, 100);
    bar->setValue(0);
}

void TImportExportFrequencyCSVForm::RangeEditChange() {
    ResetProgress(ExportProgressBar);
}

void TImportExportFrequencyCSVForm::PageControl1Change() {
    ResetProgress(ExportProgressBar);
    ResetProgress(ImportProgressBar);
}

// ReadExportRange checks the text of both boxes; a non-empty refusal stops here, before any file
// dialog opens.
void TImportExportFrequencyCSVForm::ExportButtonClick() {
    const destinations_csv::ExportRange range = destinations_csv::ReadExportRange(
        FromEdit->cleanText().toStdString(), ToEdit->cleanText().toStdString());
    if (!range.refusal.empty()) {
        Dialogs().ShowMessage(this, QString::fromStdString(range.refusal));
        return;
    }
    // Only a name the operator chose (and confirmed, when the file exists) is written.
    const QString name = Dialogs().SaveFileName(this);
    if (name.isEmpty()) {
        return;
    }
    // The bar runs one below each end of the range: exporting 5 to 10 sets it to 4..9, matching
    // the index the export callback reports.
    ExportProgressBar->setRange(range.first - 1, range.last - 1);
    const std::string text = destinations_csv::FrequencyCsvExport(
        destinations_, range.first, range.last,
        [this](int index) { ExportProgressBar->setValue(index); });
    // QSaveFile writes to a temporary file and replaces the named file only on commit. The &&
    // chain stops at the first failure (open, a write shorter than the text, or commit), and an
    // existing file is then left unchanged.
    QSaveFile file(name);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(text.data(), static_cast<qint64>(text.size())) ==
                             static_cast<qint64>(text.size()) &&
                         file.commit();
    if (!written) {
        Dialogs().ShowMessage(this, "Error opening file " + name + " for writing.");
    }
}

void TImportExportFrequencyCSVForm::ImportButtonClick() {
    // cleanText drops any prefix or suffix of the spin box; ReadWholeNumber gives an empty
    // optional for text that is not a whole number.
    const auto start = destinations_csv::ReadWholeNumber(StartEdit->cleanText().toStdString());
    if (!start) {
        Dialogs().ShowMessage(
            this, QStringLiteral("Please enter a valid integer for the starting destination"));
        return;
    }
    // An import rewrites destinations, as the destination editors do.
    if (!authorizer_.Authorize(AccessAction::EditDestinationSettings)) {
        return;
    }
    const QString name = Dialogs().OpenFileName(this);
    if (name.isEmpty()) {
        return;
    }
    // Request takes over from here; the log, progress, confirmations and errors come back through
    // the host overrides below.
    import_.Request(name.toStdString(), *start);
}

// Does nothing until SetSaveSettings has supplied a callback.
void TImportExportFrequencyCSVForm::SaveSettingsButtonClick() {
    if (save_settings_) {
        save_settings_();
    }
}

void TImportExportFrequencyCSVForm::ShowLogButtonClick() {
    // Index 1 is the Import tab, which holds the log. currentChanged fires only when the index
    // actually changes, so both bars reset only if another tab was showing.
    PageControl1->setCurrentIndex(1);
    resize(kLogWidth, kLogHeight);
}

QString TImportExportFrequencyCSVForm::LogText() const {
    return LogMemo->toPlainText();
}

// isHidden reflects the panel's own shown state, so this answers true even while the window itself
// is off screen, unlike isVisible.
bool TImportExportFrequencyCSVForm::ErrorPanelVisible() const {
    return !ErrorPanel->isHidden();
}

// The reason from ReadCsvFile is not passed on; the importer learns only that the read did not
// succeed.
std::optional<std::string> TImportExportFrequencyCSVForm::ReadFile(const std::string& path) {
    std::string bytes;
    std::string reason;
    if (!destinations_csv::ReadCsvFile(path, &bytes, &reason)) {
        return std::nullopt;
    }
    return bytes;
}

void TImportExportFrequencyCSVForm::ClearLog() {
    LogMemo->clear();
}

void TImportExportFrequencyCSVForm::AppendLog(const std::string& line) {
    // Lines arrive as gateway bytes, and FromGatewayText converts them before display.
    LogMemo->appendPlainText(FromGatewayText(line));
}

void TImportExportFrequencyCSVForm::SetProgressRange(int minimum, int maximum) {
    ImportProgressBar->setRange(minimum, maximum);
}

void TImportExportFrequencyCSVForm::SetProgress(int value) {
    ImportProgressBar->setValue(value);
}

void TImportExportFrequencyCSVForm::ShowErrorPanel() {
    ErrorPanel->show();
}

void TImportExportFrequencyCSVForm::ShowError(const std::string& text) {
    Dialogs().ShowMessage(this, FromGatewayText(text));
}

bool TImportExportFrequencyCSVForm::Confirm(const std::string& text, bool warning) {
    return Dialogs().Confirm(this, FromGatewayText(text), warning);
}

// Does nothing until SetDestinationImported is called.
void TImportExportFrequencyCSVForm::DestinationImported(int destination) {
    if (destination_imported_) {
        destination_imported_(destination);
    }
}
