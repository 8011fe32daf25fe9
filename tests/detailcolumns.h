#pragma once

// Working Qt's own file dialog as a user does (typing a folder into the file
// name field, the Up button) and checking that its detail columns show
// their texts whole. Shared by the tests of every program's file dialogs.

#include "controls/modal.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace detailcolumns {

// Files of `size` bytes of `fill`: zeros make a short type name, letters
// the longer "plain text document".
inline bool makeFiles(const QString &folder, const QStringList &names, qint64 size, char fill)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const QString &name : names) {
        QFile f(QDir(folder).filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(size, fill)) != size)
            return false;
    }
    return true;
}

inline QTreeView *detailView(QFileDialog &dialog)
{
    dialog.setViewMode(QFileDialog::Detail);
    return dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
}

// The widest of a column's cells in the shown folder, as the view's
// delegate draws them.
inline int needs(const QTreeView &view, int column)
{
    QStyleOptionViewItem option;
    option.initFrom(&view);
    const QModelIndex root = view.rootIndex();
    int w = 0;
    for (int row = 0; row < view.model()->rowCount(root); ++row)
        w = std::max(w, view.itemDelegate()->sizeHint(option, view.model()->index(row, column, root)).width());
    return w;
}

inline QString shownFolder(const QFileDialog &dialog)
{
    return QDir(dialog.directory()).canonicalPath();
}

// The dialog shows `folder` with at least `rows` entries, and each of its
// Size, Type and Date columns is as wide as its widest text.
inline bool whole(QFileDialog &dialog, const QString &folder, int rows)
{
    const QTreeView *view = detailView(dialog);
    if (!view || shownFolder(dialog) != QDir(folder).canonicalPath() ||
        view->model()->rowCount(view->rootIndex()) < rows)
        return false;
    for (int c = 1; c < view->header()->count(); ++c)
        if (!view->isColumnHidden(c) && view->columnWidth(c) < needs(*view, c))
            return false;
    return true;
}

// The width of all its columns together.
inline int usedWidth(const QTreeView &view)
{
    int used = 0;
    for (int c = 0; c < view.header()->count(); ++c)
        if (!view.isColumnHidden(c))
            used += view.columnWidth(c);
    return used;
}

// Each column beside the names is as wide as its contents (or its header),
// and the names take all the width left: none lies empty at the right.
inline bool namesTakeTheRest(const QTreeView &view)
{
    for (int c = 1; c < view.header()->count(); ++c)
        if (!view.isColumnHidden(c) &&
            view.columnWidth(c) != std::max(static_cast<const QAbstractItemView &>(view).sizeHintForColumn(c), view.header()->sectionSizeHint(c)))
            return false;
    return usedWidth(view) == view.viewport()->width();
}

// Column widths against what they need, for a failure's message.
inline QString widths(QFileDialog &dialog)
{
    const QTreeView *view = detailView(dialog);
    QString text = shownFolder(dialog) + QStringLiteral(":");
    for (int c = 1; view && c < view->header()->count(); ++c)
        text += QStringLiteral(" %1/%2").arg(view->columnWidth(c)).arg(needs(*view, c));
    return text;
}

// Waits until the dialog shows `folder` whole (the model reads folders on a
// thread): false when it never does.
inline bool waitWhole(QFileDialog &dialog, const QString &folder, int rows)
{
    return QTest::qWaitFor([&] { return whole(dialog, folder, rows); }, 20000);
}

// The folders the dialog's model reads from now on (its first folder too,
// when made before the event loop runs). The model stops watching folders:
// other programs writing into /tmp would make it read them again at random
// moments, and each read here is then one the dialog asked for.
class Reads
{
public:
    explicit Reads(QFileDialog &dialog)
        : m_model(dialog.findChild<QFileSystemModel *>())
        , m_spy(m_model, &QFileSystemModel::directoryLoaded)
    {
        if (m_model)
            m_model->setOption(QFileSystemModel::DontWatchForChanges);
    }

    // How many reads have come so far: wait() can take only later ones.
    qsizetype count() const { return m_spy.size(); }

    // Whether the model holds the entries of `folder` or is reading them.
    bool holds(const QString &folder) const { return m_model && !m_model->canFetchMore(m_model->index(folder)); }

    // Waits until the model has read `folder`, in a read after the first
    // `since` ones; asks for it (as the name field's completion or a visit
    // does) where the model holds no entries of it: never read, or left
    // since. False when it never comes.
    bool wait(const QString &folder, qsizetype since = 0)
    {
        if (!m_model)
            return false;
        const QModelIndex index = m_model->index(folder);
        if (m_model->canFetchMore(index)) {
            since = m_spy.size();
            m_model->fetchMore(index);
        }
        const QString wanted = QDir(folder).canonicalPath();
        return QTest::qWaitFor(
            [&] {
                return std::any_of(m_spy.cbegin() + since, m_spy.cend(), [&](const QList<QVariant> &args) {
                    return QDir(args.value(0).toString()).canonicalPath() == wanted;
                });
            },
            20000);
    }

private:
    QFileSystemModel *m_model;
    QSignalSpy m_spy;
};

// Qt's dialog restores the column widths it saved last time: each dialog of
// a test starts from Qt's own widths instead.
inline void forgetSavedState()
{
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
}

// Types a key where the keyboard goes: the list of matches while it is open.
inline void press(QWidget *to, Qt::Key key)
{
    QWidget *popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup : to, key);
}

// Types `folder` into the file name field and presses Enter (a first Enter
// closes the list of matches when it is open). Like a user who takes a
// moment to type, it waits for the field's completion to read the folder
// and each one above it: anew where the model held no entries of one when
// the typing began (a read of it from before may be in the spy already).
inline bool typeFolder(QFileDialog &dialog, Reads &reads, const QString &folder)
{
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return false;
    QStringList path; // from the top down, so that each folder is known when its turn comes
    QDir on(folder);
    do
        path.prepend(on.path());
    while (on.cdUp());
    const qsizetype typing = reads.count();
    QList<bool> held;
    for (const QString &above : path)
        held.append(reads.holds(above));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, folder + QLatin1Char('/'));
    for (qsizetype i = 0; i < path.size(); ++i)
        if (!reads.wait(path.at(i), held.at(i) ? 0 : typing))
            return false;
    if (QApplication::activePopupWidget())
        press(edit, Qt::Key_Return);
    press(edit, Qt::Key_Return);
    return true;
}

// Double-clicks the entry `name` of the folder shown.
inline bool enter(QFileDialog &dialog, const QString &name)
{
    QTreeView *view = detailView(dialog);
    if (!view)
        return false;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QModelIndex index = view->model()->index(row, 0, root);
        if (index.data().toString() != name)
            continue;
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        return true;
    }
    return false;
}

inline void up(QFileDialog &dialog)
{
    if (auto *button = dialog.findChild<QToolButton *>(QStringLiteral("toParentButton")))
        QTest::mouseClick(button, Qt::LeftButton);
}

// A way through the dialog to the folder it ends in.
using Route = std::function<void(QFileDialog &, Reads &)>;

// Answers the next file dialog: it starts from Qt's own column widths, goes
// by `go`, is checked to show `folder` (with at least `rows` entries) whole
// with every column beside names that keep room, and is cancelled.
class Walk
{
public:
    Walk(Route go, const QString &folder, int rows)
        : m_script([this, go, folder, rows](QDialog &d) {
            auto &dialog = static_cast<QFileDialog &>(d);
            Reads reads(dialog);
            QTreeView *view = detailView(dialog);
            ASSERT_NE(view, nullptr);
            go(dialog, reads);
            EXPECT_TRUE(waitWhole(dialog, folder, rows)) << qPrintable(widths(dialog));
            EXPECT_LE(usedWidth(*view), view->viewport()->width()) << "every column fits beside the names";
            EXPECT_GE(view->columnWidth(0), needs(*view, 0) / 2) << "the names keep room";
            EXPECT_TRUE(namesTakeTheRest(*view)) << qPrintable(widths(dialog));
            m_seen = true;
            dialog.reject();
        })
    {
        forgetSavedState();
    }

    bool seen() const { return m_seen; }

private:
    bool m_seen = false;
    platform::ScopedModalScript m_script;
};

} // namespace detailcolumns
