// One program of the suite at a time in a job folder. Every program takes
// the folder's lock when it starts and holds it to its end; a second
// program started in the folder meanwhile is refused before it reads or
// writes anything. The lock is an flock on the file VORN.LCK of the
// folder, so the system releases it when the process ends in any way, a
// kill included: a dead program never leaves the folder locked.
//
// VORN.LCK stays in the folder, empty, after the first run. It is never
// removed: a program that removed it could leave the next two programs
// locking two different files.
#pragma once

#include <optional>
#include <string>

namespace vorn {

inline constexpr const char* kLockFile = "VORN.LCK";

class JobFolderLock {
 public:
  // Takes the lock of `folder` without waiting; nothing when another
  // process holds it. A lock file that cannot be created, opened or locked
  // is an input/output failure.
  static std::optional<JobFolderLock> take(const std::string& folder = ".");

  JobFolderLock(JobFolderLock&& other) noexcept;
  JobFolderLock& operator=(JobFolderLock&&) = delete;
  JobFolderLock(const JobFolderLock&) = delete;
  JobFolderLock& operator=(const JobFolderLock&) = delete;
  // Releases the lock.
  ~JobFolderLock();

 private:
  explicit JobFolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace vorn
