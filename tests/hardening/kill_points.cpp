// A kill at a chosen step of the file system: preloaded into a program of
// the suite (LD_PRELOAD), this library counts the calls that put files in
// place - every rename, sync and removal - and kills the program with
// SIGKILL just before or just after one of them. Only the tests load it;
// the programs know nothing of it.
//
// VORN_KILL_POINT=k picks the moment: point 2n-1 is just before the n-th
// call, point 2n just after it. Without it every call goes through. The
// call killed at is named on standard error.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

long killPoint() {
  static const long point = [] {
    const char* text = std::getenv("VORN_KILL_POINT");
    return text != nullptr ? std::atol(text) : 0L;
  }();
  return point;
}

long calls = 0;

void killHere(const char* when, const char* call, const char* a, const char* b) {
  std::fprintf(stderr, "killed %s call %ld: %s(%s%s%s)\n", when, calls, call, a != nullptr ? a : "",
               b != nullptr ? ", " : "", b != nullptr ? b : "");
  std::fflush(stderr);
  ::raise(SIGKILL);
}

// The call through: the point before it, the call, the point after it.
template <class Call>
int step(const char* name, const char* a, const char* b, Call call) {
  ++calls;
  if (killPoint() == 2 * calls - 1) killHere("before", name, a, b);
  int result = call();
  if (killPoint() == 2 * calls) killHere("after", name, a, b);
  return result;
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to) {
  static auto real = next<int (*)(const char*, const char*)>("rename");
  return step("rename", from, to, [&] { return real(from, to); });
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
  return step("renameat", from, to, [&] { return real(fromDir, from, toDir, to); });
}

int fsync(int fd) {
  static auto real = next<int (*)(int)>("fsync");
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  char target[4096] = {};
  ssize_t n = ::readlink(path, target, sizeof target - 1);
  return step("fsync", n > 0 ? target : "?", nullptr, [&] { return real(fd); });
}

int fdatasync(int fd) {
  static auto real = next<int (*)(int)>("fdatasync");
  return step("fdatasync", "", nullptr, [&] { return real(fd); });
}

int unlink(const char* path) {
  static auto real = next<int (*)(const char*)>("unlink");
  return step("unlink", path, nullptr, [&] { return real(path); });
}

int unlinkat(int dir, const char* path, int flags) {
  static auto real = next<int (*)(int, const char*, int)>("unlinkat");
  return step("unlinkat", path, nullptr, [&] { return real(dir, path, flags); });
}

}  // extern "C"
