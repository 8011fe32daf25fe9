#include "controls/filechoice.h"
#include "controls/modal.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>

TEST(FileChoice, TheDetailColumnsShowWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : {"Spot.dmx", "A fixture with a long name.dmx", "notes.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(673, 'x'));
    }
    for (const bool save : {false, true}) {
        bool seen = false;
        platform::ScopedModalScript script([&](QDialog &d) {
            auto &dialog = static_cast<QFileDialog &>(d);
            dialog.setViewMode(QFileDialog::Detail);
            auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            // What a column needs: the widest of its cells, as the view's
            // delegate draws them.
            const auto needs = [view](int column) {
                QStyleOptionViewItem option;
                option.initFrom(view);
                const QModelIndex root = view->rootIndex();
                int w = 0;
                for (int row = 0; row < view->model()->rowCount(root); ++row)
                    w = std::max(w, view->itemDelegate()->sizeHint(option, view->model()->index(row, column, root)).width());
                return w;
            };
            const auto whole = [&] {
                if (view->model()->rowCount(view->rootIndex()) < 3)
                    return false;
                for (int c = 1; c < view->header()->count(); ++c)
                    if (!view->isColumnHidden(c) && view->columnWidth(c) < needs(c))
                        return false;
                return true;
            };
            EXPECT_TRUE(QTest::qWaitFor(whole, 10000)) << "save: " << save;
            int used = 0;
            for (int c = 0; c < view->header()->count(); ++c)
                if (!view->isColumnHidden(c))
                    used += view->columnWidth(c);
            EXPECT_LE(used, view->viewport()->width()) << "every column fits beside the names; save: " << save;
            EXPECT_GE(view->columnWidth(0), needs(0) / 2) << "the names keep room; save: " << save;
            seen = true;
            dialog.reject();
        });
        QString last;
        EXPECT_TRUE(platform::chooseFile(nullptr, {QStringLiteral("All (*)"), QString(), dir.path(), save, !save}, last)
                        .isEmpty());
        EXPECT_TRUE(seen);
    }
}
