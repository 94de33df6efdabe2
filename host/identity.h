#pragma once
// The application's fixed identity; the product name and version are shared with the core.

#include "engine/version.h"

namespace vellumo::host {

inline constexpr const char* kAppName = vellumo::kProductName;
inline constexpr const char* kAppVersion = vellumo::kVersion;
// Reverse-domain identifier: names the per-user storage folders and the window class.
inline constexpr const char* kAppId = "app.vellumo.Vellumo";
inline constexpr const char* kWindowLabel = "main";
inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 820;
inline constexpr int kMinWindowWidth = 360;
inline constexpr int kMinWindowHeight = 560;

// The interface is served from vellumo://app/; nothing else is ever loaded.
inline constexpr const char* kScheme = "vellumo";
inline constexpr const char* kAuthority = "app";
inline constexpr const char* kOrigin = "vellumo://app";
inline constexpr const char* kStartPage = "/index.html";

// Shown when no window can be opened (no display, toolkit failure).
inline constexpr const char* kStartFailure = "the Vellumo window could not start";

}  // namespace vellumo::host
