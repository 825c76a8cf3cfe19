// Tab "Radio Name": the port's name (9 characters) and description (100 characters).
#pragma once

#include "source/portconfig/ui/RadioPropsTab.h"

class LineEditFilter;
class QLineEdit;
class QPlainTextEdit;

class RadioNameTab final : public RadioPropsTab {
    Q_OBJECT

public:
    RadioNameTab(RadioTabContext& context, QWidget* parent);

    void Refresh(bool port_changed) override;
    void CommitPendingEdits() override { eRadioNameChange(); }

    // Enter or the focus leaving the name: what the operator typed goes to the gateway.
    void eRadioNameChange();
    void memoDescriptionChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* eRadioName;
    LineEditFilter* name_filter_;
    QPlainTextEdit* memoDescription;
    // The operator typed in the name since it was last sent or redrawn.
    bool name_typed_ = false;
    int typed_port_index_ = 0;  // the port the name was typed for
};
