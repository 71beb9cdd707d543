/*
 * Turns pictures into JPEG and PNG bytes and back with libjpeg and libpng, and moves whole files
 * to and from memory. The JPEG half has two layers: inner functions that talk to libjpeg and leave
 * by longjmp on a fatal error, and outer ones that own the C++ buffers and log the message. A
 * whole picture is encoded through the row encoder, with a callback that hands over its rows. The
 * PNG half uses libpng's simplified API, which reports failure by return value.
 */
#include "engine/render/image_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <png.h>

#include "engine/core/log.h"

namespace eng {
namespace {

// The encoders index the pixels by size and channel count alone, so the buffer must match exactly:
// a 2 x 3 RGBA picture needs 2 * 3 * 4 = 24 bytes.
bool Valid(const Image& image) {
  return image.width > 0 && image.height > 0 && (image.channels == 3 || image.channels == 4) &&
         image.pixels.size() == std::size_t(image.width) * image.height * image.channels;
}

// libjpeg reports fatal errors through error_exit, which must not return:
// jump back to the call that started the work.
struct JpegError {
  // Must stay the first member: the error callback gets a pointer to this part and casts it to the
  // whole struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

// Swallows libjpeg's warnings and trace messages; a damaged picture that it can still decode
// passes without a log line.
void JpegSilence(j_common_ptr, int) {}

// Encodes into a buffer owned by libjpeg; returns false on an error. Kept free
// of C++ objects with destructors, since an error jumps out of it.
bool EncodeJpegRaw(int width, int height, int quality, const JpegRows& rows, std::uint8_t* scratch,
                   unsigned char** out, unsigned long* size, char* message) {
  jpeg_compress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegErrorExit;
  error.manager.emit_message = JpegSilence;
  // Set before the first call that can fail. A fatal error comes back here with 1; the text is
  // copied out because `error` ends with this frame.
  if (setjmp(error.jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", error.message);
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  // With *out null, libjpeg allocates the buffer itself with malloc; pointer and size are final
  // only after jpeg_finish_compress.
  jpeg_mem_dest(&info, out, size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space and reset the quality, so the order is colour space,
  // defaults, quality.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rows(static_cast<int>(info.next_scanline), scratch));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// The pixel buffer comes through a plain function pointer, so no vector lives in this frame, which
// an error may jump out of.
bool DecodeJpegRaw(const std::uint8_t* data, std::size_t length, int* width, int* height,
                   std::uint8_t* (*allocate)(void*, std::size_t), void* target, char* message) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegErrorExit;
  error.manager.emit_message = JpegSilence;
  if (setjmp(error.jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", error.message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
  jpeg_read_header(&info, TRUE);
  // jpeg_read_header picks a default output colour space, so RGB is asked for after it, and before
  // the start, which fixes the output size.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  const std::size_t pitch = std::size_t(info.output_width) * 3;
  std::uint8_t* pixels = allocate(target, pitch * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + info.output_scanline * pitch;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

std::uint8_t* AllocateInto(void* target, std::size_t size) {
  auto* pixels = static_cast<std::vector<std::uint8_t>*>(target);
  pixels->resize(size);
  return pixels->data();
}

}  // namespace

std::vector<std::uint8_t> EncodeJpegRows(int width, int height, const JpegRows& rows, int quality) {
  if (width <= 0 || height <= 0) {
    Log::Error("JPEG encoding: not a valid picture");
    return {};
  }
  // One row of scratch: the picture is never copied whole.
  std::vector<std::uint8_t> scratch(std::size_t(width) * 3);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  const bool ok = EncodeJpegRaw(width, height, quality, rows, scratch.data(), &out, &size, message);
  std::vector<std::uint8_t> bytes;
  if (ok && out) bytes.assign(out, out + size);
  // The buffer came from malloc inside libjpeg, hence free and not delete; free accepts null.
  std::free(out);
  if (!ok) Log::Error(std::string("JPEG encoding failed: ") + message);
  return bytes;
}

std::vector<std::uint8_t> EncodeJpeg(const Image& image, int quality) {
  if (!Valid(image)) {
    Log::Error("JPEG encoding: not a valid picture");
    return {};
  }
  const std::size_t pitch = std::size_t(image.width) * image.channels;
  return EncodeJpegRows(
      image.width, image.height,
      [&image, pitch](int y, std::uint8_t* scratch) -> const std::uint8_t* {
        const std::uint8_t* row = image.pixels.data() + std::size_t(y) * pitch;
        // RGB rows are handed over in place, RGBA rows are packed into scratch: pixel 2 moves from
        // bytes 8..10 to 6..8, and its alpha at 11 is dropped.
        if (image.channels == 3) return row;
        for (int x = 0; x < image.width; ++x) {
          scratch[x * 3] = row[x * 4];
          scratch[x * 3 + 1] = row[x * 4 + 1];
          scratch[x * 3 + 2] = row[x * 4 + 2];
        }
        return scratch;
      },
      quality);
}

std::optional<Image> DecodeJpeg(std::span<const std::uint8_t> bytes) {
  Image image;
  image.channels = 3;
  char message[JMSG_LENGTH_MAX] = {};
  if (bytes.empty() || !DecodeJpegRaw(bytes.data(), bytes.size(), &image.width, &image.height,
                                      AllocateInto, &image.pixels, message)) {
    Log::Error(std::string("JPEG decoding failed: ") + (bytes.empty() ? "no data" : message));
    return std::nullopt;
  }
  return image;
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
  if (!Valid(image)) {
    Log::Error("PNG encoding: not a valid picture");
    return {};
  }
  png_image info{};
  info.version = PNG_IMAGE_VERSION;
  info.width = static_cast<png_uint_32>(image.width);
  info.height = static_cast<png_uint_32>(image.height);
  info.format = image.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only works out the size; the second call writes. Row stride 0 means
  // tightly packed rows.
  if (!png_image_write_to_memory(&info, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
    Log::Error(std::string("PNG encoding failed: ") + info.message);
    png_image_free(&info);
    return {};
  }
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&info, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
    Log::Error(std::string("PNG encoding failed: ") + info.message);
    png_image_free(&info);
    return {};
  }
  bytes.resize(size);
  return bytes;
}

std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes) {
  png_image info{};
  info.version = PNG_IMAGE_VERSION;
  if (bytes.empty() || !png_image_begin_read_from_memory(&info, bytes.data(), bytes.size())) {
    Log::Error(std::string("PNG decoding failed: ") + (bytes.empty() ? "no data" : info.message));
    png_image_free(&info);
    return std::nullopt;
  }
  // Set between begin and finish: libpng converts to this format and PNG_IMAGE_SIZE counts by it,
  // so a 10 x 5 picture takes 10 * 5 * 4 = 200 bytes.
  info.format = PNG_FORMAT_RGBA;
  Image image;
  image.width = static_cast<int>(info.width);
  image.height = static_cast<int>(info.height);
  image.channels = 4;
  image.pixels.resize(PNG_IMAGE_SIZE(info));
  if (!png_image_finish_read(&info, nullptr, image.pixels.data(), 0, nullptr)) {
    Log::Error(std::string("PNG decoding failed: ") + info.message);
    png_image_free(&info);
    return std::nullopt;
  }
  return image;
}

// A missing file gives nothing, without a log line, while an empty one gives an empty vector.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing flushes what is still buffered, so the test below also catches a disk that fills up at
  // the end. The old contents are gone by then, since opening truncates.
  out.close();
  if (!out) {
    Log::Error("cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace eng
