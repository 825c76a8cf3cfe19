// In-place editing, row selection and drawing of a grid tab.
#include "source/destinations/ui/DestinationGridView.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <algorithm>

#include "source/destinations/DestinationCursor.h"
#include "source/destinations/DestinationGridRows.h"
#include "source/destinations/ui/DestinationGridModel.h"

using namespace destination_grid;

namespace {

// Selected cells: white on this blue.
const QColor kSelectionColour(128, 128, 192);

// Both Return and the keypad Enter count.
bool IsEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// ---- delegate
// ------------------------------------------------------------------------------------

DestinationCellDelegate::DestinationCellDelegate(Commit commit, QObject* parent)
    : QStyledItemDelegate(parent), commit_(std::move(commit)) {}

QWidget* DestinationCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                               const QModelIndex& index) const {
    const int column = index.column();
    QWidget* editor = nullptr;
    // Choice columns get a combo box holding the column's choices; every other column gets a line
    // edit, masked, validated or length-capped depending on the column.
    if (EditingOfColumn(column) == CellEditing::Choice) {
        auto* choice = new QComboBox(parent);
        choice->setObjectName("ChoiceBox");
        choice->setStyleSheet("QComboBox { background-color: yellow; }");
        for (const std::string_view text : ChoiceList(column)) {
            choice->addItem(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        }
        // A choice is applied as soon as it is made.
        auto* self = const_cast<DestinationCellDelegate*>(this);
        connect(choice, &QComboBox::activated, self, [self, choice] {
            // Activations of a combo box that is no longer the open editor are dropped.
            if (choice == self->editor_) {
                self->CommitOpenEditor(true);
            }
        });
        editor = choice;
    } else {
        auto* line = new QLineEdit(parent);
        line->setObjectName("CellEdit");
        line->setAlignment(Qt::AlignCenter);
        const std::string_view mask = EditMaskOfColumn(column);
        if (!mask.empty()) {
            line->setInputMask(
                QString::fromLatin1(mask.data(), static_cast<qsizetype>(mask.size())));
        }
        // Ports accept only digits, commas and hyphens, such as "5060,6000-6010".
        if (column == zircommands::kColumnPorts) {
            line->setValidator(
                new QRegularExpressionValidator(QRegularExpression("[0-9,\\-]*"), line));
        }
        if (column == zircommands::kColumnDescription) {
            line->setMaxLength(static_cast<int>(kDescriptionMaxLength));
        }
        editor = line;
    }
    // The single open editor and its cell are remembered for CommitOpenEditor, RefreshOpenChoice
    // and the Enter filter; the persistent index follows its cell if the model moves it.
    editor_ = editor;
    editor_index_ = index;
    return editor;
}

void DestinationCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* choice = qobject_cast<QComboBox*>(editor)) {
        // Blocked so that showing the stored value does not emit activated and commit it straight
        // back.
        const QSignalBlocker blocker(choice);
        // findText gives -1 for a text missing from the list, which leaves the box with no current
        // item.
        choice->setCurrentIndex(choice->findText(text));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // A redraw (the view passes every report on to an open editor) never replaces what the
        // operator has typed and not yet applied.
        if (line->isModified()) {
            return;
        }
        const QSignalBlocker blocker(line);
        // "N/A" shows as an empty edit so a value is typed rather than the placeholder edited;
        // selecting all makes the first keystroke replace the text.
        line->setText(text == "N/A" ? QString() : text);
        line->selectAll();
    }
}

QString DestinationCellDelegate::EditorText(const QWidget* editor) {
    if (const auto* choice = qobject_cast<const QComboBox*>(editor)) {
        return choice->currentText();
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(editor)) {
        // Without a mask the text is returned as typed; with one, its Latin-1 bytes go through
        // UnmaskedText.
        if (line->inputMask().isEmpty()) {
            return line->text();
        }
        const QByteArray typed = line->text().toLatin1();
        return QString::fromStdString(UnmaskedText(
            std::string_view(typed.constData(), static_cast<std::size_t>(typed.size()))));
    }
    return {};
}

// Applied: the next redraw shows what the gateway made of it.
void DestinationCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                           const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Clearing the modified flag lets later redraws refresh the edit again with what the
        // gateway made of the value.
        line->setModified(false);
    }
    // forced_ is true only while CommitOpenEditor(true) runs; a commit the view makes by itself,
    // such as on leaving the cell, passes false.
    commit_(index, EditorText(editor), forced_);
}

void DestinationCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // Only the tracked editor clears the record, so destroying an older editor leaves a newer
    // one's record intact.
    if (editor == editor_) {
        editor_ = nullptr;
        editor_index_ = QPersistentModelIndex();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void DestinationCellDelegate::CommitOpenEditor(bool forced) {
    if (editor_ == nullptr) {
        return;
    }
    // forced_ holds for just this emit. The view answers commitData by calling setModelData
    // directly, which reads the flag; the rollback then restores the previous value.
    const QScopedValueRollback<bool> forcing(forced_, forced);
    emit commitData(editor_);
}

bool DestinationCellDelegate::eventFilter(QObject* watched, QEvent* event) {
    // Only Enter in the open editor is taken here; other keys and other editors go to the base
    // filter, which handles Tab, Escape and focus loss.
    if (watched == editor_ && IsEnter(event)) {
        // Enter applies the cell and keeps it open for more typing.
        CommitOpenEditor(true);
        // Returning true keeps the base filter from also committing and closing the editor on
        // Enter.
        return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void DestinationCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    if (index.column() == 0) {
        // The fixed column: a raised button per row, drawn plainly (a hundred styled push
        // buttons would cost more than the rest of the tab).
        const QBrush face = option.palette.button();
        // The button is a raised, one-pixel shade panel filled with the palette's button colour.
        qDrawShadePanel(painter, option.rect, option.palette, false, 1, &face);
        painter->setPen(option.palette.buttonText().color());
        painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
        return;
    }
    QStyleOptionViewItem cell(option);
    // The selection colours are set on a copy, so the option passed in is left as it was.
    if (cell.state & QStyle::State_Selected) {
        cell.palette.setColor(QPalette::Highlight, kSelectionColour);
        cell.palette.setColor(QPalette::HighlightedText, Qt::white);
    }
    QStyledItemDelegate::paint(painter, cell, index);
    // Selected cells also get a darker top and left edge, so adjoining selected cells still show
    // grid lines.
    if (cell.state & QStyle::State_Selected) {
        painter->save();
        painter->setPen(kSelectionColour.darker(160));
        painter->drawLine(option.rect.topLeft(), option.rect.topRight());
        painter->drawLine(option.rect.topLeft(), option.rect.bottomLeft());
        painter->restore();
    }
}

// ---- view
// ----------------------------------------------------------------------------------------

DestinationGridView::DestinationGridView(DestinationGridModel& model, DestinationCursor& cursor,
                                         DestinationCellDelegate::Commit commit, QWidget* parent)
    : QTableView(parent),
      model_(model),
      cursor_(cursor),
      delegate_(new DestinationCellDelegate(std::move(commit), this)) {
    setModel(&model_);
    setItemDelegate(delegate_);
    // No built-in edit triggers: editors open only from mousePressEvent and currentChanged, which
    // decide per cell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    verticalHeader()->hide();
    // Row height is the font height plus 8 pixels, leaving room for the in-place editors.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    setCornerButtonEnabled(false);
    setMouseTracking(false);
}

void DestinationGridView::ShowDestination(int destination) {
    // The current column is kept when a data column is current; with nothing current, or the
    // row-button column current, the type column is used.
    const int column = currentIndex().isValid() && currentIndex().column() > 0
                           ? currentIndex().column()
                           : zircommands::kColumnType;
    const QModelIndex index = model_.IndexOf(destination, column);
    if (!index.isValid()) {
        return;
    }
    // moving_programmatically_ keeps currentChanged from opening an editor or moving the cursor
    // for this move.
    if (currentIndex() != index) {
        const QScopedValueRollback<bool> programmatic(moving_programmatically_, true);
        setCurrentIndex(index);  // through the view, so taking the focus keeps it
    }
    // The row comes into view with its row button; the columns stay where the operator put them.
    scrollTo(model_.index(index.row(), 0));
    viewport()->update();
}

void DestinationGridView::SelectRows(int first_destination, int last_destination) {
    // The selection spans column 1 to the last column, leaving out the button column. The ends may
    // come in either order; if either end is on another tab, nothing is selected.
    const QModelIndex top = model_.IndexOf(std::min(first_destination, last_destination), 1);
    const QModelIndex bottom =
        model_.IndexOf(std::max(first_destination, last_destination), kColumnCount - 1);
    if (!top.isValid() || !bottom.isValid()) {
        return;
    }
    // Closing first commits the typed text unforced. Clearing in_place_editing_ then makes
    // mousePressEvent treat a later click on a non-editable cell as a move rather than ignoring
    // it.
    CloseOpenEditor();
    in_place_editing_ = false;
    selectionModel()->select(QItemSelection(top, bottom), QItemSelectionModel::ClearAndSelect);
    // Copy is offered only while rows are selected by this method; pressing a data cell withdraws
    // it.
    emit copyEnabledChanged(true);
}

void DestinationGridView::SelectAllRows() {
    // These are the destinations of the first and last model rows of this tab.
    SelectRows(model_.DestinationOfRow(0), model_.DestinationOfRow(model_.rowCount() - 1));
}

std::optional<DestinationGridView::Rectangle> DestinationGridView::SelectedRectangle() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    // This is the bounding box of the selected cells. Selected cells at row 2, column 3 and row 5,
    // column 1 give rows 2..5 (as destinations) and columns 1..3.
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    return Rectangle{model_.DestinationOfRow(top), model_.DestinationOfRow(bottom), left, right};
}

int DestinationGridView::TopSelectedDestination() const {
    if (const auto rectangle = SelectedRectangle()) {
        return rectangle->first_destination;
    }
    // With nothing selected, the current row is used; with no current index the result is 0.
    return currentIndex().isValid() ? model_.DestinationOfRow(currentIndex().row()) : 0;
}

void DestinationGridView::CommitOpenCell(bool forced) {
    delegate_->CommitOpenEditor(forced);
}

void DestinationGridView::CloseOpenEditor() {
    if (QWidget* editor = delegate_->OpenEditor()) {
        // The text is committed unforced before closing, so what was typed is handed to the
        // callback rather than lost.
        delegate_->CommitOpenEditor(false);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DestinationGridView::RefreshOpenChoice() {
    QWidget* editor = delegate_->OpenEditor();
    // Only a choice box is refreshed; a line edit keeps whatever the operator is typing.
    if (qobject_cast<QComboBox*>(editor) != nullptr) {
        delegate_->setEditorData(editor, delegate_->OpenIndex());
    }
}

void DestinationGridView::FitColumns() {
    const QFontMetrics cells = fontMetrics();
    const QFontMetrics headers = horizontalHeader()->fontMetrics();
    // Padding covers the focus frame margin plus one pixel, on each side.
    const int padding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    for (int column = 0; column < kColumnCount; ++column) {
        const int header =
            headers.horizontalAdvance(model_.headerData(column, Qt::Horizontal).toString());
        // Many cells repeat ("N/A", the choice texts): each text is measured once.
        QHash<QString, int> measured;
        int widest_cell = 0;
        for (int row = 0; row < model_.rowCount(); ++row) {
            const QString text = model_.index(row, column).data().toString();
            auto found = measured.constFind(text);
            if (found == measured.constEnd()) {
                found = measured.insert(text, cells.horizontalAdvance(text));
            }
            widest_cell = std::max(widest_cell, *found);
        }
        const int widest = std::max(header, widest_cell);
        // Choice columns get 24 extra pixels for the drop-down arrow unless the header is more
        // than 24 pixels wider than every cell. With a header of 100 and a widest cell of 70, the
        // width is 100 + 3 + padding; with a widest cell of 80, it is 100 + 24 + padding.
        const bool choice = model_.IsChoiceColumn(column) && widest_cell > header - 24;
        setColumnWidth(column, widest + (choice ? 24 : 3) + padding);
    }
}

void DestinationGridView::mousePressEvent(QMouseEvent* event) {
    // The pressed cell is remembered for dragging rows and for recognising a row-button release.
    const QModelIndex index = indexAt(event->position().toPoint());
    pressed_ = index;
    dragging_rows_ = false;
    // Focus is taken even on a row button, so keys then reach the grid.
    setFocus(Qt::MouseFocusReason);
    if (!index.isValid() || index.column() == 0) {
        return;  // row buttons act when released
    }
    // A click on an editable cell that is not current makes it current, and currentChanged opens
    // its editor. A click on the current cell reselects it and reopens the editor if none is open.
    if (model_.CellEditable(index)) {
        in_place_editing_ = true;
        emit copyEnabledChanged(false);
        if (index == currentIndex()) {
            selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
            if (delegate_->OpenEditor() == nullptr) {
                edit(index);
            }
        } else {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        }
    } else if (!in_place_editing_) {
        CloseOpenEditor();
        const QScopedValueRollback<bool> programmatic(moving_programmatically_, true);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        emit copyEnabledChanged(false);
    }
}

void DestinationGridView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || !pressed_.isValid()) {
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // Moving within the pressed row does nothing until a drag has begun; once it has, returning to
    // that row shrinks the selection to that single row.
    if (!index.isValid() || (index.row() == pressed_.row() && !dragging_rows_)) {
        return;
    }
    dragging_rows_ = true;
    SelectRows(model_.DestinationOfRow(pressed_.row()), model_.DestinationOfRow(index.row()));
    scrollTo(index);
}

void DestinationGridView::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A row button acts only when it is pressed and released on the same cell, so dragging off the
    // button cancels it.
    const bool row_button = index.isValid() && index.column() == 0 && index == pressed_;
    const bool button = event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton;
    // Cleared so that mouse moves without a new press do not drag.
    pressed_ = QPersistentModelIndex();
    if (row_button && button && !(event->modifiers() & Qt::ShiftModifier)) {
        emit rowButtonReleased(model_.DestinationOfRow(index.row()));
    }
}

void DestinationGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Leaving a cell commits it (unforced) and closes its editor.
    QTableView::currentChanged(current, previous);
    // Moves made by code and non-editable cells open nothing; otherwise the cursor follows the row
    // and the cell's editor opens.
    if (moving_programmatically_ || !model_.CellEditable(current)) {
        return;
    }
    in_place_editing_ = true;
    cursor_.GoToDestination(model_.DestinationOfRow(current.row()));
    edit(current);
}
