// Lines of text as the programs read them, from a file or the console, and
// records as they are written to a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

// The columns of an input line the programs read: never more than 80.
inline constexpr std::size_t kInputLineColumns = 80;

// Lines taken from a stream of bytes read a block at a time. Lines may end
// in LF or CRLF; the line handed out has neither. A UTF-8 byte-order mark
// at the start is skipped, and a Ctrl-Z (byte 26) ends the text where it
// stands. Only the first `columns` characters of a line are kept (the
// columns the reader uses); the rest of the line is passed over without
// being stored, so a line of any length costs the same memory. One line can
// be pushed back.
class LineReader {
 public:
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line (at most `columns` characters), valid until the next
  // call; false at the end of the text. A failure of readBlock is passed
  // on, never taken for the end.
  bool readLine(std::string_view& line);
  // The next readLine gives the line just read again.
  void pushBack() { pushedBack_ = true; }

  // Bytes read a block at a time (at most this many), then taken apart
  // into lines.
  static constexpr std::size_t kBlockSize = 1 << 16;

 protected:
  // Room for the line (columns + 1 characters), then the block; nullptr
  // when it cannot be had. A LineReader takes it over.
  static char* allocateBuffer(std::size_t columns);
  LineReader(char* buffer, std::size_t columns) : buffer_(buffer), columns_(columns) {}
  bool hasBuffer() const { return buffer_ != nullptr; }
  LineReader(LineReader&& other) noexcept;
  LineReader& operator=(LineReader&& other) noexcept;
  virtual ~LineReader();

  // Reads the next bytes of the text into `into`, at most `size`; 0 at its
  // end. A failure throws IoFailure.
  virtual std::size_t readBlock(char* into, std::size_t size) = 0;
  // Forgets what was read: the next line is the text's first again.
  void restart();

 private:
  // Reads the next block into the chunk; false at the end of the text.
  bool fillChunk();
  // Hands out the line of `stored` characters at `data` (a CR that ended
  // it dropped, cut to the columns kept).
  bool handOut(const char* data, std::size_t stored, std::string_view& line);
  char* chunk() const { return buffer_ + columns_ + 1; }

  char* buffer_ = nullptr;  // the line (columns_ + 1 characters), then the chunk
  // The line handed out: in the chunk when it lay there whole, else copied
  // to the buffer's start.
  const char* lineData_ = nullptr;
  std::size_t columns_ = 0;
  std::size_t chunkBegin_ = 0;  // the unread part of the chunk
  std::size_t chunkEnd_ = 0;
  std::size_t markAt_ = 0;  // the chunk's first Ctrl-Z, or chunkEnd_ when it has none
  std::size_t length_ = 0;
  bool haveLine_ = false;
  bool pushedBack_ = false;
  bool atStart_ = true;     // the next line read is the text's first
  bool atEndMark_ = false;  // a Ctrl-Z was met: nothing more is read
};

// Hands each record of `rendered` (records each ended by '\n') to `put`.
template <class Put>
void forEachRecord(std::string_view rendered, Put put) {
  std::size_t begin = 0;
  while (begin < rendered.size()) {
    std::size_t end = rendered.find('\n', begin);
    put(rendered.substr(begin, end - begin));
    begin = end + 1;
  }
}

// Every line of a file the suite writes ends so.
inline constexpr std::string_view kFileLineEnd = "\r\n";

// Appends `record` as a line of a file: the record, then CR LF.
inline void appendFileLine(std::string& lines, std::string_view record) {
  lines.append(record);
  lines.append(kFileLineEnd);
}

}  // namespace vorn
