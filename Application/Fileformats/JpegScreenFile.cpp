/*
 * Compresses a 24-bit bitmap into a JPEG file one row at a time, turning its blue, green, red
 * pixels into the red, green, blue order the library is told to expect. The steps run in a fixed
 * order: the beginning, one call for each row, then the end. A fatal library error leaves its
 * message in the shared error text and jumps to the recovery point kept in the error manager, so
 * nothing after the failing call runs.
 */
#include "Application/Fileformats/JpegScreenFile.h"

#include <vector>

#include "Application/Foundation/Basekit/CSTScreenBuffer.h"
#include "Platform/Kernel/CStreams.h"

namespace {

// The writers' one error text.
CString& ErrorText() {
  static CString text;
  return text;
}

void SetOpenError(const CString& path) {
  ErrorText().Format(u"Can't open file\"%s\"", static_cast<LPCWSTR>(path));
}

void OutputMessage(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX] = {};
  (*info->err->format_message)(info, message);
  ErrorText() = CString(CStringA(message));
}

[[noreturn]] void ErrorExit(j_common_ptr info) {
  (*info->err->output_message)(info);
  // The cast holds because pub is the first member of extended_error_mgr. The library does not
  // allow this handler to return, hence the jump.
  std::longjmp(reinterpret_cast<extended_error_mgr*>(info->err)->setjmp_buffer, 1);
}

// jpeg_start_compress calls this handler, so a new image starts without the text of an earlier
// failure.
void ResetErrors(j_common_ptr info) {
  info->err->num_warnings = 0;
  info->err->msg_code = 0;
  ErrorText().Empty();
}

}  // namespace

CString GetJpegWriterError() { return ErrorText(); }

int WriteBeginningOfJpeg(jpeg_compress_struct& compressor, extended_error_mgr& errors, FILE*& file,
                         const CString& path, int width, int height, int quality) {
  file = _wfopen(path, u"wb");
  if (file == nullptr) {
    SetOpenError(path);
    return 0;
  }
  // jpeg_std_error fills in the whole handler table, so the replacements come after it, and before
  // jpeg_create_compress, which can already report an error.
  compressor.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.output_message = OutputMessage;
  errors.pub.reset_error_mgr = ResetErrors;
  jpeg_create_compress(&compressor);
  jpeg_stdio_dest(&compressor, file);
  compressor.image_width = static_cast<JDIMENSION>(width);
  compressor.image_height = static_cast<JDIMENSION>(height);
  compressor.input_components = 3;
  compressor.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space and include a quality, so this call stands after the one
  // and before jpeg_set_quality.
  jpeg_set_defaults(&compressor);
  jpeg_set_quality(&compressor, quality, TRUE);
  jpeg_start_compress(&compressor, TRUE);
  return 1;
}

int WriteOneLineRGBBytesIntoJpegFile(jpeg_compress_struct& compressor, const BYTE* row) {
  JSAMPROW rows[1] = {const_cast<JSAMPROW>(row)};
  jpeg_write_scanlines(&compressor, rows, 1);
  return 1;
}

int WriteEndOfJpeg(jpeg_compress_struct& compressor, FILE*& file) {
  // Finishing writes out the data still buffered, so the file is closed only afterwards.
  jpeg_finish_compress(&compressor);
  if (file != nullptr) std::fclose(file);
  file = nullptr;
  jpeg_destroy_compress(&compressor);
  return 1;
}

int WriteBitmapIntoJpegFileLineByLine(const CString& path, HBITMAP bitmap) {
  CSTScreenBuffer buffer;
  // Only a device-independent 24-bit bitmap has pixels to read in place.
  if (bitmap == nullptr || !buffer.Reference(bitmap)) return 0;
  const int width = buffer.GetWidth();
  const int height = buffer.GetHeight();
  if (width <= 0 || height <= 0) return 0;
  // The zeroed state lets the recovery branch destroy a compressor whose creation failed.
  jpeg_compress_struct compressor{};
  extended_error_mgr errors{};
  FILE* file = nullptr;
  // Kept outside the jump's reach: the row is freed on either way out.
  std::vector<BYTE>* row = new std::vector<BYTE>();
  if (setjmp(errors.setjmp_buffer) != 0) {
    delete row;
    if (file != nullptr) std::fclose(file);
    jpeg_destroy_compress(&compressor);
    return 0;
  }
  if (!WriteBeginningOfJpeg(compressor, errors, file, path, width, height, 100)) {
    delete row;
    return 0;
  }
  row->resize(static_cast<size_t>(width) * 3);
  BYTE* out = row->data();
  for (int y = 0; y < height; ++y) {
    // One pixel row of the buffer lies in one piece, blue, green, red.
    const BYTE* in = buffer.GetPointAddress(0, y);
    for (int x = 0; x < width; ++x, in += 3) {
      out[3 * x] = in[2];
      out[3 * x + 1] = in[1];
      out[3 * x + 2] = in[0];
    }
    WriteOneLineRGBBytesIntoJpegFile(compressor, out);
  }
  delete row;
  return WriteEndOfJpeg(compressor, file);
}
