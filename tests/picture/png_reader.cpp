#include "png_reader.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace vorn::testing {

namespace {

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

PngImage readPng(const std::string& path) {
  PngImage image;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The signature, then the IHDR chunk: length, type, width, height.
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    image.error = "not a PNG file: " + path;
    return image;
  }
  image.headerWidth = bigEndian(bytes, 16);
  image.headerHeight = bigEndian(bytes, 20);

  png_image decoded;
  std::memset(&decoded, 0, sizeof decoded);
  decoded.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&decoded, bytes.data(), bytes.size())) {
    image.error = decoded.message;
    return image;
  }
  decoded.format = PNG_FORMAT_RGB;
  image.rgb.resize(PNG_IMAGE_SIZE(decoded));
  if (!png_image_finish_read(&decoded, nullptr, image.rgb.data(), 0, nullptr)) {
    image.error = decoded.message;
    png_image_free(&decoded);
    return image;
  }
  image.width = decoded.width;
  image.height = decoded.height;
  image.read = true;
  return image;
}

}  // namespace vorn::testing
