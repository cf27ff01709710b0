// Files that change together, and what a killed run leaves behind.
//
// commitTogether puts several replacement files of one folder in place as
// one: each is complete and synced, then a journal naming them is written
// and synced, then each is renamed over its file, then the folder is
// synced and the journal removed. Once the journal is complete the commit
// is decided: a program that starts in the folder later, under the
// folder's lock (joblock.h), finishes the renames a kill cut short
// (recoverJobFolder). Whatever the moment of a kill, the next program of
// the suite finds every file of the commit old, or every one new.
#pragma once

#include <initializer_list>
#include <string>

#include "files.h"

namespace vorn {

// The journal of a commit in progress: "VORN COMMIT", the temporary file
// names (each is its file's name followed by the temporary mark, see
// files.h), then "END"; CRLF line ends. A journal without its END was cut
// short before any rename and counts for nothing.
inline constexpr const char* kJournalFile = "VORN.JNL";

// Replaces the files of `files`, all in one folder, as one. A failure
// before the journal is complete leaves every old file and no temporary
// file; a failure after it leaves the journal and the temporary files for
// the next start-up to complete. Either is an input/output failure.
void commitTogether(std::initializer_list<ReplacementFile*> files);

struct FolderRecovery {
  bool journalFound = false;  // a complete journal: its commit was finished
  int renamesCompleted = 0;   // renames of that commit a kill had cut short
  int temporariesRemoved = 0;
};

// Puts right what a killed run of the suite left in `folder`: completes
// the commit of a complete journal (the renames whose temporary files
// still exist), removes the journal, then removes every temporary file of
// the suite's naming, and nothing else. Run under the folder's lock, before
// anything else is read. A rename or removal that fails is an input/output
// failure: the next program must not go on with half a commit.
FolderRecovery recoverJobFolder(const std::string& folder = ".");

}  // namespace vorn
