// Reads a PNG file: its size as its header gives it, and its pixels as
// decoded by libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::testing {

struct PngImage {
  bool read = false;
  std::string error;
  std::uint32_t headerWidth = 0;  // from the IHDR chunk
  std::uint32_t headerHeight = 0;
  std::uint32_t width = 0;  // as decoded
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, row by row
};

PngImage readPng(const std::string& path);

}  // namespace vorn::testing
