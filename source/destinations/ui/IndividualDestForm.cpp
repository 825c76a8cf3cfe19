// The destination editor window.
#include "source/destinations/ui/IndividualDestForm.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "source/destinations/DestinationCursor.h"
#include "source/destinations/ui/NewPageForm.h"
#include "source/link/CommandSink.h"
#include "source/ui/common/GatewayText.h"
#include "source/ui/common/OperatorEdit.h"
#include "source/ui/common/RefusedTextNotice.h"

using namespace destination_editor;

namespace {

// These patterns also back a QRegularExpressionValidator, which must match the whole text. Decimal
// allows digits with at most one point ("146.52" passes, "1.2.3" does not). PortList allows
// digits, commas and hyphens, as in "1-3,5". Digits, which also serves any other rule, allows
// digits only.
const char* PatternOf(KeyRule rule) {
    switch (rule) {
        case KeyRule::Decimal:
            return "[0-9]*\\.?[0-9]*";
        case KeyRule::PortList:
            return "[0-9,\\-]*";
        case KeyRule::Digits:
        default:
            return "[0-9]*";
    }
}

// The typed character as the key rules see it: '\b' for backspace, '\r' for Enter, 0 for keys
// that type nothing (arrows, Delete ...), which are left alone.
char TypedCharacter(const QKeyEvent* key) {
    // Backspace and Enter are recognised by key code, because their text is a control character
    // that the check below would turn into 0.
    switch (key->key()) {
        case Qt::Key_Backspace:
            return '\b';
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return '\r';
        default:
            break;
    }
    const QString text = key->text();
    // Keys that type nothing or several characters, and control characters below space, give 0, so
    // the filter passes them on unchecked.
    if (text.size() != 1 || text[0].unicode() < 0x20) {
        return 0;
    }
    // Printable ASCII comes through as itself. Every character from 0x7F up, accented letters
    // included, becomes the single value '\x7F', so the key rules see one marker for all such
    // input.
    return text[0].unicode() < 0x7F ? static_cast<char>(text[0].unicode()) : '\x7F';
}

// Focus given by the operator or by the window itself, not the window becoming active again.
bool OperatorFocus(const QFocusEvent* focus) {
    // Without this, a window becoming active again or a popup closing would count as the operator
    // entering a radio button, and its choice would be sent again.
    return focus->reason() != Qt::ActiveWindowFocusReason &&
           focus->reason() != Qt::PopupFocusReason;
}

// Blocking signals lets Redraw and the Enter handlers set a button without it emitting toggled or
// clicked.
void Check(QRadioButton* button) {
    const QSignalBlocker blocker(button);
    button->setChecked(true);
}

}  // namespace

// commands_ turns the operator's choices into commands and is built from the same container,
// encoder and cursor the window reads.
TIndividualDestForm::TIndividualDestForm(const destination_container_t& container,
                                         CommandEncoder& encoder, CommandSink& sink,
                                         DestinationCursor& cursor, TNewPageForm& new_page,
                                         std::function<void()> show_grid,
                                         RefusalNotice refusal_notice, QWidget* parent)
    : QDialog(parent),
      container_(container),
      sink_(sink),
      cursor_(cursor),
      new_page_(new_page),
      commands_(container, encoder, cursor),
      show_grid_(std::move(show_grid)),
      refusal_notice_(std::move(refusal_notice)) {
    setObjectName("IndividualDestForm");
    setWindowTitle("Edit Destination");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    CreateControls();
    // Any change of the current destination, from this window or elsewhere, calls Redraw, which
    // skips the work while the window is hidden.
    cursor_.AddListener([this](int) { Redraw(); });
}

// Hidden while the controls still exist: an edit that loses the focus now sends nothing.
TIndividualDestForm::~TIndividualDestForm() {
    destroying_ = true;
    hide();
}

// Radio buttons act on focus, not on clicks: the event filter runs on_focus when the operator
// moves focus to the button, by mouse or by Tab.
QRadioButton* TIndividualDestForm::AddRadio(QWidget* parent, const char* name,
                                            const QString& caption,
                                            std::function<void()> on_focus) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    button->installEventFilter(this);
    focus_handlers_[button] = std::move(on_focus);
    return button;
}

// Edits with a rule are filtered key by key in eventFilter and also by the validator. An edit with
// on_commit runs it on Enter, on losing focus while modified, and from CommitPendingEdits.
QLineEdit* TIndividualDestForm::AddEdit(QWidget* parent, const char* name,
                                        std::optional<KeyRule> rule,
                                        std::function<void()> on_commit) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->installEventFilter(this);
    if (rule) {
        key_rules_[edit] = *rule;
        // Pasted text keeps to the same form as typed text.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(PatternOf(*rule)), edit));
    }
    if (on_commit) {
        commit_handlers_[edit] = std::move(on_commit);
    }
    return edit;
}

void TIndividualDestForm::CreateControls() {
    auto* layout = new QVBoxLayout(this);

    auto* kinds = new QGroupBox("Destination Type", this);
    auto* kinds_row = new QHBoxLayout(kinds);
    // The numbers in these lambdas are the kind codes Redraw reads from view.kind: 0 empty, 1
    // channel, 2 direct frequency.
    EmptyDestRadioButton =
        AddRadio(kinds, "EmptyDestRadioButton", "Empty", [this] { KindRadioButtonEnter(0); });
    ChannelRadioButton =
        AddRadio(kinds, "ChannelRadioButton", "Channel", [this] { KindRadioButtonEnter(1); });
    DirectFrequencyRadioButton =
        AddRadio(kinds, "DirectFrequencyRadioButton", "Direct Frequency Entry",
                 [this] { KindRadioButtonEnter(2); });
    kinds_row->addWidget(EmptyDestRadioButton);
    kinds_row->addWidget(ChannelRadioButton);
    kinds_row->addWidget(DirectFrequencyRadioButton);
    auto* top_row = new QHBoxLayout;
    top_row->addWidget(kinds);
    layout->addLayout(top_row);

    auto* select = new QGroupBox("Select Destination", this);
    auto* select_row = new QHBoxLayout(select);
    EditPreviousButton = new QPushButton("Previous", select);
    EditPreviousButton->setObjectName("EditPreviousButton");
    // Committing this box moves to another destination through GoTo; it does not edit the current
    // one.
    CurrentDestinationEdit = AddEdit(select, "CurrentDestinationEdit", KeyRule::Digits,
                                     [this] { CurrentDestinationEditCommit(); });
    CurrentDestinationEdit->setMaximumWidth(60);
    CurrentDestinationEdit->setAlignment(Qt::AlignCenter);
    EditNextButton = new QPushButton("Next", select);
    EditNextButton->setObjectName("EditNextButton");
    GridViewButton = new QPushButton("Grid View", select);
    GridViewButton->setObjectName("GridViewButton");
    select_row->addWidget(EditPreviousButton);
    select_row->addWidget(CurrentDestinationEdit);
    select_row->addWidget(EditNextButton);
    select_row->addStretch(1);
    select_row->addWidget(GridViewButton);
    top_row->addWidget(select);

    GroupBox1 = new QGroupBox("Destination Settings", this);
    GroupBox1->setObjectName("GroupBox1");
    auto* settings = new QVBoxLayout(GroupBox1);
    auto* description_row = new QHBoxLayout;
    description_row->addWidget(new QLabel("Description:", GroupBox1));
    // This edit has no key rule. Its keys go through DescriptionKeyAccepted instead, which is also
    // told whether text is selected.
    edtDescription =
        AddEdit(GroupBox1, "edtDescription", std::nullopt, [this] { edtDescriptionCommit(); });
    // At most 18 characters. The validator keeps out semicolons and double quotes, whether typed
    // or pasted.
    edtDescription->setMaxLength(18);
    edtDescription->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[^;\"]*"), edtDescription));
    description_row->addWidget(edtDescription, 1);
    settings->addLayout(description_row);

    ChannelOptions = new QGroupBox("Channel Options", GroupBox1);
    ChannelOptions->setObjectName("ChannelOptions");
    auto* channel_row = new QHBoxLayout(ChannelOptions);
    channel_row->addWidget(new QLabel("Radio Channel Number:", ChannelOptions));
    RadioChannelNumberEdit = AddEdit(ChannelOptions, "RadioChannelNumberEdit", KeyRule::Digits,
                                     [this] { RadioChannelNumberEditCommit(); });
    RadioChannelNumberEdit->setMaxLength(5);
    channel_row->addWidget(RadioChannelNumberEdit);
    channel_row->addStretch(1);
    settings->addWidget(ChannelOptions);

    DirectFrequencyOptions = new QGroupBox("Direct Frequency Entry Options", GroupBox1);
    DirectFrequencyOptions->setObjectName("DirectFrequencyOptions");
    auto* frequency = new QGridLayout(DirectFrequencyOptions);
    frequency->addWidget(new QLabel("RX Frequency:", DirectFrequencyOptions), 0, 0);
    edtRXFreq = AddEdit(DirectFrequencyOptions, "edtRXFreq", KeyRule::Decimal,
                        [this] { FrequencyEditCommit(true); });
    frequency->addWidget(edtRXFreq, 0, 1);
    frequency->addWidget(new QLabel("TX Frequency:", DirectFrequencyOptions), 1, 0);
    edtTXFreq = AddEdit(DirectFrequencyOptions, "edtTXFreq", KeyRule::Decimal,
                        [this] { FrequencyEditCommit(false); });
    frequency->addWidget(edtTXFreq, 1, 1);

    auto* subaudible = new QGroupBox("Subaudible Options", DirectFrequencyOptions);
    auto* subaudible_grid = new QGridLayout(subaudible);
    // Signaling codes are 0 off, 1 CTCSS and 2 DCS, matching view.signaling and the second
    // argument of ApplyLayout.
    rbCTCSSOff =
        AddRadio(subaudible, "rbCTCSSOff", "Off", [this] { SignalingRadioButtonEnter(0); });
    rbCTCSS = AddRadio(subaudible, "rbCTCSS", "CTCSS", [this] { SignalingRadioButtonEnter(1); });
    rbDCS = AddRadio(subaudible, "rbDCS", "DCS", [this] { SignalingRadioButtonEnter(2); });
    subaudible_grid->addWidget(rbCTCSSOff, 0, 0);
    subaudible_grid->addWidget(rbCTCSS, 1, 0);
    subaudible_grid->addWidget(rbDCS, 2, 0);
    lblCTCSSFreq = new QLabel("CTCSS Frequency (Hz)", subaudible);
    edtCTCSSFreq =
        AddEdit(subaudible, "edtCTCSSFreq", KeyRule::Decimal, [this] { edtCTCSSFreqCommit(); });
    lblDCSCode = new QLabel("DCS Code", subaudible);
    edtDCSCode = AddEdit(subaudible, "edtDCSCode", KeyRule::Digits, [this] { edtDCSCodeCommit(); });
    edtDCSCode->setMaxLength(3);
    subaudible_grid->addWidget(lblCTCSSFreq, 1, 1);
    subaudible_grid->addWidget(edtCTCSSFreq, 1, 2);
    subaudible_grid->addWidget(lblDCSCode, 2, 1);
    subaudible_grid->addWidget(edtDCSCode, 2, 2);
    DirectionButtons = new QWidget(subaudible);
    DirectionButtons->setObjectName("DirectionButtons");
    auto* direction_row = new QHBoxLayout(DirectionButtons);
    direction_row->setContentsMargins(0, 0, 0, 0);
    // The direction buttons sit in their own widget, so ApplyLayout can show or hide all three
    // through direction_visible.
    rbCTCSSRX = AddRadio(DirectionButtons, "rbCTCSSRX", "RX Only",
                         [this] { DirectionRadioButtonEnter(0); });
    rbCTCSSTX = AddRadio(DirectionButtons, "rbCTCSSTX", "TX Only",
                         [this] { DirectionRadioButtonEnter(1); });
    rbCTCSSBoth =
        AddRadio(DirectionButtons, "rbCTCSSBoth", "Both", [this] { DirectionRadioButtonEnter(2); });
    direction_row->addWidget(rbCTCSSRX);
    direction_row->addWidget(rbCTCSSTX);
    direction_row->addWidget(rbCTCSSBoth);
    subaudible_grid->addWidget(DirectionButtons, 3, 0, 1, 3);
    frequency->addWidget(subaudible, 0, 2, 3, 1);
    frequency->setRowStretch(2, 1);

    auto* power = new QGroupBox("RF Power", DirectFrequencyOptions);
    auto* power_row = new QHBoxLayout(power);
    // Power codes 0 to 3 and bandwidth codes 0 to 2 run from lowest to highest, the same order the
    // arrays in Redraw use.
    rbVeryLow = AddRadio(power, "rbVeryLow", "Very Low", [this] { PowerRadioButtonEnter(0); });
    rbLow = AddRadio(power, "rbLow", "Low", [this] { PowerRadioButtonEnter(1); });
    rbMedium = AddRadio(power, "rbMedium", "Medium", [this] { PowerRadioButtonEnter(2); });
    rbHigh = AddRadio(power, "rbHigh", "High", [this] { PowerRadioButtonEnter(3); });
    for (QRadioButton* button : {rbVeryLow, rbLow, rbMedium, rbHigh}) {
        power_row->addWidget(button);
    }
    auto* power_and_bandwidth = new QHBoxLayout;
    power_and_bandwidth->addWidget(power);
    auto* bandwidth = new QGroupBox("Bandwidth", DirectFrequencyOptions);
    auto* bandwidth_row = new QHBoxLayout(bandwidth);
    rbNarrow = AddRadio(bandwidth, "rbNarrow", "Narrow", [this] { BandwidthRadioButtonEnter(0); });
    rbMed = AddRadio(bandwidth, "rbMed", "Medium", [this] { BandwidthRadioButtonEnter(1); });
    rbWide = AddRadio(bandwidth, "rbWide", "Wide", [this] { BandwidthRadioButtonEnter(2); });
    for (QRadioButton* button : {rbNarrow, rbMed, rbWide}) {
        bandwidth_row->addWidget(button);
    }
    power_and_bandwidth->addWidget(bandwidth);
    frequency->addLayout(power_and_bandwidth, 3, 0, 1, 3);
    settings->addWidget(DirectFrequencyOptions);

    auto* ports = new QGroupBox("Enabled for Ports", GroupBox1);
    auto* ports_row = new QHBoxLayout(ports);
    EnabledForPortsEdit = AddEdit(ports, "EnabledForPortsEdit", KeyRule::PortList,
                                  [this] { EnabledForPortsEditCommit(); });
    EnabledForPortsEdit->setToolTip(
        "Ports from which this destination\r\ncan be selected (example: 1-3,5):");
    ports_row->addWidget(EnabledForPortsEdit);
    settings->addWidget(ports);

    PagingOptions = new QGroupBox("Paging Options", GroupBox1);
    PagingOptions->setObjectName("PagingOptions");
    auto* paging = new QHBoxLayout(PagingOptions);
    CurrentPageMemo = new QPlainTextEdit(PagingOptions);
    CurrentPageMemo->setObjectName("CurrentPageMemo");
    CurrentPageMemo->setReadOnly(true);
    CurrentPageMemo->setFixedHeight(56);
    paging->addWidget(CurrentPageMemo, 1);
    auto* page_buttons = new QVBoxLayout;
    DeletePageButton = new QPushButton("Delete Page", PagingOptions);
    DeletePageButton->setObjectName("DeletePageButton");
    NewPageButton = new QPushButton("New Page", PagingOptions);
    NewPageButton->setObjectName("NewPageButton");
    page_buttons->addWidget(DeletePageButton);
    page_buttons->addWidget(NewPageButton);
    paging->addLayout(page_buttons);
    settings->addWidget(PagingOptions);

    auto* inner_done_row = new QHBoxLayout;
    inner_done_row->addStretch(1);
    // Button1 sits inside the settings group and DoneButton outside it. Both run DoneButtonClick,
    // and ApplyLayout decides whether the outer one shows.
    Button1 = new QPushButton("Done", GroupBox1);
    Button1->setObjectName("Button1");
    inner_done_row->addWidget(Button1);
    settings->addLayout(inner_done_row);
    layout->addWidget(GroupBox1);

    auto* outer_done_row = new QHBoxLayout;
    outer_done_row->addStretch(1);
    DoneButton = new QPushButton("Done", this);
    DoneButton->setObjectName("DoneButton");
    outer_done_row->addWidget(DoneButton);
    layout->addLayout(outer_done_row);
    // A fixed-size layout makes the window shrink and grow to fit its contents whenever
    // ApplyLayout hides or shows groups, which is why KeepOnScreen is needed.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QPushButton* button : {EditPreviousButton, EditNextButton, GridViewButton,
                                DeletePageButton, NewPageButton, Button1, DoneButton}) {
        button->setAutoDefault(false);  // Enter belongs to the edits
    }
    connect(DeletePageButton, &QPushButton::clicked, this,
            &TIndividualDestForm::DeletePageButtonClick);
    connect(NewPageButton, &QPushButton::clicked, this, &TIndividualDestForm::NewPageButtonClick);
    connect(EditPreviousButton, &QPushButton::clicked, this,
            &TIndividualDestForm::EditPreviousButtonClick);
    connect(EditNextButton, &QPushButton::clicked, this, &TIndividualDestForm::EditNextButtonClick);
    connect(GridViewButton, &QPushButton::clicked, this, &TIndividualDestForm::GridViewButtonClick);
    connect(Button1, &QPushButton::clicked, this, &TIndividualDestForm::DoneButtonClick);
    connect(DoneButton, &QPushButton::clicked, this, &TIndividualDestForm::DoneButtonClick);
    // The window starts in the empty-destination layout until the first Redraw applies the real
    // one.
    ApplyLayout(0, 0);
}

// ---- redraw
// ---------------------------------------------------------------------------------------

void TIndividualDestForm::Redraw() {
    // A hidden window is redrawn by showEvent when it next appears, so cursor changes while it is
    // hidden cost nothing.
    if (!isVisible()) {
        return;
    }
    // The guard on sink_ lasts until Redraw returns, so it covers every control set below,
    // including any handler those changes reach.
    DisableSendingZirCommandsUntilExitScope_t no_sending(sink_);
    const EditorView view = ViewOfDestination(container_, cursor_.CurrentDestination());
    setWindowTitle(QString::fromStdString(view.caption));
    ShowUnlessTyped(CurrentDestinationEdit, QString::fromStdString(view.destination_text));
    // Any kind other than 1 or 2 is shown as Empty.
    Check(view.kind == 1   ? ChannelRadioButton
          : view.kind == 2 ? DirectFrequencyRadioButton
                           : EmptyDestRadioButton);
    // Channels and direct frequencies both have a description, pages and ports. For an empty
    // destination these controls keep whatever they last showed.
    if (view.kind == 1 || view.kind == 2) {
        ShowUnlessTyped(edtDescription, FromGatewayText(view.description));
        QStringList lines;
        for (const std::string& line : view.page_lines) {
            lines << FromGatewayText(line);
        }
        // The page memo is read-only, so it is always replaced, with no check for typed text as
        // the edits have.
        CurrentPageMemo->setPlainText(lines.join('\n'));
        ShowUnlessTyped(EnabledForPortsEdit, QString::fromStdString(view.ports_text));
    }
    if (view.kind == 1) {
        ShowUnlessTyped(RadioChannelNumberEdit, QString::fromStdString(view.channel_text));
    }
    if (view.kind == 2) {
        ShowUnlessTyped(edtRXFreq, QString::fromStdString(view.rx_frequency_text));
        ShowUnlessTyped(edtTXFreq, QString::fromStdString(view.tx_frequency_text));
        ShowUnlessTyped(edtCTCSSFreq, QString::fromStdString(view.ctcss_text));
        ShowUnlessTyped(edtDCSCode, FromGatewayText(view.dcs_text));
        QRadioButton* const signaling[] = {rbCTCSSOff, rbCTCSS, rbDCS};
        QRadioButton* const direction[] = {rbCTCSSRX, rbCTCSSTX, rbCTCSSBoth};
        QRadioButton* const power[] = {rbVeryLow, rbLow, rbMedium, rbHigh};
        QRadioButton* const bandwidth[] = {rbNarrow, rbMed, rbWide};
        // Clamping stops an out-of-range stored value from indexing past an array: a power of 7
        // shows as High, and a negative one as Very Low.
        Check(signaling[std::clamp(view.signaling, 0, 2)]);
        Check(direction[std::clamp(view.direction, 0, 2)]);
        Check(power[std::clamp(view.power, 0, 3)]);
        Check(bandwidth[std::clamp(view.bandwidth, 0, 2)]);
    }
    ApplyLayout(view.kind, view.signaling);
    KeepOnScreen();
}

// The window grows with the kind shown; it moves up rather than run off the bottom of the screen.
void TIndividualDestForm::KeepOnScreen() {
    // Activating the layout first makes the frame geometry reflect the new fixed size before it is
    // measured.
    layout()->activate();
    const QScreen* shown_on = screen();
    if (shown_on == nullptr) {
        return;
    }
    const QRect available = shown_on->availableGeometry();
    const QRect frame = frameGeometry();
    if (frame.bottom() > available.bottom()) {
        // The window moves up only by the overhang and never above the top of the available area.
        // For example, with an available bottom of 1040 and a frame bottom of 1100, a window at y
        // 300 moves to y 240; the horizontal position stays.
        move(x(), std::max(available.top(), y() - (frame.bottom() - available.bottom())));
    }
}

// LayoutOf decides every visibility; the paging group follows the settings group.
void TIndividualDestForm::ApplyLayout(int kind, int signaling) {
    const EditorLayout layout = LayoutOf(kind, signaling);
    GroupBox1->setVisible(layout.settings_visible);
    PagingOptions->setVisible(layout.settings_visible);
    DoneButton->setVisible(layout.outer_done_visible);
    ChannelOptions->setVisible(layout.channel_options_visible);
    DirectFrequencyOptions->setVisible(layout.frequency_options_visible);
    lblCTCSSFreq->setVisible(layout.ctcss_visible);
    edtCTCSSFreq->setVisible(layout.ctcss_visible);
    lblDCSCode->setVisible(layout.dcs_visible);
    edtDCSCode->setVisible(layout.dcs_visible);
    DirectionButtons->setVisible(layout.direction_visible);
}

void TIndividualDestForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Redraw runs after the base showEvent, so isVisible is already true; called earlier, it would
    // return at once.
    Redraw();
    // The number box takes the focus first: a kind button taking it would send its kind.
    CurrentDestinationEdit->setFocus(Qt::OtherFocusReason);
}

// ---- events
// ---------------------------------------------------------------------------------------

bool TIndividualDestForm::eventFilter(QObject* watched, QEvent* event) {
    // Set by the destructor, so focus moving while the controls are torn down neither commits
    // edits nor sends choices.
    if (destroying_) {
        return false;
    }
    // Focus-in runs a radio button's handler. Edits have no focus handler, so nothing happens for
    // them.
    if (event->type() == QEvent::FocusIn && OperatorFocus(static_cast<QFocusEvent*>(event))) {
        if (const auto found = focus_handlers_.find(watched); found != focus_handlers_.end()) {
            found->second();
        }
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const auto found = commit_handlers_.find(watched);
        if (edit != nullptr && edit->isModified() && found != commit_handlers_.end()) {
            found->second();
        }
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape first takes back what was typed; only a second one closes the window.
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // For an unmodified edit, or Escape outside an edit, the event falls through to the
        // default handling.
        if (edit != nullptr && edit->isModified()) {
            edit->setModified(false);
            Redraw();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const char typed = TypedCharacter(static_cast<QKeyEvent*>(event));
        if (edit == nullptr || typed == 0) {
            // Other widgets, and keys that type nothing, keep their normal behaviour.
            return QDialog::eventFilter(watched, event);
        }
        // Enter always stops here, even in an edit without a commit handler, so it never reaches a
        // dialog button.
        if (typed == '\r') {
            if (const auto found = commit_handlers_.find(watched);
                found != commit_handlers_.end()) {
                found->second();
            }
            return true;
        }
        // The current text is passed as Latin-1 bytes, the form the key rule functions take.
        const QByteArray text = edit->text().toLatin1();
        const std::string_view current(text.constData(), static_cast<std::size_t>(text.size()));
        if (edit == edtDescription) {
            // Returning true swallows the key, so a rejected character never reaches the edit.
            return !DescriptionKeyAccepted(current, edit->hasSelectedText(), typed);
        }
        if (const auto rule = key_rules_.find(watched); rule != key_rules_.end()) {
            return !KeyAccepted(rule->second, current, typed);
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<std::string> TIndividualDestForm::GatewayTextOf(const QLineEdit* edit,
                                                              const QString& field) {
    // ToGatewayText fails when the text contains a character outside Latin-1, and the refusal
    // names the first such character.
    auto bytes = ToGatewayText(edit->text());
    if (!bytes) {
        Refuse(field, NotLatin1Reason(*FirstNonLatin1Character(edit->text())));
    }
    return bytes;
}

void TIndividualDestForm::Refuse(const QString& field, const QString& reason) {
    // Set at once, not in the deferred call, so CommitPendingEdits sees the refusal before it
    // returns.
    refused_ = true;
    // After the event that caused it: a focus change may be under way.
    QTimer::singleShot(0, this, [this, field, reason] {
        if (refusal_notice_) {
            refusal_notice_(field, reason);
        } else {
            ShowRefusedText(this, field, reason);
        }
        // Redrawing after the notice puts the stored value back in place of the refused text.
        Redraw();
    });
}

void TIndividualDestForm::KindRadioButtonEnter(int kind) {
    QRadioButton* const buttons[] = {EmptyDestRadioButton, ChannelRadioButton,
                                     DirectFrequencyRadioButton};
    // The entered button is checked explicitly, then the kind is sent, then the layout switches to
    // match it.
    Check(buttons[kind]);
    commands_.KindChosen(kind);
    // The layout keeps the tone fields that match the signaling buttons already checked, so with
    // DCS checked, switching to direct frequency shows the DCS code field.
    ApplyLayout(kind, rbCTCSS->isChecked() ? 1 : rbDCS->isChecked() ? 2 : 0);
}

// Sent once, on commit: a half-typed description or channel number never reaches the gateway.
void TIndividualDestForm::edtDescriptionCommit() {
    // Clearing the modified flag first means that a focus change during the refusal notice, or a
    // later CommitPendingEdits, will not send the same text again.
    edtDescription->setModified(false);
    if (const auto text = GatewayTextOf(edtDescription, "destination description")) {
        commands_.DescriptionChanged(*text);
    }
}

void TIndividualDestForm::RadioChannelNumberEditCommit() {
    RadioChannelNumberEdit->setModified(false);
    // ChannelChanged returns a refusal text when it does not accept the number; only then is
    // anything reported.
    if (const auto refusal =
            commands_.ChannelChanged(RadioChannelNumberEdit->text().toStdString())) {
        Refuse("radio channel number", QString::fromStdString(*refusal));
    }
}

// Handlers report refusals by setting refused_ through Refuse. The frequency, CTCSS, DCS and
// destination-number commits never call Refuse, so they never hold the window open.
bool TIndividualDestForm::CommitPendingEdits() {
    refused_ = false;
    for (const auto& [watched, commit] : commit_handlers_) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit != nullptr && edit->isModified()) {
            commit();
        }
    }
    return !refused_;
}

// Both frequency boxes share this handler; receive picks the RX or TX edit and is passed on, so
// commands_ knows which frequency changed.
void TIndividualDestForm::FrequencyEditCommit(bool receive) {
    QLineEdit* edit = receive ? edtRXFreq : edtTXFreq;
    edit->setModified(false);
    commands_.FrequencyCommitted(receive, edit->text().toStdString());
}

void TIndividualDestForm::SignalingRadioButtonEnter(int signaling) {
    QRadioButton* const buttons[] = {rbCTCSSOff, rbCTCSS, rbDCS};
    Check(buttons[signaling]);
    commands_.SignalingChosen(signaling);
    // Kind 2 is passed because these buttons exist only inside the direct-frequency options.
    ApplyLayout(2, signaling);
}

void TIndividualDestForm::edtCTCSSFreqCommit() {
    edtCTCSSFreq->setModified(false);
    commands_.CtcssCommitted(edtCTCSSFreq->text().toStdString());
}

void TIndividualDestForm::edtDCSCodeCommit() {
    edtDCSCode->setModified(false);
    commands_.DcsCommitted(edtDCSCode->text().toStdString());
}

void TIndividualDestForm::DirectionRadioButtonEnter(int direction) {
    QRadioButton* const buttons[] = {rbCTCSSRX, rbCTCSSTX, rbCTCSSBoth};
    Check(buttons[direction]);
    // Direction, power and bandwidth change no visibility, so these handlers skip ApplyLayout.
    commands_.DirectionChosen(direction);
}

void TIndividualDestForm::PowerRadioButtonEnter(int power) {
    QRadioButton* const buttons[] = {rbVeryLow, rbLow, rbMedium, rbHigh};
    Check(buttons[power]);
    commands_.PowerChosen(power);
}

void TIndividualDestForm::BandwidthRadioButtonEnter(int bandwidth) {
    QRadioButton* const buttons[] = {rbNarrow, rbMed, rbWide};
    Check(buttons[bandwidth]);
    commands_.BandwidthChosen(bandwidth);
}

void TIndividualDestForm::EnabledForPortsEditCommit() {
    EnabledForPortsEdit->setModified(false);
    if (const auto refusal = commands_.PortsCommitted(EnabledForPortsEdit->text().toStdString())) {
        Refuse("destination ports", QString::fromStdString(*refusal));
    }
}

void TIndividualDestForm::DeletePageButtonClick() {
    commands_.DeletePage();
}

void TIndividualDestForm::NewPageButtonClick() {
    // Modal: the editor waits until the new page window closes.
    new_page_.exec();
}

// The focus reason passes OperatorFocus. When focus was elsewhere, moving it to the checked kind
// button therefore also runs that button's handler, which calls KindChosen for the same kind.
void TIndividualDestForm::FocusCheckedKind() {
    for (QRadioButton* button :
         {EmptyDestRadioButton, ChannelRadioButton, DirectFrequencyRadioButton}) {
        if (button->isChecked()) {
            button->setFocus(Qt::OtherFocusReason);
        }
    }
}

void TIndividualDestForm::EditPreviousButtonClick() {
    // Focus moves only when Previous reports true.
    if (commands_.Previous()) {
        FocusCheckedKind();
    }
}

void TIndividualDestForm::EditNextButtonClick() {
    if (commands_.Next()) {
        FocusCheckedKind();
    }
}

void TIndividualDestForm::CurrentDestinationEditCommit() {
    CurrentDestinationEdit->setModified(false);
    // Any change of destination it causes redraws the window through the cursor listener set in
    // the constructor.
    commands_.GoTo(CurrentDestinationEdit->text().toStdString());
}

void TIndividualDestForm::GridViewButtonClick() {
    // Does nothing when no callback was given.
    if (show_grid_) {
        show_grid_();
    }
}

// What is still typed is committed first; a refused value keeps the window open.
void TIndividualDestForm::DoneButtonClick() {
    if (CommitPendingEdits()) {
        accept();
    }
}

void TIndividualDestForm::closeEvent(QCloseEvent* event) {
    // Closing through the title bar or close() follows the same rule as Done: a refused value
    // keeps the window open, and its notice follows once the event is over.
    if (!CommitPendingEdits()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
