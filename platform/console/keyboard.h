#pragma once
// Pending-key test and the one-second pauses of the server.
namespace platform {

// True when standard input is a terminal with a key waiting (the key is
// consumed). Always false when standard input is not a terminal.
bool KeyPending();

// Waits up to `seconds` for a key press on a terminal; returns at once when
// standard input is not a terminal (nobody could read the warning).
void PauseForKey(double seconds = 1.0);

}  // namespace platform
