#pragma once

// Starts DMX_Showdeck and runs it until its main window closes.
int showdeckMain(int argc, char **argv);
