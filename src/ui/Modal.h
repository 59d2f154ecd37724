#pragma once
// One way to run a dialog modally. The program can end under any dialog (the
// tray's exit item, SIGTERM, the session's end): the dialog learns it before
// the application closes its windows, and whatever the dialog stores is
// stored once, after its loop has ended, however it closed.
#include <QDialog>
#include <functional>

namespace volten::ui {

// How a dialog's modal run ended.
enum class Closed {
    ByUser,        // a button, the close box, Esc
    ByProgramEnd,  // the program ended under it (its windows closed, or the loop was ended)
};

struct ModalHooks {
    // The application is quitting: from now on a close of the dialog comes
    // from the program's end, not from the user (nobody is left to ask).
    std::function<void()> programEnding;
    // Runs once, after the dialog's loop has ended, however it closed. An
    // error it raises reaches the caller of RunModal.
    std::function<void(Closed)> store;
};

// Runs dialog modally until it closes or the program's end ends its loop,
// then the store; answers how the run ended.
Closed RunModal(QDialog& dialog, const ModalHooks& hooks = {});

}  // namespace volten::ui
