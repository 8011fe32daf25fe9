#include "filechoice.h"

#include "modal.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace platform {

void fitDetailColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *model = dialog.findChild<QFileSystemModel *>();
    if (!view || !model)
        return; // the desktop's own dialog
    const QFontMetrics metrics(view->font());
    QSize size = dialog.size().expandedTo(QSize(metrics.averageCharWidth() * 120, metrics.height() * 30));
    if (const QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableSize());
    dialog.resize(size);
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
        for (int column = 1; column < view->header()->count(); ++column)
            view->resizeColumnToContents(column);
    });
}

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
    fitDetailColumns(dialog);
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
