/*
 * Turns a text image into batches of 16-bit words, with a Reader holding the cursor, the callback
 * and the result so far. The public parsers check the opening characters, then loop over
 * IntelRecord or SRecord while the record mark follows. A step that fails stores its status and
 * returns false up to that loop, which stops there. Records ahead of a fault have already reached
 * the callback, so a caller that loads while parsing can end up with part of an image.
 */
#include "System/Dspmailbox/DspImage.h"

namespace {

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Walks one image; every read is checked against the length first.
class Reader {
 public:
  Reader(const char* text, size_t length, DspWordBatch batch, void* context)
      : m_text(text), m_length(length), m_batch(batch), m_context(context) {}

  // The cursor never passes m_length, so this subtraction cannot wrap, while m_pos + count could
  // overflow for a huge count.
  bool Has(size_t count) const { return m_length - m_pos >= count; }
  bool AtEnd() const { return m_pos >= m_length; }
  char Peek() const { return m_text[m_pos]; }
  size_t Pos() const { return m_pos; }
  void Skip(size_t count) { m_pos += count; }

  // `digits` hexadecimal digits at the position, or a fault.
  bool Hex(size_t digits, uint32_t& value) {
    if (!Has(digits)) return Fail(kDspImageTruncated);
    value = 0;
    for (size_t i = 0; i < digits; ++i) {
      int d = Digit(m_text[m_pos + i]);
      if (d < 0) {
        // Moves onto the offending character so that the result's offset points at it; a truncated
        // field leaves the cursor at the field's start.
        m_pos += i;
        return Fail(kDspImageBadDigit);
      }
      value = (value << 4) | static_cast<uint32_t>(d);
    }
    m_pos += digits;
    return true;
  }

  // The words are gathered before the callback runs, so a bad digit in the data hands over nothing
  // of that record. The checksum and line end are read later, so a fault there comes after
  // delivery.
  bool Data(size_t bytes) {
    if (bytes % 2) return Fail(kDspImageOddByteCount);
    if (bytes > kDspImageMaxRecordBytes) return Fail(kDspImageRecordTooLong);
    uint16_t words[kDspImageMaxRecordBytes / 2];
    for (size_t i = 0; i < bytes / 2; ++i) {
      uint32_t word;
      if (!Hex(4, word)) return false;
      words[i] = static_cast<uint16_t>(word);
    }
    // An empty record makes no call: ":00000001FF" has count 0 and passes through here with no
    // words.
    if (bytes && m_batch) m_batch(words, bytes / 2, m_context);
    m_result.words += bytes / 2;
    return true;
  }

  // CR LF, or the end of the image.
  bool LineEnd() {
    if (AtEnd()) return true;
    if (!Has(2) || m_text[m_pos] != '\r' || m_text[m_pos + 1] != '\n') return Fail(kDspImageBadLineEnd);
    m_pos += 2;
    return true;
  }

  bool Fail(DspImageStatus status) {
    m_result.status = status;
    return false;
  }

  DspImageResult Result() {
    m_result.offset = m_pos;
    return m_result;
  }

 private:
  const char* m_text;
  size_t m_length;
  size_t m_pos = 0;
  DspWordBatch m_batch;
  void* m_context;
  DspImageResult m_result;
};

bool IntelRecord(Reader& in) {
  in.Skip(1);  // ':'
  uint32_t count, address, type, checksum;
  if (!in.Hex(2, count) || !in.Hex(4, address) || !in.Hex(2, type)) return false;
  if (type == 4) {
    uint32_t upper;
    if (count != 2) return in.Fail(kDspImageBadRecord);
    if (!in.Hex(4, upper)) return false;
  } else if (!in.Data(count)) {
    return false;
  }
  return in.Hex(2, checksum) && in.LineEnd();
}

bool SRecord(Reader& in, bool& ended) {
  if (!in.Has(2)) return in.Fail(kDspImageTruncated);
  in.Skip(1);  // 'S'
  char type = in.Peek();
  if (type != '0' && type != '2' && type != '8') {
    ended = true;  // a type it does not load ends the image
    return true;
  }
  in.Skip(1);
  uint32_t count, skipped;
  if (!in.Hex(2, count)) return false;
  if (type == '2') {
    uint32_t address, checksum;
    // The count covers three address bytes and the checksum: 0x14 is 20, leaving 16 data bytes or
    // 8 words. Below 4 the unsigned subtraction would wrap.
    if (count < 4) return in.Fail(kDspImageBadRecord);
    if (!in.Hex(6, address) || !in.Data(count - 4) || !in.Hex(2, checksum)) return false;
  } else {
    // Reads the digits instead of skipping them, so truncation and bad characters are still found.
    for (uint32_t i = 0; i < count; ++i) {
      if (!in.Hex(2, skipped)) return false;
    }
  }
  return in.LineEnd();
}

}  // namespace

DspImageResult ParseIntelHex(const char* text, size_t length, DspWordBatch batch, void* context) {
  // Null text counts as length zero, so AtEnd stops the test before Peek could read it.
  Reader in(text, text ? length : 0, batch, context);
  if (in.AtEnd() || in.Peek() != ':') {
    in.Fail(kDspImageUnknownFormat);
    return in.Result();
  }
  while (!in.AtEnd() && in.Peek() == ':') {
    if (!IntelRecord(in)) break;
  }
  return in.Result();
}

DspImageResult ParseSRecord(const char* text, size_t length, DspWordBatch batch, void* context) {
  Reader in(text, text ? length : 0, batch, context);
  if (!in.Has(2) || text[0] != 'S' || text[1] != '0') {
    in.Fail(kDspImageUnknownFormat);
    return in.Result();
  }
  bool ended = false;
  while (!ended && !in.AtEnd() && in.Peek() == 'S') {
    if (!SRecord(in, ended)) break;
  }
  return in.Result();
}

DspImageResult ParseDspImage(const char* text, size_t length, DspWordBatch batch, void* context) {
  if (text && length >= 1 && text[0] == ':') return ParseIntelHex(text, length, batch, context);
  if (text && length >= 2 && text[0] == 'S' && text[1] == '0') return ParseSRecord(text, length, batch, context);
  DspImageResult result;
  result.status = kDspImageUnknownFormat;
  return result;
}
