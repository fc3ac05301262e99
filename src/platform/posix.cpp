// POSIX backend of the platform layer.
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrix::platform {
namespace {

std::string DirectoryOf(const std::string &path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsDirectory(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Windows numbers for errno values; `path` tells "file not found" (its
// directory exists) from "path not found".
int ErrorNumber(int error, const std::string &path) {
  switch (error) {
    case ENOENT: return IsDirectory(DirectoryOf(path)) ? 2 : 3;
    case ENOTDIR: return 3;
    case EMFILE: return 4;
    case EACCES: case EPERM: case EISDIR: case EROFS: return 5;
    case EBUSY: case ETXTBSY: return 32;
    case ENOSPC: return 112;
    case ENAMETOOLONG: return 206;
    default: return 31;
  }
}

int Fd(FileHandle file) { return static_cast<int>(file); }

// The file that a document name stands for: a symbolic link is followed, so
// that a save replaces the file it points to and the link stays a link.
std::string LinkTarget(const std::string &path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char *target = realpath(path.c_str(), nullptr);
  if (target == nullptr) return path;  // a link to nothing is replaced itself
  std::string resolved = target;
  std::free(target);
  return resolved;
}

}  // namespace

int OpenExisting(const std::string &path, bool forWriting, FileHandle &file) {
  if (path.empty()) return 3;
  // Without blocking: opening a pipe would wait for a writer forever.
  int fd = open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ErrorNumber(errno, path);
  // Only a regular file: a directory, a pipe or a device (one that never
  // ends, say) cannot be opened, as a directory cannot be on Windows.
  struct stat st;
  int error = fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EISDIR : 0;
  if (error == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
  if (error != 0) {
    close(fd);
    return ErrorNumber(error, path);
  }
  file = fd;
  return 0;
}

int CreateScratch(const std::string &name, FileHandle &file, std::string &scratch) {
  if (name.empty()) return 3;
  std::string target = LinkTarget(name);
  mode_t mode = 0666;  // less the umask, as for any new file
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return 5;
    if (access(target.c_str(), W_OK) != 0) return ErrorNumber(errno, target);
    mode = st.st_mode & 07777;
  }
  std::string dir = DirectoryOf(target);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  unsigned long seed = static_cast<unsigned long>(now.tv_nsec) ^
                       (static_cast<unsigned long>(getpid()) << 16);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, "/.vandrix-%08lx.tmp", (seed + attempt * 7919ul) & 0xFFFFFFFFul);
    std::string candidate = dir + name;
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return ErrorNumber(errno, candidate);
    }
    // An existing document's bits are kept whole, beyond what the umask lets open() set.
    if (mode != 0666 && fchmod(fd, mode) != 0) {
      int error = errno;
      close(fd);
      unlink(candidate.c_str());
      return ErrorNumber(error, candidate);
    }
    file = fd;
    scratch = candidate;
    return 0;
  }
  return 80;  // every name tried exists: "the file exists"
}

int Read(FileHandle file, void *data, std::size_t size, std::size_t &got) {
  for (;;) {
    ssize_t n = read(Fd(file), data, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return ErrorNumber(errno, "");
  }
}

int Write(FileHandle file, const void *data, std::size_t size) {
  const char *p = static_cast<const char *>(data);
  while (size > 0) {
    ssize_t n = write(Fd(file), p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorNumber(errno, "");
    }
    if (n == 0) return 112;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int Seek(FileHandle file, std::int64_t position) {
  if (lseek(Fd(file), static_cast<off_t>(position), SEEK_SET) < 0) return ErrorNumber(errno, "");
  return 0;
}

int Size(FileHandle file, std::int64_t &size) {
  struct stat st;
  if (fstat(Fd(file), &st) != 0) return ErrorNumber(errno, "");
  size = st.st_size;
  return 0;
}

int Close(FileHandle file) {
  // The descriptor is released even when close() reports an error; a
  // delayed write error shows up here.
  if (close(Fd(file)) != 0 && errno != EINTR) return ErrorNumber(errno, "");
  return 0;
}

int Replace(const std::string &from, const std::string &to) {
  std::string target = LinkTarget(to);
  if (rename(from.c_str(), target.c_str()) != 0) return ErrorNumber(errno, target);
  return 0;
}

int Delete(const std::string &path) {
  if (unlink(path.c_str()) != 0) return ErrorNumber(errno, path);
  return 0;
}

namespace {
constexpr std::size_t LargePage = std::size_t{2} << 20;
std::size_t WholeLargePages(std::size_t size) { return (size + LargePage - 1) & ~(LargePage - 1); }
}  // namespace

void *AllocateBlock(std::size_t size) {
  size = WholeLargePages(size);
  // One large page more than asked for, so that the block can start on a
  // large page's boundary; the ends left over are given back.
  std::size_t mapped = size + LargePage;
  void *area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(area) + LargePage - 1) & ~(LargePage - 1);
  std::size_t head = start - reinterpret_cast<std::uintptr_t>(area);
  if (head > 0) munmap(area, head);
  if (mapped - head > size) munmap(reinterpret_cast<void *>(start + size), mapped - head - size);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void *>(start), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void *>(start);
}

void ReleaseBlock(void *block, std::size_t size) { munmap(block, WholeLargePages(size)); }

void Fatal(int code, std::uint32_t address) {
  char line[64];
  int n = std::snprintf(line, sizeof line, "Error: Runtime error %3d at %08X\n", code,
                        static_cast<unsigned>(address));
  if (n > 0) {
    ssize_t ignored = write(STDERR_FILENO, line, static_cast<std::size_t>(n));
    (void)ignored;
  }
  _exit(code);
}

}  // namespace vandrix::platform
