#include "scope/globals.h"
#include "scope/settingsfile.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kGolden = QStringLiteral(TEST_DATA_DIR "/instcore/oscivue_default.ini");

// A window state as a window with its design sizes would report it.
ScopeWindowState designState()
{
    ScopeWindowState w;
    w.editWidth = 200;
    w.editHeight = 120;
    w.editRecWidth = 210;
    w.editRecHeight = 130;
    w.waveTop = 40;
    w.waveLeft = 50;
    w.waveWidth = 300;
    w.waveHeight = 250;
    return w;
}

class SettingsFile : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Oscivue.ini")); }
    QByteArray bytes() const { return testutil::readBytes(path()); }
    void put(const QByteArray &b) const { ASSERT_TRUE(testutil::writeBytes(path(), b)); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SettingsFile, NoFileGivesEveryCreationValue)
{
    InstrumentGlobals g;
    ScopeWindowState w;
    OscivueIni ini(path());
    EXPECT_EQ(ini.readAtCreate(g, w), std::nullopt);
    const InstrumentGlobals d;
    EXPECT_EQ(g.CalTrigger, d.CalTrigger);
    EXPECT_EQ(g.CalOffsets, d.CalOffsets);
    EXPECT_EQ(g.CalPositions, d.CalPositions);
    EXPECT_EQ(g.DemoMode, true);
    EXPECT_EQ(g.LptAddress, 888);
    EXPECT_EQ(g.LptPortSelect, 1);
    EXPECT_EQ(g.DotJoin, true);
    EXPECT_EQ(g.FirstRunCal, true);
    EXPECT_EQ(g.HideScope, false);
    for (bool off : {g.RecBrightGrid, g.BrightGridDso, g.NoScope, g.RmsOn, g.DbmOn, g.RateOn, g.NoNoteNow,
                     g.NoNoteNever, g.NoGen, g.LptSlow, g.ExtendCalTime})
        EXPECT_FALSE(off);
    EXPECT_EQ(g.DefaultColors, true);
    EXPECT_EQ(g.ScopeColors, d.ScopeColors);
    EXPECT_FALSE(g.CalInvalid);
    EXPECT_FALSE(g.PrevSessionRunning);
    EXPECT_TRUE(g.SessionRunning);
    EXPECT_EQ(w.left, 5);
    EXPECT_EQ(w.top, 4);
    EXPECT_EQ(w.width, 736);
    EXPECT_EQ(w.height, 577);
    // The running marker is written at once.
    EXPECT_EQ(bytes(), QByteArray("[Status]\r\nRunning=1\r\n"));
    ScopeWindowState s = designState();
    ini.readAtStartup(s);
    EXPECT_EQ(s.editWidth, 200);
    EXPECT_EQ(s.waveHeight, 250);
}

TEST_F(SettingsFile, SaveWritesTheKeysInTheirOrder)
{
    InstrumentGlobals g;
    OscivueIni ini(path());
    ASSERT_EQ(ini.writeAtClose(g, designState()), std::nullopt);
    EXPECT_EQ(bytes(), testutil::readBytes(kGolden));
}

TEST_F(SettingsFile, EverythingWrittenReadsBack)
{
    InstrumentGlobals g;
    g.CalTrigger = {90, 170, 131, 80, 95, 160, 127};
    g.CalOffsets.offs_1 = 120;
    g.CalOffsets.f20us_offs2 = -7;
    g.CalOffsets.v5mv_offs1 = 12;
    g.calPos(1, 0) = 129;
    g.calAd(2, 2) = 199;
    g.RecBrightGrid = true;
    g.BrightGridDso = true;
    g.DotJoin = false;
    g.FirstRunCal = false;
    g.RmsOn = true;
    g.DbmOn = true;
    g.RateOn = true;
    g.HideScope = true;
    g.NoNoteNever = true;
    g.LptSlow = true;
    g.LptPortSelect = 4;
    g.LptAddress = 0xE010; // a typed address beyond the standard ones
    g.DemoMode = false;
    g.DefaultColors = false;
    g.ScopeColors[ColCh2] = 0x123456;
    ScopeWindowState w = designState();
    w.top = 33;
    w.width = 900;
    OscivueIni ini(path());
    ASSERT_EQ(ini.writeAtClose(g, w), std::nullopt);

    InstrumentGlobals r;
    ScopeWindowState rw;
    OscivueIni again(path());
    ASSERT_EQ(again.readAtCreate(r, rw), std::nullopt);
    again.readAtStartup(rw);
    EXPECT_EQ(r.CalTrigger, g.CalTrigger);
    EXPECT_EQ(r.CalOffsets, g.CalOffsets);
    EXPECT_EQ(r.CalPositions, g.CalPositions);
    EXPECT_TRUE(r.RecBrightGrid && r.BrightGridDso && r.RmsOn && r.DbmOn && r.RateOn && r.HideScope && r.LptSlow);
    EXPECT_FALSE(r.DotJoin || r.FirstRunCal || r.DemoMode || r.DefaultColors);
    EXPECT_TRUE(r.NoNoteNow);
    EXPECT_TRUE(r.NoNoteNever);
    EXPECT_EQ(r.LptPortSelect, 4);
    EXPECT_EQ(r.LptAddress, 0xE010);
    EXPECT_EQ(r.ScopeColors, g.ScopeColors);
    EXPECT_FALSE(r.PrevSessionRunning); // the close wrote 0
    EXPECT_EQ(rw.top, 33);
    EXPECT_EQ(rw.width, 900);
    EXPECT_EQ(rw.editRecHeight, 130);
    EXPECT_EQ(rw.waveLeft, 50);
}

TEST_F(SettingsFile, EqualPositionDacValuesResetThePositionCalibration)
{
    put("[Calibration_220]\r\ntrg_ch1_min=95\r\noffs_2=140\r\nCh1_pos0=120\r\nCh1_ad0=100\r\nCh1_ad2=100\r\n"
        "Ch2_pos1=40\r\nCh2_ad1=70\r\n");
    InstrumentGlobals g;
    ScopeWindowState w;
    OscivueIni(path()).readAtCreate(g, w);
    EXPECT_TRUE(g.CalInvalid);
    EXPECT_EQ(g.CalPositions, InstrumentGlobals::kDefaultCalPositions); // both channels
    EXPECT_EQ(g.CalTrigger[TrgCh1Min], 95);
    EXPECT_EQ(g.CalOffsets.offs_2, 140);

    // Written back at close, so the warning does not come again.
    OscivueIni(path()).writeAtClose(g, designState());
    InstrumentGlobals r;
    OscivueIni(path()).readAtCreate(r, w);
    EXPECT_FALSE(r.CalInvalid);
}

TEST_F(SettingsFile, KeysMatchWithoutRegardToCase)
{
    InstrumentGlobals g;
    g.HideScope = true;
    OscivueIni(path()).writeAtClose(g, designState());
    EXPECT_TRUE(bytes().contains("Hide_Scope=1\r\n"));
    InstrumentGlobals r;
    ScopeWindowState w;
    OscivueIni(path()).readAtCreate(r, w); // reads "Hide_scope"
    EXPECT_TRUE(r.HideScope);
}

TEST_F(SettingsFile, ForeignSectionsAndUnwrittenKeysSurvive)
{
    put("; "
        "kept\r\n[Foreign]\r\nName=Value\r\n[Menu_220]\r\nNo_scope=1\r\nNo_Gen=1\r\n[Hardware]\r\nExtendCalTime=1\r\n");
    InstrumentGlobals g;
    ScopeWindowState w;
    OscivueIni ini(path());
    ini.readAtCreate(g, w);
    EXPECT_TRUE(g.NoScope);
    EXPECT_TRUE(g.NoGen);
    EXPECT_TRUE(g.ExtendCalTime);
    g.NoScope = g.NoGen = g.ExtendCalTime = false; // never written back
    ini.writeAtClose(g, designState());
    const QByteArray after = bytes();
    EXPECT_TRUE(after.startsWith("; kept\r\n[Foreign]\r\nName=Value\r\n"));
    EXPECT_TRUE(after.contains("No_scope=1\r\n"));
    EXPECT_TRUE(after.contains("No_Gen=1\r\n"));
    EXPECT_TRUE(after.contains("ExtendCalTime=1\r\n"));
}

TEST_F(SettingsFile, DefaultColoursIgnoreAndOverwriteCustomKeys)
{
    put("[Colors_220]\r\nDefaultColors=1\r\nCh1=255\r\nBackground=16777215\r\n");
    InstrumentGlobals g;
    ScopeWindowState w;
    OscivueIni(path()).readAtCreate(g, w);
    EXPECT_EQ(g.ScopeColors, InstrumentGlobals().ScopeColors);
    OscivueIni(path()).writeAtClose(g, designState());
    EXPECT_TRUE(bytes().contains("Ch1=65535\r\n"));
    EXPECT_TRUE(bytes().contains("Background=0\r\n"));

    put("[Colors_220]\r\nDefaultColors=0\r\nCh1=255\r\nMath2=junk\r\n");
    InstrumentGlobals c;
    OscivueIni(path()).readAtCreate(c, w);
    EXPECT_EQ(c.ScopeColors[ColCh1], 255u);
    EXPECT_EQ(c.ScopeColors[ColMath2], 16711935u);                         // unreadable: default
    EXPECT_EQ(c.XorPens.XorPenCh1Base, InstrumentGlobals::xorPen(255, 0)); // pens follow the colours
}

TEST_F(SettingsFile, MaximisedCloseKeepsTheWindowSizes)
{
    put("[ScopeMainForm_220]\r\nTop=1\r\nLeft=2\r\nWidth=3\r\nHeight=4\r\n[EditForm_220]\r\nWidth=5\r\n");
    ScopeWindowState w = designState();
    w.normalState = false;
    w.top = 100;
    InstrumentGlobals g;
    OscivueIni(path()).writeAtClose(g, w);
    const QByteArray after = bytes();
    EXPECT_TRUE(after.startsWith("[ScopeMainForm_220]\r\nTop=1\r\nLeft=2\r\nWidth=3\r\nHeight=4\r\nStatus=1\r\n"
                                 "[EditForm_220]\r\nWidth=5\r\n"));
    EXPECT_FALSE(after.contains("[EditForm_220rec]"));
    EXPECT_TRUE(after.contains("[Wave_Parameters]\r\nTop=40\r\n"));
}

TEST_F(SettingsFile, WindowGeometryNoWindowCanHaveKeepsTheWindowsOwn)
{
    // Values that would overflow the window geometry are not taken; large
    // but possible ones are.
    put("[ScopeMainForm_220]\r\nTop=-2147483648\r\nLeft=100\r\nWidth=2147483647\r\nHeight=16777215\r\n"
        "[EditForm_220]\r\nWidth=$7FFFFFFF\r\nHeight=-16777215\r\n"
        "[Wave_Parameters]\r\nTop=20000000\r\nLeft=-20000000\r\nWidth=640\r\nHeight=16777216\r\n");
    InstrumentGlobals g;
    ScopeWindowState w = designState();
    OscivueIni ini(path());
    ini.readAtCreate(g, w);
    ini.readAtStartup(w);
    const ScopeWindowState d = designState();
    EXPECT_EQ(w.top, d.top);
    EXPECT_EQ(w.left, 100);
    EXPECT_EQ(w.width, d.width);
    EXPECT_EQ(w.height, 16777215);
    EXPECT_EQ(w.editWidth, d.editWidth);
    EXPECT_EQ(w.editHeight, -16777215);
    EXPECT_EQ(w.waveTop, d.waveTop);
    EXPECT_EQ(w.waveLeft, d.waveLeft);
    EXPECT_EQ(w.waveWidth, 640);
    EXPECT_EQ(w.waveHeight, d.waveHeight);
}

TEST_F(SettingsFile, PortValues)
{
    struct Case
    {
        const char *lpt4;
        const char *port;
        int address, select;
    };
    const Case cases[] = {
        {"632", "2", 632, 2}, {"57360", "4", 57360, 4}, {"956", "3", 956, 3}, {"70000", "9", 888, 1},
        {"-5", "0", 888, 1},  {"12", "-1", 888, 1},     {"abc", "x", 888, 1}, {"$3BC", "4", 956, 4},
    };
    for (const Case &c : cases) {
        put(QByteArray("[Hardware]\r\nLPT4=") + c.lpt4 + "\r\nLPT_Port=" + c.port + "\r\n");
        InstrumentGlobals g;
        ScopeWindowState w;
        OscivueIni(path()).readAtCreate(g, w);
        EXPECT_EQ(g.LptAddress, c.address) << c.lpt4;
        EXPECT_EQ(g.LptPortSelect, c.select) << c.port;
    }
}

TEST_F(SettingsFile, RunningMarkerFoundAtStart)
{
    put("[Status]\r\nRunning=1\r\n");
    InstrumentGlobals g;
    ScopeWindowState w;
    OscivueIni(path()).readAtCreate(g, w);
    EXPECT_TRUE(g.PrevSessionRunning);
}

TEST_F(SettingsFile, UnwritableFileIsReportedAndNeverStopsTheCaller)
{
    put("[Hardware]\r\nDemoMode=0\r\n");
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QString expected = QStringLiteral("Unable to write to %1").arg(OscivueIni(path()).path());
    InstrumentGlobals g;
    ScopeWindowState w;
    OscivueIni ini(path());
    EXPECT_EQ(ini.readAtCreate(g, w), expected);
    EXPECT_FALSE(g.DemoMode); // the values were read all the same
    EXPECT_EQ(ini.writeAtClose(g, designState()), expected);
    EXPECT_EQ(bytes(), QByteArray("[Hardware]\r\nDemoMode=0\r\n"));
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A path that cannot be created at all.
    OscivueIni nowhere(m_dir.filePath(QStringLiteral("missing/dir/Oscivue.ini")));
    EXPECT_TRUE(nowhere.writeAtClose(g, designState()).has_value());
}

TEST_F(SettingsFile, DamagedFilesNeverCrashOrHang)
{
    const QByteArray golden = testutil::readBytes(kGolden);
    ASSERT_FALSE(golden.isEmpty());
    auto check = [&](const QByteArray &content) {
        put(content);
        InstrumentGlobals g;
        ScopeWindowState w;
        OscivueIni ini(path());
        ini.readAtCreate(g, w);
        ini.readAtStartup(w);
        // Whatever was read, the position fit never divides by zero.
        for (int ch : {1, 2}) {
            EXPECT_NE(g.calAd(ch, 0), g.calAd(ch, 1));
            EXPECT_NE(g.calAd(ch, 0), g.calAd(ch, 2));
            EXPECT_NE(g.calAd(ch, 1), g.calAd(ch, 2));
        }
        EXPECT_GE(g.LptAddress, 0x100);
        EXPECT_LE(g.LptPortSelect, 4);
    };
    qsizetype pos = 0;
    while ((pos = golden.indexOf('\n', pos)) >= 0) {
        check(golden.left(pos + 1));
        check(golden.left(pos)); // cut inside the line ending
        ++pos;
    }
    for (qsizetype i = 0; i < golden.size(); i += 7) {
        QByteArray damaged = golden;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
        check(damaged);
    }
}
