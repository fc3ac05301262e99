/*
 * Runs one shared scenario of the data file through the C interface, as the
 * bindings' runners do through theirs.
 *
 *     runner SCRIPT NAME
 *
 * Makes the calls of scenario NAME of SCRIPT (tests/scenarios/scenarios.txt,
 * whose head says the format) in the current directory. Exits 1, saying
 * which, when a result is not the expected one or when a fatal scenario runs
 * to its end.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vandrix.h"

enum { MAX_LINES = 1024, MAX_TOKENS = 16 };

typedef struct token {
  char *text; /* a string's bytes with their escapes undone, or a word */
  size_t size;
  int is_string;
} token;

typedef struct line {
  token tokens[MAX_TOKENS];
  int count;
} line;

static line lines[MAX_LINES];
static int line_count;

static int hex(char c) { return c <= '9' ? c - '0' : (c | 32) - 'a' + 10; }

/* Splits a line (changed in place: a token's bytes overwrite its text). */
static void split(char *text, line *out) {
  out->count = 0;
  while (*text && out->count < MAX_TOKENS) {
    token *t = &out->tokens[out->count];
    char *to = text;
    if (*text == ' ') {
      ++text;
      continue;
    }
    t->text = to;
    t->is_string = *text == '"';
    if (t->is_string) {
      for (++text; *text && *text != '"'; ++text) {
        if (*text != '\\') {
          *to++ = *text;
        } else if (*++text == 'x') {
          *to++ = (char)(hex(text[1]) * 16 + hex(text[2]));
          text += 2;
        } else {
          *to++ = *text == 'r' ? '\r' : *text == 'n' ? '\n' : *text;
        }
      }
      if (*text) ++text;
    } else {
      while (*text && *text != ' ') *to++ = *text++;
    }
    t->size = (size_t)(to - t->text);
    if (*text) ++text; /* the space after a token, which ends it */
    *to = 0;
    ++out->count;
  }
}

static int is(const token *t, const char *word) { return !t->is_string && strcmp(t->text, word) == 0; }

static int head_of(const char *name) {
  int i;
  for (i = 0; i < line_count; ++i)
    if (is(&lines[i].tokens[0], "scenario") && strcmp(lines[i].tokens[1].text, name) == 0) return i;
  return -1;
}

static const char *str(const token *t) { return t->is_string ? t->text : NULL; }

/* Makes the call of one line; 0 when its result is not the expected one. */
static int call(const line *l) {
  const token *t = l->tokens;
  const char *name = t[0].text;
  int count = l->count, i;
  long long result = 0;
  int32_t a[MAX_TOKENS] = {0};
  if (count > 2 && is(&t[count - 2], "=")) count -= 2;
  for (i = 1; i < count; ++i)
    if (!t[i].is_string) a[i] = (int32_t)strtoll(t[i].text, NULL, 10);
  if (!strcmp(name, "SetOutputFormat")) result = SetOutputFormat(a[1]);
  else if (!strcmp(name, "SetTextEncoding")) result = SetTextEncoding(a[1]);
  else if (!strcmp(name, "SetPageSize")) result = SetPageSize(a[1], a[2]);
  else if (!strcmp(name, "Create")) result = Create(str(&t[1]), a[2], a[3], a[4], a[5]);
  else if (!strcmp(name, "Open")) result = Open(str(&t[1]), a[2], a[3], a[4], a[5], a[6]);
  else if (!strcmp(name, "Save")) result = Save();
  else if (!strcmp(name, "WritePage")) result = WritePage();
  else if (!strcmp(name, "WriteText"))
    result = WriteText(a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], str(&t[12]), str(&t[13]));
  else if (!strcmp(name, "WriteRect")) result = WriteRect(a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  else if (!strcmp(name, "WriteHorizLine")) result = WriteHorizLine(a[1], a[2], a[3], a[4], a[5]);
  else if (!strcmp(name, "WriteVertLine")) result = WriteVertLine(a[1], a[2], a[3], a[4], a[5]);
  else if (!strcmp(name, "WriteImage")) result = WriteImage(a[1], a[2], a[3], a[4], str(&t[5]), a[6]);
  else if (!strcmp(name, "WriteWMF")) WriteWMF(a[1], a[2], a[3], a[4], a[5]);
  else if (!strcmp(name, "GetColorID")) result = GetColorID(a[1], a[2], a[3]);
  else if (!strcmp(name, "getrgbcolorid")) result = getrgbcolorid(a[1], a[2], a[3]);
  else {
    printf("failed: no export %s\n", name);
    return 0;
  }
  if (count < l->count && result != strtoll(t[l->count - 1].text, NULL, 10)) {
    printf("failed: %s ... returned %lld\n", name, result);
    return 0;
  }
  return 1;
}

static void write_input(const token *name, const token *data) {
  FILE *f = fopen(name->text, "wb");
  if (!f) return;
  fwrite(data->text, 1, data->size, f);
  fclose(f);
}

/* Runs the lines of a scenario, each `calls` as the lines it names. */
static int run(int head) {
  int i;
  for (i = head + 1; i < line_count && !is(&lines[i].tokens[0], "scenario"); ++i) {
    const line *l = &lines[i];
    if (is(&l->tokens[0], "calls")) {
      if (!run(head_of(l->tokens[1].text))) return 0;
    } else if (is(&l->tokens[0], "file")) {
      write_input(&l->tokens[1], &l->tokens[2]);
    } else if (!call(l)) {
      return 0;
    }
  }
  return 1;
}

int main(int argc, char **argv) {
  static char text[1 << 20];
  size_t size;
  char *at, *end;
  int head;
  FILE *f = argc == 3 ? fopen(argv[1], "rb") : NULL;
  if (!f) {
    fprintf(stderr, "usage: runner SCRIPT NAME\n");
    return 2;
  }
  size = fread(text, 1, sizeof text - 1, f);
  fclose(f);
  text[size] = 0;
  for (at = text; *at && line_count < MAX_LINES; at = end + 1) {
    end = strchr(at, '\n');
    if (!end) end = at + strlen(at);
    if (end > at && end[-1] == '\r') end[-1] = 0;
    *end = 0;
    if (*at && *at != '#') {
      split(at, &lines[line_count]);
      if (lines[line_count].count) ++line_count;
    }
    if (end == text + size) break;
  }
  head = head_of(argv[2]);
  if (head < 0) {
    printf("failed: no scenario %s\n", argv[2]);
    return 1;
  }
  if (!run(head)) return 1;
  if (strcmp(lines[head].tokens[3].text, "0") != 0) {
    printf("failed: the scenario ran to its end\n");
    return 1;
  }
  return 0;
}
