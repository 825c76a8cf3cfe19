// TTxtDialog: the DVR manager's prompt, a caption and a description over either a text box or a
// track number spinner (0..999). It is modal to its window only, so the rest of the console keeps
// running while the operator types; closing it with the window frame counts as Cancel.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QSpinBox;

class TTxtDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TTxtDialog(QWidget* parent = nullptr);

    // Nothing when cancelled.
    std::optional<QString> AskText(const QString& caption, const QString& description,
                                   const QString& initial);
    std::optional<int> AskNumber(const QString& caption, const QString& description, int initial);

    QLineEdit* TextBox() const { return eText; }
    QSpinBox* NumberBox() const { return UpDownNumber; }

private:
    bool Run(const QString& caption, const QString& description, bool number);
    void bOKClick();
    void bCancelClick();

    QLabel* lblDescription;
    QLineEdit* eText;
    QSpinBox* UpDownNumber;
};
