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

    void eRadioNameChange();
    void memoDescriptionChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* eRadioName;
    LineEditFilter* name_filter_;
    QPlainTextEdit* memoDescription;
};
