/*
 * The cases that only a Windows host has. Each runs in the empty current
 * directory of its child process. `document` names the file that a fatal
 * case must leave as it was: the case copies it to <document>.before first,
 * or leaves no such copy when the document did not exist.
 */
#include "windows/host.h"

#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Every ordinal called by its slots, as a host of another language calls
 * it, with what each returns: on 32-bit Windows with the stack counter, so
 * that each must remove its own slots (stdcall); on x64, whose one
 * convention passes the first four in registers, through one pointer type
 * for all. A result is compared in the bits that the function returns. */
#define ANY_RESULT INT64_MIN
static const char *every_ordinal(const vandrix_api *api) {
  static char detail[128];
  uintptr_t doc = (uintptr_t) "calls.rtf", pic = (uintptr_t) "calls.png";
  uintptr_t font = (uintptr_t) "Arial", text = (uintptr_t) "stack", title = (uintptr_t) "Calls";
  struct {
    WORD ordinal;
    uintptr_t args[13];
    int64_t want;
  } calls[] = {
      {14, {1}, 0},
      {15, {65001}, 1251},
      {16, {1439, 16838}, -1},
      {16, {11906, 16838}, 0},
      {19, {0, text}, -1},
      {19, {1, title}, 0},
      {13, {doc, 1134, 1134, 1134, 1134}, 0},
      {19, {1, 0}, 0},
      {12, {0, 0, 255}, 1},
      {11, {1, 2, 3}, 1 + 2 * 256 + 3 * 65536},
      {3, {0, 1, 0, 2, 14, 1, 0, 1000, 1000, 4000, 600, font, text}, 0},
      {4, {10, 20, 30, 40, 0, 255, 5}, 0},
      {8, {1000, 1700, 4000, 0, 20}, 0},
      {2, {100, 200, 300, 0, 20}, 0},
      {5, {0, 0, 800, 600, pic, 2}, 0},
      {7, {1, 2, 3, 4, pic, 1}, 0},
      {1, {1, 2, 3, 4, 5}, ANY_RESULT},
      {6, {0}, 0},
      {9, {0}, 0},
      {10, {doc, 1, 2, 3, 4, 65537}, 0},
      {9, {0}, 0},
      {14, {0}, 1},
      {15, {1251}, 65001},
  };
  size_t i;
  (void)api;
  put_file("calls.png", "\x89PNG");
  for (i = 0; i < sizeof calls / sizeof calls[0]; ++i) {
    WORD ordinal = calls[i].ordinal;
    int slots = slots_of(ordinal), bits = result_bits_of(ordinal);
    uintptr_t result = 0;
    int64_t got;
#if defined(__i386__)
    int removed = call_counting_pops(ordinal_function(ordinal), calls[i].args, slots, &result);
    if (removed != 4 * slots) {
      snprintf(detail, sizeof detail, "ordinal %u removed %d bytes of %d", ordinal, removed, 4 * slots);
      return detail;
    }
#else
    result = call_with_slots(ordinal_function(ordinal), calls[i].args, slots);
#endif
    got = bits == 16 ? (int64_t)(uint16_t)result : (int64_t)(int32_t)(uint32_t)result;
    if (calls[i].want != ANY_RESULT && got != calls[i].want) {
      snprintf(detail, sizeof detail, "call %u, ordinal %u, returned %lld, not %lld", (unsigned)i, ordinal,
               (long long)got, (long long)calls[i].want);
      return detail;
    }
  }
  EXPECT(contains("calls.rtf", "89504E47"));
  EXPECT(contains("calls.rtf", "\\paperw11906\\paperh16838"));
  EXPECT(contains("calls.rtf", "{\\info{\\title Calls}{\\creatim\\yr"));
  return NULL;
}

/* Only the low 16 bits of Open's new-page flag count: documents opened with
 * each flag, compared with the one opened with `same_as`. */
static const char *open_flag_bits(const vandrix_api *api) {
  static const struct {
    int32_t flag, same_as;
  } flags[] = {{0, 0}, {1, 1}, {65536, 0}, {65537, 1}, {-65535, 1}};
  static char name[32], twin[32], detail[160];
  const char *problem;
  size_t i;
  for (i = 0; i < sizeof flags / sizeof flags[0]; ++i) {
    snprintf(name, sizeof name, "flag%ld.rtf", (long)flags[i].flag);
    put_file(name, "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\r\nold text\\par\r\n}\r\n");
    api->Open(name, 0, 0, 0, 0, flags[i].flag);
    api->Save();
  }
  EXPECT(compare_files("flag0.rtf", "flag1.rtf") != NULL);
  for (i = 0; i < sizeof flags / sizeof flags[0]; ++i) {
    snprintf(name, sizeof name, "flag%ld.rtf", (long)flags[i].flag);
    snprintf(twin, sizeof twin, "flag%ld.rtf", (long)flags[i].same_as);
    if ((problem = compare_files(name, twin)) != NULL) {
      snprintf(detail, sizeof detail, "%s against %s: %s", name, twin, problem);
      return detail;
    }
  }
  return NULL;
}

/* Open shares the document for reading and writing: it opens a file that
 * another program holds open in a compatible way, and quietly fails on one
 * held open without write sharing. */
static const char *open_shared_document(const vandrix_api *api) {
  static const struct {
    DWORD access, share;
    int opens;
  } holders[] = {
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 1},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 1},
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 1},
      {GENERIC_READ, FILE_SHARE_READ, 0},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, 0},
  };
  static char detail[96];
  size_t i;
  for (i = 0; i < sizeof holders / sizeof holders[0]; ++i) {
    HANDLE holder;
    uint16_t id;
    put_file("held.rtf", "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\r\nold text\\par\r\n}\r\n");
    holder = CreateFileA("held.rtf", holders[i].access, holders[i].share, NULL, OPEN_EXISTING, 0, NULL);
    if (holder == INVALID_HANDLE_VALUE) return "the holder could not open the document";
    api->Create("unused.rtf", 0, 0, 0, 0);
    api->Open("held.rtf", 0, 0, 0, 0, 0);
    /* With the imported colour at index 1 a new colour gets 2; after a
     * failed Open the table is the empty one of Create. */
    id = api->GetColorID(9, 9, 9);
    CloseHandle(holder);
    api->Save();
    if ((id == 2) != holders[i].opens || contains("held.rtf", "\\red9\\green9\\blue9") != holders[i].opens) {
      snprintf(detail, sizeof detail, "holder %u: colour id %u, %s", (unsigned)i, id,
               holders[i].opens ? "expected the document opened" : "expected the open to fail");
      return detail;
    }
  }
  return NULL;
}

/* A program that may only read the document (a handle opened for reading
 * alone) holds the byte-range lock that Open takes, past Open's wait: the
 * lock decides nothing, Open goes on without it and Save writes what the
 * host added. The wait is the library's own, a minute. */
static const char *reader_holds_the_lock(const vandrix_api *api) {
  HANDLE reader;
  OVERLAPPED at;
  uint16_t id;
  put_file("read.rtf", "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\r\nold text\\par\r\n}\r\n");
  reader = CreateFileA("read.rtf", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                       OPEN_EXISTING, 0, NULL);
  if (reader == INVALID_HANDLE_VALUE) return "the reader could not open the document";
  memset(&at, 0, sizeof at);
  at.Offset = 0xFFFFFFFEu;
  at.OffsetHigh = 0x7FFFFFFFu;
  if (!LockFileEx(reader, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    CloseHandle(reader);
    return "the reader could not lock the document";
  }
  api->Open("read.rtf", 0, 0, 0, 0, 0);
  /* With the imported colour at index 1 a new colour gets 2. */
  id = api->GetColorID(9, 9, 9);
  api->Save();
  UnlockFileEx(reader, 0, 1, 0, &at);
  CloseHandle(reader);
  EXPECT(id == 2);
  EXPECT(contains("read.rtf", "\\red9\\green9\\blue9"));
  EXPECT(contains("read.rtf", "old text\\par"));
  return NULL;
}

/* A picture that another program has open for writing, sharing it for
 * reading, is still embedded: the library shares it for writing too. */
static const char *picture_held_for_writing(const vandrix_api *api) {
  HANDLE holder;
  put_file("held.png", "\x89PNG");
  holder = CreateFileA("held.png", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (holder == INVALID_HANDLE_VALUE) return "the holder could not open the picture";
  api->Create("picture.rtf", 0, 0, 0, 0);
  api->WriteImage(0, 0, 8, 6, "held.png", 2);
  api->Save();
  CloseHandle(holder);
  EXPECT(contains("picture.rtf", "89504E47}}}}}"));
  return NULL;
}

/* A hidden document stays hidden when the save replaces it. */
static const char *hidden_document(const vandrix_api *api) {
  put_file("hidden.rtf", "old");
  EXPECT(SetFileAttributesA("hidden.rtf", FILE_ATTRIBUTE_HIDDEN));
  api->Create("hidden.rtf", 0, 0, 0, 0);
  api->Save();
  EXPECT(GetFileAttributesA("hidden.rtf") & FILE_ATTRIBUTE_HIDDEN);
  EXPECT(!contains("hidden.rtf", "old"));
  return NULL;
}

/* Documents that cannot be written: the save ends the process with the
 * error number, and the document is left as it was. */
static const char *read_only_document(const vandrix_api *api) {
  put_file("readonly.rtf", "{\\rtf1 kept\\par\r\n}\r\n");
  EXPECT(CopyFileA("readonly.rtf", "readonly.rtf.before", FALSE));
  EXPECT(SetFileAttributesA("readonly.rtf", FILE_ATTRIBUTE_READONLY));
  api->Create("readonly.rtf", 0, 0, 0, 0);
  api->WritePage();
  api->Save();
  return "Save returned";
}

/* A document made read-only after the items began to go to the spool
 * (past 1 MiB) is not replaced: whether it may be is decided at the save. */
static const char *spooled_then_read_only(const vandrix_api *api) {
  static char text[400001];
  int i;
  memset(text, 's', sizeof text - 1);
  put_file("spooled.rtf", "{\\rtf1 kept\\par\r\n}\r\n");
  EXPECT(CopyFileA("spooled.rtf", "spooled.rtf.before", FALSE));
  api->Create("spooled.rtf", 0, 0, 0, 0);
  for (i = 0; i < 4; ++i) api->WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, "Arial", text);
  EXPECT(SetFileAttributesA("spooled.rtf", FILE_ATTRIBUTE_READONLY));
  api->Save();
  return "Save returned";
}

static const char *document_is_a_directory(const vandrix_api *api) {
  EXPECT(CreateDirectoryA("folder.rtf", NULL));
  api->Create("folder.rtf", 0, 0, 0, 0);
  api->Save();
  return "Save returned";
}

static const char *directory_missing(const vandrix_api *api) {
  api->Create("absent\\missing.rtf", 0, 0, 0, 0);
  api->Save();
  return "Save returned";
}

static const char *opened_then_read_only(const vandrix_api *api) {
  put_file("locked.rtf", "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\r\nold text\\par\r\n}\r\n");
  EXPECT(CopyFileA("locked.rtf", "locked.rtf.before", FALSE));
  api->Open("locked.rtf", 0, 0, 0, 0, 1);
  EXPECT(SetFileAttributesA("locked.rtf", FILE_ATTRIBUTE_READONLY));
  api->Save();
  return "Save returned";
}

/* An existing document is replaced so that it keeps what it was: its
 * attributes and its creation time, which a move into place would lose.
 * Of what was set, what the file system holds is compared: Wine keeps the
 * system attribute but not "not content indexed", nor a creation time. */
static const char *replaced_document_keeps_its_file(const vandrix_api *api) {
  const DWORD kept = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  HANDLE file;
  FILETIME made = {0x2A69C000u, 0x01D6F3A0u}, created = {0, 0}, after = {0, 0};
  DWORD attributes, before;
  put_file("kept.rtf", "old");
  file = CreateFileA("kept.rtf", FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
  EXPECT(file != INVALID_HANDLE_VALUE);
  EXPECT(SetFileTime(file, &made, NULL, NULL));
  CloseHandle(file);
  file = CreateFileA("kept.rtf", FILE_READ_ATTRIBUTES, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  EXPECT(file != INVALID_HANDLE_VALUE);
  EXPECT(GetFileTime(file, &created, NULL, NULL));
  CloseHandle(file);
  EXPECT(SetFileAttributesA("kept.rtf", FILE_ATTRIBUTE_ARCHIVE | kept));
  before = GetFileAttributesA("kept.rtf");
  EXPECT(before != INVALID_FILE_ATTRIBUTES && (before & FILE_ATTRIBUTE_SYSTEM));
  api->Create("kept.rtf", 0, 0, 0, 0);
  api->WritePage();
  api->Save();
  EXPECT(!contains("kept.rtf", "old") && contains("kept.rtf", "\\page"));
  attributes = GetFileAttributesA("kept.rtf");
  EXPECT(attributes != INVALID_FILE_ATTRIBUTES && (attributes & kept) == (before & kept));
  file = CreateFileA("kept.rtf", FILE_READ_ATTRIBUTES, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  EXPECT(file != INVALID_HANDLE_VALUE);
  EXPECT(GetFileTime(file, &after, NULL, NULL));
  CloseHandle(file);
  if (created.dwLowDateTime == made.dwLowDateTime && created.dwHighDateTime == made.dwHighDateTime) {
    EXPECT(after.dwLowDateTime == made.dwLowDateTime && after.dwHighDateTime == made.dwHighDateTime);
  } else {
    printf("win_replaced_document_keeps_its_file: the file system does not hold a creation time that is set "
           "(Wine's files have their Linux birth time): the creation time is not compared\n");
  }
  return NULL;
}

/* A document of more than 2 GiB from the 32-bit host, of more than 4 GiB
 * from the 64-bit one: the items go to disk as they come, so the process's
 * memory stays within 16 MiB of what it held before, and the file's size
 * and its last bytes are right past the offsets that a 32-bit number
 * holds. The memory is read after every call as well as at the end: Wine
 * keeps no peak of private memory (its "peak" is what the process holds
 * when asked), so the highest reading stands for the peak there. */
#if defined(__i386__)
#define BIG_DOCUMENT_MIB 2200
#define BIG_DOCUMENT_CASE "win_document_over_2_gib"
#else
#define BIG_DOCUMENT_MIB 4200
#define BIG_DOCUMENT_CASE "win_document_over_4_gib"
#endif
static const char *big_document(const vandrix_api *api) {
  static char text[(1 << 20) - 4096];
  PROCESS_MEMORY_COUNTERS before, now;
  SIZE_T highest;
  LARGE_INTEGER size;
  HANDLE file;
  char tail[3];
  DWORD got = 0, started;
  long long written = 0;
  int i;
  memset(text, 'g', sizeof text - 1);
  EXPECT(K32GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before));
  highest = before.PagefileUsage;
  started = GetTickCount();
  api->Create("big.rtf", 0, 0, 0, 0);
  for (i = 0; written <= ((long long)BIG_DOCUMENT_MIB << 20); ++i) {
    text[0] = (char)('a' + i % 26);
    api->WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, "Arial", text);
    written += sizeof text;
    EXPECT(K32GetProcessMemoryInfo(GetCurrentProcess(), &now, sizeof now));
    if (now.PagefileUsage > highest) highest = now.PagefileUsage;
  }
  api->Save();
  EXPECT(K32GetProcessMemoryInfo(GetCurrentProcess(), &now, sizeof now));
  if (now.PagefileUsage > highest) highest = now.PagefileUsage;
  if (now.PeakPagefileUsage > highest) highest = now.PeakPagefileUsage;
  file = CreateFileA("big.rtf", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  EXPECT(file != INVALID_HANDLE_VALUE);
  EXPECT(GetFileSizeEx(file, &size) && size.QuadPart > written);
  size.QuadPart -= 3;
  EXPECT(SetFilePointerEx(file, size, NULL, FILE_BEGIN) && ReadFile(file, tail, 3, &got, NULL) && got == 3);
  CloseHandle(file);
  DeleteFileA("big.rtf");
  EXPECT(memcmp(tail, "}\r\n", 3) == 0);
  printf("%s: %lld bytes of items in %lu ms; highest private memory %lu KiB, %lu KiB before the document\n",
         BIG_DOCUMENT_CASE, written, (unsigned long)(GetTickCount() - started),
         (unsigned long)(highest >> 10), (unsigned long)(before.PagefileUsage >> 10));
  EXPECT(highest - before.PagefileUsage <= (16u << 20));
  return NULL;
}

#if !defined(__i386__)
/* The first and the last `count` bytes of a file, and its size. */
static int ends_of(const char *path, char *first, char *last, DWORD count, long long *size) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  LARGE_INTEGER length, at;
  DWORD got = 0, got_last = 0;
  int ok;
  if (file == INVALID_HANDLE_VALUE) return 0;
  ok = GetFileSizeEx(file, &length) && length.QuadPart >= count && ReadFile(file, first, count, &got, NULL) &&
       got == count;
  at.QuadPart = length.QuadPart - count;
  ok = ok && SetFilePointerEx(file, at, NULL, FILE_BEGIN) && ReadFile(file, last, count, &got_last, NULL) &&
       got_last == count;
  CloseHandle(file);
  *size = length.QuadPart;
  return ok;
}

/* One text of more than 4 GiB in one call, from the 64-bit host: the
 * document is the one that the same call with a text of 8 KiB makes, with
 * the text's run of letters longer by the difference. Every size on the
 * way (the text's, the item's, the writes' and the reads') passes what a
 * 32-bit number holds; a cut one shows as a wrong size or wrong ends. */
static const char *text_over_4_gib(const vandrix_api *api) {
  const size_t length = ((size_t)4 << 30) + 12345, short_length = 8192;
  static char first[2][4096], last[2][4096];
  long long size[2] = {0, 0};
  const char *names[2] = {"short.rtf", "long.rtf"};
  char *text = (char *)VirtualAlloc(NULL, length + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  DWORD started = GetTickCount();
  int i, ok;
  EXPECT(text != NULL);
  for (i = 0; i < 2; ++i) {
    size_t n = i == 0 ? short_length : length;
    memset(text, 't', n - 4);
    memcpy(text + n - 4, "tail", 5);
    api->Create(names[i], 0, 0, 0, 0);
    api->WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, "Arial", text);
    if (i == 1) VirtualFree(text, 0, MEM_RELEASE);
    api->Save();
  }
  ok = ends_of(names[0], first[0], last[0], sizeof first[0], &size[0]) &&
       ends_of(names[1], first[1], last[1], sizeof first[1], &size[1]);
  DeleteFileA(names[1]);
  EXPECT(ok);
  printf("win_text_over_4_gib: a text of %llu bytes, a document of %lld bytes, in %lu ms\n",
         (unsigned long long)length, size[1], (unsigned long)(GetTickCount() - started));
  EXPECT(size[1] - size[0] == (long long)(length - short_length));
  EXPECT(memcmp(first[0], first[1], sizeof first[0]) == 0 && memcmp(last[0], last[1], sizeof last[0]) == 0);
  EXPECT(contains(names[0], "tttttail"));
  return NULL;
}
#endif

/* A document large enough for Open to read it on several threads (past
 * 8 MiB) gets what the same document with its text once gets: the
 * entries in its tables, the content before its closing brace, which
 * more bytes follow, and a new font numbered past those of its text. */
static const char *large_document_read_on_threads(const vandrix_api *api) {
  static const char head[] = "{\\rtf1\\ansi\r\n{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}\r\n";
  static const char body[] =
      "{\\pard\\f7 text {\\b bold} \\{no group\\} \\\\\\par}{\\shp{\\*\\shpinst\\shplid42\\shpz9 x}}\r\n";
  static const char end[] = "}\r\n{\\*\\f3 after the closing brace}\r\n";
  static const char *const names[] = {"small.rtf", "large.rtf"};
  const size_t length = sizeof body - 1, copies = (20u << 20) / length + 1;
  static char block[1000 * (sizeof body - 1)];
  char *small = NULL, *large = NULL, *at;
  long small_size = 0, large_size = 0;
  size_t i, before, after;
  DWORD written;
  HANDLE file;
  int ok;
  put_file("small.rtf", head);
  file = CreateFileA("small.rtf", FILE_APPEND_DATA, 0, NULL, OPEN_EXISTING, 0, NULL);
  EXPECT(file != INVALID_HANDLE_VALUE && WriteFile(file, body, (DWORD)length, &written, NULL) &&
         WriteFile(file, end, sizeof end - 1, &written, NULL));
  CloseHandle(file);
  for (i = 0; i < sizeof block / length; ++i) memcpy(block + i * length, body, length);
  put_file("large.rtf", head);
  file = CreateFileA("large.rtf", FILE_APPEND_DATA, 0, NULL, OPEN_EXISTING, 0, NULL);
  EXPECT(file != INVALID_HANDLE_VALUE);
  for (i = 0; i < copies; i += sizeof block / length) {
    size_t n = copies - i < sizeof block / length ? copies - i : sizeof block / length;
    EXPECT(WriteFile(file, block, (DWORD)(n * length), &written, NULL));
  }
  EXPECT(WriteFile(file, end, sizeof end - 1, &written, NULL));
  CloseHandle(file);
  for (i = 0; i < 2; ++i) {
    api->Open(names[i], 0, 0, 0, 0, 0);
    api->WriteText(0, 0, 0, 0, 12, api->GetColorID(9, 9, 9), 0, 100, 100, 2000, 400, "Courier New", "added");
    api->WriteRect(100, 600, 2000, 400, 0, 0, 0);
    api->Save();
  }
  EXPECT(read_whole("small.rtf", &small, &small_size) && read_whole("large.rtf", &large, &large_size));
  at = strstr(small, body);
  ok = at != NULL && (size_t)large_size == (size_t)small_size + (copies - 1) * length;
  if (ok) {
    before = (size_t)(at - small);
    after = (size_t)small_size - before - length;
    ok = memcmp(large, small, before) == 0 && memcmp(large + large_size - after, at + length, after) == 0;
    for (i = 0; ok && i < copies; ++i) ok = memcmp(large + before + i * length, body, length) == 0;
  }
  ok = ok && strstr(small, "\\red9\\green9\\blue9;") != NULL && strstr(small, "{\\f8 Courier New}") != NULL;
  free(small);
  free(large);
  DeleteFileA("large.rtf");
  return ok ? NULL : "the large document got other insertions than the small one";
}

/* SetTextEncoding, by its name: the shared scenarios' table of functions
 * predates it. */
typedef int32_t(VANDRIX_CALL *set_text_encoding_function)(int32_t);

static set_text_encoding_function set_text_encoding(void) {
  return (set_text_encoding_function)resolve(library, "SetTextEncoding");
}

/* The names of the cases below, in UTF-8 for the library and in UTF-16 for
 * the checks: "отчёт.rtf", "報告.rtf" and the picture "圖片.png". */
static const char cyrillic_utf8[] = "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.rtf";
static const wchar_t cyrillic_utf16[] = L"\x043E\x0442\x0447\x0451\x0442.rtf";
static const char chinese_utf8[] = "\xE5\xA0\xB1\xE5\x91\x8A.rtf";
static const wchar_t chinese_utf16[] = L"\x5831\x544A.rtf";
static const char picture_utf8[] = "\xE5\x9C\x96\xE7\x89\x87.png";
static const wchar_t picture_utf16[] = L"\x5716\x7247.png";

/* Whether a file exists under the name that the A functions would have
 * given `bytes`: the ANSI code page's reading of them. */
static int exists_as_ansi(const char *bytes) {
  wchar_t wide[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, 0, bytes, -1, wide, MAX_PATH) <= 0) return 0;
  return GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
}

/* In UTF-8 mode a document's name and a picture's are UTF-8: Create and
 * Save make the files of exactly those names, Open finds them again, and
 * the picture is read by its name. No file is named by the ANSI code
 * page's reading of the bytes, whatever that code page is. */
static const char *utf8_file_names(const vandrix_api *api) {
  static const struct {
    const char *utf8;
    const wchar_t *utf16;
  } documents[] = {{cyrillic_utf8, cyrillic_utf16}, {chinese_utf8, chinese_utf16}};
  static const wchar_t *const all[] = {cyrillic_utf16, chinese_utf16, picture_utf16};
  static char detail[128];
  set_text_encoding_function set_encoding = set_text_encoding();
  const char *problem;
  size_t i;
  EXPECT(set_encoding != NULL);
  EXPECT(put_file_w(picture_utf16, "\x89PNG"));
  EXPECT(set_encoding(65001) == 1251);
  for (i = 0; i < 2; ++i) {
    api->Create(documents[i].utf8, 0, 0, 0, 0);
    api->WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, "Arial", "made under its name");
    if (i == 1) api->WriteImage(0, 0, 8, 6, picture_utf8, 2);
    api->Save();
    api->Open(documents[i].utf8, 0, 0, 0, 0, 0);
    api->WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, "Arial", "opened by its name");
    api->Save();
  }
  EXPECT(set_encoding(1251) == 65001);
  for (i = 0; i < 2; ++i) {
    if (!contains_w(documents[i].utf16, "made under its name") || !contains_w(documents[i].utf16, "opened by its name")) {
      snprintf(detail, sizeof detail, "document %u does not hold both texts under its name", (unsigned)i);
      return detail;
    }
  }
  EXPECT(contains_w(chinese_utf16, "89504E47}}}}}"));
  EXPECT(!exists_as_ansi(cyrillic_utf8) && !exists_as_ansi(chinese_utf8));
  if ((problem = directory_holds_only(all, 3)) != NULL) return problem;
  return NULL;
}

/* In a code page the names stay 8-bit and go to the A functions, as they
 * always did: a name in code page 1251 is the file that the ANSI code page
 * reads those bytes as ("отчёт.rtf" itself where that code page is 1251). */
static const char *code_page_file_names(const vandrix_api *api) {
  static const char name[] = "\xEE\xF2\xF7\xB8\xF2.rtf";
  static wchar_t ansi[MAX_PATH];
  const wchar_t *const all[] = {ansi};
  set_text_encoding_function set_encoding = set_text_encoding();
  const char *problem;
  EXPECT(set_encoding != NULL);
  EXPECT(MultiByteToWideChar(CP_ACP, 0, name, -1, ansi, MAX_PATH) > 0);
  EXPECT(GetACP() != 1251 || wcscmp(ansi, cyrillic_utf16) == 0);
  EXPECT(set_encoding(1251) == 1251);
  api->Create(name, 0, 0, 0, 0);
  api->WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, "Arial", "made under its name");
  api->Save();
  api->Open(name, 0, 0, 0, 0, 0);
  api->WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, "Arial", "opened by its name");
  api->Save();
  EXPECT(contains(name, "made under its name") && contains(name, "opened by its name"));
  EXPECT(contains_w(ansi, "made under its name") && contains_w(ansi, "opened by its name"));
  if ((problem = directory_holds_only(all, 1)) != NULL) return problem;
  return NULL;
}

/* In UTF-8 mode a name that is not UTF-8 names no file, even where the
 * ANSI code page would read its bytes as one: Open of it leaves no
 * document active (a new colour gets index 1, not the 2 that follows the
 * file's own), and the file stays as it was. An overlong "/" is such a
 * name. */
static const char *ill_formed_name_opens_nothing(const vandrix_api *api) {
  static const char name[] = "\xC0\xAFill.rtf";
  static const char old[] = "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\r\nold text\\par\r\n}\r\n";
  set_text_encoding_function set_encoding = set_text_encoding();
  uint16_t id;
  EXPECT(set_encoding != NULL);
  put_file(name, old);
  EXPECT(contains(name, "old text"));
  EXPECT(CopyFileA(name, "ill.before", FALSE));
  set_encoding(65001);
  api->Create("unused.rtf", 0, 0, 0, 0);
  api->Open(name, 0, 0, 0, 0, 1);
  id = api->GetColorID(9, 9, 9);
  api->Save();
  set_encoding(1251);
  EXPECT(id == 1);
  EXPECT(compare_files(name, "ill.before") == NULL);
  return NULL;
}

/* The same name is fatal at Save, 123 (the name's syntax is wrong): for a
 * new document, and for a picture whose name is a UTF-8 surrogate. */
static const char *ill_formed_document_name(const vandrix_api *api) {
  set_text_encoding_function set_encoding = set_text_encoding();
  EXPECT(set_encoding != NULL);
  set_encoding(65001);
  api->Create("\xC0\xAFill.rtf", 0, 0, 0, 0);
  api->WritePage();
  api->Save();
  return "Save returned";
}

static const char *ill_formed_picture_name(const vandrix_api *api) {
  set_text_encoding_function set_encoding = set_text_encoding();
  EXPECT(set_encoding != NULL);
  set_encoding(65001);
  api->Create("picture.rtf", 0, 0, 0, 0);
  api->WriteImage(0, 0, 8, 6, "\xED\xA0\x80.png", 2);
  api->Save();
  return "Save returned";
}

#if defined(__i386__)
/* The library's own error number for out of memory. */
#define OUT_OF_MEMORY 203

/* One text box whose room passes what this 32-bit process can hold: `size`
 * bytes of `byte`, in the format and encoding given, over an old document.
 * Its room (with the result's in the standard format) is more than 4 GiB:
 * summed in a 32-bit size_t it wrapped, too little was reserved and the
 * text written gigabytes past it. It is out of memory, 203, and the old
 * document stays as it was. The host is large-address-aware, so that the
 * text and what the library holds beside it have room in its 4 GiB. */
static const char *huge_text_box(const vandrix_api *api, int32_t format, int32_t encoding, char byte, size_t size) {
  set_text_encoding_function set_encoding = set_text_encoding();
  char *text;
  EXPECT(set_encoding != NULL);
  put_file("huge.rtf", "{\\rtf1 kept\\par\r\n}\r\n");
  EXPECT(CopyFileA("huge.rtf", "huge.rtf.before", FALSE));
  text = (char *)malloc(size + 1);
  EXPECT(text != NULL);
  memset(text, byte, size);
  text[size] = '\0';
  api->SetOutputFormat(format);
  set_encoding(encoding);
  api->Create("huge.rtf", 0, 0, 0, 0);
  api->WriteText(0, 0, 0, 0, 12, 0, 0, 100, 100, 4000, 600, "Arial", text);
  api->Save();
  free(text);
  return "Save returned";
}

/* 270 MB of 0xC0 in code page 1251: \u1040 in the box, \u1040\'c0 in its
 * result, sixteen bytes for each. */
static const char *code_page_text_room_past_4_gib(const vandrix_api *api) {
  return huge_text_box(api, 1, 1251, '\xC0', 270000000u);
}

/* 360 MB of UTF-8 line feeds: \line in the box and in its result. */
static const char *utf8_text_room_past_4_gib(const vandrix_api *api) {
  return huge_text_box(api, 1, 65001, '\n', 360000000u);
}

/* 716 MB of UTF-8 line feeds in the classic format, whose box has no
 * result: \line alone takes more than 4 GiB. */
static const char *classic_text_room_past_4_gib(const vandrix_api *api) {
  return huge_text_box(api, 0, 65001, '\n', 716000000u);
}
#endif

const vandrix_scenario windows_cases[] = {
#if defined(__i386__)
    {"win_stdcall_everywhere", "calls.rtf", 0, every_ordinal},
#else
    {"win_every_ordinal", "calls.rtf", 0, every_ordinal},
#endif
    {"win_open_flag_bits", "flag0.rtf", 0, open_flag_bits},
    {"win_open_shared_document", "held.rtf", 0, open_shared_document},
    {"win_reader_holds_the_lock", "read.rtf", 0, reader_holds_the_lock},
    {"win_picture_held_for_writing", "picture.rtf", 0, picture_held_for_writing},
    {"win_hidden_document", "hidden.rtf", 0, hidden_document},
    {"win_read_only_document", "readonly.rtf", ERROR_ACCESS_DENIED, read_only_document},
    {"win_spooled_then_read_only", "spooled.rtf", ERROR_ACCESS_DENIED, spooled_then_read_only},
    {"win_document_is_a_directory", "folder.rtf", ERROR_ACCESS_DENIED, document_is_a_directory},
    {"win_directory_missing", "absent\\missing.rtf", ERROR_PATH_NOT_FOUND, directory_missing},
    {"win_opened_then_read_only", "locked.rtf", ERROR_ACCESS_DENIED, opened_then_read_only},
    {"win_replaced_document_keeps_its_file", "kept.rtf", 0, replaced_document_keeps_its_file},
    {BIG_DOCUMENT_CASE, "big.rtf", 0, big_document},
#if !defined(__i386__)
    {"win_text_over_4_gib", "short.rtf", 0, text_over_4_gib},
#endif
    {"win_large_document_read_on_threads", "small.rtf", 0, large_document_read_on_threads},
    {"win_utf8_file_names", "unused.rtf", 0, utf8_file_names},
    {"win_code_page_file_names", "unused.rtf", 0, code_page_file_names},
    {"win_ill_formed_name_opens_nothing", "unused.rtf", 0, ill_formed_name_opens_nothing},
    {"win_ill_formed_document_name", "\xC0\xAFill.rtf", ERROR_INVALID_NAME, ill_formed_document_name},
    {"win_ill_formed_picture_name", "picture.rtf", ERROR_INVALID_NAME, ill_formed_picture_name},
#if defined(__i386__)
    {"win_code_page_text_room_past_4_gib", "huge.rtf", OUT_OF_MEMORY, code_page_text_room_past_4_gib},
    {"win_utf8_text_room_past_4_gib", "huge.rtf", OUT_OF_MEMORY, utf8_text_room_past_4_gib},
    {"win_classic_text_room_past_4_gib", "huge.rtf", OUT_OF_MEMORY, classic_text_room_past_4_gib},
#endif
};
const size_t windows_case_count = sizeof windows_cases / sizeof windows_cases[0];
