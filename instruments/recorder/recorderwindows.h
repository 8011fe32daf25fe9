#pragma once

// The transient recorder's windows and their connection to the oscilloscope:
// the recorder window (hidden until the scope hands the screen over) and the
// side windows it uses. RecorderWindows owns them and connects the scope's
// recorder entry points; the program and the tests share it. Made after the
// scope window's creation, whose reset would otherwise undo it.

#include "recordersetup.h"
#include "tform1_rec.h"

#include "common/previewform.h"
#include "common/tform_9.h"

#include <QPrinter>

#include <memory>

struct InstrumentGlobals;
struct ScopeEntryPoints;
class PortDriver;
class ScopeDialogs;
class ScopeHardware;
class TForm1;
class TAboutBox;

// The recorder's print preview: smaller sheets, 20 % margins in landscape.
PreviewParams recorderPreviewParams();

class RecorderWindows
{
public:
    RecorderWindows(InstrumentGlobals &g, PortDriver &driver, ScopeHardware &hw, ScopeDialogs &dialogs,
                    TForm1 &scope, ScopeEntryPoints &entries);
    ~RecorderWindows();

    TForm1_rec recorder;
    // The recorder's "Add Text" window (Form_9rec), one pixel taller than the
    // scope's.
    TForm_9 note;
    QPrinter printer;
    std::unique_ptr<TAboutBox> about;
    RecorderSetupBinding setup{recorder};

private:
    InstrumentGlobals &m_g;
    ScopeEntryPoints &m_entries;
    TForm1 &m_scope;
};
