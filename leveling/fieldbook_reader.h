// The walk over a field book that TRIRED and TRICONV share: the start line
// sought first, then every line of the run in turn with its number and
// kind, and a look at the next line for the name of the station the
// foresight rod stood on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/files.h"
#include "leveling/fieldbook.h"

namespace vorn {

class FieldBookReader {
 public:
  // `book` is read from its current line and must outlive the reader.
  explicit FieldBookReader(InputFile& book) : book_(book) {}

  // Reads up to the start line; false when the book has none. The start
  // line is then line().
  bool findStart();

  // Reads the next line of the run; false at the end of the book.
  bool next();

  // The line read last, classified (Start after findStart, a run line's
  // kind after next), its text and its number in the book (counted from 1,
  // stopping at the largest counter value). The reader owns the text: it
  // stays valid until the next findStart or next, whatever is looked at
  // ahead.
  const FieldLine& line() const { return line_; }
  std::string_view text() const { return text_; }
  std::int32_t lineNumber() const { return lineNumber_; }

  // The name item of the next line when that line is a Station line, else
  // empty. The next line is not consumed: next() reads it in its turn. The
  // name is valid until the next call on the reader.
  std::string_view nextStationName();

 private:
  // Reads the next line of the book; false at its end.
  bool readLine();
  // Copies the line handed out into the reader's own text (once), before a
  // look ahead reads over it where the book holds it.
  void keepLine();

  InputFile& book_;
  // The line handed out: where the book holds it, or in kept_.
  std::string_view text_;
  std::string kept_;
  bool isKept_ = false;
  FieldLine line_;
  std::int32_t lineNumber_ = 0;
};

}  // namespace vorn
