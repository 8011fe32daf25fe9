#include "filechoice.h"

#include "modal.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

namespace platform {

void matchEveryFile(QFileDialog &dialog)
{
    // "Label (*.* )": a label and patterns that all are "*.*".
    static const QRegularExpression anyFile(QStringLiteral(R"(^(.*\()\s*\*\.\*(?:\s+\*\.\*)*\s*(\)\s*)$)"));
    QStringList filters = dialog.nameFilters();
    const QStringList shown = filters;
    const qsizetype selected = filters.indexOf(dialog.selectedNameFilter());
    bool changed = false;
    for (QString &filter : filters) {
        const QRegularExpressionMatch m = anyFile.match(filter);
        if (m.hasMatch()) {
            filter = m.captured(1) + QLatin1Char('*') + m.captured(2);
            changed = true;
        }
    }
    if (!changed)
        return;
    dialog.setNameFilters(filters);
    if (selected >= 0)
        dialog.selectNameFilter(filters.at(selected));
    // The list shows each filter as the program wrote it.
    if (auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < combo->count() && i < shown.size(); ++i)
            combo->setItemText(i, shown.at(i));
}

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

    // The names take what the other columns leave.
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);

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
    // Another filter shows other entries of the same folder without
    // inserting them.
    QObject::connect(view->model(), &QAbstractItemModel::layoutChanged, fit, again);
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, fit, again);
}

QString runFileDialog(QFileDialog &dialog)
{
    matchEveryFile(dialog);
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
