#pragma once
// The program's identity, shared by the store, the desktop logic and the configuration.

namespace mossfern {

// Names the data folder, the single-instance lock and the hand-over socket.
inline constexpr const char* kAppIdentifier = "com.nimbrel.mossfern";

// The one window, looked up by this label by the shell, the tray and the page's permissions.
inline constexpr const char* kMainWindowLabel = "main";

}  // namespace mossfern
