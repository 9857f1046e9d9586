// Start and end of the platform's modules: the Qt application, the application object and the
// registration of every vcl class with the class registry.
#pragma once

namespace vcl {

// Creates the Qt application (argc and argv must outlive it), the Application object and
// registers the layer's classes. Call once, before anything else of the layer, and before the
// program starts threads of its own: like Qt when it starts, it sets the C locale from the
// environment and changes the environment.
void InitPlatform(int& argc, char** argv);
// Destroys the Application object (and what it still owns), then the Qt application.
void DonePlatform();
// The platform is initialised.
bool PlatformInitialized();

} // namespace vcl
