// The update window.
#include "source/maintenance/ui/UpdateForm.h"

#include <QLoggingCategory>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "source/maintenance/UpdateHandover.h"

namespace {

// Warnings about the update go to the "zoratovix.update" logging category.
Q_LOGGING_CATEGORY(lcUpdate, "zoratovix.update")

// Generous for an installer, small enough that a wrong address cannot fill the disk.
constexpr long kTotalSeconds = 600;
// 512 << 20 is 536,870,912 bytes, that is 512 MiB.
constexpr std::uint64_t kMaxInstallerBytes = 512ull << 20;

}  // namespace

TUpdateForm::TUpdateForm(Hooks hooks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      hooks_(std::move(hooks)),
      Memo1(new QPlainTextEdit(this)),
      UpdateTimer(new QTimer(this)) {
    setObjectName("UpdateForm");
    setWindowTitle("Update");
    resize(629, 350);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QFont bold = Memo1->font();
    bold.setBold(true);
    Memo1->setFont(bold);
    layout->addWidget(Memo1);
    UpdateTimer->setObjectName("UpdateTimer");
    // The timer is single-shot at 1000 ms, so each StartCheck runs the check once, one second
    // later.
    UpdateTimer->setSingleShot(true);
    UpdateTimer->setInterval(1000);
    connect(UpdateTimer, &QTimer::timeout, this, &TUpdateForm::UpdateTimerTimer);
    // Both limits are set once, before the first check, and apply to every download made through
    // http_.
    http_.SetLimits(kTotalSeconds, kMaxInstallerBytes);
}

TUpdateForm::~TUpdateForm() {
    // Nothing runs unless the operator said yes in OfferToRun and a path was kept.
    if (!run_installer_ || installer_.path.empty()) {
        return;
    }
    // An empty string means the installer was started. Any other string is the reason it was not,
    // which is logged and then shown in a box with no parent.
    const std::string refusal = RunPlacedInstaller(installer_, Starter());
    if (refusal.empty()) {
        return;
    }
    qCWarning(lcUpdate) << "installer not started:" << QString::fromStdString(refusal);
    // The console is closing: the box has no window to stand on.
    QMessageBox box(QMessageBox::Warning, "Update",
                    QString::fromStdString("The installer was not started: " + refusal),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

InstallerStarter& TUpdateForm::Starter() {
    // The hook's starter is used when one is given, otherwise the form's own
    // PosixInstallerStarter. The destructor and OfferPackage both go through this.
    return hooks_.starter != nullptr ? *hooks_.starter : own_starter_;
}

void TUpdateForm::StartCheck() {
    Memo1->clear();
    // QTimer::start restarts a running timer, so repeated calls still lead to a single check one
    // second after the last call.
    UpdateTimer->start();
}

void TUpdateForm::ShowModalCheck() {
    StartCheck();
    if (parentWidget() != nullptr) {
        // The window is centred over the parent before the modal loop starts. The timer fires
        // inside exec, so the check runs while the window is shown.
        move(parentWidget()->geometry().center() - rect().center());
    }
    exec();
}

void TUpdateForm::UpdateTimerTimer() {
    UpdateTimer->stop();
    // running_ stops a second call from starting another check while Run is still in progress.
    // Without a config hook, no check is made.
    if (running_ || !hooks_.config) {
        return;
    }
    running_ = true;
    UpdateCheck check(http_, *this);
    last_result_ = check.Run(hooks_.config());
    running_ = false;
    // Each check first forgets an earlier agreement and installer, so a failed or new check cannot
    // start an older file at exit.
    run_installer_ = false;
    installer_ = {};
    if (last_result_ != UpdateCheckResult::kSuccess) {
        return;
    }
    // The installer path decides the handover. A package goes to OfferPackage, which uses this
    // form as its view. Anything else is offered for a run at exit.
    if (HandoverKindFor(check.InstallerPath()) == HandoverKind::kPackageInstaller) {
        OfferPackage(check.Placed(), Starter(), *this);
    } else {
        OfferToRun(check.Placed());
    }
}

void TUpdateForm::OfferToRun(const PlacedInstaller& placed) {
    // On "No" nothing is kept. On "Yes" the placed installer is remembered and the main window is
    // closed; the installer itself starts in the destructor.
    if (!AskYesNo("Updated version of the Tovix installer has been downloaded.\nDo you wish to run "
                  "the installer now?",
                  "Complete...")) {
        return;
    }
    run_installer_ = true;
    installer_ = placed;
    if (hooks_.close_main_window) {
        hooks_.close_main_window();
    }
}

void TUpdateForm::AddLine(const std::string& line) {
    Memo1->appendPlainText(QString::fromStdString(line));
}

void TUpdateForm::AppendText(const std::string& text) {
    // A copy of the cursor is moved to the end, so the text is added to the current line without a
    // new paragraph, and the widget's own caret is left alone.
    QTextCursor end = Memo1->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromStdString(text));
}

void TUpdateForm::MakeVisible() {
    // Shows the window without a modal loop if it is hidden; the check keeps running either way.
    if (!isVisible()) {
        show();
    }
}

bool TUpdateForm::AskYesNo(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                    isVisible() ? this : parentWidget());
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}
