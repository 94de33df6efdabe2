/*
 * Product name and version as compile-time constants.
 */
#pragma once

namespace vellumo {
inline constexpr const char* kProductName = "Vellumo";
inline constexpr const char* kVersion = "0.1.0";
}  // namespace vellumo
