// TNewPageForm, "New Page": a two-tone page for the current destination and the hang time after
// every page. "Done" sends them, "Cancel" sends nothing.
#pragma once

#include <QDialog>
#include <string_view>

#include "source/mirror/MirrorObserver.h"

class CommandEncoder;
class DestinationCursor;
class QLineEdit;

class TNewPageForm final : public QDialog, public MirrorObserver {
    Q_OBJECT

public:
    // mirrored_hang_time: after_page_hang_time (milliseconds) as the mirror holds it.
    TNewPageForm(CommandEncoder& encoder, const DestinationCursor& cursor,
                 const std::uint16_t& mirrored_hang_time, QWidget* parent = nullptr);

    void DoneButtonClick();
    void CancelButtonClick();

    // MirrorObserver: after_page_hang_time changed.
    void ShowAfterPageHangTime(std::string_view text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* AddEdit(const char* name);

    CommandEncoder& encoder_;
    const DestinationCursor& cursor_;
    const std::uint16_t& mirrored_hang_time_;

    QLineEdit* Tone1FreqEdit;
    QLineEdit* Tone1DurationEdit;
    QLineEdit* AfterTone1PauseEdit;
    QLineEdit* Tone2FreqEdit;
    QLineEdit* Tone2DurationEdit;
    QLineEdit* AfterTone2PauseEdit;
    QLineEdit* AfterPageHangTimeEdit;
};
