// POSIX backend of the platform layer. A file name is bytes here, whether
// the library was told it is UTF-8 or not: the kernel takes any bytes but
// "/" and NUL, and reads none of them as characters.
#include "platform/platform.h"

#include "platform/acl.h"
#include "platform/errors.h"
#include "platform/policy.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>
#if defined(__linux__)
#include <linux/fs.h>  // FICLONERANGE, FS_IOC_GETFLAGS
#endif

namespace vandrix::platform {
namespace {

std::string DirectoryOf(const std::string &path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LastName(const std::string &path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsDirectory(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Windows numbers for errno values; `path` tells "file not found" (its
// directory exists) from "path not found".
int ErrorNumber(int error, const std::string &path) {
  switch (error) {
    case ENOENT: return IsDirectory(DirectoryOf(path)) ? FileNotFound : PathNotFound;
    case ENOTDIR: return PathNotFound;
    case ELOOP: return PathNotFound;  // a loop of links leads to no file
    case EMFILE: return TooManyOpenFiles;
    case EACCES: case EPERM: case EISDIR: case EROFS: case ENXIO: return AccessDenied;
    case EBUSY: case ETXTBSY: return SharingViolation;
    case ENOSPC: case EFBIG: return DiskFull;
    case ENAMETOOLONG: return NameTooLong;
    default: return GeneralFailure;
  }
}

int Fd(FileHandle file) { return static_cast<int>(file); }

// The kernel's rule for symbolic links in a sticky directory that anyone
// may write (fs.protected_symlinks): such a link is followed only by its
// owner, or when it belongs to the directory's owner.
bool MayFollow(int dir, const struct stat &link) {
  struct stat st;
  if (fstat(dir, &st) != 0) return false;
  bool shared = (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == st.st_uid;
}

// A name inside a directory, for the calls that take no directory handle.
std::string InDirectory(int dir, const std::string &name) {
  return "/proc/self/fd/" + std::to_string(dir) + "/" + name;
}

// A unique hidden name for a scratch file.
std::string HiddenName(unsigned attempt) {
  static unsigned long seed = [] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 16);
  }();
  std::string name = policy::ScratchName(seed, attempt);
  seed += 104729ul;
  return name;
}

constexpr const char *AccessAclName = "system.posix_acl_access";

// An extended attribute's value, read through a descriptor: 0 or the errno.
int ReadAttribute(int fd, const char *name, std::string &value) {
  for (;;) {
    ssize_t length = fgetxattr(fd, name, nullptr, 0);
    if (length < 0) return errno;
    value.resize(static_cast<std::size_t>(length));
    length = fgetxattr(fd, name, value.data(), value.size());
    if (length >= 0) {
      value.resize(static_cast<std::size_t>(length));
      return 0;
    }
    if (errno != ERANGE) return errno;  // grown meanwhile: again
  }
}

// The names of a descriptor's extended attributes, each ended by a NUL.
int AttributeNames(int fd, std::string &names) {
  for (;;) {
    ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) return errno;
    names.resize(static_cast<std::size_t>(size));
    size = flistxattr(fd, names.data(), names.size());
    if (size >= 0) {
      names.resize(static_cast<std::size_t>(size));
      return 0;
    }
    if (errno != ERANGE) return errno;
  }
}

// What a new file, `out`, keeps of the file it replaces, open as `from`
// with the state `st`; 0 or the errno, EACCES where keeping it would widen
// access. The owner and group are given where the saving user may (root
// always; anyone else the group when they are in it), then the extended
// attributes that can be set, then the permission bits, which chown may
// have cleared. An attribute that this user may not set (security.*,
// trusted.*) stays behind; an ACL (system.*) that does not come along is
// the error, for without it the bits would give the owning group the
// ACL's mask. Where the owner or group cannot be kept, the old ones keep
// their access through ACL entries of their own (acl::ForNewOwner); a
// file system without ACLs cannot do that, and is the error too.
int KeepWhatTheFileWas(int out, int from, const struct stat &st, unsigned saverPerm) {
  if (fchown(out, st.st_uid, st.st_gid) != 0) {
    int ignored = fchown(out, static_cast<uid_t>(-1), st.st_gid);
    (void)ignored;
  }
  struct stat now;
  if (fstat(out, &now) != 0) return errno;
  bool kept = now.st_uid == st.st_uid && now.st_gid == st.st_gid;
  std::string names, acl;
  bool hasAcl = false;
  if (int error = AttributeNames(from, names)) {
    if (error != ENOTSUP) return error;  // none at all on this file system
  }
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
    const char *name = names.c_str() + at;
    bool isAcl = std::strncmp(name, "system.", 7) == 0;
    std::string value;
    if (int error = ReadAttribute(from, name, value)) {
      if (error == ENODATA) continue;  // removed meanwhile
      if (isAcl) return EACCES;
      continue;
    }
    if (std::strcmp(name, AccessAclName) == 0) {
      acl = value;
      hasAcl = true;
      continue;
    }
    // Another kind of ACL, whose owner entries would name the new owner.
    if (isAcl && !kept) return EACCES;
    if (fsetxattr(out, name, value.data(), value.size(), 0) != 0 && isAcl) return EACCES;
  }
  if (kept) {
    if (hasAcl) {
      if (fsetxattr(out, AccessAclName, acl.data(), acl.size(), 0) != 0) return EACCES;
    } else if (fremovexattr(out, AccessAclName) != 0 && errno != ENODATA && errno != ENOTSUP) {
      return errno;  // one that the directory's default ACL gave the new file
    }
    return fchmod(out, st.st_mode & 07777) == 0 ? 0 : errno;
  }
  acl::TAcl old;
  if (!hasAcl) {
    old = acl::FromMode(st.st_mode);
  } else if (!acl::Decode(acl, old)) {
    return EACCES;
  }
  acl::TOwners owners;
  owners.OldUser = static_cast<std::uint32_t>(st.st_uid);
  owners.OldGroup = static_cast<std::uint32_t>(st.st_gid);
  owners.NewGroup = static_cast<std::uint32_t>(now.st_gid);
  owners.UserKept = now.st_uid == st.st_uid;
  owners.GroupKept = now.st_gid == st.st_gid;
  owners.SaverPerm = saverPerm;
  // The ACL sets the permission bits too: the owner's, the mask as the
  // group's, the others'.
  std::string bytes = acl::Encode(acl::ForNewOwner(old, owners));
  return fsetxattr(out, AccessAclName, bytes.data(), bytes.size(), 0) == 0 ? 0 : EACCES;
}

// Whether /proc names the open file `fd`, as Replace needs to give an
// unnamed file a name without privileges on older kernels.
bool NamedThroughProc(int fd) {
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  struct stat named, held;
  return stat(self, &named) == 0 && fstat(fd, &held) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// Whether the directory keeps every name it has: append-only or immutable,
// so that no rename in it can take a name away (nor a hidden name be
// removed again). Where its flags cannot be read (a file system without
// them, a directory this user may not read), it is taken to allow renames.
bool KeepsEveryName(int dir) {
#if defined(FS_IOC_GETFLAGS)
  int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool keeps = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
  close(fd);
  return keeps;
#else
  (void)dir;
  return false;
#endif
}

// A name that stands for the directory itself, not for a file in it.
bool NamesADirectory(const std::string &name) { return name.empty() || name == "." || name == ".."; }

}  // namespace

int OpenExisting(const std::string &path, bool forWriting, FileHandle &file, bool) {
  if (path.empty()) return PathNotFound;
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

std::string FullPath(const std::string &path, bool) {
  if (path.empty() || path[0] == '/') return path;
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) return path;  // no current directory to fix: the name as given
  std::string full = here;
  if (full.back() != '/') full += '/';
  return full + path;
}

namespace {

// The most links that one name may lead through, as the kernel allows.
constexpr int MostLinks = 40;

// The text of the link `name` in `dir`; an empty name reads the link that
// `dir` itself is (opened with O_PATH | O_NOFOLLOW).
int LinkText(int dir, const char *name, std::string &text) {
  char buffer[PATH_MAX];
  ssize_t n = readlinkat(dir, name, buffer, sizeof buffer);
  if (n < 0) return errno == ENOENT ? PathNotFound : ErrorNumber(errno, "");
  if (n == 0 || static_cast<std::size_t>(n) >= sizeof buffer) return NameTooLong;
  text.assign(buffer, static_cast<std::size_t>(n));
  return 0;
}

// Puts the directories that `text` names (a path, or a link's text, up to
// its last slash) before those still to walk, `pending`, whose next is its
// last; one that begins with a slash starts again at the root.
int PushDirectories(int &dir, std::vector<std::string> &pending, const std::string &text) {
  if (!text.empty() && text[0] == '/') {
    int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return ErrorNumber(errno, "/");
    close(dir);
    dir = root;
  }
  std::vector<std::string> parts;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('/', at);
    if (end == std::string::npos) end = text.size();
    if (end > at && text.compare(at, end - at, ".") != 0) parts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  pending.insert(pending.end(), parts.rbegin(), parts.rend());
  return 0;
}

// Walks from `dir` through the directories in `pending`, one at a time.
// A link among them is followed under the rule for the last name
// (MayFollow), by walking its text in its place, from the directory that
// holds it or from the root; `hops` counts the links followed. ".." is the
// parent of the directory reached, as the kernel takes it.
int WalkDirectories(int &dir, std::vector<std::string> &pending, int &hops) {
  while (!pending.empty()) {
    std::string part = std::move(pending.back());
    pending.pop_back();
    int next = openat(dir, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return errno == ENOENT ? PathNotFound : ErrorNumber(errno, "");
    struct stat st;
    std::string text;
    int error = fstat(next, &st) != 0 ? ErrorNumber(errno, "") : 0;
    if (error == 0 && S_ISLNK(st.st_mode)) {
      error = ++hops > MostLinks ? PathNotFound : !MayFollow(dir, st) ? AccessDenied : LinkText(next, "", text);
    } else if (error == 0 && !S_ISDIR(st.st_mode)) {
      error = PathNotFound;  // a file where a directory was to be
    }
    if (error != 0) {
      close(next);
      return error;
    }
    if (S_ISDIR(st.st_mode)) {
      close(dir);
      dir = next;
      continue;
    }
    close(next);
    if (int failed = PushDirectories(dir, pending, text)) return failed;
  }
  return 0;
}

}  // namespace

int FindPlace(const std::string &path, bool utf8, TPlace &place) {
  if (path.empty()) return PathNotFound;
  std::string name = LastName(path);
  if (NamesADirectory(name)) return AccessDenied;
  int dir = open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return ErrorNumber(errno, path);
  std::vector<std::string> pending;
  int hops = 0;
  int error = PushDirectories(dir, pending, path.substr(0, path.size() - name.size()));
  while (error == 0 && (error = WalkDirectories(dir, pending, hops)) == 0) {
    struct stat st;
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // Nothing there yet: the file to create.
      if (errno != ENOENT) error = ErrorNumber(errno, path);
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (!S_ISREG(st.st_mode)) error = AccessDenied;
      break;
    }
    // A link at the name: what it points to is the name, in the directory
    // that its text leads to.
    std::string text;
    if (++hops > MostLinks) {
      error = PathNotFound;
    } else if (!MayFollow(dir, st)) {
      error = AccessDenied;
    } else if ((error = LinkText(dir, name.c_str(), text)) == 0) {
      name = LastName(text);
      error = NamesADirectory(name) ? AccessDenied : PushDirectories(dir, pending, text.substr(0, text.size() - name.size()));
    }
  }
  if (error != 0) {
    close(dir);
    return error;
  }
  ReleasePlace(place);
  place.Directory = dir;
  place.Name = name;
  place.Utf8 = utf8;
  return 0;
}

void ReleasePlace(TPlace &place) {
  if (place.Directory != NoFile) close(Fd(place.Directory));
  place.Directory = NoFile;
  place.Name.clear();
  place.Utf8 = false;
}

bool IsAt(FileHandle file, const TPlace &place) {
  struct stat at, held;
  return fstatat(Fd(place.Directory), place.Name.c_str(), &at, AT_SYMLINK_NOFOLLOW) == 0 && fstat(Fd(file), &held) == 0 &&
         at.st_dev == held.st_dev && at.st_ino == held.st_ino;
}

int OpenLocked(const TPlace &place, int waitMilliseconds, FileHandle &file) {
  std::string path = InDirectory(Fd(place.Directory), place.Name);
  timespec started{};
  clock_gettime(CLOCK_MONOTONIC, &started);
  for (;;) {
    // Never a pipe or a device: only a regular file is opened, and never
    // through a link that appeared since the place was found.
    struct stat st;
    if (fstatat(Fd(place.Directory), place.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return ErrorNumber(errno, path);
    if (!S_ISREG(st.st_mode)) return AccessDenied;
    int fd = openat(Fd(place.Directory), place.Name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ErrorNumber(errno, path);
    int error = fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EISDIR : 0;
    if (error == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
    if (error != 0) {
      close(fd);
      return ErrorNumber(error, path);
    }
    // Another process's lock is waited for, a little longer each time. Any
    // process that may read the file can take the lock, so one held past
    // the wait decides nothing: the document is opened without it.
    bool locked = false;
    for (long pause = policy::FirstPause;; pause = policy::NextPause(pause)) {
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        locked = true;
        break;
      }
      // A file system without locks leaves the document unlocked.
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      long waited = (now.tv_sec - started.tv_sec) * 1000 + (now.tv_nsec - started.tv_nsec) / 1000000;
      if (waited >= waitMilliseconds) break;
      timespec nap{0, pause * 1000000};
      nanosleep(&nap, nullptr);
    }
    // The lock holder may have replaced the file meanwhile: then the new
    // one at the name is the document.
    if (!locked || IsAt(fd, place)) {
      file = fd;
      return 0;
    }
    ReleaseDocument(fd);
  }
}

void ReleaseDocument(FileHandle file) {
  if (file == NoFile) return;
  // The lock belongs to the open file description, which a child forked
  // meanwhile shares: unlocked here, it is let go for the child's copy too.
  flock(Fd(file), LOCK_UN);
  close(Fd(file));
}

int OpenDocument(const std::string &path, bool utf8, int waitMilliseconds, TPlace &place, FileHandle &file) {
  return policy::OpenDocument(path, utf8, waitMilliseconds, place, file);
}

int CreateScratch(const TPlace &target, FileHandle &file, std::string &scratch) {
  int dir = Fd(target.Directory);
  std::string path = InDirectory(dir, target.Name);
  // While it is written no one gets more of it than of the file now at the
  // name; what it ends with is TakeProtection's, at the Save.
  mode_t mode = 0666;  // less the umask, as for any new file
  struct stat st;
  if (fstatat(dir, target.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) mode &= st.st_mode;
  std::string named;
  int fd = -1;
#ifdef O_TMPFILE
  fd = openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  // Without unnamed files here (the file system, or an old kernel), a
  // hidden name; any other error is the directory's.
  if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return ErrorNumber(errno, path);
  // Nor where /proc is not mounted (a container, a chroot): Replace could
  // then name the file only by its descriptor, which kernels before 6.10
  // allow root alone, and later ones only to a process whose credentials
  // have not changed since it opened the file.
  if (fd >= 0 && !NamedThroughProc(fd)) {
    close(fd);
    fd = -1;
  }
#endif
  if (fd < 0 && KeepsEveryName(dir)) return AccessDenied;  // a hidden name that could never go
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    if (attempt == policy::ScratchAttempts) return FileExists;  // every name tried exists
    named = HiddenName(attempt);
    fd = openat(dir, named.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return ErrorNumber(errno, path);
  }
  file = fd;
  scratch = named;
  return 0;
}

int TakeProtection(const TPlace &target, FileHandle file) {
  int dir = Fd(target.Directory);
  const char *name = target.Name.c_str();
  std::string path = InDirectory(dir, target.Name);
  struct stat st;
  if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : ErrorNumber(errno, path);
  // A link put at the name since its place was found is replaced, not followed.
  if (S_ISLNK(st.st_mode)) return 0;
  if (!S_ISREG(st.st_mode)) return AccessDenied;
  if (faccessat(dir, name, W_OK, 0) != 0) return ErrorNumber(errno, path);
  unsigned saverPerm = 2;
  if (faccessat(dir, name, R_OK, 0) == 0) saverPerm |= 4;
  if (faccessat(dir, name, X_OK, 0) == 0) saverPerm |= 1;
  // Its attributes are read through a descriptor of its own. A file that
  // this user may write but not read is not replaced (5): opening it for
  // writing instead would be seen by others (it ends their leases, and
  // their watches hear of a write when it closes).
  int from = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (from < 0) return errno == ENOENT ? 0 : ErrorNumber(errno == ELOOP ? EACCES : errno, path);
  struct stat held;
  int error = fstat(from, &held) != 0 ? errno : !S_ISREG(held.st_mode) ? EACCES : KeepWhatTheFileWas(Fd(file), from, held, saverPerm);
  close(from);
  return error != 0 ? ErrorNumber(error, path) : 0;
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

int ReadAt(FileHandle file, std::int64_t offset, void *data, std::size_t size, std::size_t &got) {
  for (;;) {
    ssize_t n = pread(Fd(file), data, size, static_cast<off_t>(offset));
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
    if (n == 0) return DiskFull;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int Seek(FileHandle file, std::int64_t position) {
  if (lseek(Fd(file), static_cast<off_t>(position), SEEK_SET) < 0) return ErrorNumber(errno, "");
  return 0;
}

int Stamp(FileHandle file, TFileStamp &stamp) {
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
    if (n == 0) return HandleEndOfFile;  // the file ended first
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
      if (got == 0) return HandleEndOfFile;
      if (int error = Write(to, buffer.get(), static_cast<std::size_t>(got))) return error;
      at += got;
      size -= got;
    }
  }
  return 0;
}

namespace {

// Makes `size` bytes of `to` at `at` the blocks of `from` at `offset`,
// shared: 0, NotSupported where the file system cannot share them (no such
// call, other file systems, offsets it does not take), or the error.
int CloneRange(int from, off_t offset, off_t size, int to, off_t at) {
#if defined(FICLONERANGE)
  file_clone_range range{};
  range.src_fd = from;
  range.src_offset = static_cast<std::uint64_t>(offset);
  range.src_length = static_cast<std::uint64_t>(size);
  range.dest_offset = static_cast<std::uint64_t>(at);
  while (ioctl(to, FICLONERANGE, &range) != 0) {
    if (errno == EINTR) continue;
    if (errno == EOPNOTSUPP || errno == ENOTTY || errno == EINVAL || errno == EXDEV || errno == ENOSYS) return NotSupported;
    return ErrorNumber(errno, "");
  }
  return 0;
#else
  (void)from, (void)offset, (void)size, (void)to, (void)at;
  return NotSupported;
#endif
}

}  // namespace

int ShareBlockSize(FileHandle from, FileHandle to, std::int64_t &size) {
  size = 0;
  struct stat in, out;
  if (fstat(Fd(from), &in) != 0 || fstat(Fd(to), &out) != 0) return 0;
  // A page first, which most file systems take, then the size that the
  // system prefers for the file where it is another (a larger block).
  const std::int64_t tried[] = {4096, out.st_blksize > 4096 ? static_cast<std::int64_t>(out.st_blksize) : 0};
  for (std::int64_t block : tried) {
    if (block == 0 || in.st_size < block) continue;
    // A failed trial is a file system that does not share: the copy that
    // follows meets a real fault for itself.
    if (CloneRange(Fd(from), 0, static_cast<off_t>(block), Fd(to), 0) != 0) continue;
    if (ftruncate(Fd(to), 0) != 0) return ErrorNumber(errno, "");
    size = block;
    return 0;
  }
  return 0;
}

int ShareRange(FileHandle from, std::int64_t offset, std::int64_t size, FileHandle to) {
  off_t at = lseek(Fd(to), 0, SEEK_CUR);
  if (at < 0) return ErrorNumber(errno, "");
  if (int error = CloneRange(Fd(from), static_cast<off_t>(offset), static_cast<off_t>(size), Fd(to), at)) return error;
  if (lseek(Fd(to), at + static_cast<off_t>(size), SEEK_SET) < 0) return ErrorNumber(errno, "");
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

namespace {

struct TRunningFlush {
  pthread_t Thread;
  int Fd;
  int Errno = 0;  // fdatasync's, told in the caller's thread
};

void *RunFlush(void *argument) {
  auto &flush = *static_cast<TRunningFlush *>(argument);
  if (fdatasync(flush.Fd) != 0) flush.Errno = errno;
  return nullptr;
}

}  // namespace

void StartFlush(TFlush &flush, FileHandle file) {
  if (flush.Running != nullptr) return;
  auto *running = new (std::nothrow) TRunningFlush{{}, Fd(file)};
  if (running == nullptr) return;
  if (pthread_create(&running->Thread, nullptr, RunFlush, running) != 0) {
    delete running;
    return;
  }
  flush.Running = running;
}

int FinishFlush(TFlush &flush) {
  auto *running = static_cast<TRunningFlush *>(flush.Running);
  if (running == nullptr) return 0;
  pthread_join(running->Thread, nullptr);
  int error = running->Errno != 0 ? ErrorNumber(running->Errno, "") : 0;
  delete running;
  flush.Running = nullptr;
  return error;
}

int Replace(FileHandle file, const std::string &scratch, const TPlace &target) {
  int dir = Fd(target.Directory);
  std::string path = InDirectory(dir, target.Name);
  int error = 0;
  if (!scratch.empty()) {
    if (renameat(dir, scratch.c_str(), dir, target.Name.c_str()) != 0) error = ErrorNumber(errno, path);
  } else {
    // An unnamed file gets a name only now. Where the document does not
    // exist yet, that name is the document's; else a hidden one, renamed
    // over the document at once.
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", Fd(file));
    auto link = [&](const std::string &name) {
      if (linkat(AT_FDCWD, self, dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
      // Without /proc, the descriptor itself (a privilege that root has).
      if (errno == ENOENT && linkat(Fd(file), "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
      return errno;
    };
    int linked = link(target.Name);
    if (linked == EEXIST && KeepsEveryName(dir)) {
      // The rename over the document cannot happen, nor the hidden name
      // that it would take be removed: nothing is made.
      error = AccessDenied;
    } else if (linked == EEXIST) {
      std::string named;
      for (unsigned attempt = 0; linked == EEXIST && attempt < 100; ++attempt) {
        named = HiddenName(attempt);
        linked = link(named);
      }
      if (linked != 0) {
        error = linked == EEXIST ? FileExists : ErrorNumber(linked, path);
      } else if (renameat(dir, named.c_str(), dir, target.Name.c_str()) != 0) {
        error = ErrorNumber(errno, path);
        unlinkat(dir, named.c_str(), 0);
      }
    } else if (linked != 0) {
      error = ErrorNumber(linked, path);
    }
  }
  int closed = Close(file);
  return error != 0 ? error : closed;
}

int FlushDirectory(const TPlace &target) {
  int fd = openat(Fd(target.Directory), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ErrorNumber(errno, target.Name);
  // A file system that cannot flush a directory (EINVAL) has nothing to flush.
  int error = fsync(fd) != 0 && errno != EINVAL ? ErrorNumber(errno, target.Name) : 0;
  close(fd);
  return error;
}

void DiscardScratch(const TPlace &target, FileHandle file, const std::string &scratch) {
  if (file != NoFile) close(Fd(file));
  if (!scratch.empty() && target.Directory != NoFile) unlinkat(Fd(target.Directory), scratch.c_str(), 0);
}

int ProcessorCount() {
#if defined(__linux__)
  // The processors of this process's affinity, which a container or
  // taskset may make fewer than the machine's.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 && online < INT_MAX ? static_cast<int>(online) : 1;
}

TLocalTime LocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

namespace {

void *RunJobThread(void *argument) {
  const policy::TJob &t = *static_cast<const policy::TJob *>(argument);
  t.Job(t.Context, t.Index);
  return nullptr;
}

}  // namespace

void RunJobs(int count, void (*job)(void *context, int index), void *context) {
  policy::RunJobsOn<pthread_t>(
      count, job, context,
      [](pthread_t &thread, policy::TJob &j) { return pthread_create(&thread, nullptr, RunJobThread, &j) == 0; },
      [](pthread_t &thread) { pthread_join(thread, nullptr); });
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
