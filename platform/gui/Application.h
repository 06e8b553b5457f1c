#pragma once

// What both programs do around their QApplication.
namespace Application {

// Before the QApplication exists: on an X display, use the xcb platform.
void preparePlatform();
// After it exists: Qt's Japanese translations and the Windows font names.
void install();
// Whether X11 facilities can be used (the xcb platform is running).
bool isX11();

} // namespace Application
