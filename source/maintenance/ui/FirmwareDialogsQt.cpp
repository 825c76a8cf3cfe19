// See FirmwareDialogsQt.h.
#include "source/maintenance/ui/FirmwareDialogsQt.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

// Opens in folder with file_name preselected and accepts only an existing file. Cancel or an empty
// selection gives nullopt; otherwise the path comes back with native separators.
std::optional<std::string> FirmwareDialogsQt::ChooseImage(const std::string& folder,
                                                          const std::string& file_name) {
    QFileDialog dialog(owner_);
    dialog.setObjectName("OpenDialog1");
    dialog.setWindowTitle("Open Firmware Image");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({"firmware files (*.ezip *.elf *.bin)", "all (*)"});
    dialog.setDirectory(QString::fromStdString(folder));
    dialog.selectFile(QString::fromStdString(file_name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QDir::toNativeSeparators(dialog.selectedFiles().front()).toStdString();
}

// A modal information box owned by owner_, with the text shown literally.
void FirmwareDialogsQt::ShowMessage(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Information, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok, owner_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
