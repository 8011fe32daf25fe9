#include "modal.h"

#include <utility>

namespace platform {

namespace {
ModalScript &currentScript()
{
    static ModalScript script;
    return script;
}
} // namespace

void runModal(QDialog &dialog)
{
    if (const ModalScript script = currentScript()) {
        dialog.setModal(true);
        dialog.show();
        script(dialog);
        return;
    }
    dialog.exec();
}

ScopedModalScript::ScopedModalScript(ModalScript script)
    : m_previous(std::exchange(currentScript(), std::move(script)))
{}

ScopedModalScript::~ScopedModalScript()
{
    currentScript() = std::move(m_previous);
}

} // namespace platform
