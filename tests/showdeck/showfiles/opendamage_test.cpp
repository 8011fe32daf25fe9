// Open on the real window over damaged copies of a golden show: every
// truncation at a line end and many flipped bytes. Nothing crashes or
// hangs; an unreadable file leaves the show as it was; a readable one
// loads exactly the complete items the reader kept, with no level beyond
// the channels patched.

#include "showfilesfixture.h"

#include "model/showfile.h"
#include "patch/faderstrip.h"

#include "testutil.h"

using namespace showdeck;

namespace {

QByteArray golden(const char *name)
{
    return testutil::readBytes(QStringLiteral(TEST_DATA_DIR "/shows/") + QLatin1String(name));
}

// Scene names and step counts of a scene collection, as one text; with
// levels, each step's level count too.
QString shape(const Scenes &scenes, bool levels = true)
{
    QStringList out;
    for (const ScenePtr &scene : scenes) {
        QStringList steps;
        for (const SceneStepPtr &step : *scene->Steps())
            steps << (levels ? QString::number(step->SceneChannel()->Count()) : QStringLiteral("-"));
        out << scene->SceneName + QLatin1Char(':') + steps.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char(' '));
}

// The most levels a step of the show holds.
int64_t mostLevels(const Scenes &scenes)
{
    int64_t most = 0;
    for (const ScenePtr &scene : scenes)
        for (const SceneStepPtr &step : *scene->Steps())
            most = std::max<int64_t>(most, step->SceneChannel()->Count());
    return most;
}

} // namespace

class OpenDamageTest : public ShowFilesTest
{
protected:
    // Opens bytes over the show in the window and checks what came of it.
    void openDamaged(const QByteArray &bytes)
    {
        const QString before = shape(ShowScenes());
        const int groupsBefore = ShowFixtures().Count();
        const size_t asked = messages->asked().size();
        testutil::writeBytes(path("damaged.shw"), bytes);
        dialogs.openAnswers = {path("damaged.shw")};
        main->btnOpen_Click(true);

        const ShowFileReadResult read = parseShowFile(bytes);
        EXPECT_FALSE(shared().Loading);
        EXPECT_FALSE(shared().Modified);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        if (!read.canApply()) {
            EXPECT_EQ(shape(ShowScenes()), before);
            EXPECT_EQ(ShowFixtures().Count(), groupsBefore);
            EXPECT_GT(messages->asked().size(), asked);
            return;
        }
        // The levels follow the fixtures patched: a damaged channel count
        // may move them, never past the last patched channel.
        EXPECT_EQ(shape(ShowScenes(), false), shape(read.show.scenes, false));
        EXPECT_LE(mostLevels(ShowScenes()), FaderStrip::of(*main)->channelCount());
        // Patching drops a group whose fixture file is not there.
        EXPECT_LE(ShowFixtures().Count(), read.show.fixtures.Count());
        if (read.status == ShowFileReadResult::Status::Damaged) {
            EXPECT_GT(messages->asked().size(), asked);
        }
    }
};

TEST_F(OpenDamageTest, EveryTruncationAtALineEnd)
{
    const QByteArray whole = golden("several.shw");
    testutil::writeBytes(path("whole.shw"), whole);
    dialogs.openAnswers = {path("whole.shw")};
    main->btnOpen_Click(true);
    for (qsizetype at = 0; at >= 0 && at <= whole.size();) {
        SCOPED_TRACE(at);
        openDamaged(whole.left(at));
        const qsizetype next = whole.indexOf('\n', at);
        at = next < 0 ? -1 : next + 1;
    }
}

TEST_F(OpenDamageTest, FlippedBytes)
{
    const QByteArray whole = golden("several.shw");
    for (qsizetype at = 0; at < whole.size(); at += 5) {
        SCOPED_TRACE(at);
        QByteArray bytes = whole;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
        openDamaged(bytes);
    }
}
