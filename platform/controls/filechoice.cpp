#include "filechoice.h"

#include "modal.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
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
    const QString fitName = QStringLiteral("fitDetailColumns");
    if (view->findChild<QTimer *>(fitName, Qt::FindDirectChildrenOnly))
        return; // fitted already

    // One fit per turn of the event loop, to the folder shown by then.
    auto *fit = new QTimer(view);
    fit->setObjectName(fitName);
    fit->setSingleShot(true);
    fit->setInterval(0);
    QObject::connect(fit, &QTimer::timeout, view, [view] {
        for (int column = 1; column < view->header()->count(); ++column)
            view->resizeColumnToContents(column);
    });
    const auto again = [fit] { fit->start(); };
    // Every way to another folder (typed name, Up, Back, a double-click, the
    // folder list) sets the model's root path; the view takes the new root
    // right after. A folder read before sends no directoryLoaded again, so
    // that alone left the columns as the previous (maybe empty) folder had
    // them.
    QObject::connect(model, &QFileSystemModel::rootPathChanged, fit, again);
    // Its entries arrive later, read on a thread.
    QObject::connect(view->model(), &QAbstractItemModel::rowsInserted, fit, [view, fit](const QModelIndex &parent) {
        if (parent == view->rootIndex())
            fit->start();
    });
    QObject::connect(model, &QFileSystemModel::directoryLoaded, fit, again);
}

QString runFileDialog(QFileDialog &dialog)
{
    fitDetailColumns(dialog);
    runModal(dialog);
    const bool accepted = dialog.result() == QDialog::Accepted;
    dialog.hide();
    const QStringList files = dialog.selectedFiles();
    if (!accepted || files.isEmpty())
        return {};
    return files.front();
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
    const QString file = runFileDialog(dialog);
    if (file.isEmpty())
        return {};
    lastFile = file;
    return lastFile;
}

} // namespace platform
