// POSIX backend of the platform layer.
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// The file that a document name stands for: symbolic links are followed,
// so that a save replaces the file a link points to and the link stays a
// link; a link to a file that does not exist yet names the file to create.
std::string LinkTarget(const std::string &path) {
  std::string name = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    char link[PATH_MAX];
    ssize_t n = readlink(name.c_str(), link, sizeof link);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link) return name;
    std::string points(link, static_cast<std::size_t>(n));
    name = points[0] == '/' ? points : DirectoryOf(name) + "/" + points;
  }
  return name;  // a loop of links: creating the file reports it
}

// A unique hidden name in `dir` for a scratch file.
std::string HiddenName(const std::string &dir, unsigned attempt) {
  static unsigned long seed = [] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 16);
  }();
  char name[40];
  std::snprintf(name, sizeof name, "/.vandrix-%08lx.tmp", (seed + attempt * 7919ul) & 0xFFFFFFFFul);
  seed += 104729ul;
  return dir + name;
}

// What a new file in place of `target` keeps of it: the owner and group
// where the saving user may give them (root always; anyone else the group
// when they are in it), the extended attributes that can be set (ACLs are
// among them), then the permission bits, which chown may have cleared. The
// owner, group and attributes are taken as far as the system allows; the
// bits are the one thing that must be kept, and their failure is the error.
int KeepWhatTheFileWas(int fd, const std::string &target, const struct stat &st) {
  if (fchown(fd, st.st_uid, st.st_gid) != 0) {
    int ignored = fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    (void)ignored;
  }
  ssize_t size = listxattr(target.c_str(), nullptr, 0);
  if (size > 0) {
    std::unique_ptr<char[]> names(new char[static_cast<std::size_t>(size)]);
    size = listxattr(target.c_str(), names.get(), static_cast<std::size_t>(size));
    for (ssize_t at = 0; at < size;) {
      const char *name = names.get() + at;
      at += static_cast<ssize_t>(std::strlen(name)) + 1;
      ssize_t length = getxattr(target.c_str(), name, nullptr, 0);
      if (length < 0) continue;
      std::unique_ptr<char[]> value(new char[static_cast<std::size_t>(length) + 1]);
      length = getxattr(target.c_str(), name, value.get(), static_cast<std::size_t>(length));
      // An attribute that this user may not set (security.*, trusted.*) stays behind.
      if (length >= 0) fsetxattr(fd, name, value.get(), static_cast<std::size_t>(length), 0);
    }
  }
  return fchmod(fd, st.st_mode & 07777) == 0 ? 0 : errno;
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
  bool exists = stat(target.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) return 5;
    if (access(target.c_str(), W_OK) != 0) return ErrorNumber(errno, target);
    mode = st.st_mode & 0777;
  }
  std::string dir = DirectoryOf(target);
  std::string named;
  int fd = -1;
#ifdef O_TMPFILE
  fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  // Without unnamed files here (the file system, or an old kernel), a
  // hidden name; any other error is the directory's.
  if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return ErrorNumber(errno, target);
#endif
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    if (attempt == 100) return 80;  // every name tried exists: "the file exists"
    named = HiddenName(dir, attempt);
    fd = open(named.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return ErrorNumber(errno, named);
  }
  if (int error = exists ? KeepWhatTheFileWas(fd, target, st) : 0) {
    close(fd);
    if (!named.empty()) unlink(named.c_str());
    return ErrorNumber(error, target);
  }
  file = fd;
  scratch = named;
  return 0;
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

int Stamp(FileHandle file, FileStamp &stamp) {
  struct stat st;
  if (fstat(Fd(file), &st) != 0) return ErrorNumber(errno, "");
  stamp.Device = static_cast<std::uint64_t>(st.st_dev);
  stamp.Index = static_cast<std::uint64_t>(st.st_ino);
  stamp.Size = st.st_size;
  stamp.Written = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.Changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return 0;
}

int Close(FileHandle file) {
  // The descriptor is released even when close() reports an error; a
  // delayed write error shows up here.
  if (close(Fd(file)) != 0 && errno != EINTR) return ErrorNumber(errno, "");
  return 0;
}

int CopyRange(FileHandle from, std::int64_t offset, std::int64_t size, FileHandle to) {
  off_t at = static_cast<off_t>(offset);
  while (size > 0) {
    ssize_t n = copy_file_range(Fd(from), &at, Fd(to), nullptr, static_cast<std::size_t>(size), 0);
    if (n > 0) {
      size -= n;
      continue;
    }
    if (n == 0) return 38;  // the file ended first: "reached the end of the file"
    if (errno == EINTR) continue;
    if (errno != ENOSYS && errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP) return ErrorNumber(errno, "");
    // No copy in the kernel between these files: through a buffer.
    constexpr std::size_t Block = std::size_t{1} << 20;
    std::unique_ptr<char[]> buffer(new char[Block]);
    while (size > 0) {
      std::size_t want = size < static_cast<std::int64_t>(Block) ? static_cast<std::size_t>(size) : Block;
      ssize_t got = pread(Fd(from), buffer.get(), want, at);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return ErrorNumber(errno, "");
      if (got == 0) return 38;
      if (int error = Write(to, buffer.get(), static_cast<std::size_t>(got))) return error;
      at += got;
      size -= got;
    }
  }
  return 0;
}

void StartWriteback(FileHandle file) {
#if defined(__linux__)
  sync_file_range(Fd(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
#endif
}

int FlushFile(FileHandle file) {
  if (fsync(Fd(file)) != 0) return ErrorNumber(errno, "");
  return 0;
}

int Replace(FileHandle file, const std::string &scratch, const std::string &to) {
  std::string target = LinkTarget(to);
  int error = 0;
  if (!scratch.empty()) {
    if (rename(scratch.c_str(), target.c_str()) != 0) error = ErrorNumber(errno, target);
  } else {
    // An unnamed file gets a name only now. Where the document does not
    // exist yet, that name is the document's; else a hidden one, renamed
    // over the document at once.
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", Fd(file));
    auto link = [&](const std::string &name) {
      if (linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
      // Without /proc, the descriptor itself (a privilege that root has).
      if (errno == ENOENT && linkat(Fd(file), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
      return errno;
    };
    int linked = link(target);
    if (linked == EEXIST) {
      std::string dir = DirectoryOf(target), named;
      for (unsigned attempt = 0; linked == EEXIST && attempt < 100; ++attempt) {
        named = HiddenName(dir, attempt);
        linked = link(named);
      }
      if (linked != 0) {
        error = linked == EEXIST ? 80 : ErrorNumber(linked, named);
      } else if (rename(named.c_str(), target.c_str()) != 0) {
        error = ErrorNumber(errno, target);
        unlink(named.c_str());
      }
    } else if (linked != 0) {
      error = ErrorNumber(linked, target);
    }
  }
  int closed = Close(file);
  return error != 0 ? error : closed;
}

int FlushDirectory(const std::string &to) {
  std::string dir = DirectoryOf(LinkTarget(to));
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ErrorNumber(errno, dir);
  // A file system that cannot flush a directory (EINVAL) has nothing to flush.
  int error = fsync(fd) != 0 && errno != EINVAL ? ErrorNumber(errno, dir) : 0;
  close(fd);
  return error;
}

int Delete(const std::string &path) {
  if (unlink(path.c_str()) != 0) return ErrorNumber(errno, path);
  return 0;
}

void DiscardScratch(FileHandle file, const std::string &scratch) {
  if (file != NoFile) close(Fd(file));
  if (!scratch.empty()) unlink(scratch.c_str());
}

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
