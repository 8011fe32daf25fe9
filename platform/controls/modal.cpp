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
    // A dialog without a frame over its owner is placed by us, not by Qt:
    // placed by Qt, it may show elsewhere than where Qt then takes it to be,
    // and its drop-down lists open off their boxes. The window manager
    // places a framed one and tells Qt; one without an owner places itself.
    QWidget *owner = dialog.parentWidget();
    if (owner && dialog.windowFlags().testFlag(Qt::FramelessWindowHint))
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
