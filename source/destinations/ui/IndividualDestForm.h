// TIndividualDestForm, "Edit Destination #n": one destination of the gateway at a time, the one
// the destinations grid has current. Every change is sent at once; what it shows comes from the
// mirror.
#pragma once

#include <QDialog>
#include <functional>
#include <map>

#include "source/destinations/DestinationEditorLogic.h"
#include "source/mirror/MirrorObserver.h"

class CommandEncoder;
class CommandSink;
class DestinationCursor;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TNewPageForm;
class destination_container_t;

class TIndividualDestForm final : public QDialog, public MirrorObserver {
    Q_OBJECT

public:
    using RefusalNotice = std::function<void(const QString& field, const QString& reason)>;

    // sink: the link whose sending is off while the window redraws; show_grid shows the
    // destinations grid ("Grid View").
    TIndividualDestForm(const destination_container_t& container, CommandEncoder& encoder,
                        CommandSink& sink, DestinationCursor& cursor, TNewPageForm& new_page,
                        std::function<void()> show_grid, RefusalNotice refusal_notice = {},
                        QWidget* parent = nullptr);
    ~TIndividualDestForm() override;

    // Shows the cursor's destination; only while visible; sends nothing.
    void Redraw();

    // MirrorObserver
    void RefreshDestinationEditor() override { Redraw(); }

    // Handlers, named after their controls.
    void KindRadioButtonEnter(int kind);
    void edtDescriptionCommit();
    void RadioChannelNumberEditCommit();
    void FrequencyEditCommit(bool receive);
    void SignalingRadioButtonEnter(int signaling);
    void edtCTCSSFreqCommit();
    void edtDCSCodeCommit();
    void DirectionRadioButtonEnter(int direction);
    void PowerRadioButtonEnter(int power);
    void BandwidthRadioButtonEnter(int bandwidth);
    void EnabledForPortsEditCommit();
    void DeletePageButtonClick();
    void NewPageButtonClick();
    void EditPreviousButtonClick();
    void EditNextButtonClick();
    void CurrentDestinationEditCommit();
    void GridViewButtonClick();
    void DoneButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QRadioButton* AddRadio(QWidget* parent, const char* name, const QString& caption,
                           std::function<void()> on_focus);
    QLineEdit* AddEdit(QWidget* parent, const char* name,
                       std::optional<destination_editor::KeyRule> rule,
                       std::function<void()> on_commit);
    void ApplyLayout(int kind, int signaling);
    void FocusCheckedKind();
    void KeepOnScreen();
    void Refuse(const QString& field, const QString& reason);
    // Commits every edit with uncommitted text; false when one of them was refused.
    bool CommitPendingEdits();
    // The edit's text as gateway bytes; refused (nothing) when Latin-1 cannot hold it.
    std::optional<std::string> GatewayTextOf(const QLineEdit* edit, const QString& field);

    const destination_container_t& container_;
    CommandSink& sink_;
    DestinationCursor& cursor_;
    TNewPageForm& new_page_;
    destination_editor::EditorCommands commands_;
    std::function<void()> show_grid_;
    RefusalNotice refusal_notice_;
    bool destroying_ = false;

    std::map<QObject*, std::function<void()>> focus_handlers_;
    std::map<QObject*, destination_editor::KeyRule> key_rules_;
    std::map<QObject*, std::function<void()>> commit_handlers_;
    bool refused_ = false;  // a commit since CommitPendingEdits began was refused

public:
    // Controls, by their documented names (tests reach them by objectName too).
    QRadioButton* EmptyDestRadioButton;
    QRadioButton* ChannelRadioButton;
    QRadioButton* DirectFrequencyRadioButton;
    QPushButton* EditPreviousButton;
    QLineEdit* CurrentDestinationEdit;
    QPushButton* EditNextButton;
    QPushButton* GridViewButton;
    QGroupBox* GroupBox1;
    QLineEdit* edtDescription;
    QGroupBox* ChannelOptions;
    QLineEdit* RadioChannelNumberEdit;
    QGroupBox* DirectFrequencyOptions;
    QLineEdit* edtRXFreq;
    QLineEdit* edtTXFreq;
    QRadioButton* rbCTCSSOff;
    QRadioButton* rbCTCSS;
    QRadioButton* rbDCS;
    QLabel* lblCTCSSFreq;
    QLineEdit* edtCTCSSFreq;
    QLabel* lblDCSCode;
    QLineEdit* edtDCSCode;
    QWidget* DirectionButtons;
    QRadioButton* rbCTCSSRX;
    QRadioButton* rbCTCSSTX;
    QRadioButton* rbCTCSSBoth;
    QRadioButton* rbVeryLow;
    QRadioButton* rbLow;
    QRadioButton* rbMedium;
    QRadioButton* rbHigh;
    QRadioButton* rbNarrow;
    QRadioButton* rbMed;
    QRadioButton* rbWide;
    QLineEdit* EnabledForPortsEdit;
    QGroupBox* PagingOptions;
    QPlainTextEdit* CurrentPageMemo;
    QPushButton* DeletePageButton;
    QPushButton* NewPageButton;
    QPushButton* Button1;
    QPushButton* DoneButton;
};
