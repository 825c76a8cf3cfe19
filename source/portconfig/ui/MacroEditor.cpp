// Macro editor window. The edit pairs are created and removed at run time; a redraw runs under
// the sending scope guard and signal blockers, so it sends nothing.
#include "source/portconfig/ui/MacroEditor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "source/encoder/CommandEncoder.h"
#include "source/link/CommandSink.h"
#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/MacroEditorLogic.h"
#include "source/ui/common/GatewayText.h"
#include "source/ui/common/LineEditFilter.h"
#include "source/ui/common/OperatorEdit.h"
#include "source/ui/common/RefusedTextNotice.h"

namespace {

using macro_editor::kLineAreaMargin;
using macro_editor::kLinePitch;
using macro_editor::SendOutcome;

// The window has this fixed client size; the edit pairs scroll inside LineArea instead of growing
// it.
constexpr int kClientWidth = 440;
constexpr int kClientHeight = 420;
// The first pair sits below the "Command :" and "Data :" headings, which are placed at a top of 4.
constexpr int kFirstLineTop = 24;
constexpr int kCommandLeft = 8;
constexpr int kCommandWidth = 48;
constexpr int kDataLeft = 88;
constexpr int kDataWidth = 310;
constexpr int kEditHeight = 24;

// With NoFocus, clicking an arrow leaves the focus in the number box or line edit it was in.
// Auto-repeat steps the number again and again while the arrow is held down.
QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    return button;
}

}  // namespace

TMacroEditor::TMacroEditor(const DeviceMirror& mirror, CommandEncoder& encoder, CommandSink& sink,
                           QWidget* parent)
    : QDialog(parent), mirror_(mirror), encoder_(encoder), sink_(sink) {
    setObjectName("MacroEditor");
    setWindowTitle("Macro Editor");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    eMacroNum = new QLineEdit(macro_editor::kInitialMacroNumber, this);
    eMacroNum->setObjectName("eMacroNum");
    // Three characters are enough for the filter's range of 0 to 999.
    eMacroNum->setMaxLength(3);
    eMacroNum->setFixedWidth(56);
    // Each accepted change of the number box redraws the window through eMacroNumChange.
    macro_number_filter_ =
        LineEditFilter::Integer(eMacroNum, 0, 999, [this](const auto&) { eMacroNumChange(); });
    UpDownMacroNumUp = MakeArrow(this, Qt::UpArrow, "UpDownMacroNumUp");
    UpDownMacroNumDown = MakeArrow(this, Qt::DownArrow, "UpDownMacroNumDown");
    // The dialog watches the number box so that the Up and Down keys step the number, as the
    // arrows do.
    eMacroNum->installEventFilter(this);

    LineArea = new QScrollArea(this);
    LineArea->setObjectName("LineArea");
    LineArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The widget gets no parent here; setWidget below hands it to the scroll area, which then owns
    // it.
    line_contents_ = new QWidget;
    line_contents_->setObjectName("LineContents");
    auto* command_heading = new QLabel("Command :", line_contents_);
    command_heading->move(kCommandLeft, 4);
    auto* data_heading = new QLabel("Data :", line_contents_);
    data_heading->move(kDataLeft, 4);
    LineArea->setWidget(line_contents_);
    // With no pairs yet, the contents are only kLineAreaMargin high.
    PlaceLines();

    Notice = new QLabel(this);
    Notice->setObjectName("Notice");
    Notice->setAlignment(Qt::AlignCenter);
    Notice->setFrameShape(QFrame::Panel);
    Notice->setFrameShadow(QFrame::Sunken);
    Notice->hide();

    bAddCmd = new QPushButton("Add Line", this);
    bAddCmd->setObjectName("bAddCmd");
    bDeleteCmd = new QPushButton("Delete Line", this);
    bDeleteCmd->setObjectName("bDeleteCmd");
    bDone = new QPushButton("Done", this);
    bDone->setObjectName("bDone");
    // With autoDefault off, pressing Enter in an edit does not press one of these buttons. Enter
    // only finishes the edit.
    for (QPushButton* button : {bAddCmd, bDeleteCmd, bDone}) {
        button->setAutoDefault(false);
    }

    auto* spinner = new QVBoxLayout;
    spinner->setSpacing(0);
    spinner->addWidget(UpDownMacroNumUp);
    spinner->addWidget(UpDownMacroNumDown);
    auto* number_row = new QHBoxLayout;
    number_row->addWidget(new QLabel("Macro Number :", this));
    number_row->addWidget(eMacroNum);
    number_row->addLayout(spinner);
    number_row->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bAddCmd);
    buttons->addWidget(bDeleteCmd);
    buttons->addStretch(1);
    buttons->addWidget(bDone);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(number_row);
    layout->addWidget(LineArea, 1);
    // The line area and the notice share the same stretch, and ShowEditable keeps only one of them
    // visible.
    layout->addWidget(Notice, 1);
    layout->addLayout(buttons);

    connect(UpDownMacroNumUp, &QToolButton::clicked, this, [this] { UpDownMacroNumClick(+1); });
    connect(UpDownMacroNumDown, &QToolButton::clicked, this, [this] { UpDownMacroNumClick(-1); });
    connect(bAddCmd, &QPushButton::clicked, this, &TMacroEditor::bAddCmdClick);
    connect(bDeleteCmd, &QPushButton::clicked, this, &TMacroEditor::bDeleteCmdClick);
    connect(bDone, &QPushButton::clicked, this, &TMacroEditor::bDoneClick);
}

// The edits lose the focus while the window goes: their commit must not reach it any more.
TMacroEditor::~TMacroEditor() {
    for (const LinePair& pair : lines_) {
        disconnect(pair.command, nullptr, this, nullptr);
        disconnect(pair.data, nullptr, this, nullptr);
    }
}

void TMacroEditor::ShowMacro(int macro_number) {
    // The number is clamped to the box's range before it is shown. exec blocks until the window
    // closes, and showEvent draws the lines in the meantime.
    macro_number_filter_->ShowText(QString::number(std::clamp(macro_number, 0, 999)));
    exec();
}

std::optional<int> TMacroEditor::MacroNumber() const {
    const auto text = ToGatewayText(eMacroNum->text());
    // A box whose text cannot be made into gateway text gives nothing, as an empty box does.
    return text ? macro_editor::ParseCommandNumber(*text) : std::nullopt;
}

void TMacroEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The base class runs first, so isVisible is true when Refresh checks it.
    Refresh();
}

void TMacroEditor::hideEvent(QHideEvent* event) {
    // Every pair is dropped on hiding. The next showing builds them again from the mirror.
    RemoveAllPairs();
    QDialog::hideEvent(event);
}

bool TMacroEditor::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the arrow keys, so the line edit does not also handle them.
    if (watched == eMacroNum && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            UpDownMacroNumClick(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- redraw --------------------------------------------------------------------------------

void TMacroEditor::ShowEditable(bool editable) {
    LineArea->setVisible(editable);
    Notice->setVisible(!editable);
    bAddCmd->setEnabled(editable);
    bDeleteCmd->setEnabled(editable);
}

void TMacroEditor::Refresh() {
    // A hidden window draws nothing; showEvent redraws it once it appears.
    if (!isVisible()) {
        return;
    }
    // Until this guard leaves scope, the texts set below reach the sink as no commands.
    DisableSendingZirCommandsUntilExitScope_t no_sending(sink_);
    const std::optional<int> number = MacroNumber();
    if (!number) {
        return;  // an empty box: the window keeps what it shows until a number is entered
    }
    // A number the window cannot edit hides the lines and shows the notice in their place.
    if (!MacroNumberIsEditable(*number)) {
        ShowEditable(false);
        Notice->setText(macro_editor::kNoticeText);
        return;
    }
    ShowEditable(true);
    const std::vector<macro_editor::MacroLine> lines =
        macro_editor::LinesOf(mirror_.macro_storage[*number - FIRST_MACRO_NUMBER]);
    // Existing pairs are reused, and a pair is only added when the macro has more lines than there
    // are pairs.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i >= lines_.size()) {
            AddPair();
        }
        ShowLine(lines_[i], lines[i].command, FromGatewayText(lines[i].data));
    }
    // Pairs past the macro's end go, from the last one back, unless the operator is in one.
    while (lines_.size() > lines.size() && !PairHasFocus(lines_.back())) {
        RemoveLastPair();
    }
}

// What the operator typed and has not committed stays through redraws.
void TMacroEditor::ShowLine(LinePair& pair, int command, const QString& data) {
    const QString command_text = QString::fromStdString(macro_editor::CommandText(command));
    // Rewriting only a changed, untouched command edit also leaves its cursor alone when nothing
    // differs.
    if (!pair.command->isModified() && pair.command->text() != command_text) {
        pair.command_filter->ShowText(command_text);
    }
    ShowUnlessTyped(pair.data, data);
}

// ---- edit pairs ----------------------------------------------------------------------------

void TMacroEditor::AddPair() {
    // The count is taken before the push, so the names start at 1: the first pair is eCommand1 and
    // eData1.
    const int line = LineCount();
    LinePair pair{};
    pair.command = new QLineEdit(line_contents_);
    pair.command->setObjectName(QStringLiteral("eCommand%1").arg(line + 1));
    pair.command->setMaxLength(3);
    // A line is sent once, when the operator commits it (Enter or leaving the edit): typing "85"
    // never stores command 8 first.
    pair.command_filter = LineEditFilter::Integer(pair.command, 0, 999, nullptr);
    connect(pair.command, &QLineEdit::editingFinished, this, &TMacroEditor::LineCommit);
    pair.data = new QLineEdit(line_contents_);
    pair.data->setObjectName(QStringLiteral("eData%1").arg(line + 1));
    pair.data->setMaxLength(macro_editor::kMaxDataLength);
    connect(pair.data, &QLineEdit::editingFinished, this, &TMacroEditor::LineCommit);
    const int top = kFirstLineTop + kLinePitch * line;
    pair.command->setGeometry(kCommandLeft, top, kCommandWidth, kEditHeight);
    pair.data->setGeometry(kDataLeft, top, kDataWidth, kEditHeight);
    // The parent may already be visible, and a child added after that stays hidden until show is
    // called.
    pair.command->show();
    pair.data->show();
    lines_.push_back(pair);
    // The contents grow by one pitch, so the scroll area can reach the new pair.
    PlaceLines();
}

void TMacroEditor::RemoveLastPair() {
    if (lines_.empty()) {
        return;
    }
    // The pair is copied out before pop_back, because its pointers are still needed below.
    const LinePair pair = lines_.back();
    lines_.pop_back();
    // Later: the pair may be the one whose signal is being handled.
    for (QLineEdit* edit : {pair.command, pair.data}) {
        // Hiding and unparenting take the edit off the window at once; deleteLater frees it only
        // once control is back in the event loop.
        edit->hide();
        edit->setParent(nullptr);
        edit->deleteLater();
    }
    PlaceLines();
}

void TMacroEditor::RemoveAllPairs() {
    while (!lines_.empty()) {
        RemoveLastPair();
    }
}

void TMacroEditor::PlaceLines() {
    // The width is 88 + 310 + 8 = 406. The height is one pitch per pair plus kLineAreaMargin.
    line_contents_->resize(kDataLeft + kDataWidth + 8, kLinePitch * LineCount() + kLineAreaMargin);
}

bool TMacroEditor::PairHasFocus(const LinePair& pair) const {
    return pair.command->hasFocus() || pair.data->hasFocus();
}

// ---- operator actions ----------------------------------------------------------------------

void TMacroEditor::eMacroNumChange() {
    Refresh();
}

void TMacroEditor::UpDownMacroNumClick(int step) {
    // An empty box counts as 0, so Up shows 1. At 999, Up stays at 999.
    const int number = std::clamp(MacroNumber().value_or(0) + step, 0, 999);
    macro_number_filter_->ApplyText(QString::number(number));
}

void TMacroEditor::bAddCmdClick() {
    // At kMaxLines pairs, Add Line does nothing.
    if (LineCount() >= macro_editor::kMaxLines) {
        return;
    }
    AddPair();
    // The new pair is empty, and nothing is sent until the operator commits it.
    lines_.back().command->setFocus();
    LineArea->ensureWidgetVisible(lines_.back().command);
}

void TMacroEditor::ReportRefusal(const QString& reason) {
    // The notice comes first; the redraw then shows what the mirror holds again.
    ShowRefusedText(this, "macro", reason);
    Refresh();
}

std::optional<std::vector<macro_editor::LineTexts>> TMacroEditor::LineTextsOrRefuse() {
    std::vector<macro_editor::LineTexts> texts;
    for (const LinePair& pair : lines_) {
        const auto command = ToGatewayText(pair.command->text());
        const auto data = ToGatewayText(pair.data->text());
        if (!command || !data) {
            // When both texts fail, the data edit's text is the one reported.
            const QString text = !data ? pair.data->text() : pair.command->text();
            ReportRefusal(NotLatin1Reason(*FirstNonLatin1Character(text)));
            return std::nullopt;
        }
        texts.push_back({*command, *data});
    }
    return texts;
}

void TMacroEditor::LineCommit() {
    bool modified = false;
    // The flags are cleared in separate statements, so every pair is cleared even after the first
    // modified one is found.
    for (const LinePair& pair : lines_) {
        modified = modified || pair.command->isModified() || pair.data->isModified();
        pair.command->setModified(false);
        pair.data->setModified(false);
    }
    // Leaving an edit without typing sends nothing, for example when the operator tabs through the
    // pairs.
    if (!modified) {
        return;
    }
    if (const auto texts = LineTextsOrRefuse()) {
        // The whole macro is sent with every pair's text, not just the committed line.
        ShowOutcome(macro_editor::SendMacro(encoder_, MacroNumber(), *texts));
    }
}

void TMacroEditor::ShowOutcome(const macro_editor::SendResult& result) {
    // Only a refusal is reported; any other outcome leaves the window as it is.
    if (result.outcome == SendOutcome::Refused) {
        ReportRefusal(QString::fromStdString(result.reason));
    }
}

void TMacroEditor::bDeleteCmdClick() {
    if (lines_.empty()) {
        return;
    }
    // The pair is removed before sending. On a refusal, Refresh adds pairs again for the lines the
    // mirror still holds.
    RemoveLastPair();
    if (const auto texts = LineTextsOrRefuse()) {
        ShowOutcome(macro_editor::SendAfterDelete(encoder_, MacroNumber(), *texts));
    }
}

void TMacroEditor::bDoneClick() {
    // Committing first sends any typed line before accept hides the window and hideEvent drops the
    // pairs.
    LineCommit();
    accept();
}
