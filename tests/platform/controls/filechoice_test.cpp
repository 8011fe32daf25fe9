/*
 * Opens the file dialog through chooseFile, to open and to save, and checks that the detail
 * columns fit the texts of the folder shown and that the all-files filter lists names without a
 * dot. The dialog runs modally inside chooseFile, so the checks sit in a callback set up
 * beforehand: a Walk with a route through folders, or a ScopedModalScript. Inside it, the order is
 * to wait until a folder is read, act, then wait for the expected rows and widths. Every dialog
 * ends without a choice, so chooseFile returns an empty string.
 */
#include "controls/filechoice.h"
#include "detailcolumns.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <QTemporaryDir>

TEST(FileChoice, TheDetailColumnsShowWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(detailcolumns::makeFiles(
        dir.path(),
        {QStringLiteral("Spot.dmx"), QStringLiteral("A fixture with a long name.dmx"), QStringLiteral("notes.txt")},
        673, 'x'));
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        // The route does nothing because the start folder is already the one to look at; the 3 is
        // the number of files made above.
        detailcolumns::Walk walk([](QFileDialog &, detailcolumns::Reads &) {}, dir.path(), 3);
        QString last;
        EXPECT_TRUE(platform::chooseFile(nullptr, {QStringLiteral("All (*)"), QString(), dir.path(), save, !save}, last)
                        .isEmpty());
        // The empty answer alone would also come from a dialog nobody looked at, so the walk has
        // to confirm that it saw the folder.
        EXPECT_TRUE(walk.seen());
    }
}

// However the dialog gets to a folder, its columns fit that folder's texts:
// also where the model has read the folder already (the name field's
// completion reads a folder typed there) and where the folder shown before
// was empty.
TEST(FileChoice, TheDetailColumnsFitEveryFolderShown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString full = dir.filePath(QStringLiteral("full"));
    // Lies inside `full`, so that going up from it leads to `full`, and `full` lists three rows:
    // two files and this folder.
    const QString empty = dir.filePath(QStringLiteral("full/empty"));
    const QString other = dir.filePath(QStringLiteral("other"));
    // The other folder's sizes and types are wider than the first one's.
    ASSERT_TRUE(detailcolumns::makeFiles(full, {QStringLiteral("Spot.dmx"), QStringLiteral("Wash.dmx")}, 12, '\0'));
    ASSERT_TRUE(QDir().mkpath(empty));
    ASSERT_TRUE(detailcolumns::makeFiles(
        other, {QStringLiteral("notes.txt"), QStringLiteral("A fixture with a long name.dmx")}, 1536, 'x'));

    using detailcolumns::Route;
    const auto typed = [](const QString &folder) {
        // Holds its own copy of the folder, since the route runs long after the call that made it
        // has returned.
        return [folder](QFileDialog &d, detailcolumns::Reads &reads) {
            ASSERT_TRUE(detailcolumns::typeFolder(d, reads, folder));
        };
    };
    const auto pressUp = [](QFileDialog &d, detailcolumns::Reads &) { detailcolumns::up(d); };
    // Shows `full` whole, goes into its empty folder, then back by `back`.
    const auto throughEmpty = [&](Route back) {
        // `back` is a parameter and is gone when the route runs, so it is copied; the other names
        // live in the test body and may be referred to.
        return [&, back](QFileDialog &d, detailcolumns::Reads &reads) {
            ASSERT_TRUE(detailcolumns::waitWhole(d, full, 3)) << qPrintable(detailcolumns::widths(d));
            ASSERT_TRUE(detailcolumns::enter(d, QStringLiteral("empty")));
            // The temporary folder can be reached through a symbolic link, so the canonical path
            // is what is compared.
            ASSERT_EQ(detailcolumns::shownFolder(d), QDir(empty).canonicalPath());
            // An empty folder shows no rows to wait for; only the finished read tells that it is
            // really empty and not still loading.
            ASSERT_TRUE(reads.wait(empty));
            back(d, reads);
        };
    };
    // `rows` counts everything listed in the folder where the route ends, folders too: 2 for
    // `other`, 3 for `full`.
    const struct
    {
        const char *name;
        QString start;
        Route go;
        QString endsIn;
        int rows;
    } routes[] = {
        {"a folder typed into the name field", full,
         [&](QFileDialog &d, detailcolumns::Reads &reads) {
             ASSERT_TRUE(detailcolumns::waitWhole(d, full, 3)) << qPrintable(detailcolumns::widths(d));
             typed(other)(d, reads);
         },
         other, 2},
        {"back from an empty folder, typed", full, throughEmpty(typed(full)), full, 3},
        {"back from an empty folder, up", full, throughEmpty(pressUp), full, 3},
        {"from an empty start folder, typed", empty,
         [&](QFileDialog &d, detailcolumns::Reads &reads) {
             ASSERT_TRUE(reads.wait(empty));
             typed(other)(d, reads);
         },
         other, 2},
        {"from an empty start folder, up", empty,
         [&](QFileDialog &d, detailcolumns::Reads &reads) {
             ASSERT_TRUE(reads.wait(empty));
             pressUp(d, reads);
         },
         full, 3},
    };
    for (const auto &route : routes) {
        for (const bool save : {false, true}) {
            SCOPED_TRACE(testing::Message() << route.name << (save ? ", save" : ", open"));
            detailcolumns::Walk walk(route.go, route.endsIn, route.rows);
            QString last;
            EXPECT_TRUE(
                platform::chooseFile(nullptr, {QStringLiteral("All (*)"), QString(), route.start, save, !save}, last)
                    .isEmpty());
            EXPECT_TRUE(walk.seen());
        }
    }
}

// "All files (*.*)" lists names without a dot too, keeps its text in the
// list, and may be the filter a dialog starts with or one chosen later; the
// columns then fit what it shows (also where the first filter showed none).
TEST(FileChoice, AllFilesListsNamesWithoutADot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mixed = dir.filePath(QStringLiteral("mixed"));
    const QString bare = dir.filePath(QStringLiteral("bare"));
    ASSERT_TRUE(detailcolumns::makeFiles(
        mixed, {QStringLiteral("README"), QStringLiteral("Makefile"), QStringLiteral("notes.txt")}, 5, 'x'));
    ASSERT_TRUE(detailcolumns::makeFiles(bare, {QStringLiteral("README"), QStringLiteral("Makefile")}, 1536, 'x'));
    const QString all = QStringLiteral("All files (*.*)");
    const QString textFirst = QStringLiteral("Text file (*.txt);;") + all;
    // In `mixed` the text filter shows only notes.txt, so `before` is 1 and all files then give 3.
    // In `bare` it shows nothing, so the count goes from 0 to 2. With -1 the all-files filter is
    // already the first and nothing is picked.
    const struct
    {
        const char *name;
        QString filter;
        QString folder;
        int before; // rows shown by the first filter, when the user picks the second
        int rows;
        bool save;
    } cases[] = {
        {"first", all + QStringLiteral(";;Text file (*.txt)"), mixed, -1, 3, false},
        {"chosen", textFirst, mixed, 1, 3, false},
        {"chosen, saving", textFirst, mixed, 1, 3, true},
        {"chosen where no name has a dot", textFirst, bare, 0, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool seen = false;
        platform::ScopedModalScript script([&](QDialog &d) {
            auto &dialog = static_cast<QFileDialog &>(d);
            detailcolumns::Reads reads(dialog);
            QTreeView *view = detailcolumns::detailView(dialog);
            auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            ASSERT_TRUE(view && combo);
            // Asks for the root index at each call, as it changes when the view moves to another
            // folder.
            const auto shown = [view] { return view->model()->rowCount(view->rootIndex()); };
            if (c.before >= 0) {
                // Needed above all where `before` is 0: an unread folder has no rows either, so
                // the count alone would pass too early.
                ASSERT_TRUE(reads.wait(c.folder));
                EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == c.before; }, 20000));
                combo->setFocus();
                // Down on the closed list moves from the first filter to the second, as a user at
                // the keyboard would do it.
                QTest::keyClick(combo, Qt::Key_Down);
            }
            EXPECT_EQ(combo->currentText(), all);
            EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == c.rows; }, 20000)) << shown();
            EXPECT_TRUE(detailcolumns::waitWhole(dialog, c.folder, c.rows)) << qPrintable(detailcolumns::widths(dialog));
            if (c.save) { // a name typed keeps its own suffix
                EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(),
                          QStringLiteral("notes.txt"));
            }
            // Reached only when no ASSERT has left the script early; an ASSERT in a lambda returns
            // from the lambda, not from the test.
            seen = true;
            dialog.reject();
        });
        // A save dialog starts with a name here, so that the field holds a suffix which the change
        // of filter could disturb.
        QString last = c.save ? QDir(c.folder).filePath(QStringLiteral("notes.txt")) : QString();
        EXPECT_TRUE(
            platform::chooseFile(nullptr, {c.filter, QString(), c.folder, c.save, !c.save}, last).isEmpty());
        EXPECT_TRUE(seen);
    }
}
