#pragma once

#include <QString>

#include <functional>

// The path shortened until it fits maxWidth: the first remaining folder becomes
// "..." one folder per step (/a/b/c.qxd, /.../b/c.qxd, /.../c.qxd), then the root
// goes (.../c.qxd), then the bare file name, which is never cut.
QString shortenPath(const QString& path, int maxWidth, const std::function<int(const QString&)>& widthOf);
