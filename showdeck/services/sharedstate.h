#pragma once

// The program's shared module: the few flags and values that the main
// window, the fixture library window and the message dialog share. Other
// parts of the program add their shared values here, keeping it small.

#include <QString>

#include <cstdint>
#include <vector>

struct SharedModule
{
    // Unsaved changes of the show. The library window keeps its own flag
    // (LibraryModified), so closing it never drops the show's changes.
    bool Modified = false;
    // Unsaved changes of the fixture in the library window.
    bool LibraryModified = false;

    // Answer of the last message dialog closed by a button (Yes/OK = true).
    bool MessageAnswer = false;
    // The next message goes into the dialog's scrolling text box.
    bool MessageUseTextBox = false;

    // The library window is being driven by code: its load does nothing.
    bool LibraryLoading = false;
    // A show is being opened or reset: the fader event does nothing.
    bool Loading = false;
    // A show is playing: New, Open, Save, Insert and Library refuse.
    bool Playing = false;
    // A wizard edits an existing item instead of adding one.
    bool EditMode = false;
    // Channel count of the fixture being edited or patched.
    int16_t FixtureChannelCount = 0;

    // The program's help file (set by the library window's load).
    QString HelpFile;

    // Per-fixture current colour picture of the preview, index = fixture.
    std::vector<int16_t> FixtureColor;
};

// The one instance for the whole run.
SharedModule &shared();
// Back to the start state (tests).
void resetShared();
