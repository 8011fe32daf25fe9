// The desktop's show file dialogs, worked through the modal script.

#include "shell/showfiles.h"

#include "controls/modal.h"
#include "detailcolumns.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

namespace {

struct Seen
{
    QStringList filters;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    QString directory;
    QString suffix;
    QStringList selected;
};

// Answers the next dialog: records what it was set to, then types name
// (accept) or cancels (empty name).
platform::ModalScript answer(Seen &seen, const QString &name)
{
    return [&seen, name](QDialog &d) {
        auto *fd = qobject_cast<QFileDialog *>(&d);
        ASSERT_NE(fd, nullptr);
        seen.filters = fd->nameFilters();
        seen.mode = fd->acceptMode();
        seen.fileMode = fd->fileMode();
        seen.directory = QDir(fd->directory()).absolutePath();
        seen.suffix = fd->defaultSuffix();
        seen.selected = fd->selectedFiles();
        if (name.isEmpty()) {
            fd->reject();
            return;
        }
        fd->selectFile(name);
        d.accept(); // QFileDialog::accept through its public base
    };
}

} // namespace

TEST(ShowFileDialogs, SaveAndOpenShareTheLastNameAndTheShowFilter)
{
    QTemporaryDir dir;
    QtShowFileDialogs dialogs;
    Seen seen;
    {
        platform::ScopedModalScript script(answer(seen, dir.filePath("evening")));
        EXPECT_EQ(dialogs.chooseSaveFile(nullptr, dir.path()), dir.filePath("evening.shw"));
    }
    EXPECT_EQ(seen.filters, QStringList{"Show Files (*.shw)"});
    EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
    EXPECT_EQ(seen.suffix, "shw");
    EXPECT_EQ(seen.directory, QDir(dir.path()).absolutePath());

    // The open dialog proposes the saved file and takes a name that is not there.
    {
        platform::ScopedModalScript script(answer(seen, dir.filePath("gone.shw")));
        EXPECT_EQ(dialogs.chooseOpenFile(nullptr, QString()), dir.filePath("gone.shw"));
    }
    EXPECT_EQ(seen.mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen.fileMode, QFileDialog::AnyFile);
    EXPECT_EQ(seen.selected, QStringList{dir.filePath("evening.shw")});
}

TEST(ShowFileDialogs, CancelYieldsNothing)
{
    QTemporaryDir dir;
    QtShowFileDialogs dialogs;
    Seen seen;
    platform::ScopedModalScript script(answer(seen, QString()));
    EXPECT_TRUE(dialogs.chooseSaveFile(nullptr, dir.path()).isEmpty());
    EXPECT_TRUE(dialogs.chooseOpenFile(nullptr, dir.path()).isEmpty());
}

// The Open and Save dialogs fit their Size, Type and Date columns to each
// folder they show: a folder typed into the name field after an empty one,
// and the way back from an empty folder.
TEST(ShowFileDialogs, TheDetailColumnsFitTheFolderTypedIn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shows = dir.filePath(QStringLiteral("Shows"));
    const QString tour = dir.filePath(QStringLiteral("tour"));
    const QString old = dir.filePath(QStringLiteral("tour/old"));
    ASSERT_TRUE(QDir().mkpath(shows));
    ASSERT_TRUE(QDir().mkpath(old));
    ASSERT_TRUE(
        detailcolumns::makeFiles(tour, {QStringLiteral("Opening night.shw"), QStringLiteral("Encore.shw")}, 1536, 'x'));

    const struct
    {
        const char *name;
        QString start;
        detailcolumns::Route go;
    } routes[] = {
        {"typed after an empty start folder", shows,
         [&](QFileDialog &d, detailcolumns::Reads &reads) {
             ASSERT_TRUE(reads.wait(shows));
             ASSERT_TRUE(detailcolumns::typeFolder(d, reads, tour));
         }},
        {"typed back from an empty folder", tour,
         [&](QFileDialog &d, detailcolumns::Reads &reads) {
             ASSERT_TRUE(detailcolumns::waitWhole(d, tour, 3)) << qPrintable(detailcolumns::widths(d));
             ASSERT_TRUE(detailcolumns::enter(d, QStringLiteral("old")));
             ASSERT_TRUE(reads.wait(old));
             ASSERT_TRUE(detailcolumns::typeFolder(d, reads, tour));
         }},
    };
    QtShowFileDialogs dialogs;
    for (const auto &route : routes) {
        for (const bool save : {false, true}) {
            SCOPED_TRACE(testing::Message() << route.name << (save ? ", save" : ", open"));
            detailcolumns::Walk walk(route.go, tour, 3);
            EXPECT_TRUE(
                (save ? dialogs.chooseSaveFile(nullptr, route.start) : dialogs.chooseOpenFile(nullptr, route.start))
                    .isEmpty());
            EXPECT_TRUE(walk.seen());
        }
    }
}
