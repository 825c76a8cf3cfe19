// The pieces every tab of the advanced radio properties window shares: what a tab works with,
// the tab base class, the up-down buttons, status lights and the signal blocking of a redraw.
#pragma once

#include <QLabel>
#include <QSignalBlocker>
#include <QWidget>
#include <functional>
#include <vector>

class CommandEncoder;
class CommandSink;
class DeviceMirror;
class QLineEdit;
class QToolButton;

// The window's port and the central objects, shared by its tabs.
struct RadioTabContext {
    const DeviceMirror& mirror;
    CommandEncoder& encoder;
    // The link whose sending is switched off while a tab redraws.
    CommandSink& sink;
    // The window port (0-based) as the port selector shows it now.
    std::function<int()> port_index;
};

// What the ID and courtesy beep tabs need from outside the window.
struct RadioPropsHooks {
    // Opens the macro editor on a macro number (modally).
    std::function<void(int)> open_macro_editor;
    // "Enable VoIP Streaming" is checked in the VoIP settings window.
    std::function<bool()> voip_streaming_enabled;
};

class RadioPropsTab : public QWidget {
    Q_OBJECT

public:
    RadioPropsTab(RadioTabContext& context, QWidget* parent);

    // Redraws the tab from the mirror for the window port; the window calls it with sending
    // switched off. port_changed: the port differs from the last redraw's, so edits the operator
    // is typing into are rewritten too.
    virtual void Refresh(bool port_changed) = 0;
    // The window is being shown (before its refresh).
    virtual void WindowShown() {}
    // Sends what the operator typed but has not finished (Enter, leaving the field) before the
    // window shows another port or closes.
    virtual void CommitPendingEdits() {}

protected:
    int PortIndex() const { return context_.port_index(); }
    const DeviceMirror& Mirror() const { return context_.mirror; }
    CommandEncoder& Encoder() { return context_.encoder; }

    RadioTabContext& context_;
};

// Blocks the signals of a widget and all its descendants for the lifetime of the scope, so
// controls set from the mirror raise no change handlers.
class ChildSignalsBlocked {
public:
    explicit ChildSignalsBlocked(QWidget* root);

private:
    std::vector<QSignalBlocker> blockers_;
};

// An edit the operator is typing into keeps its text through a redraw of the same port.
bool OperatorIsTyping(const QLineEdit* edit, bool port_changed);

// A pair of arrow buttons stepping a position within a range; a click moves the position and
// hands the new one on.
class UpDownButtons final : public QWidget {
    Q_OBJECT

public:
    UpDownButtons(const QString& name, int min, int max, std::function<void(int)> on_click,
                  QWidget* parent);

    // The value shown, kept as it is even outside min..max (a gateway may report such a value).
    void SetPosition(long long position);
    long long Position() const { return position_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

private:
    void Step(int delta);

    int min_;
    int max_;
    long long position_ = 0;
    std::function<void(int)> on_click_;
    QToolButton* up_;
    QToolButton* down_;
};

// A round light, green when lit, dark otherwise.
class StatusLight final : public QLabel {
    Q_OBJECT

public:
    StatusLight(const QString& name, QWidget* parent);
    void SetLit(bool lit);
    bool IsLit() const { return lit_; }

private:
    bool lit_ = true;
};
