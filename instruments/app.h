#pragma once

// Starts benchscope and runs it until its oscilloscope window closes.
int benchscopeMain(int argc, char **argv);
