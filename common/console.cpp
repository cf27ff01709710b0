#include "console.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vorn {

void throwIoFailure(std::string_view operation, std::string_view file, int errorNumber) {
  throw IoFailure{std::string(operation), std::string(file),
                  errorNumber != 0 ? std::strerror(errorNumber) : "unknown error"};
}

void throwIoFailure(std::string_view operation, std::string_view file, std::string_view reason) {
  throw IoFailure{std::string(operation), std::string(file), std::string(reason)};
}

void RecordSink::putRecords(std::string_view rendered) {
  forEachRecord(rendered, [this](std::string_view record) { putRecord(record); });
}

void RecordSink::writeRecords(const RecordFormat& format, std::span<const Value> values) {
  rendered_.clear();
  format.render(values, rendered_);
  putRecords(rendered_);
}

void RecordSink::writeEach(std::initializer_list<RecordSink*> sinks, const RecordFormat& format,
                           std::initializer_list<Value> values) {
  if (sinks.size() == 0) return;
  std::string& rendered = (*sinks.begin())->rendered_;
  rendered.clear();
  format.render(std::span<const Value>(values.begin(), values.size()), rendered);
  for (RecordSink* sink : sinks) sink->putRecords(rendered);
}

Console::Input::Input(std::FILE* in) : LineReader(allocateBuffer(kInputLineColumns), kInputLineColumns), in_(in) {
  if (!hasBuffer()) throw std::bad_alloc();
}

std::size_t Console::Input::readBlock(char* into, std::size_t size) {
  errno = 0;
  std::size_t got = 0;
  while (got < size) {
    const int c = getc_unlocked(in_);
    if (c == EOF) {
      if (got == 0 && std::ferror(in_)) throwIoFailure("read", "standard input", errno);
      break;
    }
    into[got++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  return got;
}

Console::Console(std::FILE* in, std::FILE* out) : in_(in), out_(out) {}

Console::~Console() = default;

void Console::putRecord(std::string_view record) {
  std::string_view shown;
  bool emptyLineFirst = false;
  if (!record.empty()) {
    emptyLineFirst = record[0] == '0';
    shown = record.substr(1);
  }
  if (emptyLineFirst && std::fputc('\n', out_) == EOF) throwIoFailure("write", "standard output", errno);
  if (!shown.empty() && std::fwrite(shown.data(), 1, shown.size(), out_) != shown.size())
    throwIoFailure("write", "standard output", errno);
  if (std::fputc('\n', out_) == EOF) throwIoFailure("write", "standard output", errno);
}

// The lines of a whole write, put together and written at once.
void Console::putRecords(std::string_view rendered) {
  // The usual write, one record without line control, shows as it stands
  // but for its first character.
  if (rendered.size() >= 2 && rendered[0] != '0' &&
      std::memchr(rendered.data(), '\n', rendered.size() - 1) == nullptr) {
    if (std::fwrite(rendered.data() + 1, 1, rendered.size() - 1, out_) != rendered.size() - 1)
      throwIoFailure("write", "standard output", errno);
    return;
  }
  shown_.clear();
  forEachRecord(rendered, [this](std::string_view record) {
    if (!record.empty()) {
      if (record[0] == '0') shown_.push_back('\n');
      shown_.append(record.substr(1));
    }
    shown_.push_back('\n');
  });
  if (std::fwrite(shown_.data(), 1, shown_.size(), out_) != shown_.size())
    throwIoFailure("write", "standard output", errno);
}

void Console::flush() {
  if (std::fflush(out_) != 0) throwIoFailure("write", "standard output", errno);
}

bool Console::readLine(std::string_view& line) {
  flush();
  return in_.readLine(line);
}

std::string_view Console::readRequiredLine() {
  std::string_view line;
  if (!readLine(line)) throwIoFailure("read", "standard input", "input ended while a question was waiting");
  return line;
}

}  // namespace vorn
