// The game keeps some state across scenes in statics (the profile, the language, the dialog
// stacks, ...). Tests that run the game put it back between tests, so that each test starts as
// a fresh process would, whatever ran before it in the same program.
#pragma once

namespace tovrik::test {

// Back to a fresh process: no profile, language, dialogs, scene history, input contexts, pointer
// capture, user data, visited packs or banner; the start-up hooks unset and nothing leaving the
// machine.
void ResetGameState();

// ResetGameState, then the start as the tests want it: the opening logos count as seen and the
// name dialog starts empty (the login name of the machine would be offered otherwise).
void PrepareFreshStart();

}  // namespace tovrik::test
