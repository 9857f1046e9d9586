// Private: the end of a session, for the application object. A termination signal (SIGTERM, SIGHUP,
// SIGINT) starts the main window's close procedure from the message loop, as its close box does; a
// second one while the first is still being handled (its question open) ends the process at once
// with exit code 1. One that was ignored when the program started (nohup) stays ignored. A session
// manager's request to save before the session ends (XSMP, through Qt's session management) asks
// the main window and the forms embedded in it whether they may close, where the manager lets the
// program ask the user; a refusal cancels the log-out.
#pragma once

namespace vcl::detail {

// From TApplication::Initialize, once: installs the signal handlers and the session handling.
void WatchEndOfSession();
// When the application object goes: the signals' former handlers come back.
void StopWatchingEndOfSession();

} // namespace vcl::detail
