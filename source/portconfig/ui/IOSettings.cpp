// IO settings window. The table is built once; a redraw changes a cell only when it shows the
// other state, under the sending scope guard.
#include "source/portconfig/ui/IOSettings.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "source/encoder/CommandEncoder.h"
#include "source/link/CommandSink.h"
#include "source/mirror/DeviceMirror.h"

namespace {

using io_settings::LineState;

// Row r's cells sit at y = 24 * r + 2 and are 22 high, leaving 2 px between rows; e.g. row 3
// starts at y = 74.
constexpr int kRowPitch = 24;
constexpr int kRowOffset = 2;
constexpr int kCellHeight = 22;
// Column lefts and widths: number 2 to 44, output 46 to 149, digital 151 to 254, analog 256 to
// 359, each with a 2 px gap.
constexpr int kNumberLeft = 2;
constexpr int kNumberWidth = 42;
constexpr int kOutputLeft = 46;
constexpr int kDigitalLeft = 151;
constexpr int kAnalogLeft = 256;
constexpr int kStateWidth = 103;
constexpr int kClientWidth = 428;
constexpr int kClientHeight = 328;

// High lines are shown lime, every other state sky blue.
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

QLabel* MakeCell(QWidget* parent, const QString& name, int left, int width, int row) {
    auto* cell = new QLabel(parent);
    cell->setObjectName(name);
    cell->setTextFormat(Qt::PlainText);
    cell->setAlignment(Qt::AlignCenter);
    cell->setFrameShape(QFrame::Panel);
    cell->setFrameShadow(QFrame::Sunken);
    cell->setAutoFillBackground(true);
    cell->setGeometry(left, kRowPitch * row + kRowOffset, width, kCellHeight);
    return cell;
}

// The cell's colour is its state.
void ShowState(QLabel* cell, LineState state) {
    cell->setText(QString::fromLatin1(io_settings::LineStateText(state).data()));
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Window, state == LineState::High ? kLime : kSkyBlue);
    palette.setColor(QPalette::WindowText, Qt::black);
    cell->setPalette(palette);
}

// Reads the state back from the cell text: any text other than "High", including the no-output
// text and empty text, counts as Low.
LineState ShownState(const QLabel* cell) {
    return cell->text() == "High" ? LineState::High : LineState::Low;
}

// Unchanged cells are left alone, so a redraw repaints only cells whose state flipped.
void ShowStateIfDifferent(QLabel* cell, LineState state) {
    if (ShownState(cell) != state) {
        ShowState(cell, state);
    }
}

QLabel* Heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

TIOSettings::TIOSettings(const DeviceMirror& mirror, CommandEncoder& encoder, CommandSink& sink,
                         QWidget* parent)
    : QDialog(parent), mirror_(mirror), encoder_(encoder), sink_(sink) {
    setObjectName("IOSettings");
    setWindowTitle("IOSettings");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    // Fixed client size; the summary rows scroll inside it.
    setFixedSize(kClientWidth, kClientHeight);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->addTab(CreateSummaryPage(), "Summary");
    // The other pages only carry their "Done" buttons; they are never shown.
    for (const char* page : {"Outputs", "Digital Inputs", "Analog Inputs"}) {
        PageControl->setTabVisible(PageControl->addTab(CreateDonePage(page), page), false);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl);
    // Any tab change calls Refresh, which draws only when Summary is current, so returning to
    // Summary redraws it.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { Refresh(); });
}

QWidget* TIOSettings::CreateSummaryPage() {
    auto* page = new QWidget;
    page->setObjectName("Summary");
    auto* headings = new QWidget(page);
    auto* heading_row = new QGridLayout(headings);
    heading_row->setContentsMargins(kNumberLeft, 0, 0, 0);
    heading_row->setHorizontalSpacing(2);
    heading_row->addWidget(Heading("Num", headings), 0, 0);
    // The line break puts the double-click hint on a second heading line.
    heading_row->addWidget(Heading("Outputs\r\n(Dbl Click to Toggle)", headings), 0, 1);
    heading_row->addWidget(Heading("Digital Inputs", headings), 0, 2);
    heading_row->addWidget(Heading("Analog Inputs", headings), 0, 3);
    heading_row->setColumnMinimumWidth(0, kNumberWidth);
    for (int column = 1; column <= 3; ++column) {
        heading_row->setColumnMinimumWidth(column, kStateWidth);
    }
    // The stretch takes up spare width, so columns 0 to 3 keep their minimum widths and stay
    // left-aligned over the cells.
    heading_row->setColumnStretch(4, 1);

    auto* scroll = new QScrollArea(page);
    scroll->setObjectName("ScrollBox");
    // The rows widget has a fixed width of 256 + 103 + 2 = 361 px, so only vertical scrolling is
    // offered.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget;
    // Height is 24 * kRowCount + 2; e.g. 16 rows give 386 px.
    rows->resize(kAnalogLeft + kStateWidth + 2, kRowPitch * io_settings::kRowCount + kRowOffset);
    for (int r = 0; r < io_settings::kRowCount; ++r) {
        const QString n = QString::number(r + 1);
        QLabel* number = MakeCell(rows, "Num" + n, kNumberLeft, kNumberWidth, r);
        number->setText(n);
        outputs_[r] = MakeCell(rows, "Output" + n, kOutputLeft, kStateWidth, r);
        // Only the first kOutputCount rows have an output line; the rest get the placeholder text
        // and stay disabled.
        if (r < io_settings::kOutputCount) {
            // Output and digital cells start as High and analog cells empty until the first
            // Refresh draws the mirror.
            ShowState(outputs_[r], LineState::High);
            outputs_[r]->setToolTip("Double-click to toggle");
        } else {
            // No output of the gateway: nothing to show and nothing a double-click could send.
            outputs_[r]->setText(io_settings::kNoOutputText);
            outputs_[r]->setEnabled(false);
            outputs_[r]->setToolTip(
                QString("The gateway has outputs 1 to %1 only.").arg(io_settings::kOutputCount));
        }
        // Double-clicks on the output cells reach eventFilter, which maps the cell back to its
        // row.
        outputs_[r]->installEventFilter(this);
        inputs_[r] = MakeCell(rows, "DigitalInput" + n, kDigitalLeft, kStateWidth, r);
        ShowState(inputs_[r], LineState::High);
        analogs_[r] = MakeCell(rows, "AnalogInput" + n, kAnalogLeft, kStateWidth, r);
    }
    scroll->setWidget(rows);

    auto* done = new QPushButton("Done", page);
    done->setObjectName("bDone");
    connect(done, &QPushButton::clicked, this, &TIOSettings::bDoneClick);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(headings);
    layout->addWidget(scroll, 1);
    layout->addWidget(done, 0, Qt::AlignRight);
    return page;
}

QWidget* TIOSettings::CreateDonePage(const QString& name) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* done = new QPushButton("Done", page);
    connect(done, &QPushButton::clicked, this, &TIOSettings::bDoneClick);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(done, 0, Qt::AlignRight);
    return page;
}

void TIOSettings::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Refresh();
}

void TIOSettings::Refresh() {
    // Draws only while visible on the Summary page; other tab changes and hidden-time
    // notifications do nothing.
    if (!isVisible() || PageControl->currentIndex() != 0) {
        return;
    }
    // For the rest of this method the sink sends nothing, so a redraw cannot emit a command.
    DisableSendingZirCommandsUntilExitScope_t no_sending(sink_);
    for (int r = 0; r < io_settings::kRowCount; ++r) {
        // Rows without an output keep their placeholder cell.
        if (r < io_settings::kOutputCount) {
            ShowStateIfDifferent(outputs_[r],
                                 io_settings::OutputState(mirror_.output_line_mirror, r));
        }
        ShowStateIfDifferent(inputs_[r],
                             io_settings::DigitalInputState(mirror_.input_high_not_low, r));
        // The analog text is formatted from the calibrated value and its decimal places, and set
        // only when it differs from the shown text.
        const QString analog = QString::fromStdString(io_settings::AnalogValueText(
            mirror_.current_calibrated_value[r], mirror_.decimal_places[r]));
        if (analogs_[r]->text() != analog) {
            analogs_[r]->setText(analog);
        }
    }
}

bool TIOSettings::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on an output cell is consumed; every other event, and double-clicks
    // elsewhere, go to the default handling.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int r = 0; r < io_settings::kRowCount; ++r) {
            if (watched == outputs_[r]) {
                OutputDblClick(r);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TIOSettings::OutputDblClick(int row) {
    QLabel* cell = outputs_[static_cast<std::size_t>(row)];
    // The toggle is based on the state the cell shows; when ToggleOutput returns a state the cell
    // shows it at once, else the cell is left, and the next Refresh repaints it from the mirror if
    // they differ.
    if (const auto state = io_settings::ToggleOutput(encoder_, row, ShownState(cell))) {
        ShowState(cell, *state);
    }
}

void TIOSettings::bDoneClick() {
    accept();
}
