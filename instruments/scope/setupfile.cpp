/*
 * Saves the front panels of the scope, recorder and generator windows as an ini-style setup file
 * and puts them back from one. A single table, kKeys, ties each file key to a window, a control
 * name and a rule; saveSetup walks it once from top to bottom, while recallSetup takes it section
 * by section through Recall. Both reach the controls only through a SetupBinding, so no widget is
 * touched here directly. The recall order matters: the windows are switched to the fitting mode by
 * steps between the sections, and the final mode is chosen only after the settings are in.
 */
#include "setupfile.h"

#include "runtime/profile.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <vector>

namespace scope {

namespace {

using R = SetupRule;
using W = SetupWindow;

// The 13 rows of one channel. #n puts the channel number into the control names, so n = 2 gives
// "SpeedButton_dc2"; the AC button is passed whole because its name has one underscore for channel
// 1 and two for channel 2.
#define CH_KEYS(sec, win, n, ac)                                                                         \
    {sec, "On", "CH" #n "on", R::Toggle, win}, {sec, "AC", ac, R::Group, win},                           \
        {sec, "DC", "SpeedButton_dc" #n, R::Group, win}, {sec, "GND", "SpeedButton_gnd" #n, R::Group, win}, \
        {sec, "15V", "SpeedButton15v" #n, R::Group, win}, {sec, "5V", "SpeedButton5v" #n, R::Group, win},   \
        {sec, "1.5V", "SpeedButton1p5v" #n, R::Group, win},                                              \
        {sec, "0.5V", "SpeedButton05v" #n, R::Group, win},                                               \
        {sec, "0.15V", "SpeedButton015v" #n, R::Group, win},                                             \
        {sec, "50mV", "SpeedButton50mv" #n, R::Group, win},                                              \
        {sec, "15mV", "SpeedButton15mv" #n, R::Group, win},                                              \
        {sec, "5mV", "SpeedButton5mv" #n, R::Group, win},                                                \
        {sec, "Position", "TrackBar" #n, R::Track, win, -128, 127}

// Rows are saved in this order, and a section's rows are recalled in it. The control name is only
// an identifier and may disagree with the key: "100ms" belongs to SpeedButton50us. Names also
// repeat between windows (SpeedButton8 is in all three), so a control is known by window and name
// together. The two numbers of a Track row are the limits used on recall.
const SetupKey kKeys[] = {
    {"Interpolation", "Linear", "SpeedButton005us", R::Toggle, W::Scope},
    CH_KEYS("CH1", W::Scope, 1, "SpeedButton_ac1"),
    CH_KEYS("CH2", W::Scope, 2, "SpeedButton__ac2"),
    CH_KEYS("Rec_CH1", W::Recorder, 1, "SpeedButton_ac1"),
    CH_KEYS("Rec_CH2", W::Recorder, 2, "SpeedButton__ac2"),
    {"Rec_Markers", "Markers_1", "Markers1", R::Menu, W::Recorder},
    {"Rec_Markers", "Markers_2", "MarkersVdt1", R::Menu, W::Recorder},
    {"DSO_Markers", "Markers_1", "Markers1", R::Menu, W::Scope},
    {"FFT_Markers", "Markers_1", "MarkersFFT1", R::Menu, W::Scope},
    {"FFT_Markers", "Markers_2", "MarkersFFTdBf1", R::Menu, W::Scope},
    {"Math", "CH1+CH2", "CH1CH21", R::Menu, W::Scope},
    {"Math", "CH1-CH2", "CH1CH22", R::Menu, W::Scope},
    {"Math", "XY_Plot", "XYplot1", R::Menu, W::Scope},
    {"Math", "CH2_Invert", "InvertCH21", R::Menu, W::Scope},
    {"View", "RMS_Value", "RMScalculation1", R::Menu, W::Scope},
    {"View", "dBm_Value", "dBmValue1", R::Menu, W::Scope},
    {"View", "Sample_Rate", "SampleRate1", R::Menu, W::Scope},
    {"Time", "100ms", "SpeedButton50us", R::Group, W::Scope},
    {"Time", "50ms", "SpeedButton01s", R::Group, W::Scope},
    {"Time", "20ms", "SpeedButton50ms", R::Group, W::Scope},
    {"Time", "10ms", "SpeedButton20ms", R::Group, W::Scope},
    {"Time", "5ms", "SpeedButton10ms", R::Group, W::Scope},
    {"Time", "2ms", "SpeedButton5ms", R::Group, W::Scope},
    {"Time", "1ms", "SpeedButton2ms", R::Group, W::Scope},
    {"Time", "0.5ms", "SpeedButton1ms", R::Group, W::Scope},
    {"Time", "0.2ms", "SpeedButton05ms", R::Group, W::Scope},
    {"Time", "0.1ms", "SpeedButton02ms", R::Group, W::Scope},
    {"Time", "50us", "SpeedButton01ms", R::Group, W::Scope},
    {"Time", "20us", "SpeedButton20us", R::Group, W::Scope},
    {"Time", "10us", "SpeedButton10us", R::Group, W::Scope},
    {"Time", "5us", "SpeedButton5us", R::Group, W::Scope},
    {"Time", "2us", "SpeedButton2us", R::Group, W::Scope},
    {"Time", "1us", "SpeedButton1us", R::Group, W::Scope},
    {"Time", "0.5us", "SpeedButton05us", R::Group, W::Scope},
    {"Time", "0.2us", "SpeedButton02us", R::Group, W::Scope},
    {"Time", "0.1us", "SpeedButton01us", R::Group, W::Scope},
    {"Rec_Time", "2000s", "SpeedButton01s", R::Group, W::Recorder},
    {"Rec_Time", "1000s", "SpeedButton50ms", R::Group, W::Recorder},
    {"Rec_Time", "500s", "SpeedButton20ms", R::Group, W::Recorder},
    {"Rec_Time", "200s", "SpeedButton10ms", R::Group, W::Recorder},
    {"Rec_Time", "100s", "SpeedButton5ms", R::Group, W::Recorder},
    {"Rec_Time", "50s", "SpeedButton2ms", R::Group, W::Recorder},
    {"Rec_Time", "20s", "SpeedButton1ms", R::Group, W::Recorder},
    {"Rec_Time", "10s", "SpeedButton05ms", R::Group, W::Recorder},
    {"Rec_Time", "5s", "SpeedButton02ms", R::Group, W::Recorder},
    {"Rec_Time", "2s", "SpeedButton01ms", R::Group, W::Recorder},
    {"Rec_Time", "1s", "SpeedButton50us", R::Group, W::Recorder},
    {"Rec_Time", "0.5s", "SpeedButton20us", R::Group, W::Recorder},
    {"Rec_Time", "0.2s", "SpeedButton10us", R::Group, W::Recorder},
    {"Rec_Time", "0.1s", "SpeedButton5us", R::Group, W::Recorder},
    {"Rec_Time", "50ms", "SpeedButton2us", R::Group, W::Recorder},
    {"Rec_Time", "20ms", "SpeedButton8", R::Group, W::Recorder},
    {"FFT", "600Hz", "SpeedButton01", R::Range, W::Scope},
    {"FFT", "1.2kHz", "SpeedButton1", R::Range, W::Scope},
    {"FFT", "3kHz", "SpeedButton2", R::Range, W::Scope},
    {"FFT", "6kHz", "SpeedButton9", R::Range, W::Scope},
    {"FFT", "12kHz", "SpeedButton10", R::Range, W::Scope},
    {"FFT", "30kHz", "SpeedButton11", R::Range, W::Scope},
    {"FFT", "60kHz", "SpeedButton12", R::Range, W::Scope},
    {"FFT", "120kHz", "SpeedButton13", R::Range, W::Scope},
    {"FFT", "300kHz", "SpeedButton14", R::Range, W::Scope},
    {"FFT", "0.6MHz", "SpeedButton15", R::Range, W::Scope},
    {"FFT", "1.2MHz", "SpeedButton16", R::Range, W::Scope},
    {"FFT", "3MHz", "SpeedButton18", R::Range, W::Scope},
    {"FFT", "6MHz", "SpeedButton17", R::Range, W::Scope},
    {"FFT", "12MHz", "SpeedButton19", R::Range, W::Scope},
    {"FFT", "25MHz", "SpeedButton20", R::Range, W::Scope},
    {"FFT_Lin_Log", "Lin", "SpeedButtonLin", R::Group, W::Scope},
    {"FFT_Lin_Log", "Log", "SpeedButtonLog", R::Group, W::Scope},
    {"FFT_Zoom", "x1", "SpeedButtonZoom1", R::Group, W::Scope},
    {"FFT_Zoom", "x2", "SpeedButtonZoom2", R::Group, W::Scope},
    {"FFT_Zoom", "x4", "SpeedButtonZoom4", R::Group, W::Scope},
    {"FFT_Zoom", "x8", "SpeedButtonZoom8", R::Group, W::Scope},
    {"FFT_Window", "Rectangle", "Rectangle1", R::Menu, W::Scope},
    {"FFT_Window", "Bartlett", "Bartlett1", R::Menu, W::Scope},
    {"FFT_Window", "Hamming", "Hamming1", R::Menu, W::Scope},
    {"FFT_Window", "Hanning", "Hanning1", R::Menu, W::Scope},
    {"FFT_Window", "Blackman", "Blackman1", R::Menu, W::Scope},
    {"FFT_Options", "Maximum", "Maximum1", R::Menu, W::Scope},
    {"FFT_Options", "Average", "Average1", R::Menu, W::Scope},
    {"Time_GS", "0.2us", "SpeedButton32", R::Group, W::Scope},
    {"Time_GS", "0.1us", "SpeedButton33", R::Group, W::Scope},
    {"Time_GS", "0.05us", "SpeedButton30", R::Group, W::Scope},
    {"Time_GS", "0.02us", "SpeedButton31", R::Group, W::Scope},
    {"Trigger", "On", "SpeedButton7", R::Group, W::Scope},
    {"Trigger", "Off", "SpeedButton8", R::Group, W::Scope},
    {"Trigger", "CH1", "SpeedButton3", R::Group, W::Scope},
    {"Trigger", "CH2", "SpeedButton4", R::Group, W::Scope},
    {"Trigger", "Ext", "SpeedButton_ext", R::Group, W::Scope},
    {"Trigger", "Up", "SpeedButton5", R::Group, W::Scope},
    {"Trigger", "Down", "SpeedButton6", R::Group, W::Scope},
    {"Trigger", "Position", "TrackBar3", R::Track, W::Scope, 0, 255},
    {"Trigger", "HF_Reject", "HFReject1", R::Menu, W::Scope},
    {"Device", "Scope", "", R::Device, W::Scope},
    {"Device", "FFT", "", R::Device, W::Scope},
    {"Device", "Recorder", "", R::Device, W::Scope},
    {"Device", "Generator", "", R::Device, W::Scope},
    {"Freq", "1MHz", "SpeedButton2", R::Group, W::Generator},
    {"Freq", "100kHz", "SpeedButton3", R::Group, W::Generator},
    {"Freq", "10kHz", "SpeedButton4", R::Group, W::Generator},
    {"Freq", "1kHz", "SpeedButton9", R::Group, W::Generator},
    {"Freq", "100Hz", "SpeedButton5", R::Group, W::Generator},
    {"Freq", "10Hz", "SpeedButton6", R::Group, W::Generator},
    {"Freq", "1Hz", "SpeedButton7", R::Group, W::Generator},
    {"Freq", "0.1Hz", "SpeedButton8", R::Group, W::Generator},
    {"Wave", "Sine", "SpeedButton10", R::Function, W::Generator},
    {"Wave", "Square", "SpeedButton11", R::Function, W::Generator},
    {"Wave", "Triangle", "SpeedButton12", R::Function, W::Generator},
    {"Signal", "Offset", "TrackBar2", R::Track, W::Generator, 0, 255},
    {"Signal", "Symmetry", "TrackBar4", R::Track, W::Generator, 10, 90},
    {"Signal", "Frequency", "", R::Real, W::Generator},
    {"Signal", "Amplitude", "", R::Real, W::Generator},
};

#undef CH_KEYS

QString sectionOf(const SetupKey &k) { return QString::fromLatin1(k.section); }
QString keyOf(const SetupKey &k) { return QString::fromLatin1(k.key); }

// For pairs written out in this code: the pair must be in kKeys, since the result is dereferenced
// and Q_ASSERT checks it in debug builds only.
const SetupKey &keyAt(const char *section, const char *key)
{
    const SetupKey *k = findSetupKey(QString::fromLatin1(section), QString::fromLatin1(key));
    Q_ASSERT(k);
    return *k;
}

// Applies the recall rules to every key of the given sections, in order.
class Recall
{
public:
    // Both arguments are kept as references and must outlive this object.
    Recall(const rt::ProfileEdit &file, SetupBinding &binding)
        : m_file(file), m_binding(binding)
    {}

    // Works in three passes per section: note which Function buttons are down, apply every key,
    // then handle a group that ended with none down.
    void sections(std::initializer_list<const char *> names)
    {
        for (const char *name : names) {
            // The comparison is case-sensitive, unlike findSetupKey, so the names passed in must
            // be spelled as in the table.
            const auto inSection = [name](const SetupKey &k) { return qstrcmp(k.section, name) == 0; };
            // A waveform button may be left up with none of its group down:
            // it is released as by hand, so the output goes off with it.
            std::vector<const SetupKey *> wasDown;
            // Collected before the keys are applied, because apply() overwrites the flags.
            for (const SetupKey &k : setupKeys())
                if (inSection(k) && k.rule == R::Function && m_binding.connected(k.window) && m_binding.flag(k))
                    wasDown.push_back(&k);
            for (const SetupKey &k : setupKeys())
                if (inSection(k))
                    apply(k);
            // If Sine was down and the file holds 0 for all three waves, none is down now and
            // run() is called for Sine, the one released. Sections without Function keys also come
            // out as "none down", but their wasDown is empty and nothing happens.
            const bool noneDown = std::none_of(setupKeys().begin(), setupKeys().end(), [&](const SetupKey &k) {
                return inSection(k) && k.rule == R::Function && m_binding.flag(k);
            });
            if (noneDown)
                for (const SetupKey *k : wasDown)
                    m_binding.run(*k);
        }
    }

    // A missing key or a text that is no integer keeps `current`; otherwise any number but 0 means
    // on, so "2" is on.
    bool stored(const SetupKey &k, bool current) const
    {
        const auto v = m_file.value(sectionOf(k), keyOf(k));
        if (!v)
            return current;
        const auto n = parseSetupInteger(*v);
        return n ? *n != 0 : current;
    }

    // Unlike the panel keys, an absent device key counts as off and not as the present state.
    bool device(const char *key) const { return stored(keyAt("Device", key), false); }

    void apply(const SetupKey &k)
    {
        // Without its window a control cannot be asked or set, so the key is passed over.
        if (!m_binding.connected(k.window))
            return;
        switch (k.rule) {
        // Runs only on a difference, with the flag flipped first so that run() finds the new
        // state.
        case R::Toggle: {
            const bool current = m_binding.flag(k);
            if (stored(k, current) != current) {
                m_binding.setFlag(k, !current);
                m_binding.run(k);
            }
            break;
        }
        // A button that is down is run even if it was down before, so its setting is applied
        // afresh; one that is up is only set. The flag is read back after setting, so the
        // binding's own state decides.
        case R::Group:
        case R::Function:
            m_binding.setFlag(k, stored(k, m_binding.flag(k)));
            if (m_binding.flag(k))
                m_binding.run(k);
            break;
        // The flag is only compared, not set: the change of state is left to run(), unlike for
        // Toggle.
        case R::Menu: {
            const bool current = m_binding.flag(k);
            if (stored(k, current) != current)
                m_binding.run(k);
            break;
        }
        // Always set and run, even when the value stays the same. The limits come from the table:
        // 300 for the trigger "Position" becomes 255, and 5 for "Symmetry" becomes 10.
        case R::Track: {
            const int current = m_binding.position(k);
            const auto v = m_file.value(sectionOf(k), keyOf(k));
            const int wanted = v ? parseSetupInteger(*v).value_or(current) : current;
            m_binding.setPosition(k, std::clamp(wanted, k.minimum, k.maximum));
            m_binding.run(k);
            break;
        }
        // Only shows the button as stored; run() is not called for these.
        case R::Range:
            m_binding.setFlag(k, stored(k, m_binding.flag(k)));
            break;
        // Nothing to do here: recallSetup reads these itself through device() and real().
        case R::Device:
        case R::Real:
            break;
        }
    }

    // A missing key gives the fallback silently, while an unreadable text gives it and adds a line
    // to the errors. The recall goes on in both cases.
    double real(const char *key, double fallback)
    {
        const auto v = m_file.value(QStringLiteral("Signal"), QString::fromLatin1(key));
        if (!v)
            return fallback;
        if (const auto d = parseSetupReal(*v))
            return *d;
        m_errors << QStringLiteral("'%1' is not a valid floating point value").arg(*v);
        return fallback;
    }

    QStringList errors() const { return m_errors; }

private:
    const rt::ProfileEdit &m_file;
    SetupBinding &m_binding;
    QStringList m_errors;
};

} // namespace

std::span<const SetupKey> setupKeys()
{
    return kKeys;
}

// Case is ignored in both names, and the first match wins. Null means the pair is not in the
// table, so callers have to test for it.
const SetupKey *findSetupKey(const QString &section, const QString &key)
{
    for (const SetupKey &k : kKeys)
        if (section.compare(QLatin1String(k.section), Qt::CaseInsensitive) == 0
            && key.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// Writes up to 15 significant digits with "." as the decimal point, in a form parseSetupReal reads
// back. Values from 1e-5 up to below 1e15 are written plainly, others with an exponent.
QString formatSetupReal(double value)
{
    // Infinity and NaN become "0", because parseSetupReal would reject them on recall.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const double a = std::fabs(value);
    if (a != 0 && (a < 1e-5 || a >= 1e15)) {
        // "1.5E-6": mantissa without trailing zeros, exponent as it stands.
        QString text = QString::number(value, 'E', 14);
        // For 0.0000015 the text is "1.50000000000000E-06", split into "1.50000000000000" and
        // "-06"; the steps below reduce these to "1.5" and "6" and join them as "1.5E-6".
        const qsizetype e = text.indexOf(QLatin1Char('E'));
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        while (mantissa.contains(QLatin1Char('.')) && mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        // When all decimals were zeros the point is left over: "2." becomes "2".
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
        const bool negative = exponent.startsWith(QLatin1Char('-'));
        // The exponent always carries a sign, which is dropped here and put back in the return.
        exponent.remove(0, 1);
        // Stops at one digit, so an exponent of zero would still be written.
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        return mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QStringLiteral("+")) + exponent;
    }
    // QString::number ignores the locale: always ".".
    QString text = QString::number(value, 'f', std::max(0, 14 - static_cast<int>(std::floor(std::log10(a > 0 ? a : 1)))));
    // The decimals follow the size of the number: 1000 has a log10 of 3, hence 11 decimals, and
    // "1000.00000000000" is cut to "1000". From 1e14 on there are no decimals and no point, and
    // the test keeps the zeros of the whole number from being cut.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A negative zero loses its sign.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

std::optional<double> parseSetupReal(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);   // C locale
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Reads decimal, or hexadecimal after "0x". An empty text, a fraction such as "1.5" or a number
// beyond int gives nothing, which the callers take as "leave as it is".
std::optional<int> parseSetupInteger(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    if (t.size() > 2 && t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const qulonglong v = t.mid(2).toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFull)
            return std::nullopt;
        // Hexadecimal is taken as a 32-bit pattern, so "0xFFFFFFFF" is -1, while nine significant
        // digits are refused above.
        return static_cast<int>(static_cast<unsigned int>(v));
    }
    const int v = t.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Returns false when the file cannot be written. `error` may be null and is touched only in that
// case.
bool saveSetup(const QString &path, const SetupBinding &binding, QString *error)
{
    rt::ProfileEdit file(path);
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // A connected generator counts only once it is created; connected() is asked first, so
    // genCreated() is not called without one.
    const bool generator = binding.connected(W::Generator) && binding.genCreated();
    for (const SetupKey &k : kKeys) {
        // The Device rows belong to the scope window, so they are written even without a recorder
        // or generator, whose state is then 0.
        if (!binding.connected(k.window) || (k.window == W::Generator && !generator))
            continue;
        QString value;
        switch (k.rule) {
        case R::Track:
            value = QString::number(binding.position(k));
            break;
        // The final else stands for "Generator", the one key left; a further Device row in the
        // table would need a branch of its own.
        case R::Device:
            if (qstrcmp(k.key, "Scope") == 0)
                value = flag(binding.scopeVisible());
            else if (qstrcmp(k.key, "FFT") == 0)
                value = flag(binding.spectrumMode());
            else if (qstrcmp(k.key, "Recorder") == 0)
                value = flag(binding.connected(W::Recorder) && binding.recorderVisible());
            else
                value = flag(generator);
            break;
        // The table has two Real rows, so whatever is not "Frequency" is the amplitude.
        case R::Real:
            value = formatSetupReal(qstrcmp(k.key, "Frequency") == 0 ? binding.genFrequency()
                                                                      : binding.genAmplitude());
            break;
        // Toggle, Group, Function, Menu and Range all end here. The binding is asked for
        // savedFlag, not the flag that Recall compares with, so it can report a state for the file
        // that differs from the control's present one.
        default:
            value = flag(binding.savedFlag(k));
        }
        file.setValue(sectionOf(k), keyOf(k), value);
    }
    if (file.commit())
        return true;
    if (error)
        *error = QStringLiteral("Unable to write to %1").arg(path);
    return false;
}

// The returned list holds one line for each generator value that could not be read, and is empty
// when there was none. Settings are applied as they are reached, so an error does not undo what
// came before it.
QStringList recallSetup(const QString &path, SetupBinding &b)
{
    const rt::ProfileEdit file(path);
    Recall recall(file, b);
    const bool recorder = b.connected(W::Recorder);

    // The scope has to be in its time mode before its sections are applied; with the recorder on
    // the screen this goes through a step of its own.
    b.step(recorder && b.recorderVisible() ? SetupStep::RecorderScope : SetupStep::ScopeMode);
    recall.sections({"Interpolation", "CH1", "CH2", "Time", "Trigger", "DSO_Markers", "Math", "View"});
    if (recorder) {
        // The recorder is brought up for its own sections whatever the file says about it;
        // "Device" is consulted near the end.
        b.step(SetupStep::ShowRecorder);
        recall.sections({"Rec_CH1", "Rec_CH2", "Rec_Time", "Rec_Markers"});
        b.step(SetupStep::RecClearPending);
        b.step(SetupStep::RecorderSpectrum);
    } else {
        // The FFT sections below are applied in spectrum mode, entered from the recorder or, as
        // here, directly.
        b.step(SetupStep::SpectrumMode);
    }
    recall.sections({"FFT", "FFT_Lin_Log", "FFT_Zoom", "FFT_Window", "FFT_Options", "FFT_Markers"});
    if (recall.device("Scope"))
        b.step(SetupStep::ScopeModeDown);
    // Taken in every case, since "Time_GS" is applied in scope mode and the FFT sections have just
    // left it.
    b.step(SetupStep::ScopeMode);
    recall.sections({"Time_GS"});
    // Comes after the last scope section, so a setup saved in spectrum mode also ends in it;
    // otherwise the scope mode set above stays.
    if (recall.device("FFT"))
        b.step(SetupStep::SpectrumMode);
    if (recorder && recall.device("Recorder"))
        b.step(SetupStep::ShowRecorder);
    b.step(SetupStep::ScopeClearPending);
    // A generator saved as off, or with no entry, is neither shown nor changed, and its stored
    // values are not even parsed.
    if (b.connected(W::Generator) && recall.device("Generator")) {
        b.step(SetupStep::ShowGenerator);
        recall.sections({"Freq", "Wave"});
        // Both numbers are read before setGenerator, which takes them in one call; 1000 and 1
        // stand in for missing or unreadable ones.
        const double frequency = recall.real("Frequency", 1000);
        const double amplitude = recall.real("Amplitude", 1);
        b.setGenerator(frequency, 0, amplitude);
        // "Signal" is not run through sections() because it mixes Real and Track rows. The two
        // tracks are applied one by one after the numbers, and ApplyGenerator comes last, when all
        // values are set.
        recall.apply(keyAt("Signal", "Offset"));
        recall.apply(keyAt("Signal", "Symmetry"));
        b.step(SetupStep::ApplyGenerator);
    }
    return recall.errors();
}

} // namespace scope
