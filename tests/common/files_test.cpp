#include "common/files.h"

#include <gtest/gtest.h>

#include <string>

#include "support/job_folder.h"

namespace vorn {
namespace {

using testing::JobFolder;

TEST(ReplacementFile, TryCreateRefusesWhatCannotBeReplaced) {
  JobFolder folder;
  EXPECT_FALSE(ReplacementFile::tryCreate(folder.path()).has_value());               // a folder
  EXPECT_FALSE(ReplacementFile::tryCreate(folder.path() + "/NO/X.CTL").has_value());  // no such folder
  EXPECT_EQ(folder.files(), std::vector<std::string>{});
}

TEST(ReplacementFile, PreparedFilesReplaceOnlyWhenCommitted) {
  JobFolder folder;
  folder.write("A.OBS", "old a\r\n");
  folder.write("B.CTL", "old b\r\n");
  {
    std::optional<ReplacementFile> a = ReplacementFile::tryCreate(folder.path() + "/A.OBS");
    std::optional<ReplacementFile> b = ReplacementFile::tryCreate(folder.path() + "/B.CTL");
    ASSERT_TRUE(a && b);
    a->writeRaw("new a");
    b->writeRaw("new b");
    a->prepare();
    b->prepare();
    EXPECT_EQ(folder.read("A.OBS"), "old a\r\n");
    EXPECT_THROW(a->writeRaw("late"), IoFailure);
    a->commit();
    EXPECT_EQ(folder.read("A.OBS"), "new a\r\n");
    // b is destroyed prepared but not committed.
  }
  EXPECT_EQ(folder.read("B.CTL"), "old b\r\n");
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"A.OBS", "B.CTL"}));
}


// The lines of a file as InputFile hands them out, joined with '|'; after a
// rewind they come again the same.
std::string linesOf(const JobFolder& folder, std::string_view content) {
  folder.write("F.TXT", content);
  std::optional<InputFile> file = InputFile::openExisting(folder.path() + "/F.TXT");
  std::string shown[2];
  for (std::string& pass : shown) {
    std::string_view line;
    while (file->readLine(line)) pass.append(line).append("|");
    file->rewind();
  }
  EXPECT_EQ(shown[0], shown[1]);
  return shown[0];
}

TEST(InputFile, ByteOrderMarkAndEndOfFileMark) {
  JobFolder folder;
  struct Case {
    const char* id;
    std::string content;
    std::string lines;
  } cases[] = {
      {"plain", "A 1\r\nB\n", "A 1|B|"},
      {"bom skipped", "\xEF\xBB\xBF" "A 1\r\nB\r\n", "A 1|B|"},
      {"bom alone", "\xEF\xBB\xBF", ""},
      {"bom only at the start", "A\r\n\xEF\xBB\xBF" "B\r\n", "A|\xEF\xBB\xBF" "B|"},
      {"ctrl-z after the last line", "A\r\nB\r\n\x1A", "A|B|"},
      {"ctrl-z on its own line", "A\r\n\x1A\r\nC\r\n", "A|"},
      {"ctrl-z ends a line", "A\r\nB 2\x1A" "C\r\nD\r\n", "A|B 2|"},
      {"bom then ctrl-z", "\xEF\xBB\xBF\x1A", ""},
      {"empty line kept", "A\r\n\r\nB\r\n", "A||B|"},
  };
  for (const Case& c : cases) EXPECT_EQ(linesOf(folder, c.content), c.lines) << c.id;
}

TEST(InputFile, PushedBackLineAfterByteOrderMark) {
  JobFolder folder;
  folder.write("F.TXT", "\xEF\xBB\xBF" "FIRST\r\nSECOND\r\n");
  std::optional<InputFile> file = InputFile::openExisting(folder.path() + "/F.TXT");
  std::string_view line;
  ASSERT_TRUE(file->readLine(line));
  file->pushBack();
  ASSERT_TRUE(file->readLine(line));
  EXPECT_EQ(line, "FIRST");
}

}  // namespace
}  // namespace vorn
