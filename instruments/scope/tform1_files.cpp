// The scope window's set-up and data files: the File menu items and the
// binding of its controls to the set-up keys.

#include "tform1.h"

#include "dsodatafile.h"
#include "globals.h"
#include "setupfile.h"

#include "common/tform_9.h"
#include "runtime/textfile.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// Saves and recalls settings, writes the current samples to a text file and builds the File and
// Edit menus. A menu handler asks for ownership, gets a path from a dialog and passes it to the
// method that does the work. For settings that method makes a ScopeSetupBinding, through which
// scope::saveSetup() and scope::recallSetup() read or operate the controls key by key. The binding
// finds the scope's own control for a key, or forwards the key to the generator's or recorder's
// binding when that window has connected one.
FileQuestion setupQuestion(const QString &caption)
{
    FileQuestion q;
    q.caption = caption;
    // Worked out at each call, so the folder follows the program's current directory.
    q.folder = QDir::current().filePath(QStringLiteral("data"));
    q.filter = QStringLiteral("Setup file (*.set);;All files (*.*)");
    q.defaultSuffix = QStringLiteral("set");
    q.fileName = QStringLiteral("*.set");
    return q;
}

// These are key names in the set-up file, and a name's place is the row in VoltsCh1 and VoltsCh2:
// "0.5V" is row 4. Reordering them would make a recall press the wrong range.
const char *const kVoltsRows[] = {"5mV", "15mV", "50mV", "0.15V", "0.5V", "1.5V", "5V", "15V"};

} // namespace

// The scope's own controls by key; the generator's and the recorder's keys
// go to the bindings their windows connect.
class ScopeSetupBinding : public scope::SetupBinding
{
public:
    // Keeps only a reference to the window, so a binding must not outlive it; the callers make one
    // on the stack for each save or recall.
    explicit ScopeSetupBinding(TForm1 &f)
        : m_f(f)
    {}

    // The recall drives both instruments until it has applied the file.
    QStringList recall(const QString &path)
    {
        // Ownership lasts as long as this object and is released on each way out of the method,
        // after the list of errors has been made.
        const Ownership::Run recall(m_f.m_g.Owners, RecallKey{}, Ownership::Both);
        return scope::recallSetup(path, *this);
    }

    // What a key operates: a button, a menu item, or a slider with the function to call after it
    // is set. At most one of the three pointers is set. A Control with none set means that the key
    // has no control here, and the methods below then read false or 0 and write nothing.
    struct Control
    {
        Control() = default;
        // Not explicit, so control() can return a plain pointer in braces; a null pointer gives an
        // empty Control.
        Control(SpeedButton *b) : button(b) {}
        Control(QAction *a) : item(a) {}
        Control(QSlider *s, std::function<void()> f) : bar(s), change(std::move(f)) {}
        SpeedButton *button = nullptr;
        QAction *item = nullptr;
        QSlider *bar = nullptr;
        std::function<void()> change;
    };

    // Finds the control by section first and then by key. Buttons are found by caption, by place
    // in a list or by name, whichever suits the section, and menu items through the table at the
    // end.
    Control control(const scope::SetupKey &k) const
    {
        const QString section = QLatin1String(k.section);
        const QString key = QLatin1String(k.key);
        const auto byCaption = [&](const std::vector<SpeedButton *> &buttons) {
            // The lists may hold null entries, so each one is tested before its text is read. The
            // key must equal the caption exactly.
            for (SpeedButton *b : buttons)
                if (b && b->text() == key)
                    return Control(b);
            return Control();
        };
        // The key is not looked at: whatever stands in this section means the one button.
        if (section == QLatin1String("Interpolation"))
            return {m_f.SpeedButton005us};
        if (section == QLatin1String("CH1") || section == QLatin1String("CH2")) {
            const bool one = section == QLatin1String("CH1");
            if (key == QLatin1String("On"))
                return {one ? m_f.CH1on : m_f.CH2on};
            if (key == QLatin1String("AC"))
                return {one ? m_f.SpeedButton_ac1 : m_f.SpeedButton__ac2};
            if (key == QLatin1String("DC"))
                return {one ? m_f.SpeedButton_dc1 : m_f.SpeedButton_dc2};
            if (key == QLatin1String("GND"))
                return {one ? m_f.SpeedButton_gnd1 : m_f.SpeedButton_gnd2};
            if (key == QLatin1String("Position")) {
                // The function passes RecallKey, so positionChange() asks mayWrite() for the
                // recall, which holds the ownership at that time, and not for the user.
                if (one)
                    return Control(m_f.TrackBar1, [this] { m_f.positionChange(1, RecallKey{}); });
                return Control(m_f.TrackBar2, [this] { m_f.positionChange(2, RecallKey{}); });
            }
            const auto &volts = one ? m_f.VoltsCh1 : m_f.VoltsCh2;
            // Bounded by both lists, so a window with fewer buttons than names is not read past
            // its end.
            for (size_t row = 0; row < std::size(kVoltsRows) && row < volts.size(); ++row)
                if (key == QLatin1String(kVoltsRows[row]))
                    return {volts[row]};
            return {};
        }
        if (section == QLatin1String("Time"))
            return byCaption(m_f.TimeDivButtons);
        if (section == QLatin1String("FFT"))
            return byCaption(m_f.RangeButtons);
        if (section == QLatin1String("Time_GS")) {
            // By position: the buttons read ".05us" and ".02us".
            const int i = QStringList({"0.2us", "0.1us", "0.05us", "0.02us"}).indexOf(key);
            // An unknown key has index -1 and gives an empty Control. "0.05us" has index 2 and so
            // means GsButtons[2], whatever its caption reads.
            return Control(i >= 0 && i < static_cast<int>(m_f.GsButtons.size()) ? m_f.GsButtons[i] : nullptr);
        }
        // Only "Lin" is compared; any other key in this section means the Log button.
        if (section == QLatin1String("FFT_Lin_Log"))
            return {key == QLatin1String("Lin") ? m_f.SpeedButtonLin : m_f.SpeedButtonLog};
        if (section == QLatin1String("FFT_Zoom")) {
            const int i = QStringList({"x1", "x2", "x4", "x8"}).indexOf(key);
            return {i >= 0 && i < static_cast<int>(m_f.ZoomButtons.size()) ? m_f.ZoomButtons[i] : nullptr};
        }
        if (section == QLatin1String("Trigger")) {
            if (key == QLatin1String("Position"))
                return Control(m_f.TrackBar3, [this] { m_f.triggerLevel(RecallKey{}); });
            if (key == QLatin1String("HF_Reject"))
                return Control(m_f.HFReject1);
            // Runs parallel to the list of names below, and the two must be changed together:
            // "Ext" is index 4, which is SpeedButton_ext.
            SpeedButton *const buttons[] = {m_f.SpeedButton7, m_f.SpeedButton8, m_f.SpeedButton3, m_f.SpeedButton4,
                                            m_f.SpeedButton_ext, m_f.SpeedButton5, m_f.SpeedButton6};
            const int i = QStringList({"On", "Off", "CH1", "CH2", "Ext", "Up", "Down"}).indexOf(key);
            return {i >= 0 ? buttons[i] : nullptr};
        }
        // The names are section and key joined by '/', as built in id below: section "Math" with
        // key "XY_Plot" finds XYplot1. The whole name has to match, since Markers_1 occurs in two
        // sections.
        const std::pair<const char *, QAction *> items[] = {
            {"DSO_Markers/Markers_1", m_f.Markers1},     {"FFT_Markers/Markers_1", m_f.MarkersFFT1},
            {"FFT_Markers/Markers_2", m_f.MarkersFFTdBf1}, {"Math/CH1+CH2", m_f.CH1CH21},
            {"Math/CH1-CH2", m_f.CH1CH22},               {"Math/XY_Plot", m_f.XYplot1},
            {"Math/CH2_Invert", m_f.InvertCH21},         {"View/RMS_Value", m_f.RMScalculation1},
            {"View/dBm_Value", m_f.dBmValue1},           {"View/Sample_Rate", m_f.SampleRate1},
            {"FFT_Window/Rectangle", m_f.Rectangle1},    {"FFT_Window/Bartlett", m_f.Bartlett1},
            {"FFT_Window/Hamming", m_f.Hamming1},        {"FFT_Window/Hanning", m_f.Hanning1},
            {"FFT_Window/Blackman", m_f.Blackman1},      {"FFT_Options/Maximum", m_f.Maximum1},
            {"FFT_Options/Average", m_f.Average1}};
        const QString id = section + QLatin1Char('/') + key;
        for (const auto &[name, item] : items)
            if (id == QLatin1String(name))
                return Control(item);
        return {};
    }

    // The window whose keys these are, nullptr for the scope's own.
    scope::SetupWindowKeys *peer(const scope::SetupKey &k) const
    {
        switch (k.window) {
        case scope::SetupWindow::Generator:
            return m_f.GeneratorSetupKeys;
        case scope::SetupWindow::Recorder:
            return m_f.RecorderSetupKeys;
        case scope::SetupWindow::Scope:
            break;
        }
        // Reached for the scope's own keys. A window that is not connected gives nullptr as well,
        // and the callers then go on to control(); connected() tells the two cases apart.
        return nullptr;
    }

    bool connected(scope::SetupWindow w) const override
    {
        switch (w) {
        case scope::SetupWindow::Generator:
            return m_f.GeneratorSetupKeys != nullptr;
        case scope::SetupWindow::Recorder:
            return m_f.RecorderSetupKeys != nullptr;
        case scope::SetupWindow::Scope:
            break;
        }
        // The scope's own keys can always be served, as the binding cannot exist without the
        // window.
        return true;
    }
    bool flag(const scope::SetupKey &k) const override
    {
        if (const auto *p = peer(k))
            return p->flag(k);
        const Control c = control(k);
        // A button counts as set when it is down and a menu item when it is ticked. A slider or an
        // unknown key reads false.
        return c.button ? c.button->isDown() : c.item && c.item->isChecked();
    }
    bool savedFlag(const scope::SetupKey &k) const override
    {
        // The spectrum shows one channel; the scope's are kept for the
        // return to scope mode, where a recall reads them.
        const bool one = qstrcmp(k.section, "CH1") == 0;
        // In spectrum mode the buttons of CH1 and CH2 are always opposite, so saving them as they
        // stand would lose a scope set-up with both channels on.
        if (m_f.m_g.SpectrumMode && qstrcmp(k.key, "On") == 0 && (one || qstrcmp(k.section, "CH2") == 0))
            return m_f.m_engine.FftChannelsSaved[one ? 0 : 1];
        return flag(k);
    }
    // Only puts a button down or up and runs no handler; that is left to run(). Menu items are not
    // changed here, so for them the call does nothing.
    void setFlag(const scope::SetupKey &k, bool down) override
    {
        if (auto *p = peer(k))
            p->setFlag(k, down);
        else if (const Control c = control(k); c.button)
            c.button->setDown(down);
    }
    int position(const scope::SetupKey &k) const override
    {
        if (const auto *p = peer(k))
            return p->position(k);
        const Control c = control(k);
        // 0 is also the answer for a key without a slider.
        return c.bar ? c.bar->value() : 0;
    }
    void setPosition(const scope::SetupKey &k, int value) override
    {
        if (auto *p = peer(k)) {
            p->setPosition(k, value);
            return;
        }
        // The handler runs once, from the recall, not from the slider.
        if (const Control c = control(k); c.bar) {
            const QSignalBlocker block(c.bar);
            c.bar->setValue(value);
        }
    }
    void run(const scope::SetupKey &k) override
    {
        if (auto *p = peer(k)) {
            p->run(k);
            return;
        }
        const Control c = control(k);
        // The handler runs in the recall's name, so the ownership check lets it through while the
        // recall holds both instruments.
        if (c.button)
            m_f.runAs(c.button, RecallKey{});
        else if (c.item)
            c.item->trigger();
        else if (c.change)
            c.change();
    }
    // Carries out the steps that are not a single key. Those of the other windows are forwarded
    // and dropped without a word when the window is not connected.
    void step(scope::SetupStep s) override
    {
        using S = scope::SetupStep;
        switch (s) {
        case S::ScopeMode:
            m_f.oscilloscopeModeClick(RecallKey{});
            break;
        case S::ScopeModeDown:
            // Only the button: unlike ScopeMode above, this step does not run the mode's handler.
            m_f.SpeedButton22->setDown(true);
            break;
        case S::SpectrumMode:
            m_f.SpectrumButton->setDown(true);
            m_f.spectrumModeClick(RecallKey{});
            break;
        case S::ScopeClearPending:
            // Only asks for the clearing; it takes effect at a later redraw.
            m_f.m_g.ScopeClearPending = true;
            break;
        case S::ShowGenerator:
            m_f.SpeedButton25Click();
            break;
        case S::ApplyGenerator:
            if (m_f.GeneratorSetupKeys)
                m_f.GeneratorSetupKeys->step(s);
            break;
        case S::ShowRecorder:
            // The first is the walk through the recorder's settings, which
            // comes straight back to the scope.
            m_f.showRecorder(!m_walked);
            // Set after the call, so the first ShowRecorder passes true and those that follow pass
            // false.
            m_walked = true;
            break;
        case S::RecorderScope:
        case S::RecClearPending:
        case S::RecorderSpectrum:
            if (m_f.RecorderSetupKeys)
                m_f.RecorderSetupKeys->step(s);
            break;
        }
    }
    bool scopeVisible() const override { return m_f.isVisible(); }
    bool spectrumMode() const override { return m_f.m_g.SpectrumMode; }
    bool recorderVisible() const override { return m_f.RecorderSetupKeys && m_f.RecorderSetupKeys->visible(); }
    bool genCreated() const override
    {
        // GenCreated alone is not enough: the window must have connected its keys and report
        // itself created too.
        return m_f.m_g.GenCreated && m_f.GeneratorSetupKeys && m_f.GeneratorSetupKeys->created();
    }
    double genFrequency() const override
    {
        // Without a generator window the frequency reads 1000 and the amplitude 1, so the caller
        // gets usable numbers and not zeros.
        return m_f.GeneratorSetupKeys ? m_f.GeneratorSetupKeys->frequency() : 1000;
    }
    double genAmplitude() const override { return m_f.GeneratorSetupKeys ? m_f.GeneratorSetupKeys->amplitude() : 1; }
    void setGenerator(double frequency, double offset, double amplitude) override
    {
        if (m_f.GeneratorSetupKeys)
            m_f.GeneratorSetupKeys->setSignal(frequency, offset, amplitude);
    }

private:
    TForm1 &m_f;
    // Belongs to one binding. As recallSetupFrom() makes a new one, each recall walks through the
    // recorder again.
    bool m_walked = false;
};

void TForm1::buildFileMenu(QMenu *file)
{
    // aboutToShow comes before the menu opens, so File1Click() can still bring its items up to
    // date.
    connect(file, &QMenu::aboutToShow, this, [this] { File1Click(); });
    // Kept in a member, unlike the other items, so that it can be reached after the menu is built.
    SaveDSOData1 = file->addAction(QStringLiteral("Save DSO D&ata..."), this, [this] { SaveDSOData1Click(); });
    file->addAction(QStringLiteral("Save Settings..."), this, [this] { SaveSettings1Click(); });
    file->addAction(QStringLiteral("Recall Settings..."), this, [this] { RecallSettings1Click(); });
    file->addSeparator();
    file->addAction(QStringLiteral("&Open Image..."), this, [this] { OpenClick(); });
    file->addAction(QStringLiteral("&Save Image..."), this, [this] { SaveClick(); });
    file->addSeparator();
    file->addAction(QStringLiteral("&Print..."), this, [this] { Print1Click(); });
    file->addAction(QStringLiteral("P&rint Setup..."), this, [this] { PrintSetup1Click(); });
    file->addSeparator();
}

void TForm1::buildEditMenu(QMenuBar *bar)
{
    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    // Runs before each opening of the menu; Paste1 is the one item here kept in a member.
    connect(edit, &QMenu::aboutToShow, this, [this] { Edit2Click(); });
    QAction *copy = edit->addAction(QStringLiteral("&Copy"), this, [this] { Copy1Click(); });
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste1 = edit->addAction(QStringLiteral("&Paste"), this, [this] { Paste1Click(); });
    Paste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
}

bool TForm1::saveSetupTo(const QString &path)
{
    // Under a sweep, a sequence, a recall or a remote command the settings
    // are theirs, not the user's.
    if (ownerRefuses(Ownership::Both, QStringLiteral("Settings can be saved")))
        return false;
    // Made only after the ownership check, so a refused save never reads the controls.
    ScopeSetupBinding binding(*this);
    QString error;
    if (scope::saveSetup(path, binding, &error))
        return true;
    m_dialogs.message(error, QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Error, dialogAt(125, 200));
    return false;
}

void TForm1::recallSetupFrom(const QString &path)
{
    if (ownerRefuses(Ownership::Both, QStringLiteral("Settings can be recalled")))
        return;
    // The recall drives both instruments until it has applied the file.
    ScopeSetupBinding binding(*this);
    // recall() has returned, and given up the ownership, before the first message is shown. Each
    // error gets a message of its own.
    for (const QString &error : binding.recall(path))
        m_dialogs.message(error, QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Error, dialogAt(125, 200));
}

void TForm1::SaveSettings1Click()
{
    // Asked here to spare the user a useless file dialog. saveSetupTo() asks again, because a
    // sweep or a remote command may have started while the dialog was open.
    if (ownerRefuses(Ownership::Both, QStringLiteral("Settings can be saved")))
        return;
    const QString path = m_dialogs.saveFile(setupQuestion(QStringLiteral("Save As")));
    // An empty path means that no file was chosen, and nothing is done.
    if (!path.isEmpty())
        saveSetupTo(path);
}

void TForm1::RecallSettings1Click()
{
    // recallSetupFrom() repeats the question after the dialog, as with saving.
    if (ownerRefuses(Ownership::Both, QStringLiteral("Settings can be recalled")))
        return;
    const QString path = m_dialogs.openFile(setupQuestion(QStringLiteral("Open")));
    if (!path.isEmpty())
        recallSetupFrom(path);
}

bool TForm1::saveDsoDataTo(const QString &path)
{
    scope::DsoDataOut out;
    out.timeText = m_s.FileTimeText;
    out.ch1Text = m_s.FileVoltsCh1;
    out.ch2Text = m_s.FileVoltsCh2;
    out.zeroCh1 = m_g.ZeroCh1;
    out.zeroCh2 = m_g.ZeroCh2;
    // A pointer into the live record, not a copy; it is used only until writeDsoData() returns.
    out.samples = m_g.Samples.data();
    // The note goes with the data while it is on the screen.
    if (m_s.NoteShown && m_g.Form_9) {
        const QStringList lines = m_g.Form_9->lines();
        // A note without lines is left out of the file altogether.
        if (!lines.isEmpty())
            out.note = scope::DsoNote{lines, m_s.NoteX, m_s.NoteY, m_s.NoteTransparent};
    }
    if (rt::writeFileAtomic(path, scope::writeDsoData(out)))
        return true;
    m_dialogs.message(QStringLiteral("Unable to write to %1").arg(path), QStringLiteral("Oscilloscope"),
                      ScopeDialogs::Kind::Error, dialogAt(125, 200));
    return false;
}

void TForm1::SaveDSOData1Click()
{
    // Refused only when both hold: in demo mode without GsMode the samples can be saved.
    if (m_g.DemoMode && m_g.GsMode) {
        m_dialogs.message(QStringLiteral("This operation is not supported in the Demo Mode"),
                          QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Information, dialogAt(125, 200));
        return;
    }
    // Takes over the caption and the data folder; the filter, suffix and name are replaced below
    // to suit a text file.
    FileQuestion q = setupQuestion(QStringLiteral("Save As"));
    q.filter = QStringLiteral("Text file (*.txt);;All files (*.*)");
    q.defaultSuffix = QStringLiteral("txt");
    q.fileName = QStringLiteral("*.txt");
    q.askOverwrite = true;
    const QString path = m_dialogs.saveFile(q);
    if (!path.isEmpty())
        saveDsoDataTo(path);
}
