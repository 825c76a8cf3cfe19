// TCommunicationsForm ("Terminal").
#include "source/maintenance/ui/CommunicationsForm.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTime>
#include <algorithm>

#include "source/maintenance/SecretCommands.h"
#include "source/maintenance/TerminalText.h"
#include "source/maintenance/ui/MaxShownLinesForm.h"
#include "source/maintenance/ui/TerminalEdit.h"
#include "source/ui/common/GatewayText.h"

namespace {

// Used both as the file dialog's caption and as the title of every refusal or read-error box the
// upload shows.
const QString kUploadCaption = QStringLiteral("Upload Config File");

// The Qt dialogs Dialogs() falls back on whenever SetDialogs has not handed in others.
class QtTerminalDialogs final : public TerminalDialogs {
public:
    QString OpenFileName(QWidget* parent) override {
        return QFileDialog::getOpenFileName(parent, kUploadCaption, QDir::homePath(),
                                            QStringLiteral("Text files (*.txt);;All files (*)"));
    }
    // Built as an object rather than through a static call so that a default suffix can be set: a
    // typed name "log" comes back as "log.txt". Cancelling returns an empty string, and so does an
    // accepted dialog with no selection, since value(0) then yields an empty QString.
    QString SaveFileName(QWidget* parent) override {
        QFileDialog dialog(parent, QStringLiteral("Save Log"), QDir::homePath(),
                           QStringLiteral("Text files (*.txt);;All files (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
    // Plain text format shows the message literally, so a file name or refusal text holding markup
    // characters is not read as rich text.
    void ShowMessage(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    int AskMaxLines(QWidget* parent, int current) override {
        TMaxShownLinesForm form(parent);
        form.SetLimit(current);
        form.exec();
        return form.Limit();  // closing in any way takes the box's value
    }
};

}  // namespace

// The session is given the gateway and this form as its host, and Memo1 is owned through its Qt
// parent.
TCommunicationsForm::TCommunicationsForm(TerminalGateway& gateway, QWidget* parent)
    : QMainWindow(parent),
      session_(gateway, *this),
      Memo1(new TerminalEdit(this)),
      default_dialogs_(std::make_unique<QtTerminalDialogs>()) {
    setObjectName(QStringLiteral("CommunicationsForm"));
    setWindowTitle(QStringLiteral("Terminal"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setCentralWidget(Memo1);
    resize(640, 420);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuUploadConfigFile = file->addAction(QStringLiteral("Upload Config File"));
    mnuSaveLog = file->addAction(QStringLiteral("Save Log..."));
    file->addSeparator();
    mnuClose = file->addAction(QStringLiteral("Close"));
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuVerbose = view->addAction(QStringLiteral("Verbose"));
    mnuVerbose->setCheckable(true);
    mnuLines = view->addAction(QStringLiteral("Lines"));
    mnuClearScreen = view->addAction(QStringLiteral("Clear Screen"));
    mnuTimeStamps = view->addAction(QStringLiteral("Time Stamps"));
    mnuTimeStamps->setCheckable(true);
    mnuStop = menuBar()->addAction(QStringLiteral("Stop"));
    // Each action gets an object name so it can be found by name with findChild.
    for (auto [action, name] : {std::pair{mnuUploadConfigFile, "mnuUploadConfigFile"},
                                {mnuSaveLog, "mnuSaveLog"},
                                {mnuClose, "mnuClose"},
                                {mnuVerbose, "mnuVerbose"},
                                {mnuLines, "mnuLines"},
                                {mnuClearScreen, "mnuClearScreen"},
                                {mnuTimeStamps, "mnuTimeStamps"},
                                {mnuStop, "mnuStop"}}) {
        action->setObjectName(QString::fromLatin1(name));
    }

    connect(mnuUploadConfigFile, &QAction::triggered, this,
            &TCommunicationsForm::mnuUploadConfigFileClick);
    connect(mnuSaveLog, &QAction::triggered, this, &TCommunicationsForm::mnuSaveLogClick);
    connect(mnuClose, &QAction::triggered, this, &TCommunicationsForm::mnuCloseClick);
    connect(mnuVerbose, &QAction::triggered, this, &TCommunicationsForm::mnuVerboseClick);
    connect(mnuLines, &QAction::triggered, this, &TCommunicationsForm::mnuLinesClick);
    connect(mnuClearScreen, &QAction::triggered, this, &TCommunicationsForm::mnuClearScreenClick);
    connect(mnuStop, &QAction::triggered, this, &TCommunicationsForm::mnuStopClick);
    connect(mnuTimeStamps, &QAction::triggered, this, &TCommunicationsForm::mnuTimeStampsClick);
    connect(Memo1, &TerminalEdit::EnterPressed, this, &TCommunicationsForm::Memo1EnterPressed);
    // Pending output is rendered when the edit signals AboutToAct, so the edit works on the text
    // the session holds rather than on what still waits for the timer.
    connect(Memo1, &TerminalEdit::AboutToAct, this, &TCommunicationsForm::Render);
    connect(Memo1, &TerminalEdit::HistoryRequested, this,
            &TCommunicationsForm::Memo1HistoryRequested);

    // The timer is single-shot and ScheduleRender starts it only when it is idle, so all text
    // arriving within kRenderDelayMs (30 ms) of the first piece is drawn by one Render.
    render_timer_.setSingleShot(true);
    connect(&render_timer_, &QTimer::timeout, this, &TCommunicationsForm::Render);
}

TCommunicationsForm::~TCommunicationsForm() = default;

// Handed-in dialogs win over the defaults; dialogs_ is not owned, so whatever SetDialogs was given
// must outlive its use here.
TerminalDialogs& TCommunicationsForm::Dialogs() {
    return dialogs_ != nullptr ? *dialogs_ : *default_dialogs_;
}

// This and the next two forward to the session and then schedule a render; while the window is
// hidden ScheduleRender does nothing and the text stays only in the session.
void TCommunicationsForm::AddLine(std::string_view text) {
    session_.AddLine(text);
    ScheduleRender();
}

void TCommunicationsForm::LogVerbose(std::string_view text) {
    session_.LogVerbose(text);
    ScheduleRender();
}

void TCommunicationsForm::ReceiveText(std::string_view text) {
    session_.Received(text);
    ScheduleRender();
}

// Render runs at once rather than on the timer, so the locked state shows straight away.
void TCommunicationsForm::Lock(std::string_view reason) {
    session_.Lock(reason);
    Memo1->setReadOnly(true);
    mnuUploadConfigFile->setEnabled(false);
    Render();
}

void TCommunicationsForm::Unlock() {
    session_.Unlock();
    Memo1->setReadOnly(false);
    mnuUploadConfigFile->setEnabled(true);
    Render();
}

// The clamped limit reaches the session only at the next non-spontaneous show or through
// mnuLinesClick.
void TCommunicationsForm::SetMaxLines(int limit) {
    max_lines_ = std::clamp(limit, 0, TerminalLines::kMaxLimit);
}

bool TCommunicationsForm::TimeStamps() const {
    return mnuTimeStamps->isChecked();
}

// Render compares shown_time_stamps_ with the menu's state, so a change here leads to a full
// rebuild.
void TCommunicationsForm::SetTimeStamps(bool on) {
    mnuTimeStamps->setChecked(on);
    ScheduleRender();
}

// Uses frame geometry, title bar included, and moves before showing; with no main window the
// placement is left to the window system.
void TCommunicationsForm::ShowCentredOn(const QWidget* main_window) {
    if (main_window != nullptr) {
        QRect frame = frameGeometry();
        frame.moveCenter(main_window->frameGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

// Milliseconds since local midnight, from 0 to 86,399,999, so it fits LineText's cast to int; it
// starts again from 0 at midnight.
std::int64_t TCommunicationsForm::NowMs() const {
    return QTime::currentTime().msecsSinceStartOfDay();
}

void TCommunicationsForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, as on a restore; only a show() call
    // resets the text.
    if (event->spontaneous()) {
        return;  // shown again after being minimised: the lines stay
    }
    session_.SetLimit(max_lines_);
    session_.Show();
    SetBlockLimit();
    Memo1->clear();
    shown_prompt_length_ = 0;
    // All ones never matches a real generation, so the next Render sees a mismatch and rebuilds
    // the whole text.
    shown_generation_ = ~std::uint64_t{0};
    Render();
}

void TCommunicationsForm::closeEvent(QCloseEvent* event) {
    session_.Close();
    // The timer is stopped so no queued Render runs after the close.
    render_timer_.stop();
    Memo1->clear();
    shown_prompt_length_ = 0;
    QMainWindow::closeEvent(event);
}

// The block count is the limit plus one for the input line; a limit of 500 gives 501 blocks, and a
// limit of 0 still gives 2.
void TCommunicationsForm::SetBlockLimit() {
    // The shown lines and the input line below them.
    Memo1->setMaximumBlockCount(std::max(session_.Lines().Limit(), 1) + 1);
}

void TCommunicationsForm::ScheduleRender() {
    if (isVisible() && !render_timer_.isActive()) {
        render_timer_.start(kRenderDelayMs);
    }
}

// Follows shown_time_stamps_ rather than the menu, so appended lines match the mode of the last
// rebuild. A stamp of 3,723,004 ms prints as "01:02:03.004  ".
QString TCommunicationsForm::LineText(const TerminalLine& line) const {
    if (!shown_time_stamps_) {
        return FromGatewayText(line.text);
    }
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(line.stamp_ms))
               .toString(QStringLiteral("HH:mm:ss.zzz  ")) +
           FromGatewayText(line.text);
}

// The input line minus the prompt as currently shown.
QString TCommunicationsForm::TypedText() const {
    return Memo1->InputLine().mid(shown_prompt_length_);
}

// The typed text is read before the document is replaced so that it survives the rebuild;
// recording the prompt generation here lets Render skip its own prompt update afterwards.
void TCommunicationsForm::RebuildText() {
    const QString typed = TypedText();
    shown_time_stamps_ = TimeStamps();
    QString text;
    for (const TerminalLine& line : session_.Lines().Lines()) {
        text += LineText(line);
        text += QLatin1Char('\n');
    }
    const QString prompt = FromGatewayText(session_.Prompt());
    text += prompt + typed;
    Memo1->setPlainText(text);
    shown_prompt_length_ = static_cast<int>(prompt.size());
    shown_prompt_generation_ = session_.PromptGeneration();
    Memo1->SetPromptLength(shown_prompt_length_);
}

void TCommunicationsForm::Render() {
    // Stopping first means a direct call cancels any render still waiting on the timer.
    render_timer_.stop();
    if (!isVisible()) {
        return;
    }
    const TerminalLines& lines = session_.Lines();
    const std::uint64_t new_lines = lines.AddedCount() - shown_added_;
    if (new_lines == 0 && lines.Generation() == shown_generation_ &&
        shown_time_stamps_ == TimeStamps() &&
        session_.PromptGeneration() == shown_prompt_generation_) {
        return;  // the caret stays where the operator put it
    }
    QTextCursor caret = Memo1->textCursor();
    const int end_before = Memo1->document()->characterCount();
    // from_end is the caret's distance from the document end, taken only when the caret is on the
    // input line; otherwise 1, which puts it at the end. With 50 characters and the caret at 45,
    // from_end is 5; after 20 characters are added, the caret returns to 65.
    const int from_end =
        caret.position() >= Memo1->InputStart() ? end_before - caret.position() : 1;
    // A full rebuild is needed when the generation or time stamp mode changed, or when more lines
    // were added than the session still holds, since the missing ones can no longer be appended.
    if (lines.Generation() != shown_generation_ || shown_time_stamps_ != TimeStamps() ||
        new_lines > lines.Lines().size()) {
        RebuildText();
    } else if (new_lines > 0) {
        QString text;
        for (auto it = lines.Lines().end() - static_cast<std::ptrdiff_t>(new_lines);
             it != lines.Lines().end(); ++it) {
            text += LineText(*it);
            text += QLatin1Char('\n');
        }
        QTextCursor cursor(Memo1->document());
        cursor.setPosition(Memo1->InputStart());
        cursor.insertText(text);
    }
    shown_added_ = lines.AddedCount();
    shown_generation_ = lines.Generation();
    // Only the old prompt's characters are replaced, so the typed text after them stays.
    if (session_.PromptGeneration() != shown_prompt_generation_) {
        const QString prompt = FromGatewayText(session_.Prompt());
        QTextCursor cursor(Memo1->document());
        cursor.setPosition(Memo1->InputStart());
        cursor.setPosition(Memo1->InputStart() + shown_prompt_length_, QTextCursor::KeepAnchor);
        cursor.insertText(prompt);
        shown_prompt_length_ = static_cast<int>(prompt.size());
        shown_prompt_generation_ = session_.PromptGeneration();
        Memo1->SetPromptLength(shown_prompt_length_);
    }
    // The caret goes back to where it was on the input line (the end after new output).
    const int end = Memo1->document()->characterCount();
    // Clamped between the first position after the prompt and end - 1, the last valid caret
    // position.
    caret.setPosition(
        std::clamp(end - from_end, Memo1->InputStart() + shown_prompt_length_, end - 1));
    Memo1->setTextCursor(caret);
    Memo1->ensureCursorVisible();
}

// Input is ignored while locked. Text that is not Latin-1 is refused with a message naming its
// first such character, and it is left in place for editing.
void TCommunicationsForm::Memo1EnterPressed(const QString& input_line) {
    if (session_.Locked()) {
        return;
    }
    const auto line = ToGatewayText(input_line);
    if (!line) {
        Dialogs().ShowMessage(this, QStringLiteral("Terminal"),
                              QStringLiteral("The command was not sent: ") +
                                  NotLatin1Reason(*FirstNonLatin1Character(input_line)) +
                                  QLatin1Char('.'));
        return;
    }
    Memo1->SetTypedText(QString());
    session_.Enter(*line);
    Render();
}

void TCommunicationsForm::Memo1HistoryRequested(bool older) {
    if (session_.Locked()) {
        return;
    }
    auto& history = session_.History();
    std::optional<std::string> recalled;
    if (older) {
        // The current typed text is passed along, or an empty string when it is not Latin-1; when
        // nothing is recalled the typed text stays.
        recalled = history.Older(ToGatewayText(TypedText()).value_or(std::string()));
    } else {
        recalled = history.Newer();
    }
    if (recalled) {
        Memo1->SetTypedText(FromGatewayText(*recalled));
    }
}

void TCommunicationsForm::mnuUploadConfigFileClick() {
    const QString name = Dialogs().OpenFileName(this);
    if (name.isEmpty()) {
        return;
    }
    const std::string shown_name = QDir::toNativeSeparators(name).toStdString();
    QFile file(name);
    const qint64 size = QFileInfo(name).size();
    // A first check uses only the size on disk, with no content, so an oversized file is refused
    // before it is opened.
    if (auto refusal = terminal::UploadRefusal(shown_name, static_cast<std::size_t>(size), {})) {
        Dialogs().ShowMessage(this, kUploadCaption, QString::fromStdString(*refusal));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs().ShowMessage(this, kUploadCaption,
                              QStringLiteral("The file \"%1\" could not be read:\n%2")
                                  .arg(QDir::toNativeSeparators(name), file.errorString()));
        return;
    }
    // Reading one byte past the limit lets the second check see a file that grew after the first
    // check without reading all of it.
    const QByteArray bytes = file.read(static_cast<qint64>(terminal::kMaxUploadFileBytes) + 1);
    const std::string_view content(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (auto refusal = terminal::UploadRefusal(shown_name, content.size(), content)) {
        Dialogs().ShowMessage(this, kUploadCaption, QString::fromStdString(*refusal));
        return;
    }
    session_.UploadLines(content);
    ScheduleRender();
}

void TCommunicationsForm::mnuSaveLogClick() {
    const QString name = Dialogs().SaveFileName(this);
    if (name.isEmpty()) {
        return;
    }
    // Render brings shown_time_stamps_ in line with the menu, so the written lines use its current
    // time stamp mode.
    Render();
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as
    // it was.
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly)) {
        for (const TerminalLine& line : session_.Lines().Lines()) {
            file.write((LineText(line) + QLatin1Char('\n')).toLatin1());
        }
        // The unsent input line may hold a password being typed.
        const std::string input = Memo1->InputLine().toLatin1().toStdString();
        if (!input.empty()) {
            file.write(QByteArray::fromStdString(terminal::MaskSecretCommands(input) + '\n'));
        }
        if (file.commit()) {
            return;
        }
    }
    // Reached when the file cannot be opened or the commit fails.
    Dialogs().ShowMessage(this, QStringLiteral("Save Log"),
                          QStringLiteral("The log could not be saved to \"%1\":\n%2")
                              .arg(QDir::toNativeSeparators(name), file.errorString()));
}

void TCommunicationsForm::mnuVerboseClick() {
    session_.SetVerbose(mnuVerbose->isChecked());
}

void TCommunicationsForm::mnuLinesClick() {
    // The dialog's value is clamped, given to the session, and the block limit is updated before
    // the text is redrawn.
    SetMaxLines(Dialogs().AskMaxLines(this, max_lines_));
    session_.SetLimit(max_lines_);
    SetBlockLimit();
    Render();
}

void TCommunicationsForm::mnuClearScreenClick() {
    session_.ClearScreen();
    Render();
}

void TCommunicationsForm::mnuStopClick() {
    session_.SetStopped(!session_.Stopped());
    // The menu text names what the next click will do.
    mnuStop->setText(session_.Stopped() ? QStringLiteral("Start") : QStringLiteral("Stop"));
}

// The action has already toggled its check mark; Render notices the change and rebuilds.
void TCommunicationsForm::mnuTimeStampsClick() {
    Render();
}
