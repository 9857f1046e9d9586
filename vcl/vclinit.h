// Start and end of the platform's modules: the Qt application, the application object and the
// registration of every vcl class with the class registry.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace vcl {

// What the desktop knows the program by.
struct TProgramIdentity {
    // The reverse-DNS application id: the name of its desktop entry (without ".desktop"), by which
    // task bars and Wayland compositors match its windows to the entry, and of its icon in the
    // icon theme. Empty: none.
    std::string ApplicationId;
    // The window icon where the icon theme has none by that name: PNG files, one for each size.
    // Not owned; they must outlive the platform (pictures compiled into the program).
    std::vector<std::span<const unsigned char>> IconPictures;
};
// Call before InitPlatform, which gives every window that icon.
void SetProgramIdentity(TProgramIdentity AIdentity);

// Creates the Qt application (argc and argv must outlive it), the Application object and
// registers the layer's classes. Call once, before anything else of the layer, and before the
// program starts threads of its own: like Qt when it starts, it sets the C locale from the
// environment and changes the environment.
//
// Where both an X display and a Wayland compositor are named and the user chose no platform
// (QT_QPA_PLATFORM, -platform), X11 is tried first (it sets QT_QPA_PLATFORM to "xcb;wayland").
// When no platform starts (no display, a display with no server, an unknown platform), it prints
// one line on standard error that says why and ends the process with exit code 1. Without an
// installed font for Hangul it prints a warning, and goes on.
void InitPlatform(int& argc, char** argv);
// Destroys the Application object (and what it still owns), then the Qt application.
void DonePlatform();
// The platform is initialised.
bool PlatformInitialized();

} // namespace vcl
