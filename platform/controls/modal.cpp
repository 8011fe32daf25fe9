#include "modal.h"

#include "windowplace.h"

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
    // A dialog over its owner is placed by us, not by Qt: a window without
    // a frame that Qt places by itself may show elsewhere than where Qt then
    // takes it to be, and its drop-down lists open off their boxes. One
    // without an owner places itself.
    if (QWidget *owner = dialog.parentWidget())
        placeOver(&dialog, owner);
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
