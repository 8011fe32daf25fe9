#pragma once

#include <QDialog>

#include <functional>

namespace platform {

// Every window shown modally goes through runModal, so that tests can work
// the window (press its buttons) instead of waiting for a user.
// The script receives the dialog; when it returns, the call returns.
using ModalScript = std::function<void(QDialog &dialog)>;

// Shows the dialog modally and returns when it is hidden; with a script
// installed, runs the script instead of a modal loop.
void runModal(QDialog &dialog);

// Installs a script for the lifetime of this object (nested scopes stack).
class ScopedModalScript
{
public:
    explicit ScopedModalScript(ModalScript script);
    ~ScopedModalScript();
    ScopedModalScript(const ScopedModalScript &) = delete;
    ScopedModalScript &operator=(const ScopedModalScript &) = delete;

private:
    ModalScript m_previous;
};

} // namespace platform
