#pragma once

#include <QIcon>

// The program's icon, drawn here: a scope screen with a trace on it.
QIcon programIcon();
