// "IOSettings": the gateway's output lines, digital inputs and analog inputs in a 16-row table;
// double-clicking an output toggles it.
#pragma once

#include <QDialog>
#include <array>

#include "source/mirror/MirrorObserver.h"
#include "source/portconfig/IoSettingsLogic.h"

class CommandEncoder;
class CommandSink;
class DeviceMirror;
class QLabel;
class QTabWidget;

class TIOSettings final : public QDialog, public MirrorObserver {
    Q_OBJECT

public:
    // The sink is the link whose sending is switched off while the window redraws.
    TIOSettings(const DeviceMirror& mirror, CommandEncoder& encoder, CommandSink& sink,
                QWidget* parent = nullptr);

    void ShowModal() { exec(); }

    // Redraws the table from the mirror while visible on the "Summary" page.
    void Refresh();
    void RefreshIOSettings() override { Refresh(); }

    // Row 0..15.
    void OutputDblClick(int row);
    void bDoneClick();

    QLabel* OutputCell(int row) const { return outputs_[static_cast<std::size_t>(row)]; }
    QLabel* DigitalInputCell(int row) const { return inputs_[static_cast<std::size_t>(row)]; }
    QLabel* AnalogInputCell(int row) const { return analogs_[static_cast<std::size_t>(row)]; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateSummaryPage();
    QWidget* CreateDonePage(const QString& name);

    const DeviceMirror& mirror_;
    CommandEncoder& encoder_;
    CommandSink& sink_;

    QTabWidget* PageControl;
    std::array<QLabel*, io_settings::kRowCount> outputs_{};
    std::array<QLabel*, io_settings::kRowCount> inputs_{};
    std::array<QLabel*, io_settings::kRowCount> analogs_{};
};
