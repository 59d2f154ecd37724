#pragma once
// TForm5 as a Win32 dialog, the task list editor: list mode shows the tasks
// of Task.dat in a report-view list with their check boxes; add and edit mode
// show the editing controls in its place. A thin face over TaskEditor, which
// holds the rows and the rules.
#include <windows.h>

#include "tasks/TaskEditor.h"

namespace volten {

// The "定 时 器" entry: the editor over owner, modal. Its rows are written
// when it closes (the close box, Esc; a file that cannot be written asks
// whether to close), and when the program ends under it (nothing asked).
void RunTaskEditor(HWND owner, TaskEditorPorts ports);

}  // namespace volten
