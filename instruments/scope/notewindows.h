#pragma once

// The "Add Text" windows as the oscilloscope window calls them: its note
// drawn on the screen, the window shown, both note windows docked.

struct ScopeEntryPoints;
struct InstrumentGlobals;
class TForm1;
class TForm_9;

void connectNoteWindows(ScopeEntryPoints &entries, InstrumentGlobals &g, TForm1 &form, TForm_9 &note);
