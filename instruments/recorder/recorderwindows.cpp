/*
 * Creates the recorder with its Add Text window, about box and printer, and connects them both
 * ways: the recorder reaches its side windows through hooks, and the scope reaches the recorder
 * through the entry points. The constructor runs the windows' creation first and fills in the
 * callbacks afterwards; the destructor takes the scope's callbacks and the global pointers back.
 * The callbacks hold the address of this object, so it has to stay where it was made, and the
 * dialogs, scope and entry points passed in have to outlive it.
 */
#include "recorderwindows.h"

#include "common/aboutbox.h"
#include "common/printing.h"
#include "common/scopeentrypoints.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "scope/tform1.h"

#include <QApplication>

PreviewParams recorderPreviewParams()
{
    PreviewParams p;
    p.landscapeWidth = 472;
    p.portraitWidth = 354;
    p.landscapeLeft = 10;
    p.portraitLeft = 64;
    p.landscapeMargin = 0.2;
    p.window = QSize(524, 547);
    p.imageWidth = 492;
    p.captionWidth = 301;
    return p;
}

// The recorder is declared before the note window and the set-up binding and is therefore built
// first; both are given parts of it while they are being initialised.
RecorderWindows::RecorderWindows(InstrumentGlobals &g, PortDriver &driver, ScopeHardware &hw, ScopeDialogs &dialogs,
                                 TForm1 &scope, ScopeEntryPoints &entries)
    : recorder(g, driver, hw, dialogs, entries, scope)
    , note(NoteFields{recorder.screen().state().note.shown, recorder.screen().state().note.x,
                      recorder.screen().state().note.y, recorder.screen().state().note.transparent},
           [this] { recorder.redrawNote(); }, 264, &recorder)
    , m_g(g)
    , m_entries(entries)
    , m_scope(scope)
{
    // The recorder enters itself in the globals here, whereas the note window is entered by hand
    // below.
    recorder.FormCreate();
    about = std::make_unique<TAboutBox>(QStringLiteral("Transient Recorder"), QStringLiteral("Transient Recorder"),
                                        QApplication::windowIcon(), &recorder);
    recorder.hooks.about = [this] { about->run(); };
    note.FormCreate();
    g.Form_9rec = &note;
    RecorderHooks &h = recorder.hooks;
    h.showNote = [this] { note.open(); };
    h.hideNote = [this] { note.hide(); };
    h.noteVisible = [this] { return note.isVisible(); };
    h.noteLines = [this] { return note.lines(); };
    // The flag passed along is not used; the lines are set first and then reported as placed.
    h.setNote = [this](const QStringList &lines, bool) {
        note.setLines(lines);
        note.notePlaced();
    };
    // The preview lives only for this call, but the printer is a member, so what printSetup
    // changes on it holds for the next preview.
    h.printPreview = [this, &dialogs](const QImage &picture) {
        TPreviewForm preview(printer, recorderPreviewParams(), &recorder);
        preview.setWindowTitle(QStringLiteral("Print Preview"));
        printing::connectPreview(preview, dialogs, QStringLiteral("Transient Recorder"),
                                 [this] { return recorder.pos() + QPoint(125, 200); });
        preview.SetPage(picture);
        preview.DrawPage();
        preview.run();
    };
    h.printSetup = [this] { printing::printSetup(printer, &recorder); };

    entries.recorderColors = [this](const std::array<uint32_t, 8> &colours, bool ok, bool defaults) {
        recorder.screen().state().colours = colours;
        recorder.Colors2Click(ok, defaults);
    };
    // The starting colours clear the picture at once; putsataanko() acts only on a pending clear,
    // so the flag goes up first. Colours chosen later go through Colors2Click() instead.
    entries.recorderStartColors = [this](const std::array<uint32_t, 8> &colours) {
        recorder.screen().state().colours = colours;
        recorder.screen().state().clearPending = true;
        recorder.putsataanko();
    };
    entries.recorderPosition = [this](int channel, int position) { recorder.setPosition(channel, position); };
    entries.recorderRefreshPositions = [this] { recorder.refreshPositions(); };
    entries.recorderApplyPanel = [this] { recorder.applyPanel(); };
    entries.recorderPlace = [this](const QRect &frame) { recorder.place(frame); };
    entries.recorderShow = [this] { recorder.showRecorder(); };
    entries.recorderDemoTables = [this] {
        recorder.tee_demo_taulut();
        recorder.tee_demo();
    };
    entries.recorderVisible = [this] { return recorder.isVisible(); };
    // The recorder answers first and leaves later: when recordQuestion() returns false,
    // leaveForQuit() is never registered and the recorder stays as it is.
    entries.recorderQuit = [this](QuitPlan &plan) {
        plan.ask([this](QuitPlan::Answer &answer) {
            if (!recorder.recordQuestion(answer))
                return false;
            answer.andThen([this] { recorder.leaveForQuit(); });
            return true;
        });
    };
    // The scope keeps only a pointer to the binding, which the destructor has to take back.
    scope.RecorderSetupKeys = &setup;
    // A recall shows the recorder as the scope's "Transient Recorder" does.
    setup.showRecorder = [&scope] { scope.SpeedButton27Click(); };
}

RecorderWindows::~RecorderWindows()
{
    // The global pointers are cleared only while they still point to these windows, so an entry
    // made by others is kept.
    if (m_g.Form1_rec == &recorder)
        m_g.Form1_rec = nullptr;
    if (m_g.Form_9rec == &note)
        m_g.Form_9rec = nullptr;
    // The scope may outlive these windows: its calls find nothing connected.
    m_entries.recorderColors = nullptr;
    m_entries.recorderStartColors = nullptr;
    m_entries.recorderPosition = nullptr;
    m_entries.recorderRefreshPositions = nullptr;
    m_entries.recorderApplyPanel = nullptr;
    m_entries.recorderPlace = nullptr;
    m_entries.recorderShow = nullptr;
    m_entries.recorderDemoTables = nullptr;
    m_entries.recorderVisible = nullptr;
    m_entries.recorderQuit = nullptr;
    if (m_scope.RecorderSetupKeys == &setup)
        m_scope.RecorderSetupKeys = nullptr;
}
