// "Radio Personalities": saves a port's current settings into one of the twenty user
// personality slots of the gateway.
#pragma once

#include <QDialog>

#include "source/mirror/MirrorObserver.h"

class CommandEncoder;
class DeviceMirror;
class QListWidget;
class QMessageBox;

class TRadioPersonalitiesForm final : public QDialog, public MirrorObserver {
    Q_OBJECT

public:
    TRadioPersonalitiesForm(const DeviceMirror& mirror, CommandEncoder& encoder,
                            QWidget* parent = nullptr);

    // Shows the window (modeless) for a 0-based port.
    void ShowForPort(int port_index);
    int PortIndex() const { return port_index_; }

    // user_personalities was read.
    void RebuildPersonalitiesList() override;

    void bSaveClick();
    void bCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const DeviceMirror& mirror_;
    CommandEncoder& encoder_;
    int port_index_ = 0;

    QListWidget* lstbxUserPersonalities;
    QMessageBox* no_slot_box_ = nullptr;
};
