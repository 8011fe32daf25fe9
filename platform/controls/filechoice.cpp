#include "filechoice.h"

#include "modal.h"

#include <QFileDialog>

namespace platform {

QString chooseFile(QWidget *owner, const FileChoice &choice, QString &lastFile)
{
    QFileDialog dialog(owner);
    dialog.setNameFilter(choice.filter);
    dialog.setDefaultSuffix(choice.defaultSuffix);
    dialog.setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(choice.save || !choice.existingOnly ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!choice.startFolder.isEmpty())
        dialog.setDirectory(choice.startFolder);
    if (!lastFile.isEmpty())
        dialog.selectFile(lastFile);
    runModal(dialog);
    const bool accepted = dialog.result() == QDialog::Accepted;
    dialog.hide();
    const QStringList files = dialog.selectedFiles();
    if (!accepted || files.isEmpty() || files.front().isEmpty())
        return {};
    lastFile = files.front();
    return lastFile;
}

} // namespace platform
