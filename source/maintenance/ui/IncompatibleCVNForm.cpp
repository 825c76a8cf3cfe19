// The incompatible-gateway window.
#include "source/maintenance/ui/IncompatibleCVNForm.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "source/ui/common/WebPageAddress.h"

// Builds the window top to bottom: two fixed lines of text, the link label, an 8-pixel gap, the
// version line, then a centred Close button. SetAddress({}) runs last, so every label already
// exists when it sizes the window.
TIncompatibleCVNForm::TIncompatibleCVNForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("IncompatibleCVNForm");
    setWindowTitle("Incompatible CVN");
    auto* layout = new QVBoxLayout(this);
    // Each line is a plain-text, centred label parented to the dialog and added to the layout in
    // call order. Plain text keeps an address or caption from being read as markup. The label is
    // returned so the callers that need it later can keep it.
    const auto centred = [this, layout](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        return label;
    };
    centred("lblNotCompatible", "This version of Tovix is not compatible with the controller ");
    centred("lblDownload",
            "Please download the correct version of Tovix for this controller at our website:");
    lblLink = centred("lblLink", QString());
    // QLabel has no click signal, so this form watches the label's events itself. The mouse
    // release is handled in eventFilter.
    lblLink->installEventFilter(this);
    layout->addSpacing(8);
    lblCurrentVersion = centred("lblCurrentVersion", "Current Tovix Version: ");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    bottom->addWidget(btnClose);
    bottom->addStretch();
    layout->addLayout(bottom);
    // Close accepts the dialog, so exec in ShowModalFor returns QDialog::Accepted when the button
    // is used.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // An empty address starts the link in its unset state and gives the window its first fixed
    // size.
    SetAddress({});
}

void TIncompatibleCVNForm::SetAddress(const std::string& software_updates_url) {
    // An invalid result switches off every link cue at once: the underline, the enabled state and
    // the hand cursor. A tooltip then names the setting that is missing.
    address_ = WebPageAddress(software_updates_url);
    const bool valid = address_.isValid();
    lblLink->setText(valid ? address_.toDisplayString() : QString("(no address is set)"));
    QFont underlined = lblLink->font();
    underlined.setUnderline(valid);
    lblLink->setFont(underlined);
    lblLink->setEnabled(valid);
    lblLink->setCursor(valid ? Qt::PointingHandCursor : Qt::ArrowCursor);
    lblLink->setToolTip(valid ? QString()
                              : QString("No software-updates address is set (SoftwareUpdatesUrl "
                                        "in the settings file)."));
    // The colour is applied again after the palette and font changes. It follows visited_, which
    // nothing here clears, so a link once clicked stays purple for the life of the window.
    ShowLinkColour();
    // An earlier setFixedSize pinned both the minimum and the maximum size. Those limits are
    // lifted first so adjustSize can grow or shrink the window to the new address. It is then
    // pinned again at the new size hint.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    setFixedSize(sizeHint());
}

void TIncompatibleCVNForm::SetBottomLine(const QString& console_caption) {
    lblCurrentVersion->setText("Current Tovix Version: " + console_caption);
}

// Fills in the bottom line before the modal loop starts and returns exec's result.
int TIncompatibleCVNForm::ShowModalFor(const QString& console_caption) {
    SetBottomLine(console_caption);
    return exec();
}

bool TIncompatibleCVNForm::eventFilter(QObject* watched, QEvent* event) {
    // A release anywhere on the label counts as a click. Returning true consumes it, so the label
    // never acts on that release itself.
    if (watched == lblLink && event->type() == QEvent::MouseButtonRelease) {
        lblLinkClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TIncompatibleCVNForm::lblLinkClick() {
    // A click with no valid address does nothing. The colour stays unchanged and nothing is
    // opened.
    if (!address_.isValid()) {
        return;
    }
    // The colour changes before openUrl is called, so the label is already purple when the browser
    // takes focus.
    visited_ = true;
    ShowLinkColour();
    QDesktopServices::openUrl(address_);
}

void TIncompatibleCVNForm::ShowLinkColour() {
    QPalette palette = lblLink->palette();
    // Only the WindowText role is set, since that is the role a QLabel draws its text with: blue
    // before the first click, purple (128, 0, 128) after.
    palette.setColor(QPalette::WindowText, visited_ ? QColor(128, 0, 128) : QColor(Qt::blue));
    lblLink->setPalette(palette);
}
