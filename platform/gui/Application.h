#pragma once

struct xcb_connection_t;

// What both programs do around their QApplication.
namespace Application {

// Before the QApplication exists: on an X display, use the xcb platform.
void preparePlatform();
// After it exists: Qt's Japanese translations and the Windows font names.
void install();
// Whether X11 facilities can be used (the xcb platform is running).
bool isX11();
// Qt's own connection to the X server; none off X11.
xcb_connection_t* x11Connection();

} // namespace Application
