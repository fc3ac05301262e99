/*
 * Byte-exact scenarios, shared by every suite that drives the library: the
 * native tests call them with the library's functions, the Windows host
 * with the functions it resolves from vandrix.dll.
 *
 * A scenario runs in a fresh, empty current directory. It writes the input
 * files it needs, calls the library, and leaves `document` behind; that file
 * must then equal tests/expected/<name>.rtf byte for byte. A scenario whose
 * `exit_code` is not 0 ends the process through the library's fatal path
 * with that code (its runner starts it in a child process), and the
 * document must still hold the old content, again the expected file.
 */
#ifndef VANDRIX_SCENARIOS_H
#define VANDRIX_SCENARIOS_H

#include <stddef.h>

#include "vandrix.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every export of vandrix.h, as the Windows host resolves them by name
 * (Scenarios.ApiListsEveryExport checks the list against the header). */
typedef struct vandrix_api {
  int32_t(VANDRIX_CALL *Create)(const char *, int32_t, int32_t, int32_t, int32_t);
  int32_t(VANDRIX_CALL *Open)(const char *, int32_t, int32_t, int32_t, int32_t, int32_t);
  int32_t(VANDRIX_CALL *Save)(void);
  int32_t(VANDRIX_CALL *WritePage)(void);
  uint16_t(VANDRIX_CALL *WriteText)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, int32_t, int32_t, int32_t, const char *, const char *);
  uint16_t(VANDRIX_CALL *WriteRect)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
  int32_t(VANDRIX_CALL *WriteHorizLine)(int32_t, int32_t, int32_t, int32_t, int32_t);
  int32_t(VANDRIX_CALL *WriteVertLine)(int32_t, int32_t, int32_t, int32_t, int32_t);
  uint16_t(VANDRIX_CALL *WriteImage)(int32_t, int32_t, int32_t, int32_t, const char *, int32_t);
  void(VANDRIX_CALL *WriteWMF)(int32_t, int32_t, int32_t, int32_t, int32_t);
  uint16_t(VANDRIX_CALL *GetColorID)(int32_t, int32_t, int32_t);
  uint32_t(VANDRIX_CALL *getrgbcolorid)(int32_t, int32_t, int32_t);
  int32_t(VANDRIX_CALL *SetOutputFormat)(int32_t);
  int32_t(VANDRIX_CALL *SetTextEncoding)(int32_t);
  int32_t(VANDRIX_CALL *SetPageSize)(int32_t, int32_t);
  int32_t(VANDRIX_CALL *WriteTextRun)(int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *);
  int32_t(VANDRIX_CALL *WriteLinkRun)(int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
                                      const char *);
  int32_t(VANDRIX_CALL *SetDocumentInfo)(int32_t, const char *);
} vandrix_api;

typedef struct vandrix_scenario {
  const char *name;
  const char *document;
  int exit_code;
  /* Returns 0, or a line that says which result of the library was wrong. */
  const char *(*run)(const vandrix_api *api);
} vandrix_scenario;

extern const vandrix_scenario vandrix_scenarios[];
extern const size_t vandrix_scenario_count;

#ifdef __cplusplus
}
#endif

#endif
