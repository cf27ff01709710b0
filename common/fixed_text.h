// Fixed-width text: the names and texts the records hold in columns.
//
// A record keeps a text in a field of fixed width, left-justified and
// padded with blanks: a station name in 8 columns, a job name in 12, a job
// file's name in 20. Three rules take text into and out of such fields,
// one helper each:
//   fixedText   a text laid into a field: cut to its width or blank-padded
//               (what "(A)" reads into a text of that length);
//   trimRight   a field's text: the padding (trailing blanks) dropped and
//               leading blanks kept, as part of the text. Names are compared
//               and written up to their last non-blank this way, and a job
//               file's shown name is made so (dialogue.h, jobFile);
//   trimBlanks  a name or number that may stand anywhere in its columns or
//               in a typed line: blanks on either side dropped (every file
//               name when the file is opened, a job file's too; a number's
//               field; the point names of a difference record).
// A blank is the space character only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace vorn {

// `text` left-justified in `length` characters: cut or blank-padded.
std::string fixedText(std::string_view text, std::size_t length);
// The same laid into the `length` characters at `field`, in place.
void layFixedText(std::string_view text, char* field, std::size_t length);

// A text laid into a field of N characters by fixedText's rule, held in
// place: a name that goes from a line of a file to a record's columns
// without a string of its own.
template <std::size_t N>
class FixedField {
 public:
  FixedField() { chars_.fill(' '); }
  // Implicit, as a string is: from anything that is a text. Laid in here
  // rather than by layFixedText, so that a name known when compiling (a
  // default such as "JUNK    ") costs no call.
  template <class Text>
    requires std::is_convertible_v<const Text&, std::string_view>
  FixedField(const Text& text) {  // NOLINT(google-explicit-constructor)
    const std::string_view t = text;
    const std::size_t kept = std::min(t.size(), N);
    std::copy_n(t.data(), kept, chars_.data());
    std::fill(chars_.begin() + static_cast<std::ptrdiff_t>(kept), chars_.end(), ' ');
  }

  std::string_view view() const { return {chars_.data(), N}; }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)
  friend bool operator==(const FixedField& a, std::string_view b) { return a.view() == b; }

 private:
  std::array<char, N> chars_;
};

// `text` without its trailing blanks.
std::string_view trimRight(std::string_view text);
// `text` without its leading and trailing blanks.
std::string_view trimBlanks(std::string_view text);
// True when `text` holds blanks only (or nothing).
bool isBlank(std::string_view text);

// ---- Integers as text: the one way to make it ----

// The decimal digits of n, with '-' first when it is negative: "0", "1200",
// "-7" (as the format engine's Iw shows them).
std::string decimalText(std::int64_t n);

// n as "(Iw)" shows it in the fewest of the widths 1 to `widest` that hold
// its digits (width 1 for 0 and for any negative n); asterisks filling the
// width when it does not hold the number: one for a negative n, `widest`
// for a number of more than `widest` digits.
std::string countText(std::int64_t n, std::size_t widest);
// countText's characters put at `into`, without a string of their own;
// gives how many. There must be room for kCountTextRoom.
inline constexpr std::size_t kCountTextRoom = 20;
std::size_t putCountText(char* into, std::int64_t n, std::size_t widest);

}  // namespace vorn
