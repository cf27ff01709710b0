#include "leveling/fieldbook_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/job_folder.h"

namespace vorn {
namespace {

using testing::JobFolder;

struct Seen {
  std::int32_t lineNumber;
  FieldLineKind kind;
  std::string text;
  std::string item;  // read after the look ahead
  std::string nextStation;
};

// Walks a book as the programs do, looking ahead after every line.
std::vector<Seen> walk(const std::string& book, bool& started) {
  JobFolder folder;
  folder.write("BOOK.TXT", book);
  std::optional<InputFile> file = InputFile::openExisting(folder.path() + "/BOOK.TXT");
  FieldBookReader reader(*file);
  std::vector<Seen> seen;
  started = reader.findStart();
  if (!started) return seen;
  seen.push_back({reader.lineNumber(), reader.line().kind, std::string(reader.text()),
                  std::string(reader.line().item), ""});
  while (reader.next()) {
    std::string next(reader.nextStationName());
    // A second look ahead finds the same line.
    EXPECT_EQ(reader.nextStationName(), next);
    seen.push_back({reader.lineNumber(), reader.line().kind, std::string(reader.text()),
                    std::string(reader.line().item), next});
  }
  return seen;
}

TEST(FieldBookReader, CountsEveryLineAndLooksAheadWithoutLosingTheLine) {
  bool started = false;
  std::vector<Seen> seen = walk("TITLE LINE\r\n\r\nBM-17 1250.000\r\n5.430 4.876 4.320 2.110 1.556 1.000\r\nTP1\r\n"
                                "4.012 3.500 2.990 3.902 3.390 2.880\r\n\r\nBM-18\r\n",
                                started);
  ASSERT_TRUE(started);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].lineNumber, 3);
  EXPECT_EQ(seen[0].kind, FieldLineKind::Start);
  EXPECT_EQ(seen[0].text, "BM-17 1250.000");
  // After the look-ahead the setup line is still the line handed out.
  EXPECT_EQ(seen[1].lineNumber, 4);
  EXPECT_EQ(seen[1].kind, FieldLineKind::Setup);
  EXPECT_EQ(seen[1].text, "5.430 4.876 4.320 2.110 1.556 1.000");
  EXPECT_EQ(seen[1].nextStation, "TP1");
  EXPECT_EQ(seen[2].kind, FieldLineKind::Station);
  EXPECT_EQ(seen[2].text, "TP1");
  EXPECT_EQ(seen[2].item, "TP1");
  EXPECT_EQ(seen[3].nextStation, "");  // a blank line follows
  EXPECT_EQ(seen[4].kind, FieldLineKind::Ignored);
  EXPECT_EQ(seen[4].nextStation, "BM-18");
  EXPECT_EQ(seen[5].lineNumber, 8);
  EXPECT_EQ(seen[5].text, "BM-18");
  EXPECT_EQ(seen[5].item, "BM-18");
  EXPECT_EQ(seen[5].nextStation, "");  // the end of the book
}

TEST(FieldBookReader, BookWithoutStartLine) {
  bool started = true;
  EXPECT_TRUE(walk("TITLE\r\nBM-17\r\n", started).empty());
  EXPECT_FALSE(started);
  EXPECT_TRUE(walk("", started).empty());
  EXPECT_FALSE(started);
}

}  // namespace
}  // namespace vorn
