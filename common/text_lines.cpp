#include "text_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vorn {

namespace {

// What editors and other programs put into text files beyond the lines:
// a UTF-8 byte-order mark before the first line, and a DOS end-of-file
// mark (Ctrl-Z) after the last.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kEndOfFileMark = 0x1A;

}  // namespace

char* LineReader::allocateBuffer(std::size_t columns) {
  // One character more than the columns kept (a CR that ends a line of
  // exactly `columns` characters is still seen as its line end), then the
  // block the text is read in.
  return static_cast<char*>(std::malloc(columns + 1 + kBlockSize));
}

LineReader::LineReader(LineReader&& other) noexcept
    : buffer_(std::exchange(other.buffer_, nullptr)),
      lineData_(other.lineData_),
      columns_(other.columns_),
      chunkBegin_(other.chunkBegin_),
      chunkEnd_(other.chunkEnd_),
      markAt_(other.markAt_),
      length_(other.length_),
      haveLine_(other.haveLine_),
      pushedBack_(other.pushedBack_),
      atStart_(other.atStart_),
      atEndMark_(other.atEndMark_) {}

LineReader& LineReader::operator=(LineReader&& other) noexcept {
  if (this != &other) {
    std::free(buffer_);
    buffer_ = std::exchange(other.buffer_, nullptr);
    lineData_ = other.lineData_;
    columns_ = other.columns_;
    chunkBegin_ = other.chunkBegin_;
    chunkEnd_ = other.chunkEnd_;
    markAt_ = other.markAt_;
    length_ = other.length_;
    haveLine_ = other.haveLine_;
    pushedBack_ = other.pushedBack_;
    atStart_ = other.atStart_;
    atEndMark_ = other.atEndMark_;
  }
  return *this;
}

LineReader::~LineReader() { std::free(buffer_); }

bool LineReader::fillChunk() {
  chunkBegin_ = 0;
  chunkEnd_ = readBlock(chunk(), kBlockSize);
  // The end-of-file mark is looked for once a chunk, not once a line.
  const void* mark = std::memchr(chunk(), kEndOfFileMark, chunkEnd_);
  markAt_ = mark != nullptr ? static_cast<std::size_t>(static_cast<const char*>(mark) - chunk()) : chunkEnd_;
  return chunkEnd_ != 0;
}

bool LineReader::readLine(std::string_view& line) {
  if (pushedBack_ && haveLine_) {
    pushedBack_ = false;
    line = std::string_view(lineData_, length_);
    return true;
  }
  pushedBack_ = false;
  haveLine_ = false;
  if (atEndMark_) return false;
  if (atStart_) {
    // A byte-order mark before the first line is passed over; a part of
    // one (a text that ends within it) is text.
    atStart_ = false;
    if (fillChunk() && std::string_view(chunk(), chunkEnd_).starts_with(kByteOrderMark))
      chunkBegin_ = kByteOrderMark.size();
  }
  const std::size_t room = columns_ + 1;
  std::size_t stored = 0;
  bool anyCharacter = false;  // a character of the line, or its line end
  for (;;) {
    if (chunkBegin_ == chunkEnd_ && !fillChunk()) break;
    const char* segment = chunk() + chunkBegin_;
    const std::size_t available = chunkEnd_ - chunkBegin_;
    const char* lineEnd = static_cast<const char*>(std::memchr(segment, '\n', available));
    std::size_t length = lineEnd != nullptr ? static_cast<std::size_t>(lineEnd - segment) : available;
    if (markAt_ < chunkBegin_ + length) {
      // The text ends at the mark: the text before it on its line is the
      // last line, and a mark at the start of a line leaves no line.
      length = markAt_ - chunkBegin_;
      atEndMark_ = true;
      lineEnd = nullptr;
    }
    if (lineEnd != nullptr && stored == 0) {
      // The whole line lies in the chunk: it is handed out from there,
      // valid until the next read as the chunk is.
      chunkBegin_ += length + 1;
      return handOut(segment, std::min(length, room), line);
    }
    if (length > 0) anyCharacter = true;
    // Only the columns kept are stored; the rest of a long line is passed over.
    const std::size_t kept = std::min(length, room - stored);
    std::memcpy(buffer_ + stored, segment, kept);
    stored += kept;
    if (atEndMark_) break;
    if (lineEnd != nullptr) {
      anyCharacter = true;
      chunkBegin_ += length + 1;
      break;
    }
    chunkBegin_ = chunkEnd_;
  }
  if (!anyCharacter) return false;
  return handOut(buffer_, stored, line);
}

bool LineReader::handOut(const char* data, std::size_t stored, std::string_view& line) {
  if (stored > 0 && data[stored - 1] == '\r') --stored;
  length_ = std::min(stored, columns_);
  lineData_ = data;
  haveLine_ = true;
  line = std::string_view(lineData_, length_);
  return true;
}

void LineReader::restart() {
  chunkBegin_ = chunkEnd_ = markAt_ = 0;
  haveLine_ = false;
  pushedBack_ = false;
  atStart_ = true;
  atEndMark_ = false;
}

}  // namespace vorn
