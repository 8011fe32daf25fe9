/*
 * Checks the decisions behind the library window by calling them directly, without making a
 * window. Count planning, level proposals and preset names are compared with expected values case
 * by case. Presets are turned into list items and back, and rows of such items must read back as
 * the fixture they came from. The last test goes the other way: a fixture file is read and
 * replayed against a recorder, whose log shows the operations and their order.
 */
#include "library/fixturefile.h"
#include "library/librarylogic.h"
#include "showdeck/support/ourfixtures.h"

#include <gtest/gtest.h>

using namespace librarylogic;

// Going below the current rows asks first; growing does not, and a count set by New or Open leaves
// the rows alone. Where no rows are made, firstCreated equals rowsAfter, so the range between them
// is empty: 4 to 6 gives 4 and 6, hence new rows 4 and 5, while 6 to 3 gives 3 and 3.
TEST(LibraryLogic, CountChangeDecisions)
{
    struct Case
    {
        const char *what;
        int rows, count;
        bool byNewOrOpen;
        bool ask, changes, row0Goes;
        int rowsAfter, firstCreated;
    };
    const Case cases[] = {
        {"4 -> 6 grows two rows", 4, 6, false, false, true, false, 6, 4},
        {"6 -> 3 asks once", 6, 3, false, true, true, false, 3, 3},
        {"1 -> 0 asks and row 0 goes", 1, 0, false, true, true, true, 0, 0},
        {"0 -> 1 makes row 0 again", 0, 1, false, false, true, false, 1, 0},
        {"same count", 4, 4, false, false, false, false, 4, 4},
        {"New or Open set the count, rows stay", 6, 2, true, false, false, false, 6, 6},
    };
    for (const Case &c : cases) {
        const CountChangePlan p = planCountChange(c.rows, c.count, c.byNewOrOpen);
        EXPECT_EQ(p.ask, c.ask) << c.what;
        EXPECT_EQ(p.changesRows, c.changes) << c.what;
        EXPECT_EQ(p.row0Goes, c.row0Goes) << c.what;
        EXPECT_EQ(p.rowsAfter, c.rowsAfter) << c.what;
        EXPECT_EQ(p.firstCreated, c.firstCreated) << c.what;
    }
}

TEST(LibraryLogic, LevelProposal)
{
    struct Case
    {
        const char *what;
        bool hasPresets;
        int first, last;
        LevelTexts expected;
    };
    // The start is last + 1, and the end adds last - first to that, capped at 255: 200..240 gives
    // 241, and 241 + 40 = 281 becomes 255. The start is not capped, so a preset ending on 255
    // proposes 256. From 100 down to 50 the span is -50, giving 51 and 1. After 32767 the start
    // would pass a signed 16-bit number, and the "7" passed in fills all three.
    const Case cases[] = {
        {"empty row", false, 200, 240, {"0", "0", "0"}},
        {"after 0..31", true, 0, 31, {"32", "63", "63"}},
        {"after 0..127: 255 is not above 255", true, 0, 127, {"128", "255", "255"}},
        {"after 200..240: capped", true, 200, 240, {"241", "255", "255"}},
        {"after a preset ending on 255", true, 128, 255, {"256", "255", "255"}},
        {"one level wide", true, 0, 0, {"1", "1", "1"}},
        {"narrow range from 10", true, 5, 10, {"11", "16", "16"}},
        {"a preset listed high to low", true, 100, 50, {"51", "1", "1"}},
        {"past 16 bits keeps the first box", true, 32767, 32767, {"7", "7", "7"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(proposeLevels(c.hasPresets, c.first, c.last, QStringLiteral("7")), c.expected) << c.what;
}

TEST(LibraryLogic, LevelRulesAndKeyFilter)
{
    EXPECT_EQ(firstLevelRule(false), QStringLiteral("0"));
    EXPECT_EQ(firstLevelRule(true), std::nullopt);
    // Half the last level with the fraction dropped: 255 gives 127.5 and so 127. Empty text counts
    // as 0 here, though levelNumber gives no number for it.
    EXPECT_EQ(defaultForLast(QStringLiteral("200")), QStringLiteral("100"));
    EXPECT_EQ(defaultForLast(QStringLiteral("255")), QStringLiteral("127"));
    EXPECT_EQ(defaultForLast(QStringLiteral("")), QStringLiteral("0"));
    EXPECT_EQ(defaultForLast(QStringLiteral("12.5")), QStringLiteral("6"));
    EXPECT_EQ(defaultForLast(QString(400, u'9')), std::nullopt) << "beyond any number";

    // The keys are offered in ascending code order, so those let through come out sorted:
    // backspace, the point, then the digits.
    QString passed;
    for (int c = 1; c < 128; ++c)
        if (levelKeyPasses(c))
            passed += QChar(c);
    EXPECT_EQ(passed, QStringLiteral("\b.0123456789"));

    // A number loses its leading zeros; anything else stays as typed.
    const std::pair<const char *, const char *> levels[] = {
        {"0255", "255"}, {"000", "0"}, {"0", "0"}, {"00.5", "0.5"}, {"0.5", "0.5"}, {"012.50", "12.50"},
        {"255", "255"}, {".5", ".5"}, {"01.2.3", "01.2.3"}, {"", ""}, {"0x1", "0x1"}, {"0 1", "0 1"},
    };
    // One zero stays before a point, so 00.5 becomes 0.5. A second point, a space or a letter
    // means the text is no number, and its zeros stay.
    for (const auto &[typed, kept] : levels)
        EXPECT_EQ(levelText(QString::fromLatin1(typed)), QString::fromLatin1(kept)) << typed;

    EXPECT_EQ(firstLineOf(QStringLiteral("Wash\nX")), QStringLiteral("Wash"));
    EXPECT_EQ(firstLineOf(QStringLiteral("Wash\r\nX")), QStringLiteral("Wash"));
    EXPECT_EQ(firstLineOf(QStringLiteral("Wash")), QStringLiteral("Wash"));

    // Halves round to the even neighbour: 12.5 goes down to 12 and 13.5 up to 14.
    EXPECT_EQ(levelNumber(QStringLiteral("12.5")), 12);
    EXPECT_EQ(levelNumber(QStringLiteral("13.5")), 14);
    EXPECT_EQ(levelNumber(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(levelNumber(QStringLiteral("99999")), std::nullopt);
}

TEST(LibraryLogic, PresetItemsCarryThePresetAndItsText)
{
    ChannelPreset p = ourfixtures::preset(2, 7, 0, 31);
    p.Name = QStringLiteral("Red");
    p.DefaultLevel = QStringLiteral("12.5");
    const platform::ListItem item = presetItem(p, QStringLiteral("3"));
    EXPECT_EQ(item.text, QStringLiteral("3"));
    EXPECT_EQ(item.smallIcon, 7);
    EXPECT_EQ(item.tag, QStringLiteral("2"));
    // A sub item pairs its text with a second value. Where the text is empty, as in 3 to 5, the
    // second value alone carries the data; the default level stays 12.5, unrounded.
    EXPECT_EQ(item.sub(1), (platform::ListSubItem{"Red", "0"}));
    EXPECT_EQ(item.sub(2), (platform::ListSubItem{"0 --> 31", "31"}));
    EXPECT_EQ(item.sub(3), (platform::ListSubItem{"", "12.5"}));
    EXPECT_EQ(item.sub(4), (platform::ListSubItem{"", "7"}));
    EXPECT_EQ(item.sub(5), (platform::ListSubItem{"", "7"}));
    EXPECT_EQ(presetOfItem(item), p);
}

TEST(LibraryLogic, NameProposal)
{
    EXPECT_EQ(proposedPresetName(2, 7, nullptr), QStringLiteral("Red"));
    EXPECT_EQ(proposedPresetName(5, 1, nullptr), QStringLiteral("Gobo Open"));
    // An edited preset keeps its own name only while both its effect and its picture are
    // unchanged; changing either brings back the standard name.
    ChannelPreset edited = ourfixtures::preset(2, 7, 0, 31);
    edited.Name = QStringLiteral("Deep Red");
    EXPECT_EQ(proposedPresetName(2, 7, &edited), QStringLiteral("Deep Red")) << "its own effect and picture";
    EXPECT_EQ(proposedPresetName(2, 8, &edited), QStringLiteral("Orange")) << "another picture";
    EXPECT_EQ(proposedPresetName(3, 7, &edited), QStringLiteral("White/Pink")) << "another effect";
    EXPECT_EQ(proposedPresetName(11, 1, nullptr), QString());
}

TEST(LibraryLogic, RowsReadIntoADefinitionUpToTheCount)
{
    for (const auto &f : ourfixtures::all()) {
        const FixtureDefinition &d = f.definition;
        HeaderContent h{d.Name, d.Type, d.TiltAngle, d.PanAngle, d.BeamAngle, int(d.ChannelList.size())};
        std::vector<RowContent> rows;
        for (const FixtureChannel &ch : d.ChannelList) {
            RowContent row{QString::number(ch.Function), ch.Name, {}};
            int n = 0;
            for (const ChannelPreset &p : ch.PresetList)
                row.items.push_back(presetItem(p, QString::number(++n)));
            rows.push_back(row);
        }
        EXPECT_EQ(fixtureFromRows(h, rows), d) << f.fileName.toStdString();
        rows.push_back({QStringLiteral("5"), QStringLiteral("Hidden"), {}});
        EXPECT_EQ(fixtureFromRows(h, rows), d) << "a row beyond the count stays out";
        h.count = 0;
        EXPECT_TRUE(fixtureFromRows(h, rows).ChannelList.empty());
    }
}

namespace {

// Turns each call into one line of text, so a single list comparison checks the calls, their
// arguments and their order together.
class RecordingOperations : public LibraryOperations
{
public:
    QStringList log;
    void setFixtureName(const QString &n) override { log << "name " + n; }
    void chooseType(int t) override { log << QStringLiteral("type %1").arg(t); }
    void setAngles(int t, int p, int b) override { log << QStringLiteral("angles %1 %2 %3").arg(t).arg(p).arg(b); }
    void setChannelCount(int c) override { log << QStringLiteral("count %1").arg(c); }
    void setReplaying(bool on) override { log << QStringLiteral("replaying %1").arg(on); }
    void chooseFunction(int r, int f) override { log << QStringLiteral("function %1 %2").arg(r).arg(f); }
    void setChannelName(int r, const QString &n) override { log << QStringLiteral("channel name %1 ").arg(r) + n; }
    void selectEffect(int r, int k) override { log << QStringLiteral("effect %1 %2").arg(r).arg(k); }
    void step1Next() override { log << "next"; }
    void selectPicture(int p) override { log << QStringLiteral("picture %1").arg(p); }
    void setPresetBoxes(const QString &n, const QString &f, const QString &l, const QString &d) override
    {
        // This form of arg() fills all four places in one pass, so a name containing %2 is not
        // itself filled in, as it could be by chained calls.
        log << QStringLiteral("boxes %1 %2 %3 %4").arg(n, f, l, d);
    }
    void finish() override { log << "finish"; }
};

} // namespace

// The channel name must follow the function, because choosing a function in the window overwrites
// the name. The header and the count come before replaying is switched on, and each preset then
// repeats the wizard's steps: effect, next, picture, boxes, finish.
TEST(LibraryLogic, OpenReplaysTheDefinitionThroughTheWindowsOperations)
{
    const FixtureReadResult r = readFixtureFile(QStringLiteral(TEST_DATA_DIR "/fixtures/demowash.dmx"));
    ASSERT_TRUE(r.ok());
    RecordingOperations w;
    replayFixture(r.definition, w);
    EXPECT_EQ(w.log, (QStringList{"name Demo Wash", "type 3", "angles 300 360 12", "count 2", "replaying 1",
                                  "function 0 3", "channel name 0 Dimmer", "effect 0 10", "next", "picture 1",
                                  "boxes Dimmer 0 255 127", "finish", "function 1 5", "channel name 1 Color",
                                  "effect 1 2", "next", "picture 1", "boxes Blue 0 127 63", "finish", "effect 1 2",
                                  "next", "picture 7", "boxes Red 128 255 127", "finish", "replaying 0"}));
}
