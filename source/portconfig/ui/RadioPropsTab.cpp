// Shared pieces of the advanced radio properties tabs.
#include "source/portconfig/ui/RadioPropsTab.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

RadioPropsTab::RadioPropsTab(RadioTabContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {}

ChildSignalsBlocked::ChildSignalsBlocked(QWidget* root) {
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    blockers_.reserve(static_cast<std::size_t>(children.size()) + 1);
    blockers_.emplace_back(root);
    for (QWidget* child : children) {
        blockers_.emplace_back(child);
    }
}

// Typed, not merely focused: a box the operator only clicked into keeps following the gateway.
bool OperatorIsTyping(const QLineEdit* edit, bool port_changed) {
    return !port_changed && edit->hasFocus() && edit->isModified();
}

UpDownButtons::UpDownButtons(const QString& name, int min, int max,
                             std::function<void(int)> on_click, QWidget* parent)
    : QWidget(parent), min_(min), max_(max), on_click_(std::move(on_click)) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setObjectName(name + "Up");
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName(name + "Down");
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setFixedSize(18, 11);
        layout->addWidget(button);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDownButtons::SetPosition(long long position) {
    position_ = position;
}

// A step moves only the way its arrow points: from a value above the range, down goes to the
// range's top and up does nothing (clamping would lower the value).
void UpDownButtons::Step(int delta) {
    const long long target = std::clamp<long long>(position_ + delta, min_, max_);
    if ((delta > 0 && target <= position_) || (delta < 0 && target >= position_)) {
        return;
    }
    position_ = target;
    if (on_click_) {
        on_click_(static_cast<int>(position_));
    }
}

StatusLight::StatusLight(const QString& name, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    setFixedSize(14, 14);
    SetLit(false);
}

void StatusLight::SetLit(bool lit) {
    if (lit == lit_) {
        return;
    }
    lit_ = lit;
    setStyleSheet(
        lit ? "background-color: #20c020; border-radius: 7px; border: 1px solid #106010;"
            : "background-color: #304030; border-radius: 7px; border: 1px solid #101810;");
}
