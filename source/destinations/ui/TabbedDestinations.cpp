// The destinations grid window: tabs, menu, redraw, and the glue between the cells and the logic.
#include "source/destinations/ui/TabbedDestinations.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "source/destinations/DestinationCursor.h"
#include "source/destinations/ui/DestinationGridModel.h"
#include "source/destinations/ui/DestinationGridView.h"
#include "source/link/CommandSink.h"
#include "source/ui/common/GatewayText.h"
#include "source/ui/common/RefusedTextNotice.h"

using namespace destination_grid;

// Each tab gets its own model and view over the shared logic_ and cursor_. The cursor listener is
// registered last because FollowCursor reaches into models_, grids_ and page_control_, all of
// which must exist by then.
TTabbedDestinations::TTabbedDestinations(const destination_container_t& container,
                                         CommandEncoder& encoder, CommandSink& sink,
                                         DestinationCursor& cursor,
                                         std::function<void()> show_editor,
                                         std::function<void()> open_import_export,
                                         RefusalNotice refusal_notice, QWidget* parent)
    : QDialog(parent),
      container_(container),
      sink_(sink),
      cursor_(cursor),
      logic_(container, encoder),
      show_editor_(std::move(show_editor)),
      refusal_notice_(std::move(refusal_notice)) {
    setObjectName("TabbedDestinations");
    setWindowTitle("Edit Destinations");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);

    menu_bar_ = new QMenuBar(this);
    QMenu* file = menu_bar_->addMenu("&File");
    file->setObjectName("File1");
    QAction* import_export = file->addAction("Import/Export");
    import_export->setObjectName("ImportExport1");
    // The callback is tested before the next statement moves it into the lambda. After the move it
    // would read as empty.
    import_export->setEnabled(static_cast<bool>(open_import_export));
    connect(import_export, &QAction::triggered, this,
            [open = std::move(open_import_export)] { open(); });
    QAction* close = file->addAction("Close");
    close->setObjectName("Close1");
    connect(close, &QAction::triggered, this, &TTabbedDestinations::bDoneClick);
    QMenu* edit = menu_bar_->addMenu("&Edit");
    edit->setObjectName("Edit1");
    QAction* select_all = edit->addAction("Select All");
    select_all->setObjectName("SelectAll1");
    select_all->setShortcut(QKeySequence("Ctrl+A"));
    connect(select_all, &QAction::triggered, this, &TTabbedDestinations::SelectAll1Click);
    copy_ = edit->addAction("Copy");
    copy_->setObjectName("Copy1");
    copy_->setShortcut(QKeySequence("Ctrl+C"));
    // Copy starts disabled. From then on, the grids' copyEnabledChanged signal switches it, and
    // FollowCursor turns it off again.
    copy_->setEnabled(false);
    connect(copy_, &QAction::triggered, this, &TTabbedDestinations::Copy1Click);
    QAction* paste = edit->addAction("Paste");
    paste->setObjectName("Paste1");
    paste->setShortcut(QKeySequence("Ctrl+V"));
    connect(paste, &QAction::triggered, this, &TTabbedDestinations::Paste1Click);
    // The shortcuts work wherever the focus is in the window, the cell editors included.
    for (QAction* action : {select_all, copy_, paste}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    layout->setMenuBar(menu_bar_);

    page_control_ = new QTabWidget(this);
    page_control_->setObjectName("PageControl1");
    // Tabs are numbered from 1, so models_ and grids_ are indexed by tab - 1.
    for (int tab = 1; tab <= kTabCount; ++tab) {
        auto* model = new DestinationGridModel(logic_, cursor_, tab, this);
        auto* grid = new DestinationGridView(
            *model, cursor_,
            [this, tab](const QModelIndex& index, const QString& text, bool forced) {
                CommitCell(index, text, forced, tab);
            },
            page_control_);
        grid->setObjectName(QString::fromStdString(TabName(tab)));
        connect(grid, &DestinationGridView::copyEnabledChanged, copy_, &QAction::setEnabled);
        // The cursor moves before the editor is shown, so the editor opens on the destination
        // whose row button was released.
        connect(grid, &DestinationGridView::rowButtonReleased, this, [this](int destination) {
            GoToDestination(destination);
            if (show_editor_) {
                show_editor_();
            }
        });
        models_[static_cast<std::size_t>(tab - 1)] = model;
        grids_[static_cast<std::size_t>(tab - 1)] = grid;
        page_control_->addTab(grid, QString::fromStdString(TabCaption(tab)));
    }
    connect(page_control_, &QTabWidget::currentChanged, this,
            &TTabbedDestinations::PageControl1Change);
    layout->addWidget(page_control_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    done_ = new QPushButton("Done", this);
    done_->setObjectName("bDone");
    done_->setAutoDefault(false);
    connect(done_, &QPushButton::clicked, this, &TTabbedDestinations::bDoneClick);
    buttons->addWidget(done_);
    layout->addLayout(buttons);

    cursor_.AddListener([this](int destination) { FollowCursor(destination); });
    resize(1000, 600);
}

// Hidden while the grids still exist: an open cell editor loses the focus and is let go unsent.
TTabbedDestinations::~TTabbedDestinations() {
    // Set before hide, so commits from cell editors that lose focus during the hide are dropped by
    // CommitCell.
    destroying_ = true;
    hide();
}

int TTabbedDestinations::CurrentDestination() const {
    return cursor_.CurrentDestination();
}

DestinationGridView& TTabbedDestinations::Grid(int tab) const {
    // Out-of-range tabs are clamped. For example, tab 0 gives tab 1's grid, and kTabCount + 1
    // gives the last grid.
    return *grids_[static_cast<std::size_t>(std::clamp(tab, 1, kTabCount) - 1)];
}

void TTabbedDestinations::GoToDestination(int destination) {
    cursor_.GoToDestination(destination);
}

// The cursor moved (here, in the editor, or by the mirror): the tab of the destination shows it.
void TTabbedDestinations::FollowCursor(int destination) {
    const int tab = TabOfDestination(destination);
    if (tab != current_tab_) {
        // While changing_tab_ is true, the currentChanged signal raised by setCurrentIndex is
        // ignored by PageControl1Change. Otherwise it would move the cursor to the tab's first
        // destination. The rollback restores the flag on leaving this scope.
        const QScopedValueRollback<bool> changing(changing_tab_, true);
        current_tab_ = tab;
        page_control_->setCurrentIndex(tab - 1);
        Redraw();
    }
    copy_->setEnabled(false);
    CurrentGrid().ShowDestination(destination);
    // Every destination of the tab, from its first to its last, is reported changed, not only the
    // new current one.
    models_[static_cast<std::size_t>(tab - 1)]->CellsChanged(FirstDestinationOfTab(tab),
                                                             LastDestinationOfTab(tab));
}

void TTabbedDestinations::Redraw() {
    if (!isVisible()) {
        return;
    }
    // Sending on the sink stays off until this scope ends, so nothing redrawn here produces
    // commands.
    DisableSendingZirCommandsUntilExitScope_t no_sending(sink_);
    DestinationGridModel& model = *models_[static_cast<std::size_t>(current_tab_ - 1)];
    model.Redraw();
    CurrentGrid().RefreshOpenChoice();
    CurrentGrid().FitColumns();
}

void TTabbedDestinations::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The tab widget is brought back to current_tab_ under the same guard, so the re-selection
    // does not move the cursor.
    if (page_control_->currentIndex() != current_tab_ - 1) {
        const QScopedValueRollback<bool> changing(changing_tab_, true);
        page_control_->setCurrentIndex(current_tab_ - 1);
    }
    Redraw();
    CurrentGrid().ShowDestination(CurrentDestination());
    CurrentGrid().setFocus(Qt::OtherFocusReason);
}

void TTabbedDestinations::PageControl1Change(int tab_index) {
    if (changing_tab_) {
        return;
    }
    current_tab_ = tab_index + 1;
    // The cursor listener runs FollowCursor here. Since current_tab_ was already set, it finds no
    // tab change and only shows the destination and reports the tab's cells changed. The Redraw
    // below does the full redraw.
    GoToDestination(FirstDestinationOfTab(current_tab_));
    Redraw();
    CurrentGrid().ShowDestination(CurrentDestination());
}

void TTabbedDestinations::CommitCell(const QModelIndex& index, const QString& text, bool forced,
                                     int tab) {
    if (destroying_) {
        return;
    }
    DestinationGridModel& model = *models_[static_cast<std::size_t>(tab - 1)];
    const int destination = model.DestinationOfRow(index.row());
    // For example, column header " Description " on destination 12 gives "destination 12
    // description".
    const QString field =
        QStringLiteral("destination %1 %2")
            .arg(destination)
            .arg(model.headerData(index.column(), Qt::Horizontal).toString().trimmed().toLower());
    const auto bytes = ToGatewayText(text);
    // Text that Latin-1 cannot hold is refused before the logic sees it, naming the first such
    // character.
    if (!bytes) {
        Refuse(field, NotLatin1Reason(*FirstNonLatin1Character(text)));
        return;
    }
    if (const auto refusal = logic_.CommitCell(destination, index.column(), *bytes, forced)) {
        Refuse(field, FromGatewayText(*refusal));
    }
    // The row is reported changed whether the value was taken or refused.
    model.CellsChanged(destination, destination);
}

// Said after the event that caused it has run its course: the cell editor may be mid-commit.
void TTabbedDestinations::Refuse(const QString& field, const QString& reason) {
    // The zero-delay timer runs the notice on a later event-loop pass. The lambda holds copies of
    // field and reason, and the call is dropped if this window is destroyed first. The Redraw
    // afterwards shows the values as they stand after the refusal.
    QTimer::singleShot(0, this, [this, field, reason] {
        if (refusal_notice_) {
            refusal_notice_(field, reason);
        } else {
            ShowRefusedText(this, field, reason);
        }
        Redraw();
    });
}

void TTabbedDestinations::SelectAll1Click() {
    CurrentGrid().SelectAllRows();
}

void TTabbedDestinations::Copy1Click() {
    const auto rectangle = CurrentGrid().SelectedRectangle();
    // With nothing selected, the clipboard is left as it was.
    if (!rectangle) {
        return;
    }
    const std::string text = logic_.Copy(rectangle->first_destination, rectangle->last_destination,
                                         rectangle->first_column, rectangle->last_column);
    QApplication::clipboard()->setText(FromGatewayText(text));
}

void TTabbedDestinations::Paste1Click() {
    const QString text = QApplication::clipboard()->text();
    const int top = CurrentGrid().TopSelectedDestination();
    // Nothing happens when the clipboard is empty or no row is selected (top is 0).
    if (text.isEmpty() || top == 0) {
        return;
    }
    const auto bytes = ToGatewayText(text);
    if (!bytes) {
        // The whole paste is refused if any character falls outside Latin-1. No cell is changed.
        Refuse("pasted destinations", NotLatin1Reason(*FirstNonLatin1Character(text)));
        return;
    }
    // Any open cell is committed first, unforced, so its text is not lost to the paste.
    CurrentGrid().CommitOpenCell(false);
    CurrentGrid().setUpdatesEnabled(false);  // one repaint for the whole paste
    const auto result = logic_.Paste(top, *bytes);
    // The range in the result may cross tab boundaries, so every model is told, not only the
    // current one.
    for (DestinationGridModel* model : models_) {
        model->CellsChanged(result.first_destination, result.last_destination);
    }
    CurrentGrid().setUpdatesEnabled(true);
    if (result.refusal) {
        // A refusal is labelled with the type of the top destination, where the paste began.
        Refuse(QStringLiteral("destination %1 type").arg(top), FromGatewayText(*result.refusal));
    }
}

void TTabbedDestinations::bDoneClick() {
    // Any open cell is committed forced before the dialog closes. The File menu's Close also ends
    // here.
    CurrentGrid().CommitOpenCell(true);
    accept();
}
