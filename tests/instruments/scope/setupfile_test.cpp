/*
 * Checks how a setup is saved to and recalled from a text file of sections and keys, with the
 * windows reached through a SetupBinding. FakeBinding stands in for those windows: it keeps button
 * flags and bar positions in maps and writes handler runs and steps into one shared log, so a test
 * can compare the end state as well as the order of events. The recall tests write a small file
 * into the fixture's temporary directory, recall it into a fresh FakeBinding and then look at
 * flags, positions and log. The save tests go the other way and compare the bytes written.
 */
#include "scope/setupfile.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

using namespace scope;

namespace {

// TEST_DATA_DIR has to be defined as a quoted string, because it is joined to the rest by literal
// concatenation.
const QString kGolden = QStringLiteral(TEST_DATA_DIR "/scopefiles/start.set");

// The "Section/Key" text is the key of both maps and the log entry of a handler, and it is
// compared case sensitively, so tests must spell it as the setup table does.
QString id(const SetupKey &k)
{
    return QStringLiteral("%1/%2").arg(QLatin1String(k.section), QLatin1String(k.key));
}

// The exclusive group a button belongs to, empty for raisable buttons.
QString groupOf(const SetupKey &k)
{
    const QString s = QLatin1String(k.section);
    const QString key = QLatin1String(k.key);
    // Buttons under any other rule can go up on their own, so they get no group.
    if (k.rule != SetupRule::Group && k.rule != SetupRule::Range)
        return {};
    // The suffix test takes in the recorder's Rec_CH1 and Rec_CH2 too. The full section name stays
    // in the group, so CH1/5V and Rec_CH1/5V do not raise each other.
    if (s.endsWith(QLatin1String("CH1")) || s.endsWith(QLatin1String("CH2"))) {
        const bool coupling = key == QLatin1String("AC") || key == QLatin1String("DC") || key == QLatin1String("GND");
        // A channel section holds two independent groups: pressing CH1/AC raises CH1/DC but leaves
        // CH1/5V down.
        return s + (coupling ? QStringLiteral("/coupling") : QStringLiteral("/volts"));
    }
    // Both sections share one group, so a time base pressed in one raises the button that was down
    // in the other.
    if (s == QLatin1String("Time") || s == QLatin1String("Time_GS"))
        return QStringLiteral("time");
    if (s == QLatin1String("Trigger")) {
        if (key == QLatin1String("On") || key == QLatin1String("Off"))
            return QStringLiteral("trigger/on");
        if (key == QLatin1String("Up") || key == QLatin1String("Down"))
            return QStringLiteral("trigger/edge");
        // What is left of the Trigger section is taken as a source, so a new Trigger key of
        // another kind needs its own test above this line.
        return QStringLiteral("trigger/source");
    }
    if (s == QLatin1String("Rec_Time") || s == QLatin1String("FFT") || s == QLatin1String("Freq"))
        return s;
    return {};
}

// Records every handler and step; models button groups like the windows.
class FakeBinding : public SetupBinding
{
public:
    // The state the golden file is compared with. Flags and positions not set here read as false
    // and 0, because the maps are read with value(); CH1/Position therefore starts at 0.
    FakeBinding()
    {
        for (const char *down :
             {"CH1/On", "CH2/On", "CH1/DC", "CH2/DC", "CH1/5V", "CH2/5V", "Time/1ms", "Trigger/On", "Trigger/CH1",
              "Trigger/Up", "FFT/60kHz", "FFT_Lin_Log/Lin", "FFT_Zoom/x1", "FFT_Window/Hamming", "Rec_CH1/On",
              "Rec_CH1/DC", "Rec_CH1/5V", "Rec_CH2/DC", "Rec_CH2/5V", "Rec_Time/1s", "Freq/1kHz", "Wave/Sine"})
            flags[QLatin1String(down)] = true;
        positions[QStringLiteral("Trigger/Position")] = 128;
        positions[QStringLiteral("Signal/Offset")] = 128;
        positions[QStringLiteral("Signal/Symmetry")] = 50;
    }

    bool connected(SetupWindow w) const override
    {
        // The scope always counts as connected, and a window that is neither scope nor recorder
        // follows the generator switch.
        return w == SetupWindow::Scope || (w == SetupWindow::Recorder ? recorder : generator);
    }
    bool flag(const SetupKey &k) const override { return flags.value(id(k)); }
    void setFlag(const SetupKey &k, bool down) override
    {
        // The waveform buttons: one down at most, all may be up.
        if (down && qstrcmp(k.section, "Wave") == 0)
            for (const SetupKey &other : setupKeys())
                if (qstrcmp(other.section, "Wave") == 0)
                    flags[id(other)] = false;
        const QString group = groupOf(k);
        // Releasing a button of an exclusive group does nothing; it goes up only when another of
        // its group is pressed. A file with 5V=0 and no other range therefore leaves 5V down.
        if (!down) {
            if (group.isEmpty())
                flags[id(k)] = false;
            return;
        }
        // The loop clears the pressed button as well, so its own flag has to be set afterwards.
        if (!group.isEmpty())
            for (const SetupKey &other : setupKeys())
                if (groupOf(other) == group && other.window == k.window)
                    flags[id(other)] = false;
        flags[id(k)] = true;
    }
    int position(const SetupKey &k) const override { return positions.value(id(k)); }
    void setPosition(const SetupKey &k, int v) override { positions[id(k)] = v; }
    void run(const SetupKey &k) override
    {
        log << id(k);
        // A menu handler flips its own flag, so running it for an entry that already has the
        // wanted state would undo that state.
        if (k.rule == SetupRule::Menu)
            flags[id(k)] = !flags.value(id(k));
    }
    void step(SetupStep s) override
    {
        // Indexed by the enum value, so the names must stand in the order in which SetupStep
        // declares its values.
        static const char *names[] = {"RecorderScope", "ScopeMode", "ScopeModeDown", "ShowRecorder", "RecClearPending",
                                      "RecorderSpectrum", "SpectrumMode", "ScopeClearPending", "ShowGenerator",
                                      "ApplyGenerator"};
        log << QStringLiteral("step:") + QLatin1String(names[static_cast<int>(s)]);
        // The mode has to follow the steps, because spectrumMode() hands it back to the code under
        // test in the middle of a recall.
        if (s == SetupStep::ScopeMode)
            spectrum = false;
        if (s == SetupStep::SpectrumMode || s == SetupStep::RecorderSpectrum)
            spectrum = true;
    }
    bool scopeVisible() const override { return true; }
    bool spectrumMode() const override { return spectrum; }
    bool recorderVisible() const override { return false; }
    bool genCreated() const override { return generator; }
    double genFrequency() const override { return frequency; }
    double genAmplitude() const override { return amplitude; }
    // Logs the call without storing the values, so genFrequency() and genAmplitude() keep
    // answering with the preset ones. QString::arg() with a plain %1 writes a decimal point in any
    // locale.
    void setGenerator(double f, double offset, double a) override
    {
        log << QStringLiteral("set_fg %1 %2 %3").arg(f).arg(offset).arg(a);
    }

    // QMap iterates in key order, so two of these lists can be compared directly whatever order
    // the buttons were pressed in.
    QStringList down() const
    {
        QStringList keys;
        for (auto it = flags.begin(); it != flags.end(); ++it)
            if (it.value())
                keys << it.key();
        return keys;
    }
    QStringList steps() const { return log.filter(QStringLiteral("step:")); }
    // Counts whole log entries, while steps() filters by substring.
    qsizetype runs(const QString &key) const { return log.count(key); }

    QMap<QString, bool> flags;
    QMap<QString, int> positions;
    QStringList log;
    bool recorder = false;
    bool generator = true;
    bool spectrum = false;
    double frequency = 1000;
    double amplitude = 2.5;
};

class SetupFile : public ::testing::Test
{
protected:
    QString path(const char *name = "a.set") const { return dir.filePath(QLatin1String(name)); }
    // By default it replaces the same a.set on each call, so a loop over cases recalls only the
    // text just written.
    QString write(const QByteArray &text, const char *name = "a.set")
    {
        EXPECT_TRUE(testutil::writeBytes(path(name), text));
        return path(name);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SetupFile, StartStateWritesTheGoldenFile)
{
    FakeBinding b;
    QString error;
    ASSERT_TRUE(saveSetup(path(), b, &error)) << error.toStdString();
    // The file does not exist beforehand, and the comparison is byte for byte, so section order,
    // key order and line ends count too.
    EXPECT_EQ(testutil::readBytes(path()), testutil::readBytes(kGolden));
}

TEST_F(SetupFile, SavingKeepsForeignKeysAndUpdatesInPlace)
{
    // The lower-case [ch1] and position must be matched without regard to case and updated where
    // they stand, with their spelling kept.
    const QString file = write("[Mine]\r\nkeep=yes\r\n[ch1]\r\nposition=99\r\nExtra=1\r\n"
                               "[Freq]\r\n1MHz=1\r\n[Signal]\r\nFrequency=12.5\r\n");
    FakeBinding b;
    // With the generator off, [Freq] and [Signal] have to stay as they were, although the fake has
    // 1kHz down and not 1MHz. The recorder is off by default, so no Rec_ section may be added.
    b.generator = false;
    ASSERT_TRUE(saveSetup(file, b));
    const QString text = QString::fromLatin1(testutil::readBytes(file));
    EXPECT_TRUE(text.startsWith(QLatin1String("[Mine]\r\nkeep=yes\r\n[ch1]\r\n"))) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("position=0\r\nExtra=1\r\n")));
    EXPECT_TRUE(text.contains(QLatin1String("[Freq]\r\n1MHz=1\r\n[Signal]\r\nFrequency=12.5\r\n")));
    EXPECT_TRUE(text.contains(QLatin1String("Generator=0")));
    EXPECT_FALSE(text.contains(QLatin1String("Rec_CH1")));
}

TEST_F(SetupFile, UnwritableTargetLeavesTheOldFile)
{
    const QByteArray old = "[CH1]\r\nPosition=7\r\n";
    const QString file = write(old);
    // On POSIX systems a rename over this file needs rights on the directory only, so a save that
    // did not look at the file's own permission could still replace it.
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    FakeBinding b;
    QString error;
    EXPECT_FALSE(saveSetup(file, b, &error));
    EXPECT_EQ(error, QStringLiteral("Unable to write to %1").arg(file));
    EXPECT_EQ(testutil::readBytes(file), old);
}

TEST(SetupReals, FormatAndParseInAnyLocale)
{
    testutil::NumericLocale comma;
    // Exponents are written with a capital E, a sign and no padding zeros.
    const std::pair<double, const char *> cases[] = {
        {2.5, "2.5"}, {0.1, "0.1"}, {1000, "1000"}, {0, "0"}, {-3.25, "-3.25"},
        {123456.789, "123456.789"}, {1e-6, "1E-6"}, {1e15, "1E+15"}};
    for (const auto &[value, text] : cases) {
        EXPECT_EQ(formatSetupReal(value), QLatin1String(text)) << text;
        EXPECT_DOUBLE_EQ(*parseSetupReal(QLatin1String(text)), value) << text;
    }
    // 15 significant digits are written, so 1/3 does not come back bit for bit.
    EXPECT_EQ(formatSetupReal(1.0 / 3), QStringLiteral("0.333333333333333"));
    EXPECT_DOUBLE_EQ(*parseSetupReal(QStringLiteral("1,5")), 1.5);
    // "nan" and "inf" are refused, although the C library's strtod() would take them.
    for (const char *bad : {"abc", "", "1.5.2", "nan", "inf"})
        EXPECT_FALSE(parseSetupReal(QLatin1String(bad))) << bad;
}

TEST_F(SetupFile, EmptyFileRunsTheStepsAndChangesNothing)
{
    FakeBinding b;
    const QStringList before = b.down();
    EXPECT_TRUE(recallSetup(write(""), b).isEmpty());
    // Even without keys the recall goes through spectrum mode and back, which is why the fake ends
    // with spectrum false.
    EXPECT_EQ(b.steps(), QStringList({"step:ScopeMode", "step:SpectrumMode", "step:ScopeMode",
                                      "step:ScopeClearPending"}));
    EXPECT_FALSE(b.spectrum);
    EXPECT_EQ(b.down(), before);
    EXPECT_EQ(b.positions.value(QStringLiteral("CH1/Position")), 0);
    EXPECT_EQ(b.positions.value(QStringLiteral("Trigger/Position")), 128);
    // The bars' handlers run once even when the file has no Position key and the value stays the
    // same.
    for (const char *bar : {"CH1/Position", "CH2/Position", "Trigger/Position"})
        EXPECT_EQ(b.runs(QLatin1String(bar)), 1) << bar;
    for (const char *unchanged : {"CH1/On", "Interpolation/Linear", "View/RMS_Value", "FFT/60kHz", "FFT_Window/Hamming"})
        EXPECT_EQ(b.runs(QLatin1String(unchanged)), 0) << unchanged;
    // The down buttons' handlers run again, in table order.
    EXPECT_EQ(b.runs(QStringLiteral("CH1/5V")), 1);
    EXPECT_EQ(b.runs(QStringLiteral("Time/1ms")), 1);
    EXPECT_LT(b.log.indexOf(QStringLiteral("CH1/5V")), b.log.indexOf(QStringLiteral("Time/1ms")));
    EXPECT_LT(b.log.indexOf(QStringLiteral("Time/1ms")), b.log.indexOf(QStringLiteral("Trigger/On")));
}

TEST_F(SetupFile, RecallRules)
{
    FakeBinding b;
    // CH1 is left with 5V=0 and no other range pressed, and the two channel positions lie outside
    // -128..127 on either side.
    const QString file = write("[CH1]\r\n5V=0\r\nOn=0\r\nPosition=300\r\n[CH2]\r\nPosition=-300\r\n"
                               "[Trigger]\r\nPosition=0x7F\r\nHF_Reject=1\r\n[FFT]\r\n3MHz=1\r\n"
                               "[Interpolation]\r\nLinear=1\r\n");
    recallSetup(file, b);
    EXPECT_TRUE(b.flags.value(QStringLiteral("CH1/5V")));   // exclusive: stays down
    EXPECT_EQ(b.runs(QStringLiteral("CH1/5V")), 1);
    EXPECT_FALSE(b.flags.value(QStringLiteral("CH1/On")));
    EXPECT_EQ(b.runs(QStringLiteral("CH1/On")), 1);
    EXPECT_TRUE(b.flags.value(QStringLiteral("Interpolation/Linear")));
    EXPECT_EQ(b.runs(QStringLiteral("Trigger/HF_Reject")), 1);
    EXPECT_EQ(b.positions.value(QStringLiteral("CH1/Position")), 127);
    EXPECT_EQ(b.positions.value(QStringLiteral("CH2/Position")), -128);
    EXPECT_EQ(b.positions.value(QStringLiteral("Trigger/Position")), 127);
    EXPECT_TRUE(b.flags.value(QStringLiteral("FFT/3MHz")));
    EXPECT_FALSE(b.flags.value(QStringLiteral("FFT/60kHz")));
    // The FFT range changes its flags without running a handler. The slash in the filter keeps
    // FFT_Window and FFT_Zoom out of it.
    EXPECT_EQ(b.log.filter(QStringLiteral("FFT/")).size(), 0);
}

// A waveform button that was down and that the recall leaves up, none of
// its group down, runs its handler (its release); one that was up, or that
// another of the group raised, runs nothing.
TEST_F(SetupFile, AWaveformButtonLeftUpIsReleased)
{
    struct Case
    {
        const char *before; // down before the recall, or nullptr
        const char *wave;   // the [Wave] section
        const char *after;  // down after, or nullptr
        QStringList runs;   // the Wave keys' handlers, in order
    };
    // In the third case Square=1 makes setFlag() raise Sine, so Square's handler is the only one
    // logged. In the first two no button takes over, so the one that was down logs its release.
    const Case cases[] = {
        {"Wave/Sine", "Sine=0\r\nSquare=0\r\nTriangle=0\r\n", nullptr, {"Wave/Sine"}},
        {"Wave/Square", "Sine=0\r\nSquare=0\r\nTriangle=0\r\n", nullptr, {"Wave/Square"}},
        {"Wave/Sine", "Sine=0\r\nSquare=1\r\nTriangle=0\r\n", "Wave/Square", {"Wave/Square"}},
        {"Wave/Sine", "Sine=1\r\nSquare=0\r\nTriangle=0\r\n", "Wave/Sine", {"Wave/Sine"}},
        {nullptr, "Sine=0\r\nSquare=0\r\nTriangle=0\r\n", nullptr, {}},
        {"Wave/Triangle", "", "Wave/Triangle", {"Wave/Triangle"}}, // no keys: as it was, pressed again
    };
    for (const Case &c : cases) {
        FakeBinding b;
        // The constructor puts Sine down; without this each case would start with it pressed, the
        // one with no button down included.
        b.flags.remove(QStringLiteral("Wave/Sine"));
        if (c.before)
            b.flags[QLatin1String(c.before)] = true;
        recallSetup(write(QByteArray("[Device]\r\nGenerator=1\r\n[Wave]\r\n") + c.wave), b);
        const QString label = QStringLiteral("%1 | %2").arg(QLatin1String(c.before), QLatin1String(c.wave));
        EXPECT_EQ(b.down().filter(QStringLiteral("Wave/")),
                  c.after ? QStringList{QLatin1String(c.after)} : QStringList())
            << label.toStdString();
        EXPECT_EQ(b.log.filter(QStringLiteral("Wave/")), c.runs) << label.toStdString();
        // Released before the signal is set and applied.
        if (!c.runs.isEmpty())
            EXPECT_LT(b.log.indexOf(c.runs.last()), b.log.indexOf(QStringLiteral("step:ApplyGenerator")))
                << label.toStdString();
    }
}

TEST_F(SetupFile, TrackBarValues)
{
    // Channel bars are held to -128..127 and the trigger bar to 0..255. Text that is no whole
    // decimal or 0x number, or that overflows, leaves the bar alone: "12abc" keeps 5 and does not
    // become 12.
    const std::tuple<const char *, const char *, int> cases[] = {
        {"CH1", "300", 127},     {"CH1", "-300", -128}, {"CH1", "0x7F", 127},  {"CH1", "0X10", 16},
        {"CH1", "0x", 5},        {"CH1", "12abc", 5},   {"CH1", "$10", 5},     {"CH1", "99999999999", 5},
        {"Trigger", "300", 255}, {"Trigger", "-5", 0},  {"Trigger", "40", 40},
    };
    for (const auto &[section, value, expected] : cases) {
        FakeBinding b;
        // None of the readable values ends at 5, so a 5 afterwards shows that the text was
        // ignored.
        b.positions[QStringLiteral("%1/Position").arg(QLatin1String(section))] = 5;
        recallSetup(write(QByteArray("[") + section + "]\r\nPosition=" + value + "\r\n"), b);
        EXPECT_EQ(b.positions.value(QStringLiteral("%1/Position").arg(QLatin1String(section))), expected)
            << section << " " << value;
    }
}

TEST_F(SetupFile, DeviceKeys)
{
    FakeBinding b;
    // The fake's generator exists, but Generator=0 makes the recall pass over the generator keys,
    // so Frequency=5 sets nothing.
    recallSetup(write("[Device]\r\nFFT=1\r\nGenerator=0\r\n[Signal]\r\nFrequency=5\r\n"), b);
    EXPECT_TRUE(b.spectrum);
    EXPECT_EQ(b.steps().last(), QStringLiteral("step:ScopeClearPending"));
    EXPECT_EQ(b.log.filter(QStringLiteral("set_fg")).size(), 0);
    EXPECT_EQ(b.runs(QStringLiteral("Freq/1kHz")), 0);

    FakeBinding g;
    testutil::NumericLocale comma;
    const QStringList errors = recallSetup(
        write("[Device]\r\nGenerator=1\r\n[Freq]\r\n10Hz=1\r\n[Signal]\r\nFrequency=abc\r\nAmplitude=1,5\r\n"
              "Offset=300\r\n"),
        g);
    EXPECT_EQ(errors, QStringList({"'abc' is not a valid floating point value"}));
    EXPECT_TRUE(g.steps().contains(QStringLiteral("step:ShowGenerator")));
    EXPECT_EQ(g.log.last(), QStringLiteral("step:ApplyGenerator")); // after every generator key
    EXPECT_TRUE(g.flags.value(QStringLiteral("Freq/10Hz")));
    EXPECT_FALSE(g.flags.value(QStringLiteral("Freq/1kHz")));
    // The unreadable frequency is reported and replaced by the current 1000, while "1,5" is read
    // as 1.5. The offset goes to its bar, held at 255; the middle argument here is 0.
    EXPECT_EQ(g.log.filter(QStringLiteral("set_fg")), QStringList({"set_fg 1000 0 1.5"}));
    EXPECT_EQ(g.positions.value(QStringLiteral("Signal/Offset")), 255);
}

TEST_F(SetupFile, RecorderStepsWhenConnected)
{
    FakeBinding b;
    b.recorder = true;
    recallSetup(write("[Rec_CH1]\r\nOn=0\r\n[Device]\r\nRecorder=1\r\n"), b);
    // With the recorder connected, RecorderSpectrum takes the place of the SpectrumMode step seen
    // with an empty file.
    EXPECT_EQ(b.steps(), QStringList({"step:ScopeMode", "step:ShowRecorder", "step:RecClearPending",
                                      "step:RecorderSpectrum", "step:ScopeMode", "step:ShowRecorder",
                                      "step:ScopeClearPending"}));
    EXPECT_FALSE(b.flags.value(QStringLiteral("Rec_CH1/On")));
    ASSERT_TRUE(saveSetup(path("r.set"), b));
    EXPECT_TRUE(testutil::readBytes(path("r.set")).contains("[Rec_Time]\r\n2000s=0"));
}

TEST_F(SetupFile, DamagedGoldenRecallsWithoutFault)
{
    const QByteArray golden = testutil::readBytes(kGolden);
    ASSERT_FALSE(golden.isEmpty());
    // Splitting at the line feed leaves the carriage returns on the lines, so joining them again
    // gives an exact prefix of the file. The loop runs from an empty file up to the whole one.
    const QList<QByteArray> lines = golden.split('\n');
    for (qsizetype n = 0; n <= lines.size(); ++n) {
        FakeBinding b;
        recallSetup(write(lines.mid(0, n).join('\n')), b);
        for (const char *bar : {"CH1/Position", "Trigger/Position"})
            EXPECT_EQ(b.runs(QLatin1String(bar)), 1);
    }
    for (qsizetype i = 0; i < golden.size(); i += 7) {
        QByteArray damaged = golden;
        // An exclusive or with a nonzero value always changes the byte, so no round recalls the
        // intact file.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
        FakeBinding b;
        recallSetup(write(damaged), b);
        const int trigger = b.positions.value(QStringLiteral("Trigger/Position"));
        // Whatever the damage, the bar either keeps its 128 or takes a value held to its range.
        EXPECT_TRUE(trigger >= 0 && trigger <= 255);
    }
}
