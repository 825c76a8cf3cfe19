// TCommunicationsForm ("Terminal"): a text console on the gateway's command client and the
// console's verbose progress log. Lines are appended in batches on a short timer, so a gateway
// that streams fast costs one widget update per batch, never one per received chunk.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string_view>

#include "source/maintenance/TerminalSession.h"

class QAction;
class TerminalEdit;

// The dialogs the window opens; tests hand in stand-ins.
class TerminalDialogs {
public:
    virtual ~TerminalDialogs() = default;
    // Empty when cancelled.
    virtual QString OpenFileName(QWidget* parent) = 0;
    virtual QString SaveFileName(QWidget* parent) = 0;
    virtual void ShowMessage(QWidget* parent, const QString& title, const QString& text) = 0;
    // The limit the "Lines" dialog was closed with.
    virtual int AskMaxLines(QWidget* parent, int current) = 0;
};

class TCommunicationsForm final : public QMainWindow, private TerminalHost {
    Q_OBJECT
public:
    static constexpr int kRenderDelayMs = 30;

    explicit TCommunicationsForm(TerminalGateway& gateway, QWidget* parent = nullptr);
    ~TCommunicationsForm() override;

    void SetDialogs(TerminalDialogs* dialogs) { dialogs_ = dialogs; }

    void AddLine(std::string_view text);
    void LogVerbose(std::string_view text);
    // Every text the device link received, after its own processing; while hidden only the
    // unfinished last line is kept.
    void ReceiveText(std::string_view text);

    // Settings file, section "CommunicationsFormSettings": "MaxLines" and the time stamps option.
    int MaxLines() const { return max_lines_; }
    void SetMaxLines(int limit);
    bool TimeStamps() const;
    void SetTimeStamps(bool on);

    // Locked, the window keeps showing the gateway's text but takes no input until unlocked.
    void Lock(std::string_view reason);
    void Unlock();

    // Shows the window centred on the main window.
    void ShowCentredOn(const QWidget* main_window);

    TerminalSession& Session() { return session_; }
    TerminalEdit* Memo() const { return Memo1; }
    // Applies what changed to the text area now (the timer does it otherwise).
    void RenderNow() { Render(); }

    // Menu handlers.
    void mnuUploadConfigFileClick();
    void mnuSaveLogClick();
    void mnuCloseClick() { close(); }
    void mnuVerboseClick();
    void mnuLinesClick();
    void mnuClearScreenClick();
    void mnuStopClick();
    void mnuTimeStampsClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // TerminalHost
    void CloseTerminal() override { close(); }
    std::int64_t NowMs() const override;

    void Memo1EnterPressed(const QString& input_line);
    void Memo1HistoryRequested(bool older);
    void ScheduleRender();
    void Render();
    void RebuildText();
    QString LineText(const TerminalLine& line) const;
    QString TypedText() const;
    void SetBlockLimit();
    TerminalDialogs& Dialogs();

    TerminalSession session_;
    TerminalEdit* Memo1;
    QAction* mnuUploadConfigFile;
    QAction* mnuSaveLog;
    QAction* mnuClose;
    QAction* mnuVerbose;
    QAction* mnuLines;
    QAction* mnuClearScreen;
    QAction* mnuTimeStamps;
    QAction* mnuStop;
    QTimer render_timer_;
    std::unique_ptr<TerminalDialogs> default_dialogs_;
    TerminalDialogs* dialogs_ = nullptr;
    int max_lines_ = TerminalLines::kDefaultLimit;
    // What the text area shows already.
    std::uint64_t shown_added_ = 0;
    std::uint64_t shown_generation_ = ~std::uint64_t{0};
    std::uint64_t shown_prompt_generation_ = ~std::uint64_t{0};
    int shown_prompt_length_ = 0;
    bool shown_time_stamps_ = false;
};
