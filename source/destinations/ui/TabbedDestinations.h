// TTabbedDestinations, "Edit Destinations": all 999 destinations as a table over ten tabs, edited
// cell by cell, copied and pasted as tab-separated rows. It owns the current destination that the
// destination editor follows.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "source/destinations/DestinationGridLogic.h"
#include "source/mirror/MirrorObserver.h"

class CommandEncoder;
class CommandSink;
class DestinationCursor;
class DestinationGridModel;
class DestinationGridView;
class QAction;
class QMenuBar;
class QPushButton;
class QTabWidget;
class destination_container_t;

class TTabbedDestinations final : public QDialog, public MirrorObserver {
    Q_OBJECT

public:
    // Tells the operator why an edit was refused (field, reason).
    using RefusalNotice = std::function<void(const QString& field, const QString& reason)>;

    // container: the mirrored destinations; sink: the link whose sending is off while the grid
    // redraws. show_editor shows the destination editor (a row button released); open_import_export
    // shows the import/export window (File ▸ "Import/Export"), or null when there is none.
    TTabbedDestinations(const destination_container_t& container, CommandEncoder& encoder,
                        CommandSink& sink, DestinationCursor& cursor,
                        std::function<void()> show_editor,
                        std::function<void()> open_import_export = {},
                        RefusalNotice refusal_notice = {}, QWidget* parent = nullptr);
    ~TTabbedDestinations() override;

    int CurrentDestination() const;
    void GoToDestination(int destination);
    int CurrentTab() const { return current_tab_; }  // 1..10
    DestinationGridView& Grid(int tab) const;
    DestinationGridView& CurrentGrid() const { return Grid(current_tab_); }
    DestinationGridLogic& Logic() { return logic_; }

    // Refills every row of the current tab from the mirror; only while visible; sends nothing.
    void Redraw();

    // Menu and button handlers.
    void SelectAll1Click();
    void Copy1Click();
    void Paste1Click();
    void bDoneClick();
    void PageControl1Change(int tab_index);

    QAction* CopyAction() const { return copy_; }

    // MirrorObserver
    void RefreshDestinationsGrid() override { Redraw(); }
    void ShowDestinationInGrid(int destination_number) override {
        GoToDestination(destination_number);
    }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CommitCell(const QModelIndex& index, const QString& text, bool forced, int tab);
    void Refuse(const QString& field, const QString& reason);
    void FollowCursor(int destination);

    const destination_container_t& container_;
    CommandSink& sink_;
    DestinationCursor& cursor_;
    DestinationGridLogic logic_;
    std::function<void()> show_editor_;
    RefusalNotice refusal_notice_;
    int current_tab_ = 1;
    bool changing_tab_ = false;
    bool destroying_ = false;

    QMenuBar* menu_bar_;
    QAction* copy_ = nullptr;
    QTabWidget* page_control_;
    std::array<DestinationGridModel*, 10> models_{};
    std::array<DestinationGridView*, 10> grids_{};
    QPushButton* done_;
};
