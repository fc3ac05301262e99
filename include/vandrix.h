/*
 * vandrix: write Rich Text Format documents from a host program.
 *
 * The library holds one document at a time. Start it with Create (a new
 * file) or Open (an existing RTF file to append to), add content, then Save.
 * Nothing is written before Save. Coordinates and margins are in twips
 * (1/1440 inch). Text is 8-bit, in code page 1251, which the document names,
 * and the host escapes RTF's special characters itself, unless the host
 * chooses another code page or UTF-8 plain text (SetTextEncoding).
 *
 * Two output formats (SetOutputFormat): the classic one, the default, which
 * is what earlier versions wrote, byte for byte; and the standard one, which
 * writes drawing objects as the RTF format describes them, so that word
 * processors show fills, outlines, lines and pictures.
 *
 * Every argument is one 32-bit slot. Where a comment says "16-bit" or
 * "8-bit", only those low bits of the value are read, so 65536 reads as 0
 * and 65537 as 1. A null string pointer counts as an empty string unless a
 * comment says otherwise.
 *
 * No function returns an error. A failed file operation during Save (or
 * Open, once the file has opened), or running out of memory, is fatal: the
 * library reports "Runtime error NNN at XXXXXXXX" (a message box on Windows,
 * one line on standard error elsewhere) and ends the process with the error
 * number NNN as its exit code. The document on disk is then either the old
 * file, untouched, or the new one, whole.
 *
 * Not thread-safe: call it from one thread at a time.
 */
#ifndef VANDRIX_H
#define VANDRIX_H

#include <stdint.h>

#define VANDRIX_VERSION_MAJOR 1
#define VANDRIX_VERSION_MINOR 3
#define VANDRIX_VERSION_PATCH 0

/* Exports use stdcall on 32-bit Windows: the callee removes the arguments. */
#if defined(_WIN32) && !defined(_WIN64)
#define VANDRIX_CALL __stdcall
#else
#define VANDRIX_CALL
#endif

#if defined(VANDRIX_BUILDING) && !defined(_WIN32) && defined(__GNUC__)
#define VANDRIX_API __attribute__((visibility("default")))
#else
#define VANDRIX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Ordinal 14 (version 1.1). Chooses the output format of the documents that
 * Create and Open start from now on: 0 the classic format, 1 the standard
 * format. A document keeps the format it started with until its Save. Any
 * other value changes nothing. Returns the format in force before the call;
 * it is 0 until a host changes it. */
VANDRIX_API int32_t VANDRIX_CALL SetOutputFormat(int32_t Format);

/* Ordinal 15 (version 1.2). Chooses how the host's strings (box texts, font
 * names, file names) are read in the documents that Create and Open start
 * from now on, until their Save: a Windows code page, 874, 1250, 1251 (the
 * default), 1252, 1253, 1254, 1255, 1256, 1257 or 1258, whose text is the
 * host's RTF (its control words go in as they are); or 65001, UTF-8 plain
 * text, which the library escapes and writes so that every character shows.
 * A new document's header names the code page (1251 for UTF-8). On Windows
 * a file name in a code page is read in the system's ANSI code page, as
 * before; a UTF-8 one names the file of its characters whatever that code
 * page, and one that is not well-formed UTF-8 names no file (Open opens
 * nothing; Save, or the read of such a picture at Save, ends with error
 * 123). Elsewhere a file name is its bytes in every encoding. Returns the
 * choice in force before the call; any other value changes nothing and
 * returns -1. */
VANDRIX_API int32_t VANDRIX_CALL SetTextEncoding(int32_t CodePage);

/* Ordinal 16 (version 1.2). Chooses the paper size of the documents that
 * Create starts from now on, Width by Height in twips (A4 is 11906 by
 * 16838, Letter 12240 by 15840): their header names it, with \landscape
 * when the width is the larger. Until a host calls it, documents name none,
 * as before, and each reader lays them on its own default paper. An opened
 * document keeps its own size. Returns 0, or -1 for a width or height
 * outside 1440 to 31680 (1 to 22 inches), which changes nothing. */
VANDRIX_API int32_t VANDRIX_CALL SetPageSize(int32_t Width, int32_t Height);

/* Ordinal 19 (version 1.3). Sets one property of the documents that Create and Open
 * start from now on: Field 1 title, 2 subject, 3 author, 4 manager,
 * 5 company, 6 category, 7 keywords, 8 comment. Value is plain text in every
 * encoding, read as SetTextEncoding says when the document starts: "\",
 * "{" and "}" are characters, not RTF. A second call for a field replaces
 * its value; an empty or null Value removes it. A new document's header gets
 * the properties given and the moment of Create as its creation time; while
 * none is given, no properties, as before. An opened document keeps its own
 * properties when it has any; one that has none gets the host's. Returns 0,
 * or -1 for any other Field, which changes nothing. */
VANDRIX_API int32_t VANDRIX_CALL SetDocumentInfo(int32_t Field, const char *Value);

/* Ordinal 13. Starts a new document that Save will write to FileName, with
 * the four page margins in twips (16-bit, unsigned). Discards any document
 * started earlier and not saved. Touches no file. Returns 0. */
VANDRIX_API int32_t VANDRIX_CALL Create(const char *FileName, int32_t MarginLeft,
                                        int32_t MarginRight, int32_t MarginTop,
                                        int32_t MarginBottom);

/* Ordinal 10. Makes the existing RTF file FileName the document, to be
 * appended to, and takes over the fonts and colours of its font and colour
 * tables, so that WriteText finds its fonts by name and GetColorID returns
 * the indexes that follow its colours. The four unused arguments are not read.
 * A nonzero NewPage (16-bit) starts the new content on a new page. If the
 * file cannot be opened for reading and writing, or does not begin (after
 * blanks) with "{" and \rtf, no document is active afterwards and Save does
 * nothing; nothing is reported. Returns 0. */
VANDRIX_API int32_t VANDRIX_CALL Open(const char *FileName, int32_t Unused1,
                                      int32_t Unused2, int32_t Unused3,
                                      int32_t Unused4, int32_t NewPage);

/* Ordinal 9. Writes the active document and ends it. A new document is
 * written whole; an opened one keeps every old byte and gets insertions
 * only: the new fonts and colours in its tables, the new content before its
 * closing brace. The file is replaced only once the new one is whole.
 * Does nothing when no document is active. Returns 0. */
VANDRIX_API int32_t VANDRIX_CALL Save(void);

/* Ordinal 6. Adds a page break. Returns 0. */
VANDRIX_API int32_t VANDRIX_CALL WritePage(void);

/* Ordinal 3. Adds a text box at Left, Top of size Width x Height.
 * Underline, Bold, Italic (16-bit): nonzero turns the style on.
 * Alignment (16-bit): 1 right, 2 centred, anything else left.
 * FontSize: points, 0 for the reader's default.
 * TextColor: a colour-table index from GetColorID, 0 for the default.
 * FillColor: an RGB colour value from getrgbcolorid, 0 for no fill.
 * FontName: registered in the font table and used for the text (names
 * compared by their first 1024 bytes); null for the reader's default font;
 * font 0 once no font number below 65536 is free. BoxText: in a code page,
 * the host's RTF, written as it is, control words included (in the standard
 * format its characters beyond ASCII as \uN); in UTF-8, plain text that the
 * library escapes. Returns 0. */
VANDRIX_API uint16_t VANDRIX_CALL WriteText(int32_t Underline, int32_t Bold,
                                            int32_t Italic, int32_t Alignment,
                                            int32_t FontSize, int32_t TextColor,
                                            int32_t FillColor, int32_t Left,
                                            int32_t Top, int32_t Width,
                                            int32_t Height, const char *FontName,
                                            const char *BoxText);

/* Ordinal 17 (version 1.3). Appends a run of text with its own formatting
 * to the text box that the last WriteText of this document made, in both
 * formats. Underline, Bold, Italic, FontSize, TextColor and FontName as for
 * WriteText; a null FontName keeps the font of the run before. Text is read
 * as WriteText's BoxText is (SetTextEncoding). Each run sets all of its
 * formatting, so nothing of the run before it carries over. Returns 0, or
 * -1 with nothing added when no document is active or its last item is
 * not a text box (another item, or none, came after the last WriteText). */
VANDRIX_API int32_t VANDRIX_CALL WriteTextRun(int32_t Underline, int32_t Bold,
                                              int32_t Italic, int32_t FontSize,
                                              int32_t TextColor, const char *FontName,
                                              const char *Text);

/* Ordinal 18 (version 1.3). As WriteTextRun, a run that is a link to Url
 * (a HYPERLINK field). Url is read as Text is; only the schemes http:,
 * https: and mailto: are taken (in any case), anything else returns -1 with
 * nothing added. Its quotes, backslashes, braces, spaces, control
 * characters and characters beyond ASCII are written percent-encoded (of
 * their UTF-8), so that the target cannot end the field. */
VANDRIX_API int32_t VANDRIX_CALL WriteLinkRun(int32_t Underline, int32_t Bold,
                                              int32_t Italic, int32_t FontSize,
                                              int32_t TextColor, const char *FontName,
                                              const char *Text, const char *Url);

/* Ordinal 4. Adds a rectangle. LineColor and FillColor are RGB colour values
 * (getrgbcolorid); LineWidth is in EMU, 12700 to the point, and 0 leaves the
 * reader's default width. Returns 0. */
VANDRIX_API uint16_t VANDRIX_CALL WriteRect(int32_t Left, int32_t Top, int32_t Width,
                                            int32_t Height, int32_t LineColor,
                                            int32_t FillColor, int32_t LineWidth);

/* Ordinal 8. Adds a horizontal line of the given length (in the classic
 * format a rectangle of height 0 with a white fill, in the standard format a
 * line). LineWidth as for WriteRect. Returns 0. */
VANDRIX_API int32_t VANDRIX_CALL WriteHorizLine(int32_t Left, int32_t Top,
                                                int32_t Length, int32_t LineColor,
                                                int32_t LineWidth);

/* Ordinal 2. Adds a vertical line of the given length (in the classic format
 * a rectangle of width 0 with a white fill, in the standard format a line).
 * LineWidth as for WriteRect. Returns 0. */
VANDRIX_API int32_t VANDRIX_CALL WriteVertLine(int32_t Left, int32_t Top,
                                               int32_t Length, int32_t LineColor,
                                               int32_t LineWidth);

/* Ordinals 5 and 7. Adds a picture of the image file PictureFile, in a box
 * of the given place and size. Left, Top, Width, Height are 16-bit unsigned. Kind (16-bit):
 * 1 JPEG, 2 PNG, 4 EMF, anything else WMF. The file is read only at Save,
 * which embeds its bytes as they are then; a file that cannot be read then
 * is a fatal error. Returns 0. */
VANDRIX_API uint16_t VANDRIX_CALL WriteImage(int32_t Left, int32_t Top, int32_t Width,
                                             int32_t Height, const char *PictureFile,
                                             int32_t Kind);

/* Ordinal 1. Does nothing; metafiles are placed with WriteImage. */
VANDRIX_API void VANDRIX_CALL WriteWMF(int32_t Unused1, int32_t Unused2,
                                       int32_t Unused3, int32_t Unused4,
                                       int32_t Unused5);

/* Ordinal 12. Registers a text colour (each component 16-bit unsigned) in
 * the colour table and returns its index, 1 for the first, for WriteText's
 * TextColor. Asking again for a colour already registered returns its index,
 * except for the colour registered last, which is registered once more.
 * Once the table holds index 65535, nothing more is added: the index of the
 * nearest colour already there (by distance in RGB) is returned. */
VANDRIX_API uint16_t VANDRIX_CALL GetColorID(int32_t Red, int32_t Green, int32_t Blue);

/* Ordinal 11. Packs three 8-bit components into an RGB colour value,
 * Red + 256 * Green + 65536 * Blue, for WriteRect's and WriteText's fill and
 * line colours. Registers nothing. */
VANDRIX_API uint32_t VANDRIX_CALL getrgbcolorid(int32_t Red, int32_t Green, int32_t Blue);

#ifdef __cplusplus
}
#endif

#endif /* VANDRIX_H */
