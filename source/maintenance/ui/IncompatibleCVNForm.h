// "Incompatible CVN": told when the gateway does not accept this console, with a link to the
// maker's software-updates page (SoftwareUpdatesUrl; without one the link is disabled).
#pragma once

#include <QDialog>
#include <QUrl>
#include <string>

class QLabel;
class QPushButton;

class TIncompatibleCVNForm final : public QDialog {
    Q_OBJECT
public:
    explicit TIncompatibleCVNForm(QWidget* parent = nullptr);

    // SoftwareUpdatesUrl from the settings file.
    void SetAddress(const std::string& software_updates_url);

    // Puts "Current Tovix Version: " and the console's caption in the bottom line and shows the
    // window modally.
    int ShowModalFor(const QString& console_caption);
    void SetBottomLine(const QString& console_caption);

    QLabel* BottomLine() const { return lblCurrentVersion; }
    QLabel* Link() const { return lblLink; }
    bool LinkVisited() const { return visited_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lblLinkClick();
    void ShowLinkColour();

    QUrl address_;
    QLabel* lblLink;
    QLabel* lblCurrentVersion;
    QPushButton* btnClose;
    bool visited_ = false;
};
