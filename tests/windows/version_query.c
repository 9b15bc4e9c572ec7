/* What Windows' own version query reads from each file named: its product
 * name, description, company and file version, as Explorer's Properties >
 * Details shows them, one "file: field: value" line each, in UTF-8.
 *
 *   version_query.exe FILE...
 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

/* The length of -1 converts the terminator as well, so out is ready for fputs. A text that needs
   more than 1024 bytes makes the conversion return 0 and prints as "?". */
static void print_utf8(const wchar_t* text) {
    char out[1024];
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, NULL, NULL);
    fputs(n > 0 ? out : "?", stdout);
}

int wmain(int argc, wchar_t** argv) {
    static const wchar_t* const fields[] = {L"ProductName", L"FileDescription", L"CompanyName", L"FileVersion"};
    for (int i = 1; i < argc; ++i) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(argv[i], &ignored);
        void* data = size ? malloc(size) : NULL;
        /* A size of 0 leaves data null, which skips the second query and is harmless to free. */
        if (!data || !GetFileVersionInfoW(argv[i], 0, size, data)) {
            print_utf8(argv[i]);
            fputs(": no version information\n", stdout);
            free(data);
            continue;
        }
        struct {
            WORD language, code_page;
        }* translation = NULL;
        UINT length = 0;
        /* The length is in bytes: one pair of 16-bit language and code page takes 4. Only the
           first pair is used, and it points into data, which must outlive the loop below. */
        if (!VerQueryValueW(data, L"\\VarFileInfo\\Translation", (void**)&translation, &length) || length < 4) {
            print_utf8(argv[i]);
            fputs(": no translation\n", stdout);
            free(data);
            continue;
        }
        for (size_t f = 0; f < sizeof fields / sizeof fields[0]; ++f) {
            wchar_t query[128];
            /* Language 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\ProductName. */
            swprintf(query, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->code_page,
                     fields[f]);
            wchar_t* value = NULL;
            UINT chars = 0;
            print_utf8(argv[i]);
            fputs(": ", stdout);
            print_utf8(fields[f]);
            fputs(": ", stdout);
            /* A field the file lacks still gets its line, with nothing after the colon. */
            if (VerQueryValueW(data, query, (void**)&value, &chars) && value) print_utf8(value);
            fputs("\n", stdout);
        }
        free(data);
    }
    return 0;
}
