/*
 * Checks how the generator's settings and window places travel between memory and FGen.ini. read
 * fills a GeneratorState and an FGenPlaces from the file, write puts both back and returns an
 * error text only when it fails, and the static helpers turn gain and offset into text or trackbar
 * positions. Each test has its own temporary folder, so none sees what another left behind. Line
 * ends, key order and untouched keys are checked on the raw bytes of the file.
 */
#include "generator/fgenini.h"
#include "generator/genstate.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kGolden = QStringLiteral(TEST_DATA_DIR "/generator/fgen_first_close.ini");

// The folder lives as long as the rig. The constructor only forms the path: until put or write
// runs there is no file, which is the state of a first start.
struct IniRig
{
    IniRig() { path = dir.filePath(QStringLiteral("FGen.ini")); }
    void put(const QByteArray &text) { testutil::writeBytes(path, text); }
    QByteArray text() const { return testutil::readBytes(path); }
    QTemporaryDir dir;
    QString path;
};

// The places the windows have before a read, so a kept value can be told from a loaded one. bode,
// editor and sequence stay unset here, and GeometryOnlyAfterAClose depends on that.
FGenPlaces designPlaces()
{
    FGenPlaces p;
    p.main = QRect(120, 80, 560, 420);
    p.more = QPoint(300, 200);
    return p;
}

} // namespace

TEST(FGenIni, FirstStartGivesTheDefaults)
{
    IniRig rig;
    GeneratorState s;
    // Neither start value is a default, so the checks pass only if read assigns 3391 and 0.95 even
    // with no file to read.
    s.GenHardware = 0;
    s.GenCalGain = 0.5;
    FGenPlaces places = designPlaces();
    FGenIni(rig.path).read(s, places);
    EXPECT_EQ(s.GenHardware, 3391);
    EXPECT_DOUBLE_EQ(s.GenCalGain, 0.95);
    EXPECT_EQ(s.GenCalOffset, 0);
    // The positions fit steps of 0.0025 counted from 0.90: (0.95 - 0.90) / 0.0025 = 20. Offsets
    // are shifted by 3, so offset 0 stands at 3.
    EXPECT_EQ(FGenIni::gainPosition(s.GenCalGain), 20);
    EXPECT_EQ(FGenIni::offsetPosition(s.GenCalOffset), 3);
    EXPECT_EQ(places.main, designPlaces().main);
    EXPECT_FALSE(s.GenLptSlow);
    EXPECT_EQ(s.Bode, BodeIniValues{} ) ;
}

TEST(FGenIni, FirstCloseWritesTheGoldenFileInOrder)
{
    IniRig rig;
    GeneratorState s;
    FGenPlaces places = designPlaces();
    FGenIni ini(rig.path);
    ini.read(s, places);
    ASSERT_FALSE(ini.write(s, places).has_value());
    // With GOLDEN_UPDATE set the golden file is replaced by the present output first, so the
    // comparison below then only reads back what was just written. Run without it to test the
    // format.
    if (qEnvironmentVariableIsSet("GOLDEN_UPDATE"))
        testutil::writeBytes(kGolden, rig.text());
    EXPECT_EQ(rig.text(), testutil::readBytes(kGolden));

    // Read back: the same values and places.
    GeneratorState back;
    FGenPlaces placesBack;
    FGenIni(rig.path).read(back, placesBack);
    EXPECT_EQ(placesBack.main, places.main);
    EXPECT_EQ(placesBack.more, places.more);
    EXPECT_EQ(back.Bode, s.Bode);
}

TEST(FGenIni, GainTexts)
{
    // A decimal comma counts as a point. Text without a finite number falls back to 0.95, while a
    // finite number outside 0.90 to 1.00 moves to the nearer end: 1.5 gives 1.00 and -3 gives
    // 0.90.
    const std::pair<const char *, double> cases[] = {
        {"0,97", 0.97}, {"0.97", 0.97}, {"abc", 0.95}, {"", 0.95}, {"1.5", 1.00}, {"0", 0.90},
        {"-3", 0.90},   {"nan", 0.95},  {"inf", 0.95}, {"0.9123456789012345678999", 0.9123456789012345678},
    };
    for (const auto &[text, gain] : cases)
        EXPECT_NEAR(FGenIni::parseGain(QString::fromLatin1(text)), gain, 1e-12) << text;
    EXPECT_EQ(FGenIni::gainPosition(0.97), 28);
    EXPECT_EQ(FGenIni::gainText(0.90), QStringLiteral("0.9000"));
    EXPECT_EQ(FGenIni::gainText(1.0), QStringLiteral("1.0000"));

    IniRig rig;
    rig.put("[Calibration]\r\nGain=0,97\r\nOffset=-7\r\n[Hardware]\r\nHW_Gen=10\r\n");
    GeneratorState s;
    FGenPlaces places;
    FGenIni(rig.path).read(s, places);
    EXPECT_DOUBLE_EQ(s.GenCalGain, 0.97);
    EXPECT_EQ(s.GenCalOffset, -7); // used as read; the trackbar shows its end
    // -7 + 3 = -4: offsetPosition does not limit its result, so it can lie below zero.
    EXPECT_EQ(FGenIni::offsetPosition(s.GenCalOffset), -4);
    EXPECT_EQ(s.GenHardware, 10);
}

TEST(FGenIni, GeometryOnlyAfterAClose)
{
    IniRig rig;
    rig.put("[MainForm]\r\nStatus=0\r\nTop=1\r\nLeft=2\r\nWidth=300\r\nHeight=200\r\n");
    GeneratorState s;
    FGenPlaces places = designPlaces();
    FGenIni(rig.path).read(s, places);
    // With Status=0 the four valid geometry keys are ignored.
    EXPECT_EQ(places.main, designPlaces().main);

    // 99999999999 does not fit a 32-bit int and x is no number, so both sizes fail, while Top and
    // Left beside them are still used.
    rig.put("[MainForm]\r\nStatus=1\r\nTop=1\r\nLeft=2\r\nWidth=99999999999\r\nHeight=x\r\n"
            "[Bode_Plotter]\r\nTop=5\r\nLeft=6\r\nWidth=7\r\nHeight=8\r\n[More_Functions]\r\nTop=40\r\nLeft=50\r\n");
    places = designPlaces();
    FGenIni ini(rig.path);
    ini.read(s, places);
    // A damaged size keeps the window's own.
    EXPECT_EQ(places.main, QRect(2, 1, 560, 420));
    EXPECT_EQ(places.more, QPoint(50, 40));
    // places.bode is unset, so the stored rectangle goes to s.BodePlace instead. A section that
    // the file lacks leaves its optional empty.
    ASSERT_TRUE(s.BodePlace.has_value());
    EXPECT_EQ(*s.BodePlace, QRect(6, 5, 7, 8));
    EXPECT_FALSE(s.SequencePlace.has_value());

    // Maximised: no geometry written, Status still 1; the windows not built
    // here keep their values.
    places.normalState = false;
    // If write stored this rectangle, Top=1 would turn into Top=0 and the text check below would
    // fail.
    places.main = QRect(0, 0, 10, 10);
    ASSERT_FALSE(ini.write(s, places).has_value());
    const QByteArray text = rig.text();
    EXPECT_TRUE(text.contains("Top=1\r\nLeft=2\r\nWidth=99999999999\r\n"));
    EXPECT_TRUE(text.contains("Status=1"));
    EXPECT_TRUE(text.contains("[Bode_Plotter]\r\nTop=5\r\nLeft=6\r\nWidth=7\r\nHeight=8\r\n"));
}

// The tool windows the generator has take their stored places (a missing
// key keeps the window's own) and write their new ones back.
TEST(FGenIni, ToolWindowPlacesRoundTrip)
{
    IniRig rig;
    rig.put("[MainForm]\r\nStatus=1\r\n[Bode_Plotter]\r\nTop=5\r\nLeft=6\r\nWidth=700\r\nHeight=500\r\n"
            "[Wave_Editor]\r\nLeft=30\r\n");
    GeneratorState s;
    FGenPlaces places = designPlaces();
    places.bode = QRect(10, 20, 640, 480);
    places.editor = QRect(1, 2, 300, 200);
    places.sequence = QRect(7, 8, 400, 300);
    FGenIni ini(rig.path);
    ini.read(s, places);
    EXPECT_EQ(places.bode, QRect(6, 5, 700, 500));
    EXPECT_EQ(places.editor, QRect(30, 2, 300, 200));
    EXPECT_EQ(places.sequence, QRect(7, 8, 400, 300));
    // When FGenPlaces already holds a rectangle, read updates it there and leaves the state's
    // optional empty.
    EXPECT_FALSE(s.BodePlace || s.EditorPlace || s.SequencePlace);

    // Moved and resized, then closed: the file holds the new places.
    places.bode = QRect(-40, 900, 812, 433);
    places.sequence = QRect(50, 60, 410, 310);
    ASSERT_FALSE(ini.write(s, places).has_value());
    const QByteArray text = rig.text();
    EXPECT_TRUE(text.contains("[Bode_Plotter]\r\nTop=900\r\nLeft=-40\r\nWidth=812\r\nHeight=433\r\n"))
        << text.constData();
    EXPECT_TRUE(text.contains("[Wave_Sequence]\r\nTop=60\r\nLeft=50\r\nWidth=410\r\nHeight=310\r\n"));

    FGenPlaces back = designPlaces();
    back.bode = QRect(10, 20, 640, 480);
    // An empty rectangle still counts as a place to fill, so all four editor values must come from
    // the file, although the first file held only Left.
    back.editor = QRect();
    back.sequence = QRect();
    GeneratorState again;
    FGenIni(rig.path).read(again, back);
    EXPECT_EQ(back.bode, places.bode);
    EXPECT_EQ(back.editor, places.editor);
    EXPECT_EQ(back.sequence, places.sequence);
}

TEST(FGenIni, ForeignSectionsSurviveAndGainApplyWritesFourDecimals)
{
    IniRig rig;
    rig.put("[Mine]\r\nkeep=yes\r\n");
    GeneratorState s;
    s.GenCalGain = 0.90;
    s.GenCalOffset = -3;
    s.GenLptSlow = true;
    FGenPlaces places = designPlaces();
    ASSERT_FALSE(FGenIni(rig.path).write(s, places).has_value());
    const QByteArray text = rig.text();
    EXPECT_TRUE(text.startsWith("[Mine]\r\nkeep=yes\r\n"));
    EXPECT_TRUE(text.contains("Gain=0.9000\r\nOffset=-3"));
    EXPECT_TRUE(text.contains("LPT_Speed_Slow=1"));
}

TEST(FGenIni, UnwritableFileIsReported)
{
    IniRig rig;
    // A folder cannot be opened as a file for writing whatever rights the user has, so the failure
    // does not depend on the account running the test.
    QDir(rig.dir.path()).mkdir(QStringLiteral("FGen.ini")); // a folder in the way
    GeneratorState s;
    FGenPlaces places;
    const auto error = FGenIni(rig.path).write(s, places);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, QStringLiteral("Unable to write to %1").arg(rig.path));
}

TEST(FGenIni, DamagedFilesNeverCrashNorHalfApplyGeometry)
{
    IniRig rig;
    GeneratorState s;
    FGenPlaces places = designPlaces();
    FGenIni ini(rig.path);
    ini.read(s, places);
    s.GenCalGain = 0.97;
    s.GenCalOffset = 2;
    places.main = QRect(10, 20, 500, 400);
    ASSERT_FALSE(ini.write(s, places).has_value());
    const QByteArray whole = rig.text();
    const QList<QByteArray> lines = whole.split('\n');
    // cut = 0 gives an empty file and cut = lines.size() the whole one. Splitting at the line feed
    // leaves the carriage return on each line, so a file cut in between ends in a lone carriage
    // return.
    for (int cut = 0; cut <= lines.size(); ++cut) {
        rig.put(lines.mid(0, cut).join('\n'));
        GeneratorState r;
        FGenPlaces p = designPlaces();
        FGenIni(rig.path).read(r, p);
        EXPECT_TRUE(r.GenCalGain >= 0.90 && r.GenCalGain <= 1.00);
    }
    for (int i = 0; i < whole.size(); ++i) {
        QByteArray damaged = whole;
        // A nonzero mask changes the byte at every position: '0' becomes 'j', '.' becomes 't', and
        // a line feed becomes 'P', which joins two lines.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
        rig.put(damaged);
        GeneratorState r;
        FGenPlaces p = designPlaces();
        FGenIni(rig.path).read(r, p);
        EXPECT_TRUE(r.GenCalGain >= 0.90 && r.GenCalGain <= 1.00);
        // 16777215 is 2^24 - 1, Qt's largest widget size (QWIDGETSIZE_MAX).
        EXPECT_LE(std::abs(p.main.width()), 16777215);
    }
}
