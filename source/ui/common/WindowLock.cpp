// See WindowLock.h.
#include "source/ui/common/WindowLock.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>

namespace {

// The widget kinds treated as controls; labels, frames and plain group boxes are not in the list,
// so they stay enabled while the window is locked.
bool TakesInput(const QWidget& widget) {
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
           qobject_cast<const QLineEdit*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QComboBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSlider*>(&widget) != nullptr ||
           qobject_cast<const QTextEdit*>(&widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(&widget) != nullptr ||
           qobject_cast<const QTabBar*>(&widget) != nullptr;
}

}  // namespace

WindowLock::~WindowLock() {
    // The banner is a child of the window; if the window has already deleted it, the QPointer
    // reads null and deleting null does nothing.
    delete banner_.data();
}

bool WindowLock::OnlyCloses(const QWidget& widget) {
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    if (button == nullptr) {
        return false;
    }
    const QString name = button->objectName();
    // Mnemonic ampersands are dropped, so a button captioned "&Close" matches "Close".
    const QString caption = button->text().remove('&');
    return name == "bDone" || name == "bClose" || name == "bCancel" || caption == "Done" ||
           caption == "Close" || caption == "Cancel";
}

void WindowLock::Lock(const QString& reason) {
    // A second Lock while locked only updates the banner text; the controls are not scanned again.
    if (!locked_) {
        locked_ = true;
        // Only controls enabled in their own right: one inside a disabled panel is enabled again
        // with the panel.
        for (QWidget* child : window_.findChildren<QWidget*>()) {
            if (TakesInput(*child) && !OnlyCloses(*child) &&
                !child->testAttribute(Qt::WA_Disabled)) {
                child->setEnabled(false);
                // Recorded through QPointer, so Unlock re-enables exactly these and skips any
                // deleted meanwhile.
                disabled_.emplace_back(child);
            }
        }
    }
    // The banner is made once and reused by later locks; Unlock only hides it.
    if (banner_ == nullptr) {
        banner_ = new QLabel(&window_);
        banner_->setObjectName("lockBanner");
        banner_->setWordWrap(true);
        banner_->setMargin(6);
        banner_->setAutoFillBackground(true);
        banner_->setStyleSheet(
            "QLabel { background: #fff4c2; color: black; border: 1px solid "
            "#c9a400; font-weight: bold; }");
    }
    banner_->setText(reason);
    // The width is fixed to the window's width at lock time; adjustSize then sets the height the
    // wrapped text needs.
    banner_->setFixedWidth(window_.width());
    banner_->adjustSize();
    banner_->move(0, 0);
    // Raised so the banner is drawn over the controls at the top of the window.
    banner_->raise();
    banner_->show();
}

void WindowLock::Unlock() {
    // Unlock without a Lock does nothing.
    if (!locked_) {
        return;
    }
    locked_ = false;
    for (const QPointer<QWidget>& widget : disabled_) {
        if (widget != nullptr) {
            widget->setEnabled(true);
        }
    }
    disabled_.clear();
    if (banner_ != nullptr) {
        banner_->hide();
    }
}
