#pragma once
// The start's single-copy check, as both programs make it.
#include "app/SingleInstance.h"
#include "core/Prompts.h"

namespace volten {

// Takes the one-copy lock and tells the user what it found. Answers false
// when another copy of this user's runs in the session (this one is to end);
// a name held by another user lets this copy run all the same (nobody else
// can keep it from saving power), after saying that a second start goes
// unseen.
bool TakeSingleCopy(SingleInstance& instance, Prompts& prompts);

}  // namespace volten
