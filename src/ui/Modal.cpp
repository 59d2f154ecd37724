#include "ui/Modal.h"

#include "ui/QuitWatch.h"

namespace volten::ui {

Closed RunModal(QDialog& dialog, const ModalHooks& hooks) {
    bool quitting = false;
    {
        QuitWatch watch([&] {
            quitting = true;
            if (hooks.programEnding) hooks.programEnding();
        });
        dialog.exec();
    }
    // A loop ended under a dialog still shown was ended by the program
    // (QCoreApplication::exit), not by a close.
    const Closed how = quitting || dialog.isVisible() ? Closed::ByProgramEnd : Closed::ByUser;
    if (how == Closed::ByProgramEnd) dialog.hide();
    if (hooks.store) hooks.store(how);
    return how;
}

}  // namespace volten::ui
