// "Group Properties": renames a group and enables or disables it. Every edit is sent at once; the
// window shows what the mirror holds.
#pragma once

#include <QDialog>

#include "source/mirror/MirrorObserver.h"

class CommandEncoder;
class CommandSink;
class DeviceMirror;
class QCheckBox;
class QLineEdit;
class QPushButton;

class TGroupProps final : public QDialog, public MirrorObserver {
    Q_OBJECT

public:
    // The sink is the link whose sending is switched off while the window redraws.
    TGroupProps(const DeviceMirror& mirror, CommandEncoder& encoder, CommandSink& sink,
                QWidget* parent = nullptr);

    // 1-based group the window edits; 0 when none (the window is then not opened).
    void SetGroup(int group_number) { group_ = group_number; }
    int Group() const { return group_; }
    // Shows the window modally on its group; does nothing without one.
    void ShowModal();

    // Redraws from the mirror; only while visible.
    void Refresh();
    void RefreshGroupProperties() override { Refresh(); }

    // Enter or the focus leaving the name: what the operator typed goes to the gateway.
    void eGroupNameChange(const QString& text);
    void cbGroupEnabledClick(bool checked);
    void bDoneClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool GroupIsValid() const;

    const DeviceMirror& mirror_;
    CommandEncoder& encoder_;
    CommandSink& sink_;
    int group_ = 0;

    QLineEdit* eGroupName;
    QCheckBox* cbGroupEnabled;
    // The operator typed in the name since it was last sent or redrawn.
    bool name_typed_ = false;
    QPushButton* bDone;
};
